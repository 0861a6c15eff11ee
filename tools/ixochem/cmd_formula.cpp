// ixochem formula: the formulas within bounds whose mass matches a value.
#include <cctype>
#include <cmath>

#include "Ixo_cdata.h"
#include "Ixo_cform.h"
#include "cli_commands.h"

namespace ixo::cli {

namespace {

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

// Bounds such as "C0-40H0-80N0-10O0-10S0-4": per element its symbol (or
// [13C] for a mass number of its own) and a count range LOW-HIGH, or one
// count N for exactly N. An empty string when they read, else what is wrong.
std::string ParseBounds(const std::string& s, TFormulaRec& Low, TFormulaRec& High) {
  Low = TFormulaRec();
  High = TFormulaRec();
  std::size_t i = 0;
  auto number = [&](int& v) {
    const std::size_t from = i;
    v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && v <= 255)
      v = v * 10 + (s[i++] - '0');
    return i > from;
  };
  int parts = 0;
  while (i < s.size()) {
    int mass = 0;
    const bool bracket = s[i] == '[';
    if (bracket) {
      ++i;
      if (!number(mass)) return "a mass number belongs after '[' at " + std::to_string(i + 1);
    }
    if (i >= s.size() || !std::isupper(static_cast<unsigned char>(s[i])))
      return "an element symbol belongs at " + std::to_string(i + 1);
    std::string symbol(1, s[i++]);
    if (i < s.size() && std::islower(static_cast<unsigned char>(s[i]))) symbol += s[i++];
    const std::int32_t z = AtomicNumber(symbol);
    if (z < 1) return "unknown element " + symbol;
    if (bracket && (i >= s.size() || s[i++] != ']')) return "']' missing after " + symbol;
    if (!bracket) mass = IntAtWeight(z);
    int lo = 0, hi = 0;
    if (!number(lo)) return "a count belongs after " + symbol;
    hi = lo;
    if (i < s.size() && s[i] == '-') {
      ++i;
      if (!number(hi)) return "a count belongs after " + symbol + std::to_string(lo) + "-";
    }
    if (lo > 255 || hi > 255 || mass > 255) return "counts and mass numbers go up to 255";
    if (lo > hi) return "the range of " + symbol + " runs backwards";
    if (++parts > MaxFormulaParts)
      return "at most " + std::to_string(MaxFormulaParts) + " elements";
    Low.AtNum[parts] = High.AtNum[parts] = static_cast<std::uint8_t>(z);
    Low.AtWgt[parts] = High.AtWgt[parts] = static_cast<std::uint8_t>(mass);
    Low.AtCnt[parts] = static_cast<std::uint8_t>(lo);
    High.AtCnt[parts] = static_cast<std::uint8_t>(hi);
  }
  if (parts == 0) return "no elements";
  Low.FLeng = High.FLeng = static_cast<std::uint8_t>(parts);
  return {};
}

int RunFormula(const TFormulaOptions& Opt) {
  TFormulaRec low, high;
  ParseBounds(Opt.Bounds, low, high);  // checked by the option's validator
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
  form.InitFindFormula(Opt.Mass, tol, low, high);
  std::int64_t found = 0;
  while (Opt.Limit < 0 || found < Opt.Limit) {
    const bool hit = Opt.Nominal ? form.FindFormulaNominalMass(Opt.Plausible)
                                 : form.FindFormulaExactMass(Opt.Plausible);
    if (!hit) break;
    ++found;
    const double exact = form.ExactMolWgt();
    std::vector<TCell> row = {TextCell(CompactFormula(form)), NumberCell(exact, 5),
                              NumberCell((exact - Opt.Mass) / Opt.Mass * 1e6, 2)};
    if (Opt.Nominal) row.push_back(IntCell(form.NominalMolWgt()));
    listing.Row(row);
  }
  listing.Close();
  out.Close();
  if (!Opt.Quiet)
    std::fprintf(stderr, "ixochem formula: %lld formulas\n", static_cast<long long>(found));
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
      ->check(CLI::PositiveNumber.description(""))
      ->type_name("M");
  auto* tol =
      sub->add_option("-t,--tol", opt.Tol, "tolerance in daltons, default 0.005 (e.g. --tol 0.002)")
          ->check(CLI::NonNegativeNumber.description(""))
          ->type_name("T");
  sub->add_option("-p,--ppm", opt.Ppm, "tolerance in parts per million of the mass (e.g. --ppm 5)")
      ->check(CLI::NonNegativeNumber.description(""))
      ->type_name("P")
      ->excludes(tol);
  sub->add_option("-b,--bounds", opt.Bounds,
                  "elements with count ranges, default C0-40H0-80N0-10O0-10S0-4; a single count "
                  "is exact, [13C] gives a mass number (e.g. --bounds C6-12H0-24[15N]0-2O0-6)")
      ->check(CLI::Validator(
          [](std::string& s) {
            TFormulaRec low, high;
            return ParseBounds(s, low, high);
          },
          ""))
      ->type_name("BOUNDS");
  sub->add_flag("-n,--nominal", opt.Nominal,
                "match the nominal (integer) mass instead, the mass rounded (e.g. --mass 180 "
                "--nominal)");
  sub->add_flag("--plausible", opt.Plausible,
                "only formulas with H + F + Cl + Br + I <= 2 C + N + 2 (e.g. --plausible)");
  sub->add_option("-l,--limit", opt.Limit, "stop after N formulas (e.g. --limit 20)")
      ->check(CLI::NonNegativeNumber.description(""))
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
