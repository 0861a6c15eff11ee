// The publication style: y up, element colours, labels placed by their
// symbol, ring double bonds inside, halos, margins, hit testing through the
// flipped transformation, and the SVG picture of the same drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display_fixtures.h"

using namespace ixo;
using ixochem_test::TestGraph;

namespace {

int R(TColor c) { return c & 0xFF; }
int G(TColor c) { return (c >> 8) & 0xFF; }
int B(TColor c) { return (c >> 16) & 0xFF; }

// Ink: a pixel visibly off the white background.
bool Ink(TColor c) { return R(c) + G(c) + B(c) < 3 * 255 - 60; }

// Distance from P to the infinite line through A and B.
double LineDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  return std::fabs((px - ax) * dy - (py - ay) * dx) / std::hypot(dx, dy);
}

// The label part whose text starts with Text, or null.
const TCGLabelPart* Part(const TCGLayout& L, int Atom, const char* Text) {
  for (int p = 1; p <= L.NParts[Atom]; ++p)
    if (std::string(L.Parts[Atom][p].Text) == Text) return &L.Parts[Atom][p];
  return nullptr;
}

struct PubGraph : TestGraph {
  PubGraph() {
    SetSuppressPaint(true);
    SetDrawStyle(dsPublication);
    SetDispMode(dmHeteroOnly);
    SetSuppressPaint(false);
  }
};

}  // namespace

TEST(ChemGraphPublication, TheDesignedPictureStaysByteForByte) {
  TestGraph g;
  g.Build({{6, 1, 1}, {8, 2, 1.5f}, {7, 3, 1}}, {{1, 2, 1}, {2, 3, 2}});
  g.Paint();
  g.SetDispMode(dmHeteroOnly);
  const std::vector<std::uint8_t> before = g.Picture()->SaveToPNG();
  g.SetDrawStyle(dsPublication);
  EXPECT_NE(g.Picture()->SaveToPNG(), before);
  g.SetDrawStyle(dsDesign);
  EXPECT_EQ(g.Picture()->SaveToPNG(), before);
  EXPECT_EQ(before[25], 3) << "the classic picture stays a palette PNG";
}

TEST(ChemGraphPublication, YPointsUpAndTheMouseMapsBackThroughTheFlip) {
  PubGraph g;
  // Oxygen above the carbon in molfile terms.
  g.Build({{6, 1, 1}, {8, 1, 2}, {6, 2, 0.5f}}, {{1, 2, 1}, {1, 3, 1}});
  g.Paint();
  const TCGLayout& L = g.LastLayout();
  EXPECT_LT(L.Atom[2].Y, L.Atom[1].Y) << "larger y is higher in the picture";
  EXPECT_GT(L.Atom[3].X, L.Atom[1].X);
  // The classic picture keeps its downward y.
  TestGraph d;
  d.Build({{6, 1, 1}, {8, 1, 2}}, {{1, 2, 1}});
  d.Paint();
  EXPECT_GT(d.FTransForm[3] + 2 * d.FTransForm[1], d.FTransForm[3] + 1 * d.FTransForm[1]);

  int atom = -1;
  double x = 0, y = 0, dist = -1;
  g.SetOnMoveOverStruct([&](TObject*, std::int32_t a, double dd, TShiftState, double mx,
                            double my) { atom = a, dist = dd, x = mx, y = my; });
  for (int a = 1; a <= 3; ++a) {
    TWMMouse m;
    m.XPos = static_cast<std::int16_t>(std::lround(L.Atom[a].X));
    m.YPos = static_cast<std::int16_t>(std::lround(L.Atom[a].Y));
    g.WMMouseMove(m);
    EXPECT_EQ(atom, a);
    EXPECT_LT(dist, 0.75 / L.Scale);
    EXPECT_NEAR(y, g.Structure->GetCoords(a, 2), 0.5 / L.Scale + 1e-9);
    EXPECT_NEAR(x, g.Structure->GetCoords(a, 1), 0.5 / L.Scale + 1e-9);
  }
  // Ring and chain picks take molecule coordinates and see the same atoms.
  AtListType chain;
  EXPECT_EQ(g.FindChainNexttoCursor(static_cast<float>(x), static_cast<float>(y), chain), 3);
}

