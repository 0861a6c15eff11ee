// PNG files: what the bitmap writes, libpng reads back unchanged.
#include <gtest/gtest.h>
#include <png.h>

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
