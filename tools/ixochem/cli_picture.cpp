// Pictures of records: options, painting, file names and the web page.
#include "cli_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli_commands.h"

namespace ixo::cli {

// ------------------------------------------------------------ options

bool ParsePair(const std::string& s, int& a, int& b, int Max) {
  // Splits at the first 'x'; a missing 'x', one at the start or one at the end fails at once. For
  // "300x200", x is 3, a is 300 with used 3, and b is 200 with used 3, which equals 7 - 3 - 1.
  const std::size_t x = s.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
  // std::stoi throws on text without digits or beyond int, and either case becomes false.
  try {
    std::size_t used = 0;
    a = std::stoi(s.substr(0, x), &used);
    // Both parts must be used whole, so "3ax2" fails: stoi stops at 'a' after 1 of 2 characters.
    if (used != x) return false;
    b = std::stoi(s.substr(x + 1), &used);
    if (used != s.size() - x - 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  // stoi accepts a leading '+', so "+3x2" and "3x+2" are refused here. Zero, negatives and sides
  // above Max fail too. a and b may already be set when false is returned.
  return a >= 1 && b >= 1 && a <= Max && b <= Max && s[0] != '+' && s[x + 1] != '+';
}

// CLI11 validators accept on an empty string and print any other string as the error. The example
// pair in the message follows What: "300x200" for "WxH", "4x5" otherwise.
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

// Upper limit for each side of a picture, used by both the --size check and the parsing below.
constexpr int MaxPictureSide = 4096;

// Size is parsed again on each call, and the result of ParsePair is not checked; with Size
// "400x300" this gives 400.
int TPictureOptions::Width() const {
  int w = 0, h = 0;
  ParsePair(Size, w, h, MaxPictureSide);
  return w;
}

int TPictureOptions::Height() const {
  int w = 0, h = 0;
  ParsePair(Size, w, h, MaxPictureSide);
  return h;
}

// Purpose is put before each help text so the subcommands can share these options. FormatOption
// lets each subcommand choose the name of its format option.
void AddPictureOptions(CLI::App& Sub, TPictureOptions& Opt, const std::string& FormatOption,
                       const std::string& Purpose) {
  AddChoiceOption<TCGDrawStyle>(
      Sub, "--style", Opt.Style, {{"publication", dsPublication}, {"design", dsDesign}},
      Purpose +
          "the drawing: publication (antialiased, element colours, the default) or design "
          "(the display control's classic picture); e.g. --style design");
  AddChoiceOption<TPictureFormat>(
      Sub, FormatOption, Opt.Format, {{"png", pfmPng}, {"svg", pfmSvg}},
      Purpose + "picture files as png (the default) or svg; e.g. " + FormatOption + " svg");
  AddChoiceOption<TCGDispMode>(
      Sub, "--mode", Opt.Mode,
      {{"skeleton", dmSkeleton},
       {"hetero", dmHeteroOnly},
       {"atoms", dmAllAtoms},
       {"numbers", dmNumbers}},
      Purpose +
          "what the drawing shows: skeleton (bonds only), hetero (labels on all but "
          "carbon, the default), atoms (every atom labelled) or numbers (atom numbers); "
          "e.g. --mode atoms");
  Sub.add_option(
         "--size", Opt.Size,
         Purpose + "picture size in pixels, WIDTHxHEIGHT, default 300x200 (e.g. --size 400x300)")
      ->check(PairValidator("WxH", MaxPictureSide))
      ->type_name("WxH");
}

// ------------------------------------------------------------ painting

TPicturePainter::TPicturePainter(const TPictureOptions& Opt) : FOpt(Opt) {
  FGraph.SetSuppressPaint(true);  // one paint per record, not one per read step
  // The drawing area is the size from --size, with its corner at the origin.
  FGraph.SetBounds(0, 0, Opt.Width(), Opt.Height());
  FGraph.SetColorBakG(clWhite);
  FGraph.SetFrameStyle(fsNone);
  FGraph.SetDispMode(Opt.Mode);
  FGraph.SetDrawStyle(Opt.Style);
  FGraph.Structure->SetTraceFileName("");
}

// Layout runs only when records::NeedsLayout says the record needs coordinates. The highlight is
// set or cleared on every call, because FGraph is kept across records and would otherwise carry
// the previous record's highlight.
void TPicturePainter::Prepare(const records::TRecord& Rec, const AtFlagType* Highlight) {
  TCTab& t = *FGraph.Structure;
  if (records::NeedsLayout(Rec, t)) GenerateCoordinates(t);
  if (Highlight)
    FGraph.SetHighlightAtoms(*Highlight);
  else
    FGraph.ClearHighlight();
}

// Lifting the suppression and setting it again at once lets the graph paint the current record a
// single time, then blocks painting again for the next record's read steps.
const TBitmap& TPicturePainter::Raster() {
  FGraph.SetSuppressPaint(false);
  FGraph.SetSuppressPaint(true);
  return *FGraph.Picture();
}

// Paints onto a separate SVG canvas of the graph's own size; the bitmap is not used.
std::string TPicturePainter::Svg() {
  TSvgCanvas svg(FGraph.Width(), FGraph.Height());
  FGraph.PaintTo(&svg, FGraph.Width(), FGraph.Height());
  return svg.SvgText();
}

// The PNG bytes are binary, carried unchanged in a std::string.
std::string TPicturePainter::Picture() {
  if (FOpt.Format == pfmSvg) return Svg();
  const std::vector<std::uint8_t> png = Raster().SaveToPNG();
  return std::string(png.begin(), png.end());
}

// Anything before "<svg", such as an XML declaration, is dropped so the picture can sit inside
// HTML. Attributes go straight after "<svg" at offset 4, so they must begin with a space. Returns
// empty when there is no "<svg".
std::string InlineSvg(const std::string& Document, const std::string& Attributes) {
  const std::size_t at = Document.find("<svg");
  if (at == std::string::npos) return {};
  std::string s = Document.substr(at);
  s.insert(4, Attributes);
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// ------------------------------------------------------------ file names

std::string FileSafe(const std::string& s) {
  // Works on the first 40 bytes only. Each byte outside [A-Za-z0-9._-] becomes '_', which includes
  // every byte of a multibyte character. Leading dots are then removed, so "..a b" gives "a_b";
  // the result can be empty.
  std::string r;
  for (const char c : s.substr(0, 40)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
    r += ok ? c : '_';
  }
  while (!r.empty() && r.front() == '.') r.erase(0, 1);
  return r;
}

// Suffixes are checked in list order, so "x.sdf.gz" loses ".gz" and then ".sdf", giving "x". A
// suffix is removed only when something is left before it.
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
  // With no inputs or one input, every prefix is empty, so the file names carry no input name.
  if (Inputs.size() < 2) return std::vector<std::string>(Inputs.size());
  for (std::size_t i = 0; i < stems.size(); ++i) {
    // Stems that occur more than once get their 1-based input position. a/x.sdf and b/x.sdf give
    // "x.1-" and "x.2-", while a stem seen once gives just "x-".
    const bool shared = std::count(stems.begin(), stems.end(), stems[i]) > 1;
    prefixes.push_back(stems[i] + (shared ? "." + std::to_string(i + 1) : "") + "-");
  }
  return prefixes;
}

// Pads with zeros to Width and never cuts: (42, 5) gives "00042", and 123456 stays "123456".
std::string Numbered(std::int64_t n, int Width) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) < Width) s.insert(0, Width - s.size(), '0');
  return s;
}

