// Fonts: TFont, family lookup through fontconfig, FreeType faces and the
// glyph cache the canvas draws text from.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "Ixo_fontcache.h"
#include "Ixo_graphics.h"

namespace ixo {

namespace {

// Family names are byte strings read as Latin-1; fontconfig wants UTF-8.
std::string Latin1ToUtf8(const std::string& s) {
  // Bytes below 0x80 are copied as they are; each other byte becomes two bytes, e.g. 0xE9 becomes
  // 0xC3 0xA9.
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The fontconfig answer for one family and style. Found stays false when no font file matched;
// Index is the face index inside File.
struct TResolved {
  bool Found = false;
  std::string File, Family;
  int Index = 0;
  bool SynthBold = false, SynthItalic = false;
};

// Everything the process keeps of fonts: the FreeType library, the
// fontconfig answers per family and style, and the opened faces per size.
struct TFontCache {
  FT_Library Lib = nullptr;
  std::map<std::string, TResolved> Resolved;
  std::map<std::string, std::unique_ptr<TFontFace>> Faces;

  ~TFontCache() {
    for (auto& f : Faces)
      if (f.second->Face) FT_Done_Face(static_cast<FT_Face>(f.second->Face));
    if (Lib) FT_Done_FreeType(Lib);
    if (Config) FcConfigDestroy(Config);
  }
  // Our own fontconfig configuration, so that we never touch (or tear down
  // at exit) the default one a host may be using itself.
  FcConfig* Config = nullptr;
  // The configuration is loaded at most once. After a failed load Config stays null, and every
  // later Resolve records a result with Found false.
  bool ConfigTried = false;

  const TResolved& Resolve(const std::string& Name, bool Bold, bool Italic) {
    // Key: the family name, a NUL separator, then one digit with bold as 1 and italic as 2, e.g.
    // '3' for bold italic.
    std::string key = Name;
    key += '\0';
    key += static_cast<char>('0' + (Bold ? 1 : 0) + (Italic ? 2 : 0));
    auto it = Resolved.find(key);
    if (it != Resolved.end()) return it->second;
    TResolved r;
    if (!ConfigTried) {
      ConfigTried = true;
      Config = FcInitLoadConfigAndFonts();
    }
    FcPattern* pat = Config ? FcPatternCreate() : nullptr;
    if (pat) {
      const std::string utf8 = Latin1ToUtf8(Name);
      // An empty name adds no family, so fontconfig's defaults choose the face.
      if (!utf8.empty())
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
      FcPatternAddInteger(pat, FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(pat, FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
      // Configuration rules first, then fontconfig's defaults; FcFontMatch expects a pattern
      // prepared this way.
      FcConfigSubstitute(Config, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult res = FcResultNoMatch;
      FcPattern* match = FcFontMatch(Config, pat, &res);
      if (match) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
          r.Found = true;
          r.File = reinterpret_cast<const char*>(file);
          if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
            r.Family = reinterpret_cast<const char*>(family);
          FcPatternGetInteger(match, FC_INDEX, 0, &index);
          FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
          FcPatternGetInteger(match, FC_SLANT, 0, &slant);
          r.Index = index;
          // A family without a bold or italic face gets them made up.
          r.SynthBold = Bold && weight < FC_WEIGHT_DEMIBOLD;
          r.SynthItalic = Italic && slant == FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pat);
    }
    // Failures are cached as well, so each family and style asks fontconfig only once.
    return Resolved.emplace(key, r).first->second;
  }

  TFontFace* Acquire(const std::string& Name, std::int32_t PixelSize, bool Bold, bool Italic,
                     bool Antialias) {
    std::string key = Name;
    key += '\0';
    key += std::to_string(PixelSize);
    // The face key also holds the pixel size and the antialias choice as bit 4 of the last digit.
    key += static_cast<char>('0' + (Bold ? 1 : 0) + (Italic ? 2 : 0) + (Antialias ? 4 : 0));
    auto it = Faces.find(key);
    if (it != Faces.end()) return it->second.get();
    const TResolved& r = Resolve(Name, Bold, Italic);
    std::unique_ptr<TFontFace> f;
    // FreeType is initialised on the first font that is found. When init fails, Lib stays null and
    // a later call tries again.
    if (r.Found && (Lib || FT_Init_FreeType(&Lib) == 0)) {
      FT_Face face = nullptr;
      if (FT_New_Face(Lib, r.File.c_str(), r.Index, &face) == 0) {
        // With the Unicode map, a Latin-1 byte is its own code point and indexes glyphs directly.
        // A failure here is ignored and the face keeps its default map.
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(PixelSize)) == 0) {
          f = std::make_unique<TFontFace>();
          f->Face = face;
          f->Family = r.Family;
          f->File = r.File;
          f->Antialias = Antialias;
          f->SynthBold = r.SynthBold;
          f->SynthItalic = r.SynthItalic;
          const FT_Size_Metrics& m = face->size->metrics;
          // The metrics are 26.6 fixed point; +63 >> 6 rounds up to whole pixels, e.g. an ascender
          // of 700 (10.94 px) gives 11.
          f->Ascent = static_cast<std::int32_t>((m.ascender + 63) >> 6);
          f->Descent = static_cast<std::int32_t>((-m.descender + 63) >> 6);
          // A face that reports no extents gets a cell PixelSize tall.
          if (f->Ascent + f->Descent <= 0) f->Ascent = PixelSize;
          if (FT_IS_SCALABLE(face)) {
            const long ppem = m.y_ppem;
            // underline_position is in font units and negative below the baseline. It is negated
            // and scaled by ppem / units_per_EM: -150 at 2048 units and 13 ppem gives 1.
            f->UnderlinePos = static_cast<std::int32_t>(std::lround(
                -static_cast<double>(face->underline_position) * ppem / face->units_per_EM));
            f->UnderlineThickness = std::max<std::int32_t>(
                1,
                static_cast<std::int32_t>(std::lround(
                    static_cast<double>(face->underline_thickness) * ppem / face->units_per_EM)));
          }
          // The underline is kept at least one pixel below the baseline; a bitmap-only face ends
          // up at 1 with thickness 1.
          if (f->UnderlinePos < 1) f->UnderlinePos = 1;
        } else {
          FT_Done_Face(face);
        }
      }
    }
    if (!f) {
      // Keep the failure too, so that a missing font costs one lookup.
      Faces.emplace(key, nullptr);
      return nullptr;
    }
    return Faces.emplace(key, std::move(f)).first->second.get();
  }
};

TFontCache& Cache() {
  static TFontCache cache;
  return cache;
}

}  // namespace

std::mutex& FontLock() {
  static std::mutex m;
  return m;
}

TFontFace* AcquireFace(const std::string& Name, std::int32_t PixelSize, bool Bold, bool Italic,
                       bool Antialias) {
  return Cache().Acquire(Name, PixelSize, Bold, Italic, Antialias);
}

const TGlyph& GetGlyph(TFontFace& F, std::uint8_t Ch) {
  TGlyph& g = F.Glyphs[Ch];
  if (g.Loaded) return g;
  // Loaded is set first, so a glyph that fails is not tried again and keeps zero size and advance.
  g.Loaded = true;  // a glyph that fails to load stays empty
  FT_Face face = static_cast<FT_Face>(F.Face);
  const FT_UInt index = FT_Get_Char_Index(face, Ch);
  const FT_Int32 flags = F.Antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | flags) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  // Emboldening and slanting apply before the advance is read, so a synthetic bold advance
  // includes its widening.
  if (F.SynthBold) FT_GlyphSlot_Embolden(slot);
  if (F.SynthItalic) FT_GlyphSlot_Oblique(slot);
  // Rounds the 26.6 advance to the nearest pixel: 450 gives (450 + 32) >> 6 = 7.
  g.Advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
  if (FT_Render_Glyph(slot, F.Antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
    return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.Left = slot->bitmap_left;
  g.Top = slot->bitmap_top;
  g.Width = static_cast<std::int32_t>(bm.width);
  g.Height = static_cast<std::int32_t>(bm.rows);
  // An offset is recorded, not a pointer, because the resize below and later glyphs may move
  // Store.
  g.Offset = F.Store.size();
  F.Store.resize(F.Store.size() + static_cast<std::size_t>(g.Width) * g.Height);
  std::uint8_t* dst = F.Store.data() + g.Offset;
  for (int y = 0; y < g.Height; ++y) {
    // Source rows are pitch bytes apart, which can differ from the width.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.Width; ++x) {
      std::uint8_t v;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else if (F.Antialias)
        v = row[x];
      else
        v = row[x] >= 128 ? 255 : 0;  // bitmap strikes in grey: keep two levels
      *dst++ = v;
    }
  }
  return g;
}

std::int32_t MeasureText(TFontFace& F, const std::string& Text) {
  std::int64_t w = 0;
  // Summed in 64 bits and capped at INT32_MAX, so very long text cannot wrap.
  for (unsigned char c : Text) w += GetGlyph(F, c).Advance;
  return static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX));
}

