// ixochem formula: the formulas within bounds whose mass matches a value.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "Ixo_cform.h"
#include "Ixo_formulatext.h"
#include "cli_commands.h"

namespace ixo::cli {

namespace {

// Tol and Ppm use -1 for "not given", and RunFormula takes Ppm first, then Tol, then 0.005 Da.
// Limit -1 means no limit. The default Bounds go through the same parser as bounds given on the
// command line.
struct TFormulaOptions {
  double Mass = 0;
  double Tol = -1;  // -1: not given
  double Ppm = -1;
  std::string Bounds = "C0-40H0-80N0-10O0-10S0-4";
  bool Nominal = false;
  bool Plausible = false;
  std::int64_t Limit = -1;
  TFormat Format = fmtAuto;
  bool Quiet = false;
};

// The validators of the options: an empty text when the value will do, else
// the value and what is allowed, which the parser shows after the option's
// name ("--mass: -5: must be a positive number").

// A decimal number written whole: no trailing characters, finite.
bool ReadNumber(const std::string& s, double& v) {
  // A leading blank is refused here because strtod would skip it. Text after the number leaves end
  // short of the string's end, so "5x" fails at 'x'. isfinite refuses "inf" and "nan", which
  // strtod accepts.
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return false;
  const char* begin = s.c_str();
  char* end = nullptr;
  // errno is cleared so that an ERANGE left over from an earlier call is not taken for an overflow
  // of this one.
  errno = 0;
  v = std::strtod(begin, &end);
  return end == begin + s.size() && errno != ERANGE && std::isfinite(v);
}

CLI::Validator PositiveNumber() {
  return CLI::Validator(
      [](std::string& s) {
        double v = 0;
        // Zero fails the v > 0 test, so "--mass 0" is refused. This keeps the ppm arithmetic in
        // RunFormula from dividing by zero.
        return ReadNumber(s, v) && v > 0 ? std::string() : s + ": must be a positive number";
      },
      "");
}

CLI::Validator NonNegativeNumber() {
  return CLI::Validator(
      [](std::string& s) {
        double v = 0;
        return ReadNumber(s, v) && v >= 0 ? std::string() : s + ": must be a number of 0 or more";
      },
      "");
}

CLI::Validator Count() {
  return CLI::Validator(
      [](std::string& s) {
        // Only digits are allowed, so a sign is refused and "-1" is never accepted. At most 18
        // digits keeps the value below the int64 maximum of about 9.22e18, which has 19 digits.
        const bool digits =
            !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) {
              return std::isdigit(static_cast<unsigned char>(c)) != 0;
            });
        return digits ? std::string() : s + ": must be a whole number of 0 or more";
      },
      "");
}

CLI::Validator Bounds() {
  return CLI::Validator(
      [](std::string& s) {
        TFormulaRec low, high;
        TFormulaTextError error;
        // The same ParseFormulaBounds call that RunFormula makes runs here, so RunFormula can
        // ignore its result.
        if (ParseFormulaBounds(s, low, high, error)) return std::string();
        return s + ": " + FormulaErrorText(s, error) +
               " (write elements with count ranges, e.g. C0-40H0-80[13C]0-2)";
      },
      "");
}

