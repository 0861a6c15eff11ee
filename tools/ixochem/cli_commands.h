// The subcommands of the ixochem command. Each registers itself with the
// command's parser and returns what runs it once the arguments are parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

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

// The options every record-reading subcommand takes: the input files
// (required), --jobs (when Jobs), --quiet and --strict.
void AddCommonOptions(CLI::App& Sub, TCommonOptions& Opt, bool Jobs);
// --format table|tsv|json.
void AddFormatOption(CLI::App& Sub, TFormat& Format);

}  // namespace ixo::cli