TEST(ChemGraphPublication, ElementColoursAndBondsSplitInTheMiddle) {
  PubGraph g;
  g.SetBounds(0, 0, 400, 200);
  g.SetMaxbondleng(0);
  // C-N-C with a chlorine and an oxygen: labels N, Cl, OH.
  g.Build({{6, 0, 0}, {7, 1, 0}, {6, 2, 0}, {17, 3, 0}, {8, -1, 0}},
          {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {1, 5, 1}});
  g.Paint();
  const TCGLayout& L = g.LastLayout();
  const TBitmap& pic = *g.Picture();
  EXPECT_EQ(ElementColor(7), pic.Pixel(0, 0) == clWhite ? ElementColor(7) : 0u);
  auto inkIn = [&](const TCGBox& b, TColor want) {
    int hits = 0;
    for (int y = int(b.Top); y < int(std::ceil(b.Bottom)); ++y)
      for (int x = int(b.Left); x < int(std::ceil(b.Right)); ++x) hits += pic.Pixel(x, y) == want;
    return hits;
  };
  EXPECT_GT(inkIn(Part(L, 2, "N")->Ink, ElementColor(7)), 3);
  EXPECT_GT(inkIn(Part(L, 4, "Cl")->Ink, ElementColor(17)), 3);
  EXPECT_GT(inkIn(Part(L, 5, "O")->Ink, ElementColor(8)), 3);
  // The C-N bond: carbon's colour by the carbon, nitrogen's by the nitrogen.
  const int y = static_cast<int>(L.Atom[1].Y);
  const int x1 = static_cast<int>(L.Atom[1].X), x2 = static_cast<int>(L.Atom[2].X);
  const TColor nearC = pic.Pixel(x1 + (x2 - x1) / 5, y), nearN = pic.Pixel(x2 - (x2 - x1) / 3, y);
  EXPECT_EQ(nearC, ElementColor(6));
  EXPECT_EQ(nearN, ElementColor(7));
  EXPECT_GT(B(ElementColor(7)), R(ElementColor(7)));    // N blue
  EXPECT_GT(R(ElementColor(8)), G(ElementColor(8)));    // O red
  EXPECT_GT(G(ElementColor(17)), R(ElementColor(17)));  // halogens green
  EXPECT_GT(G(ElementColor(9)), B(ElementColor(9)));
  EXPECT_GT(R(ElementColor(16)), B(ElementColor(16)) + 60);  // S dark yellow
  EXPECT_GT(R(ElementColor(15)), G(ElementColor(15)));       // P orange
  // Antialiased: the picture holds in-between shades and saves as RGB.
  EXPECT_EQ(pic.SaveToPNG()[25], 2);
}

TEST(ChemGraphPublication, HydrogensGoToTheSideAwayFromTheBonds) {
  // Every case: atom 1 is N or O, atoms 2.. its carbon neighbours.
  const struct {
    int Z;
    float Nx, Ny;
    float C1x, C1y, C2x, C2y;  // C2x = 99: one neighbour only
    char Side;
    const char* Hydrogen;
  } cases[] = {
      {8, 1, 0, 0, 0, 99, 0, 'r', "H"},                  // C-OH: bond from the left
      {8, 0, 0, 1, 0, 99, 0, 'l', "H"},                  // HO-C
      {8, 0, 0, 0.5f, 0.87f, 99, 0, 'l', "H"},           // bond up and to the right
      {7, 0, 0, -1, 0, 99, 0, 'r', "H"},                 // C-NH2
      {7, 0, 0, 1, 0.2f, 99, 0, 'l', "H"},               // H2N-C
      {7, 0, 0, -0.81f, 0.59f, 0.81f, 0.59f, 'b', "H"},  // ring NH, bonds upwards
      {7, 0, 0, -0.87f, -0.5f, 0.87f, -0.5f, 'a', "H"},  // chain NH, bonds downwards
  };
  for (const auto& c : cases) {
    PubGraph g;
    if (c.C2x == 99)
      g.Build({{c.Z, c.Nx, c.Ny}, {6, c.C1x, c.C1y}}, {{1, 2, 1}});
    else
      g.Build({{c.Z, c.Nx, c.Ny}, {6, c.C1x, c.C1y}, {6, c.C2x, c.C2y}}, {{1, 2, 1}, {1, 3, 1}});
    g.Paint();
    const TCGLayout& L = g.LastLayout();
    const TCGLabelPart* sym = &L.Parts[1][1];
    const TCGLabelPart* h = Part(L, 1, c.Hydrogen);
    ASSERT_NE(h, nullptr) << c.Z << " at " << c.C1x;
    // The symbol is centred on the atom.
    EXPECT_NEAR((sym->Ink.Left + sym->Ink.Right) / 2, L.Atom[1].X, 1.0);
    EXPECT_NEAR((sym->Ink.Top + sym->Ink.Bottom) / 2, L.Atom[1].Y, 1.0);
    char side = '?';
    if (h->Ink.Left >= sym->Ink.Right) side = 'r';
    if (h->Ink.Right <= sym->Ink.Left) side = 'l';
    if (h->Ink.Top >= sym->Ink.Bottom) side = 'b';
    if (h->Ink.Bottom <= sym->Ink.Top) side = 'a';
    EXPECT_EQ(side, c.Side) << "Z " << c.Z << " neighbour at " << c.C1x << "," << c.C1y;
  }
}