int RunFormula(const TFormulaOptions& Opt) {
  TFormulaRec low, high;
  TFormulaTextError error;
  ParseFormulaBounds(Opt.Bounds, low, high, error);  // checked by the option's validator
  // Example: with --mass 180.0634 --ppm 5 the tolerance is 180.0634 * 5 / 1e6 = 0.00090 Da. The
  // parser's excludes() keeps --ppm and --tol from being given together.
  const double tol = Opt.Ppm >= 0 ? Opt.Mass * Opt.Ppm / 1e6 : (Opt.Tol >= 0 ? Opt.Tol : 0.005);
  TOutput out("-");
  std::vector<std::string> columns = {"formula", "exact_mass", "error_ppm"};
  std::vector<bool> numeric = {false, true, true};
  if (Opt.Nominal) {
    columns.push_back("nominal_mass");
    numeric.push_back(true);
  }
  TListing listing(out, ResolveFormat(Opt.Format, out), columns, numeric);
  TMolForm form;
  // After InitFindFormula, each Find call moves form to the next formula within the bounds and
  // tolerance. ExactMolWgt, FormulaText and NominalMolWgt then read that current hit.
  form.InitFindFormula(Opt.Mass, tol, low, high);
  std::int64_t found = 0;
  // With --limit 0 the loop never runs and the count is 0.
  while (Opt.Limit < 0 || found < Opt.Limit) {
    const bool hit = Opt.Nominal ? form.FindFormulaNominalMass(Opt.Plausible)
                                 : form.FindFormulaExactMass(Opt.Plausible);
    if (!hit) break;
    ++found;
    const double exact = form.ExactMolWgt();
    std::vector<TCell> row = {TextCell(FormulaText(form)), NumberCell(exact, 5),
                              NumberCell((exact - Opt.Mass) / Opt.Mass * 1e6, 2)};
    // This cell matches the nominal_mass header added above, so rows and columns line up only when
    // both follow Opt.Nominal.
    if (Opt.Nominal) row.push_back(IntCell(form.NominalMolWgt()));
    listing.Row(row);
  }
  // The listing is closed before the output so that whatever it still holds is written before the
  // stream ends.
  listing.Close();
  out.Close();
  if (!Opt.Quiet)
    std::fprintf(stderr, "ixochem formula: %lld formulas\n", static_cast<long long>(found));
  // Finding no formula is still exOk; the count of 0 on standard error is the only sign.
  return exOk;
}

}  // namespace

TSubcommand SetupFormula(CLI::App& Parent) {
  static TFormulaOptions opt;
  CLI::App* sub = Parent.add_subcommand(
      "formula",
      "Lists the formulas within the bounds whose mass matches, with their exact mass and "
      "error in ppm, in the order the search finds them.");
  sub->add_option("-m,--mass", opt.Mass, "the mass to match, in daltons (e.g. --mass 180.0634)")
      ->required()
      ->check(PositiveNumber())
      ->type_name("M");
  // The tol option is kept so that --ppm can be declared to exclude it.
  auto* tol =
      sub->add_option("-t,--tol", opt.Tol, "tolerance in daltons, default 0.005 (e.g. --tol 0.002)")
          ->check(NonNegativeNumber())
          ->type_name("T");
  sub->add_option("-p,--ppm", opt.Ppm, "tolerance in parts per million of the mass (e.g. --ppm 5)")
      ->check(NonNegativeNumber())
      ->type_name("P")
      ->excludes(tol);
  sub->add_option("-b,--bounds", opt.Bounds,
                  "elements with count ranges, default C0-40H0-80N0-10O0-10S0-4; a single count "
                  "is exact and no count is 1, D is deuterium, [13C] gives a mass number (e.g. "
                  "--bounds C6-12H0-24[15N]0-2O0-6)")
      ->check(Bounds())
      ->type_name("BOUNDS");
  sub->add_flag("-n,--nominal", opt.Nominal,
                "match the nominal (integer) mass instead, the mass rounded (e.g. --mass 180 "
                "--nominal)");
  sub->add_flag("--plausible", opt.Plausible,
                "only formulas with H + F + Cl + Br + I <= 2 C + N + 2 (e.g. --plausible)");
  sub->add_option("-l,--limit", opt.Limit, "stop after N formulas (e.g. --limit 20)")
      ->check(Count())
      ->type_name("N");
  AddFormatOption(*sub, opt.Format);
  sub->add_flag("-q,--quiet", opt.Quiet, "no count of formulas on standard error (e.g. -q)");
  sub->footer(
      "Examples:\n"
      "  ixochem formula --mass 180.0634 --ppm 5 --bounds C0-12H0-24O0-8\n"
      "  ixochem formula --mass 194 --nominal --bounds C0-10H0-20N0-4O0-4 --limit 10");
  return {sub, [] { return RunFormula(opt); }};
}

}  // namespace ixo::cli
