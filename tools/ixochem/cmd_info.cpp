// ixochem info: one row per record with what the library computes of it.
#include <algorithm>
#include <cmath>
#include <memory>

#include "Ixo_cform.h"
#include "cli_commands.h"

namespace ixo::cli {

namespace {

// The columns info can list, in their default order.
enum TColumn {
  colFile,
  colRecord,
  colName,
  colCas,
  colAtoms,
  colBonds,
  colRings,
  colFormula,
  colWeight,
  colExactMass,
  colGroups,
  colSmiles,
  colInChI,
  colInChIKey,
  colCount
};

struct TColumnInfo {
  const char* Name;
  bool Numeric;
  bool Default;  // listed without --columns
};
// The rows are indexed by TColumn, so their order must follow the enum. ParseColumns turns a
// name's position in this table into its TColumn.
constexpr TColumnInfo kColumns[colCount] = {
    {"file", false, true},      {"record", true, true},     {"name", false, true},
    {"cas", false, true},       {"atoms", true, true},      {"bonds", true, true},
    {"rings", true, true},      {"formula", false, true},   {"weight", true, true},
    {"exact_mass", true, true}, {"groups", false, true},    {"smiles", false, true},
    {"inchi", false, false},    {"inchikey", false, false},
};

struct TInfoOptions {
  TCommonOptions Common;
  TFormat Format = fmtAuto;
  std::string Columns;  // --columns as given; empty for the default
};

// The result always has at least one part. "" gives {""}, and "a,,b" gives {"a", "", "b"}.
// ParseColumns reports empty parts as errors.
std::vector<std::string> SplitList(const std::string& s) {
  std::vector<std::string> parts(1);
  for (const char c : s) {
    if (c == ',')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The default columns: the file only for several inputs.
void AddDefaultColumns(std::vector<TColumn>& Cols, bool WithFile) {
  // The file column is left out for a single input, where it would be the same on every row.
  for (int c = 0; c < colCount; ++c)
    if (kColumns[c].Default && (c != colFile || WithFile)) Cols.push_back(static_cast<TColumn>(c));
}

// The columns of --columns LIST: names and "default", each once; empty
// with the reason in Error when the list is wrong.
std::vector<TColumn> ParseColumns(const std::string& List, bool WithFile, std::string& Error) {
  std::vector<TColumn> cols;
  Error.clear();
  if (List.empty()) {
    AddDefaultColumns(cols, WithFile);
    return cols;
  }
  std::vector<std::string> names;
  for (const TColumnInfo& c : kColumns) names.push_back(c.Name);
  // "default" is appended last so that the searches below can stop at end() - 1. A found name's
  // index is then exactly its TColumn.
  names.push_back("default");
  for (const std::string& word : SplitList(List)) {
    std::vector<TColumn> add;
    if (word == "default") {
      AddDefaultColumns(add, WithFile);
    } else {
      const auto at = std::find(names.begin(), names.end() - 1, word);
      if (at == names.end() - 1) {
        Error = word.empty() ? "an empty column name in '" + List + "'"
                             : "unknown column '" + word + "'; allowed: " + ChoiceList(names);
        return {};
      }
      const auto c = static_cast<TColumn>(at - names.begin());
      // The InChI columns are refused while parsing when the library is absent, so Process never
      // meets them without it.
      if ((c == colInChI || c == colInChIKey) && !HaveInChI()) {
        Error = word + " needs the InChI library, which this ixochem was built without";
        return {};
      }
      add.push_back(c);
    }
    // A duplicate is refused also when it comes through "default": "default,name" fails because
    // default already holds name.
    for (const TColumn c : add) {
      if (std::find(cols.begin(), cols.end(), c) != cols.end()) {
        Error = "column '" + std::string(kColumns[c].Name) + "' is listed twice";
        return {};
      }
      cols.push_back(c);
    }
  }
  return cols;
}

// Text of a name for a listing: control characters become blanks.
std::string Printable(std::string s) {
  // Only bytes 0-31 and 127 are replaced. Bytes of 128 and above, such as UTF-8 sequences, pass
  // unchanged.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  return s;
}

struct TInfoRow {
  std::vector<TCell> Cells;
  std::string Problem;  // what could not be computed (an InChI refused)
  std::string Name;     // the record's DisplayName, for the message of a problem
};

class TInfoWorker : public TWorker<TInfoRow> {
 public:
  explicit TInfoWorker(const std::vector<TColumn>& Columns) : FColumns(Columns) {}
  void Process(TItem<TInfoRow>& It) override {
    TCTab& t = Table();
    std::vector<TCell>& row = It.Result.Extra.Cells;
    row.reserve(FColumns.size());
    // CalcAttributes runs once per record, whatever columns are asked for, and its result is the
    // rings column's value.
    const std::int32_t rings = t.CalcAttributes();
    bool formulaDone = false;
    std::string formula;
    // If the formula cannot be computed, exact stays NaN and the formula text stays empty.
    double exact = NAN;
    for (const TColumn c : FColumns) {
      switch (c) {
        case colFile:
        case colRecord:
          // This empty cell keeps each cell at its column's index, since the emit step fills file
          // and record by index.
          row.push_back(TCell());  // filled in by the emit step
          break;
        case colName:
          row.push_back(TextCell(Printable(t.StrucName())));
          break;
        case colCas:
          row.push_back(TextCell(t.BinCASNr() != 0 ? t.GetCASNr() : ""));
          break;
        case colAtoms:
          row.push_back(IntCell(t.NAtoms()));
          break;
        case colBonds: {
          std::int64_t bondEnds = 0;
          // Atoms are numbered from 1, and each bond is counted at both of its atoms. For C-C-O
          // the ends are 1 + 2 + 1 = 4, which gives 2 bonds.
          for (int i = 1; i <= t.NAtoms(); ++i) bondEnds += t.GetNBonds(i);
          row.push_back(IntCell(bondEnds / 2));
          break;
        }
        case colRings:
          row.push_back(IntCell(rings));
          break;
        case colFormula:
        case colExactMass:
          // The formula and exact_mass columns share one computation, whichever of the two comes
          // first.
          if (!formulaDone) {
            formulaDone = true;
            Formula(t, formula, exact);
          }
          row.push_back(c == colFormula ? TextCell(formula) : NumberCell(exact, 4));
          break;
        case colWeight:
          row.push_back(NumberCell(t.CalcChemMolWeight(), 4));
          break;
        case colGroups:
          row.push_back(Groups(t));
          break;
        case colSmiles:
          row.push_back(TextCell(t.NAtoms() > 0 ? t.CanonicalSMILES() : ""));
          break;
        case colInChI:
        case colInChIKey: {
          std::string problem;
          row.push_back(TextCell(InChIText(t, c == colInChIKey, problem)));
          // Only the first problem of a record is kept, so a record refused for both inchi and
          // inchikey gets one note.
          if (!problem.empty() && It.Result.Extra.Problem.empty()) {
            It.Result.Extra.Problem = problem;
            It.Result.Extra.Name = DisplayName(It.Rec);
          }
          break;
        }
        case colCount:
          break;
      }
    }
  }

 private:
  // FForm is reused from record to record, and SetNumAtoms sets how many of its entries (numbered
  // from 1) count. Text and Exact are left unchanged when there is no formula.
  void Formula(const TCTab& t, std::string& Text, double& Exact) {
    TFormulaRec f;
    if (t.CalcMolecularFormula(f) && f.FLeng > 0) {
      FForm.SetNumAtoms(f.FLeng);
      for (int i = 1; i <= f.FLeng; ++i) {
        FForm.SetAtNum(i, f.AtNum[i]);
        FForm.SetAtWgt(i, f.AtWgt[i]);
        FForm.SetAtCnt(i, f.AtCnt[i]);
      }
      Text = CompactFormula(FForm);
      Exact = FForm.ExactMolWgt();
    }
  }
  static TCell Groups(const TCTab& t) {
    TCell groups;
    groups.Kind = TCell::ckCounts;
    // Groups with a count of 0 are skipped. Text holds "NAME:COUNT" pairs separated by blanks, and
    // Counts holds the same pairs as data.
    for (int g = FirstFunctionalGroup; g < FrgTypeCount; ++g) {
      const std::int32_t n = t.FragmentCount(static_cast<FrgType>(g));
      if (n == 0) continue;
      if (!groups.Text.empty()) groups.Text += ' ';
      const char* name = FrgTypeName(static_cast<FrgType>(g));
      groups.Text += std::string(name) + ":" + std::to_string(n);
      groups.Counts.emplace_back(name, n);
    }
    return groups;
  }

  // This is a reference to the column list owned by RunInfo, which outlives every worker of the
  // pass.
  const std::vector<TColumn>& FColumns;
  TMolForm FForm;
};

int RunInfo(const TInfoOptions& Opt) {
  TRun run("info", Opt.Common);
  std::string error;
  const std::vector<TColumn> cols = ParseColumns(Opt.Columns, Opt.Common.Inputs.size() > 1, error);
  // This is empty only on error, because an empty --columns gives the default columns, and they
  // always include some.
  if (cols.empty()) {  // checked when parsing already; kept for callers of RunInfo
    run.Note("--columns: " + error);
    return exUsage;
  }
  TOutput out("-");
  std::vector<std::string> names;
  std::vector<bool> numeric;
  for (const TColumn c : cols) {
    names.push_back(kColumns[c].Name);
    numeric.push_back(kColumns[c].Numeric);
  }
  TListing listing(out, ResolveFormat(Opt.Format, out), names, numeric);
  TPass<TInfoRow> pass;
  pass.MakeWorker = [&cols] { return std::make_unique<TInfoWorker>(cols); };
  pass.Emit = [&](const std::string& File, TItem<TInfoRow>& It) {
    std::vector<TCell>& row = It.Result.Extra.Cells;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      // The file name and record number are known only at the emit step, which fills the empty
      // cells left by Process.
      if (cols[i] == colFile) row[i] = Utf8TextCell(File);
      if (cols[i] == colRecord) row[i] = IntCell(It.Rec.Number);
    }
    // A value that could not be computed is an empty cell (null in JSON),
    // and said why on standard error; the record is listed all the same.
    if (!It.Result.Extra.Problem.empty())
      run.RecordNote(File, It.Rec, It.Result.Extra.Problem, &It.Result.Extra.Name);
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
      "average weight, exact mass, the functional groups present and the canonical SMILES; "
      "InChI and InChIKey on request.");
  AddCommonOptions(*sub, opt.Common, true);
  AddFormatOption(*sub, opt.Format);
  sub->add_option("--columns", opt.Columns,
                  "the columns to list, in this order, separated by commas: file, record, "
                  "name, cas, atoms, bonds, rings, formula, weight, exact_mass, groups, smiles, "
                  "inchi, inchikey, and default for the usual ones (e.g. --columns "
                  "default,inchikey or --columns name,inchikey)")
      ->check(CLI::Validator(
          [](std::string& s) -> std::string {
            // An empty value must be caught here, because ParseColumns would read an empty list as
            // "default".
            if (s.empty()) return "an empty column name in ''";
            std::string error;
            ParseColumns(s, true, error);
            return error;
          },
          ""))
      ->type_name("LIST");
  sub->footer(
      "Examples:\n"
      "  ixochem info data.sdf\n"
      "  ixochem info data.smi --columns name,smiles,inchikey\n"
      "  zcat data.sdf.gz | ixochem info - --format json --jobs 2\n"
      "The default columns are those up to smiles, with file first for several inputs. inchi\n"
      "and inchikey take the InChI library (several times the time of the rest); a record it\n"
      "refuses is listed with them empty and the library's reason on standard error.\n"
      "Groups are those counted by the library from COOH on (COOH, COO, NO2, AnyCO, AroCl,\n"
      "AroBr, AnyOH, PhOH, NH2, NHR, NR2, NCON, CN, CONR2, CHO, COX, AnySO, OCH3, NO, NNH2),\n"
      "written as NAME:COUNT.");
  return {sub, [] { return RunInfo(opt); }};
}

}  // namespace ixo::cli
