// ixochem draw: a picture per record (PNG or SVG), contact sheets of many,
// and a web page of them all.
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "Ixo_formulatext.h"
#include "Ixo_graphics.h"
#include "cli_commands.h"
#include "cli_picture.h"
#include "cli_query.h"

namespace ixo::cli {

namespace {

struct TDrawOptions {
  TCommonOptions Common;
  std::string OutDir;
  TPictureOptions Picture;
  std::string Grid;
  std::string Highlight;
  std::string Html;
};

// The highlight query is matched as search --aromatic matches: a ring is
// found whichever Kekule form the query or the record draws.
constexpr TMatchMode HighlightMatch = mmAromatic;

// A picture for a contact sheet, with the name to write under it.
struct TCellPicture {
  TBitmap Picture;  // PNG sheets
  std::string Svg;  // SVG sheets
  std::string Name;
};

// What a worker hands on: a sheet's picture, or the name for a file's; and
// what the web page shows of the record.
struct TDrawn {
  std::unique_ptr<TCellPicture> Cell;
  std::string Name;
  std::string PageSvg, PageName, PageFormula;
  double PageWeight = 0;
};

// The name of a record on the web page: as written, blanks at its ends
// removed (the page escapes it).
std::string PageName(const records::TRecord& Rec) {
  std::string_view name = records::RecordName(Rec);
  if (Rec.Format == records::rfSDF && name.substr(0, 4) == "$$$$") return {};
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r'))
    name.remove_suffix(1);
  return std::string(name);
}

class TDrawWorker : public TWorker<TDrawn> {
 public:
  TDrawWorker(const TDrawOptions& Opt, const TCTab* Query)
      : FOpt(Opt), FQuery(Query), FPainter(Opt.Picture) {}
  TCTab& Table() override { return FPainter.Table(); }
  void Process(TItem<TDrawn>& It) override {
    TCTab& t = FPainter.Table();
    AtFlagType matched{};
    const bool hit = FQuery != nullptr && MatchQuery(t, *FQuery, HighlightMatch, matched);
    FPainter.Prepare(It.Rec, hit ? &matched : nullptr);
    const bool svg = FOpt.Picture.Format == pfmSvg;
    TDrawn& d = It.Result.Extra;
    if (!FOpt.Grid.empty()) {
      auto cell = std::make_unique<TCellPicture>();
      if (svg)
        cell->Svg = FPainter.Svg();
      else
        cell->Picture.Assign(const_cast<TBitmap*>(&FPainter.Raster()));
      cell->Name = DisplayName(It.Rec);
      d.Cell = std::move(cell);
    } else if (!FOpt.OutDir.empty()) {
      // The picture is made here; the emit step, which knows the record's
      // number, names and writes the file.
      It.Result.Out = FPainter.Picture();
      d.Name = FileSafe(t.StrucName());
    }
    if (!FOpt.Html.empty()) {
      d.PageSvg = svg && !It.Result.Out.empty() ? It.Result.Out
                  : svg && d.Cell               ? d.Cell->Svg
                                                : FPainter.Svg();
      d.PageName = PageName(It.Rec);
      TFormulaRec f;
      if (t.CalcMolecularFormula(f) && f.FLeng > 0) d.PageFormula = FormulaText(f);
      d.PageWeight = t.CalcChemMolWeight();
    }
  }

