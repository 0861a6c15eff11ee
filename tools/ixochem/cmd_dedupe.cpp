// ixochem dedupe: the first record of every structure, by its InChIKey, and
// a listing of the records that repeat one.
#include <memory>
#include <unordered_map>

#include "Ixo_textfile.h"
#include "cli_commands.h"

namespace ixo::cli {

namespace {

enum TOutFormat { ofAuto, ofSdf, ofSmi };

struct TDedupeOptions {
  TCommonOptions Common;
  std::string Output;
  TOutFormat To = ofAuto;
  TFormat Format = fmtAuto;
};

// What a worker hands on: the key, or why there is none.
struct TKeyed {
  std::string Key;
  std::string Problem;  // the InChI library's reason for a refusal
  std::string Name;     // DisplayName, made where the record's text is at hand
};

// Computes the InChIKey of each record, and where the record's format is
// not the output's, the record in the output's format (into Out): a SMILES
// becomes an SD record with 2D coordinates (where the layout is built), an
// SD record a line of canonical SMILES and name.
class TDedupeWorker : public TWorker<TKeyed> {
 public:
  explicit TDedupeWorker(records::TRecordFormat Out) : FOut(Out) {}
  void Process(TItem<TKeyed>& It) override {
    TCTab& t = Table();
    It.Result.Extra.Name = DisplayName(It.Rec);
    It.Result.Extra.Key = InChIText(t, true, It.Result.Extra.Problem);
    if (It.Result.Extra.Key.empty() || It.Rec.Format == FOut) return;
    if (FOut == records::rfSMILES) {
      std::string line = t.CanonicalSMILES();
      std::string name = t.StrucName();
      for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
      if (!name.empty()) line += " " + name;
      It.Result.Out = line + "\n";
    } else {
      GenerateCoordinates(t);
      FScaled.CopyFrom(t);
      FScaled.ScaleToBondLength(1.5);
      FFile.OpenWriteText();
      FScaled.WriteToMDLMolFile(FFile, "", "ixochem", 0, "");
      It.Result.Out = FFile.Text() + "$$$$\n";
    }
  }
  // Every good record may be the first of its key: the emit step decides.
  bool EmitsText(const TItem<TKeyed>&) const override { return true; }