// For example, "x.1-", 42, "benzene" and ".png" give "x.1-00042-benzene.png". An empty SafeName
// drops its dash, giving "x.1-00042.png".
std::string PictureFileName(const std::string& Prefix, std::int64_t Number,
                            const std::string& SafeName, const char* Extension) {
  return Prefix + Numbered(Number, 5) + (SafeName.empty() ? "" : "-" + SafeName) + Extension;
}

// A name seen before gets "-k" before its last dot, starting at k = 2: "a.png" becomes "a-2.png",
// then "a-3.png". FUsed only knows names given out by this book.
std::string TNameBook::Unique(const std::string& Name) {
  if (FUsed.insert(Name).second) return Name;
  const std::size_t dot = Name.rfind('.');
  for (int k = 2;; ++k) {
    const std::string n = Name.substr(0, dot) + "-" + std::to_string(k) + Name.substr(dot);
    if (FUsed.insert(n).second) return n;
  }
}

// create_directories is not an error when the folder already exists. The is_directory check also
// covers a path that exists as something other than a folder.
void MakeOutputFolder(const std::string& Dir) {
  std::error_code ec;
  std::filesystem::create_directories(Dir, ec);
  if (ec || !std::filesystem::is_directory(Dir))
    throw TFileError(Dir + ": " + (ec ? ec.message() : "not a directory"));
}

// Each file goes through TOutput, so it appears only once complete. Unique keeps two records in
// this run from writing to the same name.
void WriteInto(const std::string& Dir, TNameBook& Names, const std::string& Name,
               std::string_view Bytes) {
  TOutput out((std::filesystem::path(Dir) / Names.Unique(Name)).string());
  out.Write(Bytes);
  out.Close();
}

// ------------------------------------------------------------ web page

