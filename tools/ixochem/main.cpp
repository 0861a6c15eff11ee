// ixochem: the library's structure files from the command line.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Ixo_system.h"
#include "cli_commands.h"

using namespace ixo::cli;

namespace ixo::cli {

// Builds the ixochem command line and runs exactly one command. The shared helpers add the same
// options to each subcommand: input files, input format, the optional thread count, quiet and
// strict. Choice options check their value against a fixed list and report the allowed names. Run
// rejects a missing or unknown first word before CLI11 parses anything, then runs the single
// parsed subcommand and turns each kind of exception into an exit status. main catches whatever
// escapes Run, such as failures during setup, and returns exBadInput.
void AddCommonOptions(CLI::App& Sub, TCommonOptions& Opt, bool Jobs) {
  Sub.add_option("FILE", Opt.Inputs,
                 "SD files, molfiles or SMILES files (.smi: a SMILES and a name per line); "
                 "'-' reads standard input, gzip files are read as they are (e.g. data.sdf.gz)")
      ->required();
  AddChoiceOption<TInputFormat>(Sub, "--from", Opt.From, {{"sdf", ifSDF}, {"smi", ifSMILES}},
                                "what the inputs are, sdf or smi; default by the file name "
                                "(.smi, .smiles, .ism, .can are SMILES), SD for standard input "
                                "(e.g. --from smi)");
  if (Jobs)
    Sub.add_option("-j,--jobs", Opt.Jobs,
                   "threads to use, default one per core; the output is the same for any "
                   "number (e.g. --jobs 1)")
        ->check(CLI::Validator(
            [](std::string& s) -> std::string {
              // strtol skips leading spaces and stops at the first non-digit, so checking that end
              // reached '\0' rejects input like "8x". The range check rejects "0" and "2000".
              char* end = nullptr;
              const long n = std::strtol(s.c_str(), &end, 10);
              if (!s.empty() && *end == '\0' && n >= 1 && n <= 1024) return {};
              return "'" + s + "' is no number of threads; allowed: 1 to 1024";
            },
            ""))
        ->type_name("N");
  Sub.add_flag("-q,--quiet", Opt.Quiet,
               "no progress and no summary line on standard error (e.g. -q)");
  Sub.add_flag("--strict", Opt.Strict,
               "stop at the first record that cannot be read, with exit status 1 "
               "(e.g. --strict)");
}

void AddFormatOption(CLI::App& Sub, TFormat& Format) {
  AddChoiceOption<TFormat>(Sub, "--format", Format,
                           {{"table", fmtTable}, {"tsv", fmtTsv}, {"json", fmtJson}},
                           "table, tsv or json; default table on a terminal and tsv otherwise "
                           "(e.g. --format json)");
}

// Joins the names with commas and puts "or" before the last one, so {"a","b","c"} gives "a, b or
// c". One name gives just that name, and an empty list gives an empty string.
std::string ChoiceList(const std::vector<std::string>& Names) {
  std::string s;
  for (std::size_t i = 0; i < Names.size(); ++i) {
    if (i > 0) s += i + 1 == Names.size() ? " or " : ", ";
    s += Names[i];
  }
  return s;
}

// The lambda keeps its own copy of Names, so the list lasts as long as the validator. An empty
// return string means the value is accepted.
CLI::Validator ChoiceValidator(std::vector<std::string> Names) {
  return CLI::Validator(
      [Names](std::string& s) -> std::string {
        if (std::find(Names.begin(), Names.end(), s) != Names.end()) return {};
        return "unknown value '" + s + "'; allowed: " + ChoiceList(Names);
      },
      "");
}

}  // namespace ixo::cli

