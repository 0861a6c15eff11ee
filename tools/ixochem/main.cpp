// ixochem: the library's structure files from the command line.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <vector>

#include "cli_commands.h"

using namespace ixo::cli;

namespace ixo::cli {

void AddCommonOptions(CLI::App& Sub, TCommonOptions& Opt, bool Jobs) {
  Sub.add_option("FILE", Opt.Inputs,
                 "SD files or molfiles; '-' reads standard input, gzip files are read as they "
                 "are (e.g. data.sdf.gz)")
      ->required();
  if (Jobs)
    Sub.add_option("-j,--jobs", Opt.Jobs,
                   "threads to use, default one per core; the output is the same for any "
                   "number (e.g. --jobs 1)")
        ->check(CLI::Range(1u, 1024u).description(""))
        ->type_name("N");
  Sub.add_flag("-q,--quiet", Opt.Quiet,
               "no progress and no summary line on standard error (e.g. -q)");
  Sub.add_flag("--strict", Opt.Strict,
               "stop at the first record that cannot be read, with exit status 1 "
               "(e.g. --strict)");
}

void AddFormatOption(CLI::App& Sub, TFormat& Format) {
  Sub.add_option("--format", Format,
                 "table, tsv or json; default table on a terminal and tsv otherwise "
                 "(e.g. --format json)")
      ->transform(
          CLI::CheckedTransformer(std::map<std::string, TFormat>{
                                      {"table", fmtTable}, {"tsv", fmtTsv}, {"json", fmtJson}})
              .description(""))
      ->type_name("table|tsv|json");
}

}  // namespace ixo::cli

int main(int argc, char** argv) {
  // Listings go out in large blocks unless someone watches them.
  BufferStandardOutput();
  CLI::App app{
      "ixochem: list, draw, search and convert structure files, and find formulas by "
      "mass.",
      "ixochem"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string(IXOCHEM_VERSION));
  app.footer(
      "Exit status: 0 success, 1 bad input (a record that cannot be read; it is reported as\n"
      "FILE:LINE: record N (NAME): reason and skipped), 2 usage error, 3 a file that cannot be\n"
      "read or written.\n\n"
      "Examples:\n"
      "  ixochem info data.sdf.gz --format json\n"
      "  ixochem draw data.sdf -o pictures --grid 4x5\n"
      "  ixochem search benzene.mol data.sdf -o hits.sdf\n"
      "  ixochem formula --mass 180.0634 --ppm 5 --bounds C0-12H0-24O0-8\n"
      "  ixochem convert data.sdf data.mcx\n\n"
      "Run 'ixochem COMMAND --help' for the options of a command.");
  std::vector<TSubcommand> subs = {SetupInfo(app), SetupDraw(app), SetupSearch(app),
                                   SetupFormula(app), SetupConvert(app)};
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int rc = app.exit(e);
    return rc == 0 ? 0 : exUsage;
  }
  for (TSubcommand& s : subs) {
    if (!s.App->parsed()) continue;
    try {
      const int rc = s.Run();
      std::fflush(stdout);
      return rc;
    } catch (const TFileError& e) {
      std::fprintf(stderr, "ixochem %s: %s\n", s.App->get_name().c_str(), e.what());
      return exFile;
    }
  }
  return exUsage;
}
