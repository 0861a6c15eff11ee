// ixochem info: one row per record with what the library computes of it.
#include <cmath>
#include <memory>

#include "Ixo_cform.h"
#include "cli_commands.h"

namespace ixo::cli {

namespace {

struct TInfoOptions {
  TCommonOptions Common;
  TFormat Format = fmtAuto;
};

// Text of a name for a listing: control characters become blanks.
std::string Printable(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return s;
}

using TRow = std::vector<TCell>;

class TInfoWorker : public TWorker<TRow> {
 public:
  explicit TInfoWorker(bool WithFile) : FWithFile(WithFile) {}
  void Process(TItem<TRow>& It) override {
    TCTab& t = Table();
    TRow* row = &It.Result.Extra;
    row->reserve(11);
    if (FWithFile) row->push_back(TCell());  // the file, filled in by the emit step
    row->push_back(TCell());                 // the record number, filled in by the emit step
    row->push_back(TextCell(Printable(t.StrucName())));
    row->push_back(TextCell(t.BinCASNr() != 0 ? t.GetCASNr() : ""));
    row->push_back(IntCell(t.NAtoms()));
    std::int64_t bondEnds = 0;
    for (int i = 1; i <= t.NAtoms(); ++i) bondEnds += t.GetNBonds(i);
    row->push_back(IntCell(bondEnds / 2));
    row->push_back(IntCell(t.CalcAttributes()));
    TFormulaRec f;
    std::string formula;
    double exact = NAN;
    if (t.CalcMolecularFormula(f) && f.FLeng > 0) {
      FForm.SetNumAtoms(f.FLeng);
      for (int i = 1; i <= f.FLeng; ++i) {
        FForm.SetAtNum(i, f.AtNum[i]);
        FForm.SetAtWgt(i, f.AtWgt[i]);
        FForm.SetAtCnt(i, f.AtCnt[i]);
      }
      formula = CompactFormula(FForm);
      exact = FForm.ExactMolWgt();
    }
    row->push_back(TextCell(formula));
    row->push_back(NumberCell(t.CalcChemMolWeight(), 4));
    row->push_back(NumberCell(exact, 4));
    TCell groups;
    groups.Kind = TCell::ckCounts;
    for (int g = FirstFunctionalGroup; g < FrgTypeCount; ++g) {
      const std::int32_t n = t.FragmentCount(static_cast<FrgType>(g));
      if (n == 0) continue;
      if (!groups.Text.empty()) groups.Text += ' ';
      const char* name = FrgTypeName(static_cast<FrgType>(g));
      groups.Text += std::string(name) + ":" + std::to_string(n);
      groups.Counts.emplace_back(name, n);
    }
    row->push_back(std::move(groups));
  }

 private:
  bool FWithFile;
  TMolForm FForm;
};

int RunInfo(const TInfoOptions& Opt) {
  TRun run("info", Opt.Common);
  TOutput out("-");
  const bool withFile = Opt.Common.Inputs.size() > 1;
  std::vector<std::string> columns = {"record", "name",    "cas",    "atoms",      "bonds",
                                      "rings",  "formula", "weight", "exact_mass", "groups"};
  std::vector<bool> numeric = {true, false, false, true, true, true, false, true, true, false};
  if (withFile) {
    columns.insert(columns.begin(), "file");
    numeric.insert(numeric.begin(), false);
  }
  TListing listing(out, ResolveFormat(Opt.Format, out), columns, numeric);
  TPass<TRow> pass;
  pass.MakeWorker = [withFile] { return std::make_unique<TInfoWorker>(withFile); };
  pass.Emit = [&](const std::string& File, TItem<TRow>& It) {
    TRow& row = It.Result.Extra;
    if (withFile) row[0] = Utf8TextCell(File);
    row[withFile ? 1 : 0] = IntCell(It.Rec.Number);
    listing.Row(row);
    return true;
  };
  RunPass(run, pass);
  listing.Close();
  out.Close();
  return run.Finish();
}

}  // namespace

TSubcommand SetupInfo(CLI::App& Parent) {
  static TInfoOptions opt;
  CLI::App* sub = Parent.add_subcommand(
      "info",
      "One row per record: record number, name, CAS number, atoms, bonds, rings, formula, "
      "average weight, exact mass and the functional groups present.");
  AddCommonOptions(*sub, opt.Common, true);
  AddFormatOption(*sub, opt.Format);
  sub->footer(
      "Examples:\n"
      "  ixochem info data.sdf\n"
      "  zcat data.sdf.gz | ixochem info - --format json --jobs 2\n"
      "Groups are those counted by the library from COOH on (COOH, COO, NO2, AnyCO, AroCl,\n"
      "AroBr, AnyOH, PhOH, NH2, NHR, NR2, NCON, CN, CONR2, CHO, COX, AnySO, OCH3, NO, NNH2),\n"
      "written as NAME:COUNT.");
  return {sub, [] { return RunInfo(opt); }};
}

}  // namespace ixo::cli