namespace {

// Characters that would upset a terminal are shown as '?'.
std::string Shown(const std::string& s) {
  std::string r;
  // The cast to unsigned char keeps bytes of 128 and above, such as UTF-8, unchanged. Only control
  // bytes and DEL are replaced.
  for (const char c : s) r += (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : c;
  return r;
}

// Levenshtein distance kept in a single row. row[j] holds the distance between the first i
// characters of a and the first j of b. diag keeps the previous row's row[j-1] before it is
// overwritten. For example, "inf" against "info" gives 1.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// A first word that names no command: the message names the nearest one when
// it is close enough to be a misspelling.
int UnknownCommand(const std::string& Word, const std::vector<std::string>& Commands) {
  std::string nearest;
  // Only distances of 0 to 2 replace the empty nearest name, and on a tie the earlier command in
  // the list wins. For example, "serch" against "search" is 1, so "search" is suggested.
  std::size_t best = 3;  // at most two edits
  for (const std::string& c : Commands) {
    const std::size_t d = EditDistance(Word, c);
    if (d < best) {
      best = d;
      nearest = c;
    }
  }
  // This prints no newline; each branch below ends the line.
  std::fprintf(stderr, "ixochem: unknown command '%s'", Shown(Word).c_str());
  if (!nearest.empty())
    std::fprintf(stderr, "; did you mean '%s'?\n", nearest.c_str());
  else
    std::fprintf(stderr, "; the commands are %s (ixochem --help)\n", ChoiceList(Commands).c_str());
  return exUsage;
}

// A usage error as "ixochem COMMAND: message", with where to find help.
std::string UsageMessage(const CLI::App* App, const CLI::Error& E) {
  std::string where = "ixochem";
  // On the root app, get_subcommands lists the subcommands that were parsed, so an error in draw
  // is shown as "ixochem draw: ...".
  for (const CLI::App* sub : App->get_subcommands()) where += " " + sub->get_name();
  return where + ": " + Shown(E.what()) + "\nRun '" + where + " --help' for the options.\n";
}

int Run(int argc, char** argv) {
  // Listings go out in large blocks unless someone watches them.
  BufferStandardOutput();
  InstallInterruptHandlers();
  CLI::App app{
      "ixochem: list, draw, search, convert and deduplicate structure files, and find "
      "formulas by mass.",
      "ixochem"};
  // Requires exactly one subcommand, no fewer and no more.
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string(IXOCHEM_VERSION));
  app.failure_message(UsageMessage);
  app.footer(
      "Exit status: 0 success, 1 bad input (a record that cannot be read; it is reported as\n"
      "FILE:LINE: record N (NAME): reason and skipped), 2 usage error, 3 a file that cannot be\n"
      "read or written, 130 or 143 interrupted (SIGINT, SIGTERM; unfinished output files are\n"
      "removed).\n\n"
      "Examples:\n"
      "  ixochem info data.sdf.gz --format json\n"
      "  ixochem draw data.sdf -o pictures --grid 4x5\n"
      "  ixochem search benzene.mol data.sdf -o hits.sdf\n"
      "  ixochem formula --mass 180.0634 --ppm 5 --bounds C0-12H0-24O0-8\n"
      "  ixochem convert data.sdf data.mcx\n"
      "  ixochem search 'c1ccccc1' data.smi --count\n"
      "  ixochem dedupe data.sdf -o unique.sdf\n\n"
      "Run 'ixochem COMMAND --help' for the options of a command.");
  // The order here is the order of the names in the command list shown to the user.
  std::vector<TSubcommand> subs = {SetupInfo(app),    SetupDraw(app),    SetupSearch(app),
                                   SetupFormula(app), SetupConvert(app), SetupDedupe(app)};
  std::vector<std::string> names;
  for (const TSubcommand& s : subs) names.push_back(s.App->get_name());
  if (argc < 2) {
    std::fprintf(stderr, "ixochem: a command is required: %s (ixochem --help)\n",
                 ChoiceList(names).c_str());
    return exUsage;
  }
  // Only a word that does not start with '-' is checked, so --help and --version still reach the
  // parser.
  if (argv[1][0] != '-' && std::find(names.begin(), names.end(), argv[1]) == names.end())
    return UnknownCommand(argv[1], names);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // app.exit prints help, the version or the UsageMessage text. It returns 0 for help and
    // version, so those exit with 0 and every other parse error exits with exUsage.
    const int rc = app.exit(e);
    return rc == 0 ? 0 : exUsage;
  }
  // Since exactly one subcommand is required, the first parsed App found here is the only one, and
  // its result is returned at once.
  for (TSubcommand& s : subs) {
    if (!s.App->parsed()) continue;
    const std::string name = "ixochem " + s.App->get_name();
    // Whatever a library call throws ends the command with the exit status
    // of its kind; nothing reaches std::terminate.
    try {
      const int rc = s.Run();
      // Standard output is block buffered, so it is flushed before the status is returned.
      std::fflush(stdout);
      return rc;
    } catch (const TFileError& e) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
      return exFile;
    } catch (const ixo::records::TSourceError& e) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
      return exFile;
    } catch (const ixo::EInOutError& e) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
      return exFile;
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "%s: out of memory\n", name.c_str());
      return exBadInput;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
      return exBadInput;
    }
  }
  // Reached only when no subcommand reports that it was parsed.
  return exUsage;
}

}  // namespace

// Catches exceptions thrown outside the per-command handlers, for example while the subcommands
// are being set up.
int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("ixochem: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ixochem: %s\n", e.what());
  }
  return exBadInput;
}