TEST(ChemGraphPublication, BondsStopAtTheLabelOutline) {
  PubGraph g;
  g.Build({{6, 0, 0}, {8, 1, 0}, {7, 0, 1}}, {{1, 2, 1}, {1, 3, 2}});
  g.Paint();
  const TCGLayout& L = g.LastLayout();
  ASSERT_GT(L.NLines, 0);
  for (int i = 1; i <= L.NLines; ++i)
    for (int a = 1; a <= L.NAtoms; ++a)
      for (int p = 1; p <= L.NParts[a]; ++p) {
        const TCGBox& b = L.Parts[a][p].Ink;
        const TCGLayoutLine& ln = L.Lines[i];
        for (double t = 0; t <= 1.0; t += 0.01) {
          const double x = ln.X1 + (ln.X2 - ln.X1) * t, y = ln.Y1 + (ln.Y2 - ln.Y1) * t;
          EXPECT_FALSE(x > b.Left && x < b.Right && y > b.Top && y < b.Bottom)
              << "line " << i << " enters the label of atom " << a;
        }
      }
  // The bond ends close to the label: within the padding and half a line.
  const TCGBox& o = L.Parts[2][1].Ink;
  double nearest = 1e9;
  for (int i = 1; i <= L.NLines; ++i)
    if (L.Lines[i].AtomB == 2) nearest = std::min(nearest, o.Left - L.Lines[i].X2);
  EXPECT_GT(nearest, 0.0);
  EXPECT_LT(nearest, 0.15 * 1.34 * L.FontSize + L.LineWidth + 1);
}

