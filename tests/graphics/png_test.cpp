// PNG files: what the bitmap writes, libpng reads back unchanged.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Ixo_graphics.h"
#include "Ixo_streams.h"

using namespace ixo;

namespace {

std::string TempPath(const char* name) {
  return std::string(::testing::TempDir()) + "ixochem_" + name + ".png";
}

// A PNG file of one IHDR, one IDAT holding Raw deflated, and IEND.
std::vector<std::uint8_t> MakePng(std::uint32_t Width, std::uint32_t Height, int Depth, int Type,
                                  const std::vector<std::uint8_t>& Raw) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
  };
  auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, out.size() - start)));
  };
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, Width);
  put32(ihdr, Height);
  ihdr.insert(ihdr.end(),
              {static_cast<std::uint8_t>(Depth), static_cast<std::uint8_t>(Type), 0, 0, 0});
  chunk("IHDR", ihdr);
  uLongf n = compressBound(Raw.size());
  std::vector<std::uint8_t> z(n);
  compress(z.data(), &n, Raw.data(), Raw.size());
  z.resize(n);
  chunk("IDAT", z);
  chunk("IEND", {});
  return out;
}

// The peak resident size of the process so far, in kilobytes.
long PeakKB() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

// A picture with text, lines and a filled box.
void DrawSample(TBitmap& b) {
  b.SetSize(90, 40);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->Pen()->SetColor(clGray);
  c->Rectangle(0, 0, 90, 40);
  c->Pen()->SetColor(clMaroon);
  c->MoveTo(5, 35);
  c->LineTo(85, 5);
  c->Font()->SetName("Courier New");
  c->Font()->SetSize(14);
  c->Font()->SetColor(clNavy);
  c->Brush()->SetColor(clYellow);
  c->TextOut(8, 8, "C6H6");
}

}  // namespace

TEST(Png, WrittenPixelsReadBackThroughLibpng) {
  TBitmap b;
  DrawSample(b);
  const std::string path = TempPath("sample");
  b.SaveToFile(path);

  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str())) << img.message;
  ASSERT_EQ(img.width, 90u);
  ASSERT_EQ(img.height, 40u);
  img.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(img));
  ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr)) << img.message;
  int navy = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 90; ++x) {
      const std::uint8_t* p = &rgb[3 * (y * 90 + x)];
      const TColor c = p[0] | (p[1] << 8) | (p[2] << 16);
      ASSERT_EQ(c, b.Pixel(x, y)) << x << "," << y;
      navy += c == clNavy;
    }
  EXPECT_GT(navy, 20);  // the text is there

  // And the bitmap's own reader agrees.
  TBitmap back;
  back.LoadFromFile(path);
  ASSERT_EQ(back.Width(), 90);
  ASSERT_EQ(back.Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 90; ++x) ASSERT_EQ(back.Pixel(x, y), b.Pixel(x, y));
  std::remove(path.c_str());
}

TEST(Png, StreamsAndMemoryRoundTrip) {
  TBitmap b;
  DrawSample(b);
  TMemoryStream ms;
  b.SaveToStream(ms);
  ms.SetPosition(0);
  TBitmap back;
  back.LoadFromStream(ms);
  ASSERT_EQ(back.Width(), 90);
  EXPECT_EQ(back.Pixel(8, 8), clYellow);

  // A 0 x 0 bitmap is written as one white pixel (PNG has no empty image).
  TBitmap empty;
  const std::vector<std::uint8_t> png = empty.SaveToPNG();
  TBitmap one;
  one.LoadFromPNG(png.data(), png.size());
  EXPECT_EQ(one.Width(), 1);
  EXPECT_EQ(one.Pixel(0, 0), clWhite);
}

TEST(Png, BadInputThrowsAndLeavesTheBitmapAlone) {
  TBitmap b;
  DrawSample(b);
  std::vector<std::uint8_t> png = b.SaveToPNG();
  TBitmap target;
  target.SetSize(3, 2);
  target.Fill(clRed);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {'n', 'o', 't', ' ', 'p', 'n', 'g'},
      std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2),  // cut short
  };
  for (const auto& data : bad) {
    EXPECT_THROW(target.LoadFromPNG(data.data(), data.size()), EInOutError);
    EXPECT_EQ(target.Width(), 3);
    EXPECT_EQ(target.Pixel(2, 1), clRed);
  }
  EXPECT_THROW(target.LoadFromFile(TempPath("does_not_exist")), EInOutError);
  EXPECT_THROW(b.SaveToFile("/nonexistent-dir/x.png"), EInOutError);
}

TEST(Png, HugeDeclaredSizesAreRefusedBeforeAnythingIsAllocated) {
  // A few bytes that declare a picture of 16384 x 16384, and a small but
  // complete 1-bit picture of that size: neither may make the loader take a
  // gigabyte for the pixels.
  const std::vector<std::vector<std::uint8_t>> bombs = {
      MakePng(16384, 16384, 8, PNG_COLOR_TYPE_RGB, std::vector<std::uint8_t>(100)),
      MakePng(16384, 16384, 1, PNG_COLOR_TYPE_GRAY,
              std::vector<std::uint8_t>(std::size_t{16384} * (1 + 16384 / 8))),
  };
  for (const auto& png : bombs) {
    TBitmap target;
    target.SetSize(3, 2);
    const long before = PeakKB();
    EXPECT_THROW(target.LoadFromPNG(png.data(), png.size()), EInOutError) << png.size() << " bytes";
    EXPECT_LT(PeakKB() - before, 64 * 1024) << png.size() << " bytes";
    EXPECT_EQ(target.Width(), 3);
  }
  // A picture within the limits still loads.
  const std::vector<std::uint8_t> fine =
      MakePng(300, 200, 1, PNG_COLOR_TYPE_GRAY, std::vector<std::uint8_t>(200 * (1 + 38), 0));
  TBitmap b;
  b.LoadFromPNG(fine.data(), fine.size());
  EXPECT_EQ(b.Width(), 300);
  EXPECT_EQ(b.Pixel(299, 199), clBlack);
}

TEST(Png, AnyNumberOfColoursAndOddWidthsRoundTrip) {
  // Few colours are written as a packed palette (1, 2, 4 or 8 bits), many as
  // RGB; rows whose width does not fill the last byte must survive too.
  for (int colours : {1, 2, 3, 5, 16, 17, 256, 257, 5000}) {
    for (int width : {1, 3, 7, 9, 101}) {
      TBitmap b;
      b.SetSize(width, 70);
      for (int y = 0; y < 70; ++y)
        for (int x = 0; x < width; ++x)
          b.SetPixel(x, y, static_cast<TColor>(((y * width + x) % colours) * 0x010307u));
      const std::vector<std::uint8_t> png = b.SaveToPNG();
      png_image img{};
      img.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_memory(&img, png.data(), png.size()));
      img.format = PNG_FORMAT_RGB;
      std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(img));
      ASSERT_TRUE(png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr));
      TBitmap back;
      back.LoadFromPNG(png.data(), png.size());
      for (int y = 0; y < 70; ++y)
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* p = &rgb[3 * (y * width + x)];
          ASSERT_EQ(TColor(p[0] | (p[1] << 8) | (p[2] << 16)), b.Pixel(x, y))
              << colours << " colours, width " << width << " at " << x << "," << y;
          ASSERT_EQ(back.Pixel(x, y), b.Pixel(x, y));
        }
    }
  }
}
