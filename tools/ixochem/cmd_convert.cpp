// ixochem convert: between molfile, SD file, SMILES file, the clear-text
// CONTAB format and MolConnX input.
#include <memory>
#include <vector>

#include "Ixo_textfile.h"
#include "cli_cleartext.h"
#include "cli_commands.h"

namespace ixo::cli {

namespace {

enum TStrucFormat { sfAuto, sfMol, sfSd, sfSmi, sfContab, sfMolConnX, sfInChI, sfInChIKey };

struct TConvertOptions {
  TCommonOptions Common;
  std::string Input, Output;
  TStrucFormat To = sfAuto;
  TStrucFormat From = sfAuto;
};

bool EndsWith(const std::string& s, const std::string& e) {
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// The format a file name stands for; sfAuto when it tells none.
TStrucFormat FormatOf(std::string Path) {
  if (EndsWith(Path, ".gz")) Path.resize(Path.size() - 3);
  for (const auto& [ext, f] : std::map<std::string, TStrucFormat>{{".mol", sfMol},
                                                                  {".sdf", sfSd},
                                                                  {".sd", sfSd},
                                                                  {".smi", sfSmi},
                                                                  {".smiles", sfSmi},
                                                                  {".ism", sfSmi},
                                                                  {".can", sfSmi},
                                                                  {".contab", sfContab},
                                                                  {".ctab", sfContab},
                                                                  {".mcx", sfMolConnX},
                                                                  {".inchi", sfInChI},
                                                                  {".inchikey", sfInChIKey}})
    if (EndsWith(Path, ext)) return f;
  return sfAuto;
}

// The data part of an SD record as its input has it: from where the reader
// started it (TParseResult::DataOffset) through "$$$$". A last record
// without "$$$$" gets one.
std::string DataPart(const records::TRecord& R, const records::TParseResult& Parse) {
  std::string d;
  const std::int64_t at = Parse.DataOffset;
  if (at >= 0 && static_cast<std::uint64_t>(at) <= R.Text.size())
    d.assign(R.Text, static_cast<std::size_t>(at), std::string::npos);
  if (!R.Terminated || d.empty()) {
    if (!d.empty() && d.back() != '\n' && d.back() != '\r') d += '\n';
    d += "$$$$\n";
  }
  return d;
}

// Writes one table in the output format into F. The readers fit coordinates
// into 0..32767, which other programs would take for Angstroms: a molfile or
// SD file is written from a copy in Scaled at the usual drawing scale (the
// median bond 1.5 long, about the centre of the atoms, axes as read).
void WriteTable(const TCTab& T, TStrucFormat To, std::int64_t Number, TCTab& Scaled, TTextFile& F) {
  F.OpenWriteText();
  switch (To) {
    case sfMol:
    case sfSd:
      Scaled.CopyFrom(T);
      Scaled.ScaleToBondLength(1.5);  // tables without a bond length stay as they are
      Scaled.WriteToMDLMolFile(F, "", "ixochem", 0, "");
      break;
    case sfSmi: {
      // The canonical SMILES and the name: one line.
      std::string line = T.CanonicalSMILES();
      if (!T.StrucName().empty()) line += " " + T.StrucName();
      F.WriteLn(line);
      break;
    }
    case sfContab:
      T.WriteToClearTextFile(F);
      break;
    case sfMolConnX:
      T.WriteToMolConnXFile(static_cast<std::int32_t>(Number), F);
      break;
    case sfInChI:
    case sfInChIKey:  // written by IdentifierLine
    case sfAuto:
      break;
  }
}

// The line of an InChI or InChIKey file: the identifier, a blank and the
// name (none when the record has no name), as a SMILES file has them. Empty
// with the library's reason in Problem when it refuses the table.
std::string IdentifierLine(const TCTab& T, TStrucFormat To, std::string& Problem) {
  std::string line = InChIText(T, To == sfInChIKey, Problem);
  if (line.empty()) return line;
  std::string name = T.StrucName();
  for (char& c : name)
    if (c == '\n' || c == '\r') c = ' ';
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
  if (!name.empty()) line += " " + name;
  return line + "\n";
}

class TConvertWorker : public TWorker<> {
 public:
  explicit TConvertWorker(TStrucFormat To) : FTo(To) {}
  void Process(TItem<>& It) override {
    if (FTo == sfInChI || FTo == sfInChIKey) {
      // Flag: refused, with the reason in Out.
      std::string problem;
      It.Result.Out = IdentifierLine(Table(), FTo, problem);
      It.Result.Flag = It.Result.Out.empty();
      if (It.Result.Flag) It.Result.Out = problem;
      return;
    }
    // A SMILES has no coordinates: a molfile or SD record of one is laid
    // out in 2D where the layout is built (the reader's polygons otherwise).
    if ((FTo == sfMol || FTo == sfSd) && It.Rec.Format == records::rfSMILES)
      GenerateCoordinates(Table());
    WriteTable(Table(), FTo, It.Rec.Number, FScaled, FFile);
    It.Result.Out = FFile.Text();
    if (FTo == sfSd) It.Result.Out += DataPart(It.Rec, It.Parse);
  }

 private:
  TStrucFormat FTo;
  TCTab FScaled;
  TTextFile FFile;
};

int RunConvert(TConvertOptions& Opt) {
  Opt.Common.Inputs = {Opt.Input};
  TRun run("convert", Opt.Common);
  const std::string& in = Opt.Input;
  const TStrucFormat to = Opt.To != sfAuto ? Opt.To : FormatOf(Opt.Output);
  const TStrucFormat from = Opt.From != sfAuto ? Opt.From : FormatOf(in);
  Opt.Common.From = from == sfSmi ? ifSMILES : ifSDF;
  if (to == sfAuto) {
    run.Note(Opt.Output + ": the output format is not known by its name; give --to");
    return exUsage;
  }
  if ((to == sfInChI || to == sfInChIKey) && !HaveInChI()) {
    run.Note(Opt.Output +
             ": InChI output needs the InChI library, which this ixochem was built "
             "without");
    return exUsage;
  }
  if ((to == sfInChI || to == sfInChIKey) && from == sfContab) {
    run.Note("InChI output is written from SD, molfile or SMILES input");
    return exUsage;
  }
  if (OutputIsAnInput(Opt.Output, Opt.Common.Inputs)) {
    run.Note(Opt.Output + ": the output is also the input; write to another file");
    return exUsage;
  }
  TOutput out(Opt.Output);
  std::int64_t written = 0, unwritten = 0;
  std::int64_t lostStereo = 0;  // records written whose bond lines carried stereo flags
  if (from == sfContab) {
    // A clear-text file holds one table: the whole input, read as the SD
    // inputs are (a file, standard input, gzip).
    std::string text;
    try {
      records::TRecordSource src(in);
      records::TRecord r;
      while (src.Next(r)) {
        if (r.Oversized) {
          run.BadInput(InputLabel(in), r.Line, "too large for a clear-text table");
          return run.Finish();
        }
        text += r.Text;
      }
    } catch (const records::TSourceError& e) {
      run.FileProblem(e.what());
      return run.Finish();
    }
    run.CountRead();
    TCTab t;
    const TClearTextRead res = ReadClearText(text, t);
    if (!res.Ok) {
      run.BadInput(InputLabel(in), res.Line, res.Reason);
      return run.Finish();
    }
    TTextFile w;
    TCTab scaled;
    WriteTable(t, to, 1, scaled, w);
    out.Write(w.Text());
    if (to == sfSd) out.Write("$$$$\n");
    ++written;
  } else {
    TPass<> pass;
    pass.MakeWorker = [to] { return std::make_unique<TConvertWorker>(to); };
    pass.Emit = [&](const std::string& File, TItem<>& It) {
      if (It.Result.Flag) {  // the InChI library refused it
        run.BadRecord(File, It.Rec, RefusedRecord(It.Rec, It.Result.Out));
        return !run.Stopped();
      }
      if (to == sfMol && written == 1) {
        ++unwritten;  // a molfile holds one structure
        return true;
      }
      out.Write(It.Result.Out);
      ++written;
      if (It.Parse.StereoBonds > 0) ++lostStereo;
      return true;
    };
    RunPass(run, pass);
  }
  out.Close();
  if (unwritten > 0) {
    run.Note(Opt.Output + ": a molfile holds one structure; " + std::to_string(unwritten) +
             " more not written (write an SD file instead)");
    run.Raise(exBadInput);
  }
  std::string summary = std::to_string(written) + " written";
  // The table keeps no bond stereo flags: what was given up is said.
  if (lostStereo > 0)
    summary += ", " + std::to_string(lostStereo) + (lostStereo == 1 ? " record" : " records") +
               " lost bond stereo flags";
  return run.Finish(summary);
}

}  // namespace

TSubcommand SetupConvert(CLI::App& Parent) {
  static TConvertOptions opt;
  CLI::App* sub = Parent.add_subcommand(
      "convert",
      "Converts between molfile (.mol), SD file (.sdf, .sd), SMILES file (.smi: canonical "
      "SMILES and the name, one per line), the clear-text CONTAB format (.contab, .ctab) and "
      "MolConnX input (.mcx, written only), InChI and InChIKey (.inchi, .inchikey, written "
      "only), by the file names or --to and --from.");
  sub->add_option("IN", opt.Input,
                  "the file to read; '-' reads standard input, gzip files are read as they are "
                  "(e.g. data.sdf.gz)")
      ->required();
  sub->add_option("OUT", opt.Output, "the file to write; '-' writes standard output (e.g. out.mcx)")
      ->required();
  AddChoiceOption<TStrucFormat>(
      *sub, "--to", opt.To,
      {{"mol", sfMol},
       {"sdf", sfSd},
       {"smi", sfSmi},
       {"contab", sfContab},
       {"mcx", sfMolConnX},
       {"inchi", sfInChI},
       {"inchikey", sfInChIKey}},
      "the output format: mol, sdf, smi, contab, mcx, inchi or inchikey (e.g. --to sdf)");
  AddChoiceOption<TStrucFormat>(
      *sub, "--from", opt.From,
      {{"mol", sfMol}, {"sdf", sfSd}, {"smi", sfSmi}, {"contab", sfContab}},
      "the input format when the name does not tell: mol, sdf, smi or "
      "contab (e.g. --from smi)");
  sub->add_flag("-q,--quiet", opt.Common.Quiet, "no summary line on standard error (e.g. -q)");
  sub->add_flag("--strict", opt.Common.Strict,
                "stop at the first record that cannot be read, with exit status 1 "
                "(e.g. --strict)");
  opt.Common.Jobs = 1;  // the MolConnX compound numbers are taken in Process
  sub->footer(
      "Examples:\n"
      "  ixochem convert data.sdf.gz data.mcx\n"
      "  ixochem convert caffeine.mol - --to contab\n"
      "  ixochem convert data.sdf data.smi\n"
      "  ixochem convert data.sdf data.inchi\n"
      "  ixochem convert data.smi data.sdf\n"
      "SD output keeps each record's data items. SMILES read into a molfile or SD file get\n"
      "generated 2D coordinates where this ixochem has the layout (CoordgenLibs). An InChI\n"
      "file (.inchi) holds a line per record: the standard InChI, a blank and the name; an\n"
      "InChIKey file (.inchikey) the same with the InChIKey. Neither carries stereo. A record\n"
      "the InChI library refuses is reported with its reason and left out (exit status 1).");
  return {sub, [] { return RunConvert(opt); }};
}

}  // namespace ixo::cli