TEST(ChemGraphPublication, RingDoubleBondsLieInsideChainOnesAreCentred) {
  PubGraph g;
  g.SetDispMode(dmSkeleton);
  // Kekule benzene with a vinyl group (atoms 7=8) and an ethynyl (9#10).
  const float s = 0.866f;
  g.Build({{6, 0, 1},
           {6, s, 0.5f},
           {6, s, -0.5f},
           {6, 0, -1},
           {6, -s, -0.5f},
           {6, -s, 0.5f},
           {6, 0, 2},
           {6, s, 2.5f},
           {6, -s, -1.5f},
           {6, -1.6f, -2.0f}},
          {{1, 2, 2},
           {2, 3, 1},
           {3, 4, 2},
           {4, 5, 1},
           {5, 6, 2},
           {6, 1, 1},
           {1, 7, 1},
           {7, 8, 2},
           {5, 9, 1},
           {9, 10, 3}});
  g.Paint();
  const TCGLayout& L = g.LastLayout();
  double cx = 0, cy = 0;
  for (int a = 1; a <= 6; ++a) cx += L.Atom[a].X / 6, cy += L.Atom[a].Y / 6;
  auto linesOf = [&](int a, int b, double(&mid)[3][2]) {
    int k = 0;
    for (int i = 1; i <= L.NLines && k < 3; ++i)
      if (L.Lines[i].AtomA == a && L.Lines[i].AtomB == b) {
        mid[k][0] = (L.Lines[i].X1 + L.Lines[i].X2) / 2;
        mid[k][1] = (L.Lines[i].Y1 + L.Lines[i].Y2) / 2;
        ++k;
      }
    return k;
  };
  for (auto [a, b] : {std::pair{1, 2}, {3, 4}, {5, 6}}) {
    double mid[3][2];
    ASSERT_EQ(linesOf(a, b, mid), 2);
    const double bx = (L.Atom[a].X + L.Atom[b].X) / 2, by = (L.Atom[a].Y + L.Atom[b].Y) / 2;
    // One line on the bond, the other between the bond and the ring centre.
    EXPECT_NEAR(
        LineDistance(mid[0][0], mid[0][1], L.Atom[a].X, L.Atom[a].Y, L.Atom[b].X, L.Atom[b].Y), 0.0,
        1e-6);
    EXPECT_LT(std::hypot(mid[1][0] - cx, mid[1][1] - cy), std::hypot(bx - cx, by - cy) - 2.0);
  }
  double mid[3][2];
  ASSERT_EQ(linesOf(7, 8, mid), 2);  // vinyl: both lines off the bond, one each side
  const double d0 =
      LineDistance(mid[0][0], mid[0][1], L.Atom[7].X, L.Atom[7].Y, L.Atom[8].X, L.Atom[8].Y);
  const double d1 =
      LineDistance(mid[1][0], mid[1][1], L.Atom[7].X, L.Atom[7].Y, L.Atom[8].X, L.Atom[8].Y);
  EXPECT_NEAR(d0, d1, 1e-6);
  EXPECT_GT(d0, 0.5);
  EXPECT_NEAR(std::hypot(mid[0][0] - mid[1][0], mid[0][1] - mid[1][1]), 2 * d0, 1e-6);
  ASSERT_EQ(linesOf(9, 10, mid), 3);  // triple: centre and one each side
}

TEST(ChemGraphPublication, HighlightedAtomsAndTheirBondsSitOnAHalo) {
  PubGraph g;
  g.SetDispMode(dmSkeleton);
  g.Build({{6, 0, 0}, {6, 1, 0}, {6, 2, 0}}, {{1, 2, 1}, {2, 3, 1}});
  g.Paint();
  const TColor halo = 0x00FFFF;  // yellow
  g.SetHighlightColor(halo);
  AtFlagType hit{};
  hit[1] = hit[2] = 1;
  g.SetHighlightAtoms(hit);
  const TCGLayout& L = g.LastLayout();
  ASSERT_GT(L.HaloRadius, 2.0);
  const TBitmap& pic = *g.Picture();
  auto at = [&](int a, double dy) {
    return pic.Pixel(static_cast<int>(L.Atom[a].X), static_cast<int>(L.Atom[a].Y + dy));
  };
  const double off = L.HaloRadius * 0.6;
  EXPECT_EQ(at(1, off), halo);
  EXPECT_EQ(at(2, -off), halo);
  EXPECT_EQ(at(3, off), clWhite) << "atom 3 is not marked";
  // Between the two marked atoms the bond lies on the halo; towards atom 3 not.
  const int y = static_cast<int>(L.Atom[1].Y + off);
  EXPECT_EQ(pic.Pixel(static_cast<int>((L.Atom[1].X + L.Atom[2].X) / 2), y), halo);
  EXPECT_EQ(pic.Pixel(static_cast<int>((L.Atom[2].X + 3 * L.Atom[3].X) / 4), y), clWhite);
  // The molecule lies over the halo.
  const TColor over = at(1, 0);
  EXPECT_LT(R(over) + G(over) + B(over), 3 * 0x90) << "the bond over the halo";
  g.ClearHighlight();
  EXPECT_EQ(g.LastLayout().HaloRadius, 0.0);
}