 private:
  records::TRecordFormat FOut;
  TCTab FScaled;
  TTextFile FFile;
};

// Where a key was first met.
struct TFirst {
  std::size_t Input;
  std::int64_t Record;
  std::string Name;
};

int RunDedupe(const TDedupeOptions& Opt) {
  TRun run("dedupe", Opt.Common);
  if (!HaveInChI()) {
    run.Note("not available: this ixochem was built without the InChI library");
    return exUsage;
  }
  if (OutputIsAnInput(Opt.Output, Opt.Common.Inputs)) {
    run.Note(Opt.Output + ": the output is also read; write to another file");
    return exUsage;
  }
  const std::vector<std::string>& inputs = Opt.Common.Inputs;
  // The output's format: --to, else its name, else (standard output) the
  // first input's.
  records::TRecordFormat outFormat = records::FormatOfName(Opt.Output);
  if (Opt.Output == "-") outFormat = InputFormat(Opt.Common, inputs.front());
  if (Opt.To != ofAuto) outFormat = Opt.To == ofSmi ? records::rfSMILES : records::rfSDF;

  TOutput out(Opt.Output);
  // The listing goes to standard output, or to standard error when the
  // records take standard output.
  std::unique_ptr<TOutput> listOut = Opt.Output == "-"
                                         ? std::make_unique<TOutput>(stderr, "standard error")
                                         : std::make_unique<TOutput>("-");
  const bool withFile = inputs.size() > 1;
  std::vector<std::string> columns = {"record", "name", "inchikey", "first_record", "first_name"};
  std::vector<bool> numeric = {true, false, false, true, false};
  if (withFile) {
    columns.insert(columns.begin() + 3, "first_file");
    columns.insert(columns.begin(), "file");
    numeric.insert(numeric.begin() + 3, false);
    numeric.insert(numeric.begin(), false);
  }
  TListing listing(*listOut, ResolveFormat(Opt.Format, *listOut), columns, numeric);

  std::unordered_map<std::string, TFirst> seen;
  std::int64_t unique = 0, duplicates = 0;
  TPass<TKeyed> pass;
  pass.MakeWorker = [outFormat] { return std::make_unique<TDedupeWorker>(outFormat); };
  pass.Emit = [&](const std::string& File, TItem<TKeyed>& It) {
    const TKeyed& k = It.Result.Extra;
    if (k.Key.empty()) {
      run.BadRecord(File, It.Rec, RefusedRecord(It.Rec, k.Problem), &k.Name);
      return !run.Stopped();
    }
    const auto [at, isNew] =
        seen.try_emplace(k.Key, TFirst{It.Result.Input, It.Rec.Number, std::string()});
    if (isNew) {
      at->second.Name = k.Name;
      ++unique;
      if (It.Rec.Format != outFormat) {
        out.Write(It.Result.Out);
        return true;
      }
      // Verbatim, as search writes its hits.
      const std::string_view text = It.Text();
      out.Write(text);
      if (!It.Rec.Terminated) {
        if (text.empty() || text.back() != '\n') out.Write("\n");
        if (It.Rec.Format == records::rfSDF) out.Write("$$$$\n");
      }
      return true;
    }
    ++duplicates;
    const TFirst& first = at->second;
    std::vector<TCell> row;
    if (withFile) row.push_back(Utf8TextCell(File));
    row.push_back(IntCell(It.Rec.Number));
    row.push_back(TextCell(k.Name));
    row.push_back(TextCell(k.Key));
    if (withFile) row.push_back(Utf8TextCell(InputLabel(inputs[first.Input])));
    row.push_back(IntCell(first.Record));
    row.push_back(TextCell(first.Name));
    listing.Row(row);
    return true;
  };
  RunPass(run, pass);
  listing.Close();
  out.Close();
  listOut->Close();
  return run.Finish(std::to_string(unique) + " unique, " + std::to_string(duplicates) +
                    (duplicates == 1 ? " duplicate" : " duplicates"));
}

}  // namespace

TSubcommand SetupDedupe(CLI::App& Parent) {
  static TDedupeOptions opt;
  CLI::App* sub = Parent.add_subcommand(
      "dedupe",
      "Writes the first record of every structure (by its standard InChIKey) and lists the "
      "records that repeat one. Needs the InChI library.");
  AddCommonOptions(*sub, opt.Common, true);
  sub->add_option("-o,--output", opt.Output,
                  "the file for the first records, '-' for standard output (e.g. -o "
                  "unique.sdf)")
      ->required();
  AddChoiceOption<TOutFormat>(*sub, "--to", opt.To, {{"sdf", ofSdf}, {"smi", ofSmi}},
                              "the output format, sdf or smi; default by the output's name "
                              "(.smi... are SMILES, anything else SD), or for standard output "
                              "the first input's (e.g. --to smi)");
  AddFormatOption(*sub, opt.Format);
  sub->footer(
      "Examples:\n"
      "  ixochem dedupe data.sdf -o unique.sdf\n"
      "  ixochem dedupe part1.sdf part2.smi -o unique.sdf --format json > duplicates.json\n"
      "  ixochem dedupe data.smi -o - --jobs 2 > unique.smi 2> duplicates.tsv\n"
      "Records are kept in input order, verbatim (an SD record with its data items) when\n"
      "their format is the output's; otherwise converted: a SMILES becomes an SD record with\n"
      "2D coordinates, an SD record a line of canonical SMILES and name. The duplicates are\n"
      "listed on standard output (record, name, InChIKey and the record it repeats), or on\n"
      "standard error when the records go to standard output. The key carries no stereo, so\n"
      "stereoisomers count as one. A record the InChI library refuses is reported with its\n"
      "reason and left out (exit status 1).");
  return {sub, [] { return RunDedupe(opt); }};
}

}  // namespace ixo::cli
