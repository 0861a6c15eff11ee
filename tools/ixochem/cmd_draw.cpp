// ixochem draw: a PNG picture per record, or contact sheets of many.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Ixo_chemgrph.h"
#include "Ixo_graphics.h"
#include "cli_commands.h"

namespace ixo::cli {

namespace {

struct TDrawOptions {
  TCommonOptions Common;
  std::string OutDir;
  TCGDispMode Mode = dmHeteroOnly;
  std::string Size = "300x200";
  std::string Grid;
};

// "300x200": two whole numbers from 1 to Max.
bool ParsePair(const std::string& s, int& a, int& b, int Max) {
  const std::size_t x = s.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  try {
    std::size_t used = 0;
    a = std::stoi(s.substr(0, x), &used);
    if (used != x) return false;
    b = std::stoi(s.substr(x + 1), &used);
    if (used != s.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  return a >= 1 && b >= 1 && a <= Max && b <= Max && s[0] != '+' && s[x + 1] != '+';
}

CLI::Validator PairValidator(const char* What, int Max) {
  return CLI::Validator(
      [What, Max](std::string& s) -> std::string {
        int a = 0, b = 0;
        if (ParsePair(s, a, b, Max)) return {};
        return "'" + s + "' is no " + What + "; allowed: two whole numbers such as " +
               (std::string(What) == "WxH" ? "300x200" : "4x5") + ", each 1 to " +
               std::to_string(Max);
      },
      "");
}

// A file name part: letters, digits, '.', '-' and '_'; anything else
// becomes '_'; at most 40 characters.
std::string FileSafe(const std::string& s) {
  std::string r;
  for (const char c : s.substr(0, 40)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
    r += ok ? c : '_';
  }
  while (!r.empty() && r.front() == '.') r.erase(0, 1);
  return r;
}

// The prefixes of the files drawn from each input: nothing when there is
// one input, else its name without folder and extension and a '-'. Inputs
// that would give the same prefix (a/data.sdf and b/data.sdf, or '-' given
// twice) get their place among the inputs added ("data.1-", "data.2-"), so
// that no file of the run replaces another.
std::vector<std::string> InputPrefixes(const std::vector<std::string>& Inputs) {
  std::vector<std::string> stems;
  for (const std::string& path : Inputs) {
    std::string stem = path == "-" ? "stdin" : std::filesystem::path(path).filename().string();
    for (const char* ext : {".gz", ".sdf", ".sd", ".mol", ".smi", ".smiles", ".ism", ".can"}) {
      const std::size_t n = std::strlen(ext);
      if (stem.size() > n && stem.compare(stem.size() - n, n, ext) == 0)
        stem.resize(stem.size() - n);
    }
    stems.push_back(FileSafe(stem));
  }
  std::vector<std::string> prefixes;
  if (Inputs.size() < 2) return std::vector<std::string>(Inputs.size());
  for (std::size_t i = 0; i < stems.size(); ++i) {
    const bool shared = std::count(stems.begin(), stems.end(), stems[i]) > 1;
    prefixes.push_back(stems[i] + (shared ? "." + std::to_string(i + 1) : "") + "-");
  }
  return prefixes;
}

// The names a run has written: a name met again gets "-2", "-3"... before
// its extension instead of replacing the earlier file.
class TNameBook {
 public:
  std::string Unique(const std::string& Name) {
    if (FUsed.insert(Name).second) return Name;
    const std::size_t dot = Name.rfind('.');
    for (int k = 2;; ++k) {
      const std::string n = Name.substr(0, dot) + "-" + std::to_string(k) + Name.substr(dot);
      if (FUsed.insert(n).second) return n;
    }
  }

 private:
  std::set<std::string> FUsed;
};

// Writes a file of the run into the output folder, under a name no other
// file of the run has.
void WriteInto(const std::string& Dir, TNameBook& Names, const std::string& Name,
               std::string_view Bytes) {
  TOutput out((std::filesystem::path(Dir) / Names.Unique(Name)).string());
  out.Write(Bytes);
  out.Close();
}

std::string Numbered(std::int64_t n, int Width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < Width) s.insert(0, Width - s.size(), '0');
  return s;
}

// A picture for a contact sheet, with the name to write under it.
struct TCellPicture {
  TBitmap Picture;
  std::string Name;
};

// What a worker hands on: a sheet's picture, or the name for a file's.
struct TDrawn {
  std::unique_ptr<TCellPicture> Cell;
  std::string Name;
};

class TDrawWorker : public TWorker<TDrawn> {
 public:
  TDrawWorker(const TDrawOptions& Opt, int W, int H, bool Grid) : FOpt(Opt), FGrid(Grid) {
    FGraph.SetSuppressPaint(true);  // one paint per record, not one per read step
    FGraph.SetBounds(0, 0, W, H);
    FGraph.SetColorBakG(clWhite);
    FGraph.SetFrameStyle(fsNone);
    FGraph.SetDispMode(Opt.Mode);
    FGraph.Structure->SetTraceFileName("");
  }
  TCTab& Table() override { return *FGraph.Structure; }
  void Process(TItem<TDrawn>& It) override {
    // A SMILES, or a molfile without coordinates (every atom on one point),
    // is laid out in 2D first where the layout is built; as it is otherwise.
    TCTab& t = *FGraph.Structure;
    if (It.Rec.Format == records::rfSMILES || AllAtomsOnOnePoint(t)) GenerateCoordinates(t);
    FGraph.SetSuppressPaint(false);
    FGraph.SetSuppressPaint(true);
    if (FGrid) {
      auto cell = std::make_unique<TCellPicture>();
      cell->Picture.Assign(const_cast<TBitmap*>(FGraph.Picture()));
      cell->Name = DisplayName(It.Rec);
      It.Result.Extra.Cell = std::move(cell);
      return;
    }
    // The picture is encoded here; the emit step, which knows the record's
    // number, names and writes the file.
    const std::vector<std::uint8_t> png = FGraph.Picture()->SaveToPNG();
    It.Result.Out.assign(png.begin(), png.end());
    It.Result.Extra.Name = FileSafe(FGraph.Structure->StrucName());
  }

 private:
  const TDrawOptions& FOpt;
  bool FGrid;
  TChemGraph FGraph;
};

// Contact sheets: Cols x Rows pictures, each with its name under it, filled
// in input order; a sheet is written when it is full, when the input
// changes and at the end.
class TSheets {
 public:
  TSheets(const TDrawOptions& Opt, const std::vector<std::string>& Prefixes, TNameBook& Names,
          int W, int H, int Cols, int Rows)
      : FOpt(Opt), FPrefixes(Prefixes), FNames(Names), FW(W), FH(H), FCols(Cols), FRows(Rows) {
    FSheet.Canvas()->Font()->SetName("Liberation Sans");
    FSheet.Canvas()->Font()->SetSize(9);
    FLabelH = LabelHeight(FSheet);
  }
  // The height of the name under each picture.
  static int LabelHeight(TBitmap& Sheet) { return Sheet.Canvas()->TextHeight("Mg") + 6; }
  void Add(std::size_t Input, TCellPicture& Cell) {
    if (FCount > 0 && Input != FInput) Flush();
    if (FCount == 0) {
      FInput = Input;
      FSheet.SetSize(FW * FCols, (FH + FLabelH) * FRows);
      FSheet.Fill(clWhite);
    }
    const int x = (FCount % FCols) * FW;
    const int y = (FCount / FCols) * (FH + FLabelH);
    TCanvas* c = FSheet.Canvas();
    c->Draw(x, y, &Cell.Picture);
    // A light frame round each cell keeps neighbours apart.
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(0xDDDDDD);
    c->Rectangle(x, y, x + FW, y + FH + FLabelH);
    std::string label = Cell.Name;
    const int room = FW - 6;
    if (c->TextWidth(label) > room) {
      while (!label.empty() && c->TextWidth(label + "...") > room) label.pop_back();
      label += "...";
    }
    c->TextOut(x + (FW - c->TextWidth(label)) / 2, y + FH + 2, label);
    if (++FCount == FCols * FRows) Flush();
  }
  void Flush() {
    if (FCount == 0) return;
    const std::string file = FPrefixes[FInput] + "sheet-" + Numbered(++FNumber[FInput], 4) + ".png";
    const std::vector<std::uint8_t> png = FSheet.SaveToPNG();
    WriteInto(FOpt.OutDir, FNames, file,
              std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    ++FWritten;
    FCount = 0;
  }
  int Written() const { return FWritten; }

 private:
  const TDrawOptions& FOpt;
  const std::vector<std::string>& FPrefixes;
  TNameBook& FNames;
  int FW, FH, FCols, FRows, FLabelH = 0;
  TBitmap FSheet;
  int FCount = 0, FWritten = 0;
  std::size_t FInput = 0;
  std::map<std::size_t, int> FNumber;
};

int RunDraw(const TDrawOptions& Opt) {
  TRun run("draw", Opt.Common);
  int w = 0, h = 0, cols = 0, rows = 0;
  ParsePair(Opt.Size, w, h, 4096);
  const bool grid = !Opt.Grid.empty();
  if (grid) {
    ParsePair(Opt.Grid, cols, rows, 100);
    // A sheet larger than a bitmap can be would lose its right or lower
    // part.
    TBitmap probe;
    probe.Canvas()->Font()->SetName("Liberation Sans");
    probe.Canvas()->Font()->SetSize(9);
    const std::int64_t sheetW = std::int64_t{w} * cols;
    const std::int64_t sheetH = std::int64_t{h + TSheets::LabelHeight(probe)} * rows;
    if (sheetW > MaxBitmapSize || sheetH > MaxBitmapSize) {
      run.Note("--grid " + Opt.Grid + " with --size " + Opt.Size + " makes sheets of " +
               std::to_string(sheetW) + "x" + std::to_string(sheetH) +
               " pixels; a sheet is at most " + std::to_string(MaxBitmapSize) +
               " pixels wide and " + std::to_string(MaxBitmapSize) +
               " high (fewer pictures or a smaller --size)");
      return exUsage;
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(Opt.OutDir, ec);
  if (ec || !std::filesystem::is_directory(Opt.OutDir))
    throw TFileError(Opt.OutDir + ": " + (ec ? ec.message() : "not a directory"));
  const std::vector<std::string> prefixes = InputPrefixes(Opt.Common.Inputs);
  TNameBook names;
  std::unique_ptr<TSheets> sheets;
  if (grid) sheets = std::make_unique<TSheets>(Opt, prefixes, names, w, h, cols, rows);
  std::int64_t drawn = 0;
  TPass<TDrawn> pass;
  pass.MakeWorker = [&] { return std::make_unique<TDrawWorker>(Opt, w, h, grid); };
  pass.Emit = [&](const std::string&, TItem<TDrawn>& It) {
    if (sheets) {
      sheets->Add(It.Result.Input, *It.Result.Extra.Cell);
    } else {
      const std::string& name = It.Result.Extra.Name;
      const std::string file = prefixes[It.Result.Input] + Numbered(It.Rec.Number, 5) +
                               (name.empty() ? "" : "-" + name) + ".png";
      WriteInto(Opt.OutDir, names, file, It.Result.Out);
    }
    ++drawn;
    return true;
  };
  RunPass(run, pass);
  if (sheets) sheets->Flush();
  std::string extra = std::to_string(drawn) + " drawn";
  if (sheets) extra += " on " + std::to_string(sheets->Written()) + " sheets";
  return run.Finish(extra);
}

}  // namespace

TSubcommand SetupDraw(CLI::App& Parent) {
  static TDrawOptions opt;
  CLI::App* sub = Parent.add_subcommand(
      "draw", "Draws every record as a PNG picture, or many on contact sheets with --grid.");
  AddCommonOptions(*sub, opt.Common, true);
  sub->add_option("-o,--output", opt.OutDir,
                  "folder for the pictures, made when missing (e.g. -o pictures); pictures are "
                  "named NNNNN-NAME.png after the record number and name")
      ->required();
  AddChoiceOption<TCGDispMode>(
      *sub, "--mode", opt.Mode,
      {{"skeleton", dmSkeleton},
       {"hetero", dmHeteroOnly},
       {"atoms", dmAllAtoms},
       {"numbers", dmNumbers}},
      "what the drawing shows: skeleton (bonds only), hetero (labels on all but "
      "carbon, the default), atoms (every atom labelled) or numbers (atom numbers); "
      "e.g. --mode atoms");
  sub->add_option("--size", opt.Size,
                  "picture size in pixels, WIDTHxHEIGHT, default 300x200 (e.g. --size 400x300)")
      ->check(PairValidator("WxH", 4096))
      ->type_name("WxH");
  sub->add_option("--grid", opt.Grid,
                  "contact sheets of COLSxROWS pictures with the name under each, named "
                  "sheet-NNNN.png, instead of one file per record (e.g. --grid 4x5)")
      ->check(PairValidator("COLSxROWS", 100))
      ->type_name("COLSxROWS");
  sub->footer(
      "Examples:\n"
      "  ixochem draw data.sdf -o pictures --mode skeleton --size 400x300\n"
      "  ixochem draw data.sdf.gz -o sheets --grid 5x4\n"
      "  ixochem draw data.smi -o pictures\n"
      "SMILES, and molfiles whose atoms all lie on one point (no coordinates), are drawn\n"
      "with generated 2D coordinates where this ixochem has the layout (CoordgenLibs).");
  return {sub, [] { return RunDraw(opt); }};
}

}  // namespace ixo::cli