namespace {

// The page around the cells. The script narrows the grid to the cells
// whose name or formula holds the filter text (case ignored), keeps the
// filter in the address (#q=...) and takes it from there, so that a link
// carries it. No outside resources: the page works from a file and offline.
const char* const PageHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="ixochem draw">
<title>@TITLE@</title>
<style>
body { font-family: "Liberation Sans", Arial, sans-serif; margin: 16px; color: #222; background: #fff; }
header { display: flex; align-items: center; gap: 12px; margin-bottom: 12px; flex-wrap: wrap; }
h1 { font-size: 18px; margin: 0; font-weight: normal; }
#q { font-size: 15px; padding: 4px 8px; width: 22em; }
#shown { color: #555; }
#grid { display: grid; grid-template-columns: repeat(auto-fill, @CELL@px); gap: 12px; }
#grid figure { margin: 0; padding: 4px; border: 1px solid #ddd; text-align: center; }
#grid figure[hidden] { display: none; }
#grid svg { max-width: 100%; height: auto; display: block; margin: 0 auto; }
figcaption { font-size: 13px; line-height: 1.35; padding-top: 2px; overflow-wrap: anywhere; }
.name { font-weight: bold; }
.formula, .weight { color: #555; }
</style>
</head>
<body>
<header>
<h1>@TITLE@</h1>
<input id="q" type="search" placeholder="Filter by name or formula" aria-label="Filter by name or formula" autocomplete="off">
<span id="shown"></span>
</header>
<main id="grid">
)";

// Ends the grid and adds the filter script. The filter keys are built once from each cell's name
// and formula in lower case. A '+' in the address is read as a space.
const char* const PageTail = R"(</main>
<script>
(function () {
  "use strict";
  var box = document.getElementById("q");
  var shown = document.getElementById("shown");
  var cells = document.querySelectorAll("#grid figure");
  var keys = [];
  for (var i = 0; i < cells.length; i++) {
    var name = cells[i].querySelector(".name"), formula = cells[i].querySelector(".formula");
    keys.push(((name ? name.textContent : "") + "\n" + (formula ? formula.textContent : "")).toLowerCase());
  }
  function fromAddress() {
    var m = /(?:^#|&)q=([^&]*)/.exec(window.location.hash);
    if (!m) return "";
    try { return decodeURIComponent(m[1].replace(/\+/g, " ")); } catch (e) { return m[1]; }
  }
  function apply() {
    var text = box.value.trim().toLowerCase(), n = 0;
    for (var i = 0; i < cells.length; i++) {
      var hit = text === "" || keys[i].indexOf(text) >= 0;
      cells[i].hidden = !hit;
      if (hit) n++;
    }
    shown.textContent = n + " of " + cells.length;
    shown.setAttribute("data-shown", String(n));
  }
  box.addEventListener("input", function () {
    apply();
    var text = box.value.trim();
    var where = window.location.pathname + window.location.search;
    if (window.history && window.history.replaceState)
      window.history.replaceState(null, "", text === "" ? where : where + "#q=" + encodeURIComponent(text));
  });
  window.addEventListener("hashchange", function () { box.value = fromAddress(); apply(); });
  box.value = fromAddress();
  apply();
})();
</script>
</body>
</html>
)";

// The search resumes after the inserted text, so a With that itself contains What is not replaced
// again and the loop ends.
std::string Replace(std::string s, const std::string& What, const std::string& With) {
  for (std::size_t at = s.find(What); at != std::string::npos; at = s.find(What, at + With.size()))
    s.replace(at, What.size(), With);
  return s;
}

}  // namespace

// The head is written at construction, with the title escaped through XmlText in both the title
// element and the h1. With CellWidth 300, the grid columns are 310px.
TGalleryPage::TGalleryPage(const std::string& Path, const std::string& Title, int CellWidth)
    : FOut(Path) {
  // Columns as wide as a picture with its padding and border; as many as
  // the window holds.
  FOut.Write(Replace(Replace(PageHead, "@TITLE@", XmlText(Title)), "@CELL@",
                     std::to_string(CellWidth + 10)));
}

// The weight is printed with two decimals only when it is above zero; otherwise its div stays
// empty. The name is escaped for both the aria-label and the caption.
void TGalleryPage::Add(const std::string& SvgDocument, const std::string& Name,
                       const std::string& Formula, double Weight) {
  ++FCount;
  char weight[32] = "";
  if (Weight > 0) std::snprintf(weight, sizeof(weight), "%.2f", Weight);
  std::string cell = "<figure>";
  cell += InlineSvg(SvgDocument, " role=\"img\" aria-label=\"" + XmlText(Name) + "\"");
  cell += "<figcaption><div class=\"name\">" + XmlText(Name) + "</div><div class=\"formula\">" +
          XmlText(Formula) + "</div><div class=\"weight\">" + weight + "</div></figcaption>";
  cell += "</figure>\n";
  FOut.Write(cell);
}

// The tail must come before Close, which puts the page into place. A page that is never closed
// leaves its target as it was.
void TGalleryPage::Close() {
  FOut.Write(PageTail);
  FOut.Close();
}

}  // namespace ixo::cli
