// Pictures of records for draw and search --draw: the options that choose
// them, the display control that paints them (PNG or SVG), the names of
// their files, and the web page of draw --html.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Ixo_chemgrph.h"
#include "cli_common.h"

namespace ixo::cli {

enum TPictureFormat { pfmPng, pfmSvg };

struct TPictureOptions {
  TCGDrawStyle Style = dsPublication;
  TPictureFormat Format = pfmPng;
  TCGDispMode Mode = dmHeteroOnly;
  std::string Size = "300x200";
  // The picture's size from Size (checked by the option's validator).
  int Width() const;
  int Height() const;
  const char* Extension() const { return Format == pfmSvg ? ".svg" : ".png"; }
};

// "300x200": two whole numbers from 1 to Max.
bool ParsePair(const std::string& s, int& a, int& b, int Max);
CLI::Validator PairValidator(const char* What, int Max);

// --style, --mode and --size, and the format option under FormatOption
// ("--format" for draw). Purpose begins every description ("" for draw,
// "with --draw: " for search).
void AddPictureOptions(CLI::App& Sub, TPictureOptions& Opt, const std::string& FormatOption,
                       const std::string& Purpose);

// The display control of one worker, set up as the options say; its table
// is the worker's table.
class TPicturePainter {
 public:
  explicit TPicturePainter(const TPictureOptions& Opt);
  TCTab& Table() { return *FGraph.Structure; }
  // Before a record's picture: a SMILES, or a molfile without coordinates
  // (every atom on one point), is laid out in 2D where the layout is built,
  // and the atoms marked in Highlight (null for none) are drawn on a halo
  // (the publication style; the classic picture has none).
  void Prepare(const records::TRecord& Rec, const AtFlagType* Highlight);
  // The picture as PNG bytes or an SVG document, as the options say.
  std::string Picture();
  // The raster picture (for contact sheets) and the SVG document.
  const TBitmap& Raster();
  std::string Svg();

 private:
  const TPictureOptions& FOpt;
  TChemGraph FGraph;
};

// An SVG document as an element to place inside another document or a web
// page: without its XML declaration, with Attributes (" x=\"10\"") added
// to its <svg> tag.
std::string InlineSvg(const std::string& Document, const std::string& Attributes);

// ------------------------------------------------------------ file names

// A file name part: letters, digits, '.', '-' and '_'; anything else
// becomes '_'; at most 40 characters.
std::string FileSafe(const std::string& s);
// The prefixes of the files drawn from each input: nothing when there is
// one input, else its name without folder and extension and a '-'. Inputs
// that would give the same prefix (a/data.sdf and b/data.sdf, or '-' given
// twice) get their place among the inputs added ("data.1-", "data.2-"), so
// that no file of the run replaces another.
std::vector<std::string> InputPrefixes(const std::vector<std::string>& Inputs);
// n with leading zeros to Width digits.
std::string Numbered(std::int64_t n, int Width);
// The file of a record's picture: PREFIX + NNNNN + -NAME + extension.
std::string PictureFileName(const std::string& Prefix, std::int64_t Number,
                            const std::string& SafeName, const char* Extension);

// The names a run has written: a name met again gets "-2", "-3"... before
// its extension instead of replacing the earlier file.
class TNameBook {
 public:
  std::string Unique(const std::string& Name);

 private:
  std::set<std::string> FUsed;
};

// Makes the output folder (TFileError when it cannot be made).
void MakeOutputFolder(const std::string& Dir);
// Writes a file of the run into the output folder, under a name no other
// file of the run has.
void WriteInto(const std::string& Dir, TNameBook& Names, const std::string& Name,
               std::string_view Bytes);

// ------------------------------------------------------------ web page

// One web page of pictures, written as the records come: a grid of inline
// SVG pictures with name, formula and weight under each, and a filter box
// (its text also read from the page's address, #q=...) that narrows the
// grid by name or formula. Nothing outside the page is loaded.
class TGalleryPage {
 public:
  // CellWidth: the pictures' width in pixels.
  TGalleryPage(const std::string& Path, const std::string& Title, int CellWidth);
  void Add(const std::string& SvgDocument, const std::string& Name, const std::string& Formula,
           double Weight);
  void Close();  // throws TFileError

 private:
  TOutput FOut;
  std::int64_t FCount = 0;
};

}  // namespace ixo::cli