// ---------------------------------------------------------------- TFont

TFont::TFont() = default;
TFont::~TFont() = default;

// The cached face and memo are copied too, so the copy needs no lookup. Changed fires even when
// every value was already equal.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    FName = f->FName;
    FSize = f->FSize;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FAntialias = f->FAntialias;
    FFace = f->FFace;
    for (int i = 0; i < 4; ++i) FMemo[i] = f->FMemo[i];
    FMemoNext = f->FMemoNext;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::SetName(const std::string& v) {
  // Memo entries are keyed by size and flags but not by family, so they are dropped whenever the
  // name changes.
  if (v != FName)
    for (TFaceMemo& m : FMemo) m = TFaceMemo{};
  StoreFace(FName, v);
}

void TFont::SetSize(std::int32_t v) { StoreFace(FSize, v); }

void TFont::SetStyle(TFontStyles v) {
  // Bits outside the four styles are dropped before the comparison.
  v = v & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
  if (v == FStyle) return;
  // Underline and strike-out are drawn by the canvas; only bold and italic
  // pick another face.
  if ((v & (fsBold | fsItalic)) != (FStyle & (fsBold | fsItalic))) FFace = nullptr;
  FStyle = v;
  Changed();
}

void TFont::SetColor(TColor v) { Store(FColor, v); }

