// ixochem search: the records that contain a query structure, verbatim.
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli_commands.h"

namespace ixo::cli {

namespace {

struct TSearchOptions {
  TCommonOptions Common;
  std::string Query;
  std::string Output = "-";
  bool BondOrder = false;
  bool Aromatic = false;
  bool Count = false;
};

class TSearchWorker : public TWorker<> {
 public:
  TSearchWorker(const TCTab& Query, bool BondOrder, bool Aromatic, bool WritesHits)
      : FQuery(Query), FBondOrder(BondOrder), FAromatic(Aromatic), FWritesHits(WritesHits) {}
  void Process(TItem<>& It) override {
    TCTab& t = Table();
    t.CalcAttributes();
    AtFlagType matched;
    It.Result.Flag = FAromatic ? t.SearchSubStrucAromatic(FQuery, matched)
                               : t.SearchSubStruc(FQuery, matched, FBondOrder);
  }
  bool EmitsText(const TItem<>& It) const override {
    return !It.Parse.Ok || (It.Result.Flag && FWritesHits);
  }

 private:
  const TCTab& FQuery;  // read by every worker, changed by none
  bool FBondOrder;
  bool FAromatic;    // both sides aromatized, bond types compared
  bool FWritesHits;  // the hits are written out, not only counted
};

// A query that names a structure file: its first record, read as the
// inputs are (a molfile, an SD file, a .smi file).
bool ReadQueryFile(TRun& Run, const std::string& Path, TCTab& Query) {
  try {
    records::TRecordSource src(Path);
    records::TRecord r;
    if (!src.Next(r)) {
      Run.Note(InputLabel(Path) + ": no query structure");
      Run.Raise(exBadInput);
      return false;
    }
    TProps props;
    const records::TParseResult res = records::ParseRecord(r, Query, props);
    if (!res.Ok) {
      Run.Note(InputLabel(Path) + ":" + std::to_string(res.Line) + ": query: " + res.Reason);
      Run.Raise(exBadInput);
      return false;
    }
  } catch (const records::TSourceError& e) {
    Run.FileProblem(e.what());
    return false;
  }
  return true;
}

// Names that can only mean a file: a folder in them, or the ending of a
// structure file. SMILES may hold "/" (a bond's direction), so such a name
// is tried as SMILES first and only then taken for a missing file.
bool LooksLikeAFileName(const std::string& s) {
  if (s.find('/') != std::string::npos) return true;
  std::string lower;
  for (const char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* ext :
       {".mol", ".sdf", ".sd", ".smi", ".smiles", ".ism", ".can", ".gz", ".txt", ".mdl"}) {
    const std::size_t n = std::strlen(ext);
    if (lower.size() > n && lower.compare(lower.size() - n, n, ext) == 0) return true;
  }
  return false;
}

// The query: a file when a file of that name exists ("-" is standard
// input), else a SMILES. Neither: a missing file for names that look like
// one (exit status 3), a usage error otherwise; both possibilities are named.
bool ReadQuery(TRun& Run, const std::string& Query, TCTab& Tab, bool& UsageError) {
  UsageError = false;
  std::error_code ec;
  if (Query == "-" || std::filesystem::exists(Query, ec)) return ReadQueryFile(Run, Query, Tab);
  TSMILESReport report;
  if (Tab.ReadFromSMILES(Query, report)) return true;
  std::string shown;
  for (const char c : Query.substr(0, 60)) shown += (c >= 32 && c < 127) ? c : '?';
  const std::string why = "no file of that name, and no SMILES (" + SMILESFailureText(report) + ")";
  if (LooksLikeAFileName(Query)) {
    Run.FileProblem(shown + ": " + why);
  } else {
    Run.Note("QUERY '" + shown + "': " + why + "; give a structure file or a SMILES");
    UsageError = true;
  }
  return false;
}

int RunSearch(const TSearchOptions& Opt) {
  TRun run("search", Opt.Common);
  std::vector<std::string> read = Opt.Common.Inputs;
  read.push_back(Opt.Query);
  if (OutputIsAnInput(Opt.Output, read)) {
    run.Note(Opt.Output + ": the output is also read; write the hits to another file");
    return exUsage;
  }
  TCTab query;
  query.SetTraceFileName("");
  bool usage = false;
  if (!ReadQuery(run, Opt.Query, query, usage)) return usage ? exUsage : run.Finish();
  TOutput out(Opt.Output);
  std::int64_t hits = 0;
  TPass<> pass;
  pass.MakeWorker = [&] {
    return std::make_unique<TSearchWorker>(query, Opt.BondOrder, Opt.Aromatic, !Opt.Count);
  };
  pass.Emit = [&](const std::string&, TItem<>& It) {
    if (!It.Result.Flag) return true;
    ++hits;
    if (Opt.Count) return true;
    const std::string_view text = It.Text();
    out.Write(text);
    // A last record without "$$$$" (a molfile) gets one, so that the hits
    // form an SD file; a last SMILES line without its line end gets that.
    if (It.Rec.Format == records::rfSMILES) {
      if (!It.Rec.Terminated) out.Write("\n");
    } else if (!It.Rec.Terminated) {
      if (text.empty() || text.back() != '\n') out.Write("\n");
      out.Write("$$$$\n");
    }
    return true;
  };
  RunPass(run, pass);
  if (Opt.Count) out.Write(std::to_string(hits) + "\n");
  out.Close();
  return run.Finish(std::to_string(hits) + (hits == 1 ? " hit" : " hits"));
}

}  // namespace

TSubcommand SetupSearch(CLI::App& Parent) {
  static TSearchOptions opt;
  CLI::App* sub = Parent.add_subcommand(
      "search",
      "Writes the records that contain the query structure, verbatim with their data items, "
      "as an SD file.");
  sub->add_option("QUERY", opt.Query,
                  "the query structure: a file (a molfile, or the first record of an SD or "
                  ".smi file), or else a SMILES; a file of that name wins (e.g. benzene.mol or "
                  "'c1ccccc1')")
      ->required();
  AddCommonOptions(*sub, opt.Common, true);
  sub->add_flag("--bond-order", opt.BondOrder,
                "bonds must match in type too (single, double, triple, aromatic); without it "
                "only atoms and connections count (e.g. --bond-order)");
  sub->add_flag("--aromatic", opt.Aromatic,
                "perceive aromatic rings in the query and in every record first, then compare "
                "bond types, so that a ring matches whichever Kekule form either side draws; "
                "implies --bond-order (e.g. --aromatic)");
  sub->add_option("-o,--output", opt.Output,
                  "the SD file to write the hits to, default standard output (e.g. -o hits.sdf)");
  sub->add_flag("-c,--count", opt.Count, "write only the number of hits (e.g. --count)");
  sub->footer(
      "Examples:\n"
      "  ixochem search benzene.mol data.sdf -o hits.sdf\n"
      "  ixochem search 'c1ccccc1' data.sdf data.smi --count\n"
      "  ixochem search --aromatic 'c1ccc2ccccc2c1' data.sdf -o naphthalenes.sdf\n"
      "  ixochem search --bond-order --count phenol.mol part1.sdf part2.sdf.gz\n"
      "  ixochem search --aromatic --count naphthalene.mol data.sdf\n"
      "A SMILES query is read as a .smi file's SMILES is, its aromatic rings in a Kekule form:\n"
      "with --bond-order that form must match; --aromatic compares rings whatever the form.");
  return {sub, [] { return RunSearch(opt); }};
}

}  // namespace ixo::cli
