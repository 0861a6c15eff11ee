// PNG files for bitmaps, through libpng. libpng reports errors by longjmp,
// so the functions that call it hold no C++ objects with destructors between
// setjmp and the calls; errors come back as a message and are thrown here.
#include <png.h>
#include <zlib.h>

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

// Encodes Width x Height 0x00BBGGRR pixels; Row is a scratch row of 3 * Width
// bytes. Returns false with err filled in on failure.
bool Encode(const std::uint32_t* Bits, std::uint32_t Width, std::uint32_t Height, std::uint8_t* Row,
            TPngSink* Sink, TPngError* Err) {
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
  // Pictures of lines and text are mostly flat runs: the fastest level with
  // run-length matching and the Sub filter packs them well and quickly.
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, Width, Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < Height; ++y) {
    const std::uint32_t* p = Bits + static_cast<std::size_t>(y) * Width;
    std::uint8_t* o = Row;
    for (std::uint32_t x = 0; x < Width; ++x) {
      const std::uint32_t c = p[x];
      *o++ = static_cast<std::uint8_t>(c);
      *o++ = static_cast<std::uint8_t>(c >> 8);
      *o++ = static_cast<std::uint8_t>(c >> 16);
    }
    png_write_row(png, Row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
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
  if (Bits) {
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
  const std::uint32_t w = empty ? 1 : FWidth, h = empty ? 1 : FHeight;
  std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(w));
  out.reserve(static_cast<std::size_t>(w) * h / 4 + 1024);
  TPngSink sink{&out};
  TPngError err{};
  if (!Encode(empty ? &white : FBits.data(), w, h, row.data(), &sink, &err))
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
