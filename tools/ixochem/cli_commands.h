// The subcommands of the ixochem command. Each registers itself with the
// command's parser and returns what runs it once the arguments are parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli_pipeline.h"

namespace ixo::cli {

struct TSubcommand {
  CLI::App* App = nullptr;
  std::function<int()> Run;  // returns the exit status
};

TSubcommand SetupInfo(CLI::App& Parent);
TSubcommand SetupDraw(CLI::App& Parent);
TSubcommand SetupSearch(CLI::App& Parent);
TSubcommand SetupFormula(CLI::App& Parent);
TSubcommand SetupConvert(CLI::App& Parent);
TSubcommand SetupDedupe(CLI::App& Parent);

// The options every record-reading subcommand takes: the input files
// (required), --jobs (when Jobs), --quiet and --strict.
void AddCommonOptions(CLI::App& Sub, TCommonOptions& Opt, bool Jobs);
// --format table|tsv|json.
void AddFormatOption(CLI::App& Sub, TFormat& Format);

// "a, b or c".
std::string ChoiceList(const std::vector<std::string>& Names);
// Accepts one of Names; anything else is refused naming the value and what
// is allowed ("unknown value 'xml'; allowed: table, tsv or json").
CLI::Validator ChoiceValidator(std::vector<std::string> Names);
// An option whose value is one of a few names, each standing for a value of
// Target's type. The usage error names the option, the value given and the
// names allowed.
template <class T>
CLI::Option* AddChoiceOption(CLI::App& Sub, const std::string& Name, T& Target,
                             std::vector<std::pair<std::string, T>> Choices,
                             const std::string& Description) {
  std::vector<std::string> names;
  std::string typeName;
  for (const auto& c : Choices) {
    names.push_back(c.first);
    typeName += (typeName.empty() ? "" : "|") + c.first;
  }
  return Sub
      .add_option_function<std::string>(
          Name,
          [&Target, Choices](const std::string& s) {
            for (const auto& c : Choices)
              if (c.first == s) Target = c.second;
          },
          Description)
      ->check(ChoiceValidator(names))
      ->type_name(typeName);
}

}  // namespace ixo::cli