void TFont::SetAntialias(bool v) { StoreFace(FAntialias, v); }

std::int32_t TFont::PixelHeight() const {
  // Points at 96 pixels per inch; sizes are held to 1..MaxFontSize.
  const std::int32_t pt = std::clamp<std::int32_t>(FSize, 1, MaxFontSize);
  // 10 points gives 13.33, rounded to 13 pixels; 12 points gives 16.
  return static_cast<std::int32_t>(RoundHalfEven(pt * 96.0 / 72.0));
}

TFontFace* TFont::Face() const {
  if (FFace) return FFace;
  const std::int32_t px = PixelHeight();
  const std::uint8_t flags = static_cast<std::uint8_t>(
      ((FStyle & fsBold) ? 1 : 0) | ((FStyle & fsItalic) ? 2 : 0) | (FAntialias ? 4 : 0) | 8);
  for (const TFaceMemo& m : FMemo)
    if (m.Flags == flags && m.PixelSize == px) return FFace = m.Face;
  FFace = AcquireFace(FName, px, (FStyle & fsBold) != 0, (FStyle & fsItalic) != 0, FAntialias);
  // Slots are replaced in turn, oldest first, across four entries. A null result from a failed
  // lookup is remembered as well.
  FMemo[FMemoNext] = TFaceMemo{px, flags, FFace};
  FMemoNext = static_cast<std::uint8_t>((FMemoNext + 1) % 4);
  return FFace;
}

std::string TFont::ResolvedFamily() const {
  // The lock is held because Face may fill the shared font cache.
  std::lock_guard<std::mutex> lock(FontLock());
  TFontFace* f = Face();
  return f ? f->Family : std::string();
}

std::string TFont::ResolvedFile() const {
  std::lock_guard<std::mutex> lock(FontLock());
  TFontFace* f = Face();
  return f ? f->File : std::string();
}

}  // namespace ixo
