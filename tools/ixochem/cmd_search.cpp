// ixochem search: the records that contain a query structure, verbatim,
// and with --draw their pictures with the match on a halo.
#include <memory>
#include <optional>

#include "cli_commands.h"
#include "cli_picture.h"
#include "cli_query.h"

namespace ixo::cli {

namespace {

struct TSearchOptions {
  TCommonOptions Common;
  std::string Query;
  std::string Output = "-";
  bool BondOrder = false;
  bool Aromatic = false;
  bool Count = false;
  std::string DrawDir;
  TPictureOptions Picture;
  // --aromatic wins when it is given together with --bond-order.
  TMatchMode Mode() const { return Aromatic ? mmAromatic : BondOrder ? mmBondOrder : mmPlain; }
};

// A hit's picture on its way to the emit step: the file name part from its
// name (the picture itself is the outcome's Out).
struct TSearchExtra {
  std::string Name;
};

class TSearchWorker : public TWorker<TSearchExtra> {
 public:
  TSearchWorker(const TSearchOptions& Opt, const TCTab& Query)
      : FOpt(Opt), FQuery(Query), FWritesHits(!Opt.Count) {
    // A worker that draws reads the records into its display control.
    if (!Opt.DrawDir.empty()) FPainter.emplace(Opt.Picture);
  }
  TCTab& Table() override { return FPainter ? FPainter->Table() : TWorker<TSearchExtra>::Table(); }
  void Process(TItem<TSearchExtra>& It) override {
    TCTab& t = Table();
    AtFlagType matched{};
    // Flag records the hit, and matched marks the query's atoms that are drawn on a halo.
    It.Result.Flag = MatchQuery(t, FQuery, FOpt.Mode(), matched);
    // Non-hits and workers that do not draw stop here, with no picture and no name.
    if (!It.Result.Flag || !FPainter) return;
    FPainter->Prepare(It.Rec, &matched);
    It.Result.Out = FPainter->Picture();
    It.Result.Extra.Name = FileSafe(t.StrucName());
  }
  bool EmitsText(const TItem<TSearchExtra>& It) const override {
    // Records that failed to parse always pass their text on. Hits pass theirs on only when they
    // are written out and not just counted.
    return !It.Parse.Ok || (It.Result.Flag && FWritesHits);
  }

 private:
  const TSearchOptions& FOpt;
  // This is a reference to the query in RunSearch, which outlives the pass.
  const TCTab& FQuery;  // read by every worker, changed by none
  bool FWritesHits;     // the hits are written out, not only counted
  std::optional<TPicturePainter> FPainter;
};

int RunSearch(const TSearchOptions& Opt) {
  TRun run("search", Opt.Common);
  std::vector<std::string> read = Opt.Common.Inputs;
  // The query file counts as an input, so that -o cannot overwrite it.
  read.push_back(Opt.Query);
  if (OutputIsAnInput(Opt.Output, read)) {
    run.Note(Opt.Output + ": the output is also read; write the hits to another file");
    return exUsage;
  }
  TCTab query;
  bool usage = false;
  // A usage error exits with exUsage; any other failure to read the query is reported through
  // run.Finish.
  if (!ReadQuery(run, "QUERY", Opt.Query, query, usage)) return usage ? exUsage : run.Finish();
  const bool draw = !Opt.DrawDir.empty();
  if (draw) MakeOutputFolder(Opt.DrawDir);
  const std::vector<std::string> prefixes = InputPrefixes(Opt.Common.Inputs);
  TNameBook names;
  TOutput out(Opt.Output);
  std::int64_t hits = 0;
  TPass<TSearchExtra> pass;
  pass.MakeWorker = [&] { return std::make_unique<TSearchWorker>(Opt, query); };
  pass.Emit = [&](const std::string&, TItem<TSearchExtra>& It) {
    if (!It.Result.Flag) return true;
    ++hits;
    // The picture is written even with --count, so --count --draw gives pictures and a number.
    if (draw)
      WriteInto(Opt.DrawDir, names,
                PictureFileName(prefixes[It.Result.Input], It.Rec.Number, It.Result.Extra.Name,
                                Opt.Picture.Extension()),
                It.Result.Out);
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
  // The count is written once, after every record has been emitted.
  if (Opt.Count) out.Write(std::to_string(hits) + "\n");
  out.Close();
  // The summary reads "1 hit" for exactly one and "N hits" otherwise, including "0 hits".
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
  sub->add_option("--draw", opt.DrawDir,
                  "also draws every hit into this folder, made when missing, with the atoms "
                  "the query matched on a halo; files are named as draw names them "
                  "(NNNNN-NAME.png) (e.g. --draw hits)")
      ->type_name("DIR");
  AddPictureOptions(*sub, opt.Picture, "--draw-format", "with --draw: ");
  sub->footer(
      "Examples:\n"
      "  ixochem search benzene.mol data.sdf -o hits.sdf\n"
      "  ixochem search 'c1ccccc1' data.sdf data.smi --count\n"
      "  ixochem search --aromatic 'c1ccc2ccccc2c1' data.sdf -o naphthalenes.sdf\n"
      "  ixochem search --bond-order --count phenol.mol part1.sdf part2.sdf.gz\n"
      "  ixochem search --aromatic --count naphthalene.mol data.sdf\n"
      "  ixochem search --aromatic 'c1ccncc1' data.sdf --count --draw pyridines\n"
      "A SMILES query is read as a .smi file's SMILES is, its aromatic rings in a Kekule form:\n"
      "with --bond-order that form must match; --aromatic compares rings whatever the form.");
  return {sub, [] { return RunSearch(opt); }};
}

}  // namespace ixo::cli