 private:
  const TDrawOptions& FOpt;
  const TCTab* FQuery;  // the highlight query, read by every worker, changed by none
  TPicturePainter FPainter;
};

// Contact sheets: Cols x Rows pictures, each with its name under it, filled
// in input order; a sheet is written when it is full, when the input
// changes and at the end. SVG sheets hold the pictures as inner SVG
// documents, under the frames and names drawn as on the PNG sheets.
class TSheets {
 public:
  TSheets(const TDrawOptions& Opt, const std::vector<std::string>& Prefixes, TNameBook& Names,
          int Cols, int Rows)
      : FOpt(Opt),
        FPrefixes(Prefixes),
        FNames(Names),
        FW(Opt.Picture.Width()),
        FH(Opt.Picture.Height()),
        FCols(Cols),
        FRows(Rows),
        FSvg(Opt.Picture.Format == pfmSvg) {
    SetLabelFont(FSheet.Canvas());
    FLabelH = LabelHeight(FSheet);
  }
  static void SetLabelFont(TCanvas* C) {
    C->Font()->SetName("Liberation Sans");
    C->Font()->SetSize(9);
  }
  // The height of the name under each picture.
  static int LabelHeight(TBitmap& Sheet) { return Sheet.Canvas()->TextHeight("Mg") + 6; }
  void Add(std::size_t Input, TCellPicture& Cell) {
    if (FCount > 0 && Input != FInput) Flush();
    const int sheetW = FW * FCols, sheetH = (FH + FLabelH) * FRows;
    if (FCount == 0) {
      FInput = Input;
      if (FSvg) {
        FSvgSheet = std::make_unique<TSvgCanvas>(sheetW, sheetH);
        SetLabelFont(FSvgSheet.get());
        FCells = "<rect width=\"" + std::to_string(sheetW) + "\" height=\"" +
                 std::to_string(sheetH) + "\" fill=\"#ffffff\"/>\n";
      } else {
        FSheet.SetSize(sheetW, sheetH);
        FSheet.Fill(clWhite);
      }
    }
    const int x = (FCount % FCols) * FW;
    const int y = (FCount / FCols) * (FH + FLabelH);
    TCanvas* c = FSvg ? FSvgSheet.get() : FSheet.Canvas();
    if (FSvg)
      FCells +=
          InlineSvg(Cell.Svg, " x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"") +
          "\n";
    else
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
    const std::string file =
        FPrefixes[FInput] + "sheet-" + Numbered(++FNumber[FInput], 4) + FOpt.Picture.Extension();
    std::string bytes;
    if (FSvg) {
      // The pictures go under the frames and names.
      bytes = FSvgSheet->SvgText();
      const std::size_t body = bytes.find(">\n", bytes.find("<svg")) + 2;
      bytes.insert(body, FCells);
    } else {
      const std::vector<std::uint8_t> png = FSheet.SaveToPNG();
      bytes.assign(png.begin(), png.end());
    }
    WriteInto(FOpt.OutDir, FNames, file, bytes);
    ++FWritten;
    FCount = 0;
  }
  int Written() const { return FWritten; }

 private:
  const TDrawOptions& FOpt;
  const std::vector<std::string>& FPrefixes;
  TNameBook& FNames;
  int FW, FH, FCols, FRows, FLabelH = 0;
  bool FSvg;
  TBitmap FSheet;
  std::unique_ptr<TSvgCanvas> FSvgSheet;
  std::string FCells;
  int FCount = 0, FWritten = 0;
  std::size_t FInput = 0;
  std::map<std::size_t, int> FNumber;
};

// The title of the web page: the inputs' file names.
std::string PageTitle(const std::vector<std::string>& Inputs) {
  std::string title;
  for (const std::string& in : Inputs) {
    if (!title.empty()) title += ", ";
    title += in == "-" ? "standard input" : std::filesystem::path(in).filename().string();
  }
  return title;
}

int RunDraw(const TDrawOptions& Opt) {
  TRun run("draw", Opt.Common);
  const int w = Opt.Picture.Width(), h = Opt.Picture.Height();
  int cols = 0, rows = 0;
  const bool grid = !Opt.Grid.empty();
  if (Opt.OutDir.empty() && Opt.Html.empty()) {
    run.Note(
        "nothing to write: give -o FOLDER for the pictures, --html PAGE for a web page, "
        "or both");
    return exUsage;
  }
  if (grid && Opt.OutDir.empty()) {
    run.Note("--grid writes sheets into the folder of -o; give -o FOLDER");
    return exUsage;
  }
  if (!Opt.Highlight.empty() && Opt.Picture.Style == dsDesign) {
    run.Note(
        "--highlight draws halos, which only the publication style has; leave out "
        "--style design");
    return exUsage;
  }
  if (!Opt.Html.empty()) {
    std::vector<std::string> read = Opt.Common.Inputs;
    if (!Opt.Highlight.empty()) read.push_back(Opt.Highlight);
    if (OutputIsAnInput(Opt.Html, read)) {
      run.Note(Opt.Html + ": the web page is also read; write it to another file");
      return exUsage;
    }
  }
  if (grid) {
    ParsePair(Opt.Grid, cols, rows, 100);
    // A sheet larger than a bitmap can be would lose its right or lower
    // part.
    TBitmap probe;
    TSheets::SetLabelFont(probe.Canvas());
    const std::int64_t sheetW = std::int64_t{w} * cols;
    const std::int64_t sheetH = std::int64_t{h + TSheets::LabelHeight(probe)} * rows;
    if (sheetW > MaxBitmapSize || sheetH > MaxBitmapSize) {
      run.Note("--grid " + Opt.Grid + " with --size " + Opt.Picture.Size + " makes sheets of " +
               std::to_string(sheetW) + "x" + std::to_string(sheetH) +
               " pixels; a sheet is at most " + std::to_string(MaxBitmapSize) +
               " pixels wide and " + std::to_string(MaxBitmapSize) +
               " high (fewer pictures or a smaller --size)");
      return exUsage;
    }
  }
  TCTab query;
  if (!Opt.Highlight.empty()) {
    bool usage = false;
    if (!ReadQuery(run, "--highlight", Opt.Highlight, query, usage))
      return usage ? exUsage : run.Finish();
  }
  if (!Opt.OutDir.empty()) MakeOutputFolder(Opt.OutDir);
  std::unique_ptr<TGalleryPage> page;
  if (!Opt.Html.empty())
    page = std::make_unique<TGalleryPage>(Opt.Html, PageTitle(Opt.Common.Inputs), w);
  const std::vector<std::string> prefixes = InputPrefixes(Opt.Common.Inputs);
  TNameBook names;
  std::unique_ptr<TSheets> sheets;
  if (grid) sheets = std::make_unique<TSheets>(Opt, prefixes, names, cols, rows);
  std::int64_t drawn = 0;
  TPass<TDrawn> pass;
  const TCTab* highlight = Opt.Highlight.empty() ? nullptr : &query;
  pass.MakeWorker = [&] { return std::make_unique<TDrawWorker>(Opt, highlight); };
  pass.Emit = [&](const std::string&, TItem<TDrawn>& It) {
    TDrawn& d = It.Result.Extra;
    if (sheets) {
      sheets->Add(It.Result.Input, *d.Cell);
    } else if (!Opt.OutDir.empty()) {
      WriteInto(Opt.OutDir, names,
                PictureFileName(prefixes[It.Result.Input], It.Rec.Number, d.Name,
                                Opt.Picture.Extension()),
                It.Result.Out);
    }
    if (page) page->Add(d.PageSvg, d.PageName, d.PageFormula, d.PageWeight);
    ++drawn;
    return true;
  };
  RunPass(run, pass);
  if (sheets) sheets->Flush();
  if (page) page->Close();
  std::string extra = std::to_string(drawn) + " drawn";
  if (sheets) extra += " on " + std::to_string(sheets->Written()) + " sheets";
  return run.Finish(extra);
}

}  // namespace

TSubcommand SetupDraw(CLI::App& Parent) {
  static TDrawOptions opt;
  CLI::App* sub = Parent.add_subcommand(
      "draw",
      "Draws every record as a PNG or SVG picture, many on contact sheets with --grid, or all "
      "on one web page with --html.");
  AddCommonOptions(*sub, opt.Common, true);
  sub->add_option("-o,--output", opt.OutDir,
                  "folder for the pictures, made when missing (e.g. -o pictures); pictures are "
                  "named NNNNN-NAME.png (or .svg) after the record number and name; needed "
                  "unless --html is given");
  AddPictureOptions(*sub, opt.Picture, "--format", "");
  sub->add_option("--grid", opt.Grid,
                  "contact sheets of COLSxROWS pictures with the name under each, named "
                  "sheet-NNNN.png (or .svg), instead of one file per record (e.g. --grid 4x5)")
      ->check(PairValidator("COLSxROWS", 100))
      ->type_name("COLSxROWS");
  sub->add_option("--highlight", opt.Highlight,
                  "puts the atoms of the first match of this query on a halo wherever it "
                  "occurs: a structure file or a SMILES, read as search reads its query and "
                  "matched as search --aromatic matches (e.g. --highlight 'c1ccccc1')")
      ->type_name("QUERY");
  sub->add_option("--html", opt.Html,
                  "also writes one web page with every picture (inline SVG), its name, formula "
                  "and weight, and a filter box; '-' for standard output (e.g. --html "
                  "gallery.html; gallery.html#q=caff opens it filtered)")
      ->type_name("PAGE");
  sub->footer(
      "Examples:\n"
      "  ixochem draw data.sdf -o pictures --mode skeleton --size 400x300\n"
      "  ixochem draw data.sdf -o pictures --format svg --highlight 'C(=O)O'\n"
      "  ixochem draw data.sdf.gz -o sheets --grid 5x4\n"
      "  ixochem draw data.sdf data.smi --html gallery.html\n"
      "  ixochem draw data.sdf -o pictures --style design\n"
      "SMILES, and molfiles whose atoms all lie on one point (no coordinates), are drawn\n"
      "with generated 2D coordinates where this ixochem has the layout (CoordgenLibs).\n"
      "The publication style is the default; --style design gives the display control's\n"
      "classic picture, pixel for pixel.");
  return {sub, [] { return RunDraw(opt); }};
}

}  // namespace ixo::cli
