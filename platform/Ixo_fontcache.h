// Internal to the drawing layer: resolved font faces and their glyph cache.
// Not installed.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace ixo {

// One rendered glyph: its coverage (Width x Height bytes at Offset in the
// face's store; 0 or 255 for two-level glyphs, 0..255 when antialiased), its
// bearing from the pen position on the baseline, and its advance.
struct TGlyph {
  std::int32_t Left = 0, Top = 0;
  std::int32_t Width = 0, Height = 0;
  std::int32_t Advance = 0;
  std::size_t Offset = 0;
  bool Loaded = false;
};

// A font resolved to a file and opened at one pixel size and render mode.
// Glyphs are rendered on first use and kept for the life of the process.
struct TFontFace {
  void* Face = nullptr;  // FT_Face
  std::string Family, File;
  std::int32_t Ascent = 0, Descent = 0;  // pixels above and below the baseline
  std::int32_t UnderlinePos = 0, UnderlineThickness = 1;
  bool Antialias = false, SynthBold = false, SynthItalic = false;
  std::array<TGlyph, 256> Glyphs;
  std::vector<std::uint8_t> Store;
};

// Serialises the font cache; held around every text measurement and drawing.
std::mutex& FontLock();

// The face for family Name (bytes read as Latin-1) at PixelSize with the
// given bold/italic and render mode; null only when no font is installed.
// Call with FontLock() held.
TFontFace* AcquireFace(const std::string& Name, std::int32_t PixelSize, bool Bold, bool Italic,
                       bool Antialias);

// The glyph for one byte of text. Call with FontLock() held.
const TGlyph& GetGlyph(TFontFace& F, std::uint8_t Ch);

// Sum of the advances of Text in F. Call with FontLock() held.
std::int32_t MeasureText(TFontFace& F, const std::string& Text);

}  // namespace ixo