TEST(ChemGraphPublication, LabelsAndHalosStayInsideTheMargin) {
  // Long labels at the far ends of a molecule that fills a small picture.
  for (auto [w, h] : {std::pair{300, 200}, {120, 80}, {60, 300}}) {
    PubGraph g;
    g.SetBounds(0, 0, w, h);
    g.SetDispMode(dmAllAtoms);
    g.SetMaxbondleng(0);
    g.Build({{7, 0, 0, 1}, {6, 1, 0}, {6, 2, 0}, {16, 3, 0}, {15, 1, 5}},
            {{1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {2, 5, 1}});
    g.Paint();
    AtFlagType all{};
    all.Fill(1);
    g.SetHighlightAtoms(all);
    const TBitmap& pic = *g.Picture();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
          ASSERT_EQ(pic.Pixel(x, y), clWhite) << w << "x" << h << " at " << x << "," << y;
        }
  }
}

TEST(ChemGraphPublication, SeeThroughBackgroundSavesAsRGBA) {
  PubGraph g;
  g.Build({{6, 0, 0}, {8, 1, 0}}, {{1, 2, 2}});
  g.Paint();
  g.SetPublicationBkg(clNone);
  const std::vector<std::uint8_t> png = g.Picture()->SaveToPNG();
  EXPECT_EQ(png[25], 6);  // RGBA
  EXPECT_EQ(g.Picture()->Pixel(0, 0) >> 24, 255u) << "the corner is clear";
  int opaque = 0;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) opaque += (g.Picture()->Pixel(x, y) >> 24) == 0;
  EXPECT_GT(opaque, 20);
}

// The same drawing as SVG, rendered by rsvg-convert, against the raster
// picture. Measure: the share of ink pixels of one picture with no ink
// pixel of the other within one pixel (8-neighbourhood), both ways; ink is
// a pixel darker than 60 levels summed below white. Threshold 2 %.
TEST(ChemGraphPublication, SvgPictureMatchesThePng) {
  if (std::system("rsvg-convert --version > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert is not installed";
  PubGraph g;
  g.SetDispMode(dmAllAtoms);
  g.Build({{6, 0, 1},
           {6, 0.866f, 0.5f},
           {6, 0.866f, -0.5f},
           {6, 0, -1},
           {6, -0.866f, -0.5f},
           {6, -0.866f, 0.5f},
           {8, 0, 2},
           {7, 1.73f, -1, 1},
           {17, -1.73f, -1}},
          {{1, 2, 2},
           {2, 3, 1},
           {3, 4, 2},
           {4, 5, 1},
           {5, 6, 2},
           {6, 1, 1},
           {1, 7, 1},
           {3, 8, 1},
           {5, 9, 1}});
  g.Paint();
  AtFlagType hit{};
  hit[1] = hit[7] = 1;
  g.SetHighlightAtoms(hit);
  TSvgCanvas svg(g.Width(), g.Height());
  g.PaintTo(&svg, g.Width(), g.Height());
  const std::string text = svg.SvgText();
  for (const char* element : {"<line", "<polygon", "<ellipse", "<text", "<clipPath", "font-family"})
    EXPECT_NE(text.find(element), std::string::npos) << element;
  const std::string dir = ::testing::TempDir();
  const std::string svgFile = dir + "/pub.svg", pngFile = dir + "/pub_svg.png";
  svg.SaveToFile(svgFile);
  ASSERT_EQ(std::system(("rsvg-convert -b white -o '" + pngFile + "' '" + svgFile + "'").c_str()),
            0);
  TBitmap fromSvg;
  fromSvg.LoadFromFile(pngFile);
  const TBitmap& raster = *g.Picture();
  ASSERT_EQ(fromSvg.Width(), raster.Width());
  ASSERT_EQ(fromSvg.Height(), raster.Height());
  auto strays = [](const TBitmap& a, const TBitmap& b, int& inkA) {
    int stray = 0;
    inkA = 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) {
        if (!Ink(a.Pixel(x, y))) continue;
        ++inkA;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = Ink(b.Pixel(x + dx, y + dy));
        stray += !near;
      }
    return stray;
  };
  int inkR = 0, inkS = 0;
  const int strayR = strays(raster, fromSvg, inkR), strayS = strays(fromSvg, raster, inkS);
  ASSERT_GT(inkR, 200);
  EXPECT_LE(strayR, inkR / 50) << strayR << " of " << inkR;
  EXPECT_LE(strayS, inkS / 50) << strayS << " of " << inkS;
  // The two pictures hold about the same amount of ink.
  EXPECT_NEAR(inkS, inkR, inkR / 10);
}
