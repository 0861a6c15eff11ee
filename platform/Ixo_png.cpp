// PNG files for bitmaps, through libpng. libpng reports errors by longjmp,
// so the functions that call it hold no C++ objects with destructors between
// setjmp and the calls; errors come back as a message and are thrown here.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Ixo_graphics.h"
#include "Ixo_streams.h"

namespace ixo {

namespace {

struct TPngSink {
  std::vector<std::uint8_t>* Out;
};

struct TPngSource {
  const std::uint8_t* Data;
  std::size_t Size, Pos;
};

struct TPngError {
  char Message[160];
};

void OnError(png_structp png, png_const_charp msg) {
  auto* err = static_cast<TPngError*>(png_get_error_ptr(png));
  std::snprintf(err->Message, sizeof(err->Message), "%s", msg ? msg : "PNG error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<TPngSink*>(png_get_io_ptr(png));
  sink->Out->insert(sink->Out->end(), data, data + length);
}

void OnFlush(png_structp) {}

void OnRead(png_structp png, png_bytep data, png_size_t length) {
  auto* src = static_cast<TPngSource*>(png_get_io_ptr(png));
  if (length > src->Size - src->Pos) png_error(png, "unexpected end of PNG data");
  std::memcpy(data, src->Data + src->Pos, length);
  src->Pos += length;
}

// What Encode writes: Width x Height pixels, either as indices into a
// palette of at most 256 colours (packed to Depth bits) or, when Indices is null, as 0x00BBGGRR
// pixels written as RGB, or as RGBA when Alpha (the high byte of a pixel is
// its transparency). Row is a scratch row of 4 * Width bytes.
struct TPngPicture {
  const std::uint32_t* Bits;
  const std::uint8_t* Indices;
  const std::uint32_t* Palette;
  int NColors;
  int Depth;  // bits per index: 1, 2, 4 or 8
  std::uint32_t Width, Height;
  bool Alpha;
  bool Rle;  // run-length matching for the truecolour rows
};

bool Encode(const TPngPicture* P, std::uint8_t* Row, TPngSink* Sink, TPngError* Err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, Err, OnError, OnWarning);
  if (!png) {
    std::snprintf(Err->Message, sizeof(Err->Message), "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, Sink, OnWrite, OnFlush);
  png_set_compression_level(png, 1);
  if (P->Indices) {
    // Index rows of a drawing are long runs of one byte: run-length matching
    // without a filter is both the fastest and a good fit.
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, P->Width, P->Height, P->Depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color pal[256];
    for (int i = 0; i < P->NColors; ++i) {
      pal[i].red = static_cast<png_byte>(P->Palette[i]);
      pal[i].green = static_cast<png_byte>(P->Palette[i] >> 8);
      pal[i].blue = static_cast<png_byte>(P->Palette[i] >> 16);
    }
    png_set_PLTE(png, info, pal, P->NColors);
  } else {
    // Many colours (antialiased text, photographs): the Sub filter turns
    // flat areas into zero runs for the fast level.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    // Antialiased drawings are flat areas and short edges: after the Sub
    // filter, runs of zeros that run-length matching packs at a fraction of
    // the cost of the string search.
    if (P->Rle) png_set_compression_strategy(png, Z_RLE);
    png_set_IHDR(png, info, P->Width, P->Height, 8,
                 P->Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  }
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < P->Height; ++y) {
    if (P->Indices) {
      const std::uint8_t* ix = P->Indices + static_cast<std::size_t>(y) * P->Width;
      if (P->Depth == 8) {
        png_write_row(png, ix);
        continue;
      }
      // Pack 8 / Depth indices into each byte, the first in the high bits.
      const int per = 8 / P->Depth, depth = P->Depth;
      const std::uint32_t full = P->Width / per * per;
      std::uint8_t* o = Row;
      std::uint32_t x = 0;
      for (; x < full; x += per) {
        unsigned b = 0;
        for (int k = 0; k < per; ++k) b = (b << depth) | ix[x + k];
        *o++ = static_cast<std::uint8_t>(b);
      }
      if (x < P->Width) {
        unsigned b = 0;
        for (int k = 0; k < per; ++k) b = (b << depth) | (x + k < P->Width ? ix[x + k] : 0u);
        *o = static_cast<std::uint8_t>(b);
      }
      png_write_row(png, Row);
      continue;
    }
    const std::uint32_t* p = P->Bits + static_cast<std::size_t>(y) * P->Width;
    std::uint8_t* o = Row;
    if (P->Alpha) {
      for (std::uint32_t x = 0; x < P->Width; ++x) {
        const std::uint32_t c = p[x];
        *o++ = static_cast<std::uint8_t>(c);
        *o++ = static_cast<std::uint8_t>(c >> 8);
        *o++ = static_cast<std::uint8_t>(c >> 16);
        *o++ = static_cast<std::uint8_t>(255 - (c >> 24));
      }
    } else {
      for (std::uint32_t x = 0; x < P->Width; ++x) {
        const std::uint32_t c = p[x];
        *o++ = static_cast<std::uint8_t>(c);
        *o++ = static_cast<std::uint8_t>(c >> 8);
        *o++ = static_cast<std::uint8_t>(c >> 16);
      }
    }
    png_write_row(png, Row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Gives every pixel its palette index; false when there are more than 256
// colours. The table is open-addressed; runs of one colour skip the lookup.
bool BuildPalette(const std::uint32_t* Bits, std::size_t N, std::uint8_t* Indices,
                  std::uint32_t* Palette, int& NColors) {
  constexpr std::uint32_t Size = 1024, Empty = 0xFFFFFFFFu;
  std::uint32_t keys[Size];
  std::uint8_t vals[Size];
  std::fill(keys, keys + Size, Empty);
  NColors = 0;
  std::uint32_t last = Empty;
  std::uint8_t lastIx = 0;
  for (std::size_t i = 0; i < N; ++i) {
    const std::uint32_t c = Bits[i] & 0xFFFFFFu;
    if (c != last) {
      std::uint32_t h = (c * 2654435761u) >> 22;
      while (keys[h] != c && keys[h] != Empty) h = (h + 1) & (Size - 1);
      if (keys[h] == Empty) {
        if (NColors == 256) return false;
        keys[h] = c;
        vals[h] = static_cast<std::uint8_t>(NColors);
        Palette[NColors++] = c;
      }
      last = c;
      lastIx = vals[h];
    }
    Indices[i] = lastIx;
  }
  return true;
}

// Reads the header: the image size. Then, when Bits is given, the pixels.
// Everything is expanded to 8-bit RGB; alpha is dropped.
bool Decode(TPngSource* Src, std::uint32_t* Width, std::uint32_t* Height, std::uint32_t* Bits,
            std::uint8_t* Row, TPngError* Err) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, Err, OnError, OnWarning);
  if (!png) {
    std::snprintf(Err->Message, sizeof(Err->Message), "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, Src, OnRead);
  png_set_user_limits(png, MaxBitmapSize, MaxBitmapSize);
  png_read_info(png, info);
  *Width = png_get_image_width(png, info);
  *Height = png_get_image_height(png, info);
  if (!Bits) {
    // The caller allocates the pixels from this answer, so a hostile header
    // is turned away here: a size past the load limit, or pixel data that
    // even deflate's best ratio (1032 to 1) cannot pack into the bytes given.
    const std::uint64_t pixels = std::uint64_t{*Width} * *Height;
    if (pixels > static_cast<std::uint64_t>(MaxLoadPixels)) png_error(png, "picture too large");
    const std::uint64_t bytes =
        pixels * png_get_channels(png, info) * png_get_bit_depth(png, info) / 8;
    if (bytes / 1032 > Src->Size) png_error(png, "not enough image data for the declared size");
  } else {
    const int type = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    for (int pass = 0; pass < passes; ++pass) {
      for (std::uint32_t y = 0; y < *Height; ++y) {
        std::uint32_t* p = Bits + static_cast<std::size_t>(y) * *Width;
        // Interlaced passes fill in rows already holding earlier passes.
        if (pass > 0)
          for (std::uint32_t x = 0; x < *Width; ++x) {
            Row[3 * x] = static_cast<std::uint8_t>(p[x]);
            Row[3 * x + 1] = static_cast<std::uint8_t>(p[x] >> 8);
            Row[3 * x + 2] = static_cast<std::uint8_t>(p[x] >> 16);
          }
        png_read_row(png, Row, nullptr);
        for (std::uint32_t x = 0; x < *Width; ++x)
          p[x] = Row[3 * x] | (std::uint32_t{Row[3 * x + 1]} << 8) |
                 (std::uint32_t{Row[3 * x + 2]} << 16);
      }
    }
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> TBitmap::SaveToPNG() const {
  std::vector<std::uint8_t> out;
  // PNG has no empty image: a bitmap without pixels is written as 1 x 1 white.
  const std::uint32_t white = clWhite;
  const bool empty = FWidth == 0 || FHeight == 0;
  TPngPicture pic{empty ? &white : FBits.data(),
                  nullptr,
                  nullptr,
                  0,
                  8,
                  empty ? 1u : static_cast<std::uint32_t>(FWidth),
                  empty ? 1u : static_cast<std::uint32_t>(FHeight),
                  FPixelFormat == pf32bit,
                  FPixelFormat != pfDevice};
  const std::size_t n = static_cast<std::size_t>(pic.Width) * pic.Height;
  // Drawings seldom hold more than 256 colours; as a palette image they are
  // a third of the bytes to compress.
  std::vector<std::uint8_t> indices(FPixelFormat == pfDevice ? n : 0);
  std::uint32_t palette[256];
  if (FPixelFormat == pfDevice && BuildPalette(pic.Bits, n, indices.data(), palette, pic.NColors)) {
    pic.Indices = indices.data();
    pic.Palette = palette;
    pic.Depth = pic.NColors <= 2 ? 1 : pic.NColors <= 4 ? 2 : pic.NColors <= 16 ? 4 : 8;
  }
  std::vector<std::uint8_t> row(4 * static_cast<std::size_t>(pic.Width));
  out.reserve(n / 16 + 1024);
  TPngSink sink{&out};
  TPngError err{};
  if (!Encode(&pic, row.data(), &sink, &err))
    throw EInOutError(std::string("PNG write failed: ") + err.Message);
  return out;
}

void TBitmap::LoadFromPNG(const std::uint8_t* Data, std::size_t Size) {
  TPngSource src{Data, Data ? Size : 0, 0};
  TPngError err{};
  std::uint32_t w = 0, h = 0;
  if (!Decode(&src, &w, &h, nullptr, nullptr, &err))
    throw EInOutError(std::string("PNG read failed: ") + err.Message);
  std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h);
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(w));
  src.Pos = 0;
  if (!Decode(&src, &w, &h, bits.data(), row.data(), &err))
    throw EInOutError(std::string("PNG read failed: ") + err.Message);
  FWidth = static_cast<std::int32_t>(w);
  FHeight = static_cast<std::int32_t>(h);
  FBits.swap(bits);
}

void TBitmap::SaveToStream(TStream& Stream) const {
  const std::vector<std::uint8_t> png = SaveToPNG();
  std::size_t done = 0;
  while (done < png.size()) {
    const std::int32_t chunk =
        static_cast<std::int32_t>(std::min<std::size_t>(png.size() - done, 1 << 30));
    const std::int32_t n = Stream.Write(png.data() + done, chunk);
    if (n <= 0) throw EInOutError("PNG write failed: stream refused the data");
    done += static_cast<std::size_t>(n);
  }
}

void TBitmap::LoadFromStream(TStream& Stream) {
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  for (;;) {
    const std::int32_t n = Stream.Read(buf, sizeof(buf));
    if (n <= 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  LoadFromPNG(data.data(), data.size());
}

void TBitmap::SaveToFile(const std::string& FileName) const {
  const std::vector<std::uint8_t> png = SaveToPNG();
  std::FILE* f = std::fopen(FileName.c_str(), "wb");
  if (!f) throw EInOutError("cannot create \"" + FileName + "\"");
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  if (std::fclose(f) != 0 || !ok) throw EInOutError("cannot write \"" + FileName + "\"");
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  std::FILE* f = std::fopen(FileName.c_str(), "rb");
  if (!f) throw EInOutError("cannot open \"" + FileName + "\"");
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) data.insert(data.end(), buf, buf + n);
  const bool bad = std::ferror(f) != 0;
  std::fclose(f);
  if (bad) throw EInOutError("cannot read \"" + FileName + "\"");
  LoadFromPNG(data.data(), data.size());
}

}  // namespace ixo
