// Atom labels and bond strokes, drawn one atom at a time onto a white board.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "display_fixtures.h"

using namespace ixo;
using ixochem_test::Board;
using ixochem_test::TestGraph;

namespace {

// Atom 1 of element z with the given charge, bonded to one carbon per
// entry of types (with that bond type).
void BuildCentre(TestGraph& g, int z, int charge, const std::vector<int>& types) {
  g.Build({{z, 0, 0, charge}}, {});
  for (std::size_t i = 0; i < types.size(); ++i) {
    CTElem e;
    e.AtNum = 6;
    g.Structure->AddAtom(e);
    g.Structure->MakeConnection(1, static_cast<int>(i) + 2, static_cast<std::uint8_t>(types[i]));
  }
}

// A board whose canvas is set as the drawing pass leaves it: Courier New at
// the given size, black pen, clear brush.
struct DrawBoard : Board {
  DrawBoard(int w, int h, int size = 10) : Board(w, h) {
    C()->Font()->SetName("Courier New");
    C()->Font()->SetSize(size);
    C()->Brush()->SetStyle(bsClear);
  }
};

// Draws the bonds of every atom, each once, unscaled.
void DrawBonds(TestGraph& g, TCanvas* c, TCGDispMode mode, bool clip = false) {
  for (int a = 1; a <= g.Structure->NAtoms(); ++a)
    g.DrawConnections(a, true, mode, 1.0, 0.0, 0.0, clip, c);
}

}  // namespace

TEST(ChemGraphLabels, TextFollowsTheSuffixTables) {
  struct Case {
    const char* Want;
    int AtNum, Charge;
    std::vector<int> Bonds;
  };
  const Case cases[] = {
      {"NH3", 7, 0, {}},    {"NH4+", 7, 1, {}},         {"NH2", 7, 0, {1}},
      {"NH", 7, 0, {1, 1}}, {"N", 7, 0, {1, 1, 1}},     {"N", 7, 0, {1, 2}},
      {"N", 7, 0, {3}},     {"N+", 7, 1, {1, 1, 1, 1}}, {"NH3+", 7, 1, {1}},
      {"NH-", 7, -1, {1}},  {"N-", 7, -1, {1, 1}},      {"N", 7, 0, {4, 4}},
      {"PH2", 15, 0, {1}},  {"OH", 8, 0, {1}},          {"O", 8, 0, {2}},
      {"O", 8, 0, {}},      {"O-", 8, -1, {1}},         {"O", 8, -1, {}},
      {"OH2+", 8, 1, {1}},  {"OH+", 8, 1, {1, 1}},      {"SH", 16, 0, {1}},
      {"C-", 6, -1, {}},    {"C", 6, 0, {1, 1}},        {"C+", 6, 1, {1}},
      {"C", 6, 2, {}},      {"Cl", 17, 0, {1}},         {"Fe-", 26, -1, {}},
  };
  for (const Case& c : cases) {
    TestGraph g;
    BuildCentre(g, c.AtNum, c.Charge, c.Bonds);
    std::string text = "junk";
    EXPECT_EQ(g.ConstructElemSymb(1, text), static_cast<int>(std::strlen(c.Want))) << c.Want;
    EXPECT_EQ(text, c.Want);
  }
  TestGraph g;
  std::string text = "junk";
  EXPECT_EQ(g.ConstructElemSymb(1, text), 0);  // no such atom
  EXPECT_EQ(text, "");
}

TEST(ChemGraphLabels, LabelIsCentredInItsColourAndStyle) {
  // attribute, own colour (0: none), style and colour the label is drawn in
  struct Case {
    std::uint8_t Attrib;
    TColor Own;
    TFontStyles Style;
    TColor Drawn;
  };
  const Case cases[] = {
      {0, 0, fsNoStyle, clMaroon},      {1, clBlue, fsBold, clBlue},
      {4, clGreen, fsItalic, clGreen},  {5, 0, fsBold | fsItalic, clMaroon},
      {8, clBlue, fsNoStyle, clMaroon},  // bit 3: back to the molecule colour
  };
  for (const Case& c : cases) {
    TestGraph g;
    g.Build({{8, 40, 20}, {6, 80, 20}}, {{1, 2, 1}});  // OH
    if (c.Own) g.SetAtColor(1, c.Own);
    g.SetVisAttrib(1, c.Attrib);
    DrawBoard b(100, 40);
    b.C()->Font()->SetStyle(fsUnderline);  // replaced, not added to
    g.DispElemSymb(1, dmAllAtoms, 1.0, 0.0, 0.0, false, b.C());
    EXPECT_EQ(b.C()->Font()->Style(), c.Style) << int(c.Attrib);
    EXPECT_EQ(b.C()->Font()->Color(), c.Drawn) << int(c.Attrib);

    DrawBoard ref(100, 40);
    ref.C()->Font()->SetStyle(c.Style);
    ref.C()->Font()->SetColor(c.Drawn);
    const int tw = ref.C()->TextWidth("OH"), th = ref.C()->TextHeight("OH");
    ref.C()->TextOut(40 - tw / 2, 20 - th / 2, "OH");
    EXPECT_TRUE(ixochem_test::SameArea(b.Bmp, ref.Bmp, TRect{0, 0, 100, 40})) << int(c.Attrib);
    EXPECT_GT(ixochem_test::Count(b.Bmp, c.Drawn), 0);
  }
}

TEST(ChemGraphLabels, InverseLabelIsABoxInTheLabelColourWithBackgroundText) {
  TestGraph g;
  g.Build({{8, 40, 20}}, {});
  g.SetColorBakG(clYellow);
  g.SetAtColor(1, clBlue);
  g.SetVisAttrib(1, 2);
  DrawBoard b(100, 40);
  g.DispElemSymb(1, dmAllAtoms, 1.0, 0.0, 0.0, false, b.C());
  const int tw = b.C()->TextWidth("O"), th = b.C()->TextHeight("O");
  const TRect cell{40 - tw / 2, 20 - th / 2, 40 - tw / 2 + tw, 20 - th / 2 + th};
  int blue = 0, yellow = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) {
      const TColor p = b.Bmp.Pixel(x, y);
      const bool inside = x >= cell.Left && x < cell.Right && y >= cell.Top && y < cell.Bottom;
      if (!inside) {
        ASSERT_EQ(p, clWhite) << x << "," << y;
        continue;
      }
      ASSERT_TRUE(p == clBlue || p == clYellow) << x << "," << y;
      (p == clBlue ? blue : yellow)++;
    }
  EXPECT_GT(blue, yellow);
  EXPECT_GT(yellow, 0);
  EXPECT_EQ(b.C()->Brush()->Style(), bsSolid);
}

TEST(ChemGraphLabels, ModesDecideWhetherTheLabelIsDrawn) {
  TestGraph g;
  g.Build({{6, 40, 20}, {8, 60, 20}}, {{1, 2, 1}});
  struct Case {
    TCGDispMode Mode;
    int Atom;
    bool Drawn;
  };
  const Case cases[] = {{dmSkeleton, 2, false},  {dmHeteroOnly, 1, false},
                        {dmHeteroOnly, 2, true}, {dmAllAtoms, 1, true},
                        {dmNumbers, 1, true},    {static_cast<TCGDispMode>(9), 2, false}};
  for (const Case& c : cases) {
    DrawBoard b(100, 40);
    g.DispElemSymb(c.Atom, c.Mode, 1.0, 0.0, 0.0, false, b.C());
    EXPECT_EQ(ixochem_test::Count(b.Bmp, clMaroon) > 0, c.Drawn) << int(c.Mode) << " " << c.Atom;
    EXPECT_EQ(b.C()->Font()->Color(), clMaroon);  // set in every mode
  }
}

TEST(ChemGraphLabels, NumbersModeShowsTheIndexCentred) {
  TestGraph g;
  g.Build({{6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {6, 0, 0},
           {8, 50, 20}},
          {});
  DrawBoard b(100, 40), ref(100, 40);
  g.DispElemSymb(12, dmNumbers, 1.0, 0.0, 0.0, false, b.C());
  ref.C()->Font()->SetColor(clMaroon);
  ref.C()->TextOut(50 - ref.C()->TextWidth("12") / 2, 20 - ref.C()->TextHeight("12") / 2, "12");
  EXPECT_TRUE(ixochem_test::SameArea(b.Bmp, ref.Bmp, TRect{0, 0, 100, 40}));
}

TEST(ChemGraphLabels, ClippedLabelsKeepFortyPixelsFromTheEdges) {
  TestGraph g;
  g.Build({{8, 41, 100}, {8, 40, 100}, {8, 759, 100}, {8, 760, 100}, {8, 400, 40}, {8, 400, 559}},
          {});
  const bool drawn[] = {true, false, true, false, false, true};
  for (int a = 1; a <= 6; ++a) {
    DrawBoard b(800, 600);
    g.DispElemSymb(a, dmAllAtoms, 1.0, 0.0, 0.0, true, b.C());
    EXPECT_EQ(ixochem_test::Count(b.Bmp, clMaroon) > 0, drawn[a - 1]) << a;
  }
}

TEST(ChemGraphBonds, StrokesByBondType) {
  struct Case {
    int Type;
    std::vector<int> Rows;  // rows 4..16 that carry the bond from x 5 to 24
    const char* Pattern;    // what those rows hold over x 0..29
  };
  const Case cases[] = {
      {1, {10}, ".....####################....."},
      {2, {8, 12}, ".....####################....."},  // 1.65 rounds to 2
      {3, {7, 10, 13}, ".....####################....."},
      {4, {10}, ".....#####...#####...####....."},  // dashed
      {5, {}, ""},
  };
  for (const Case& c : cases) {
    TestGraph g;
    g.Build({{6, 5, 10}, {6, 25, 10}}, {{1, 2, c.Type}});
    DrawBoard b(30, 20);
    b.C()->Pen()->SetWidth(1);
    DrawBonds(g, b.C(), dmSkeleton);
    for (int y = 4; y <= 16; ++y) {
      const bool used = std::find(c.Rows.begin(), c.Rows.end(), y) != c.Rows.end();
      EXPECT_EQ(ixochem_test::Row(b.Bmp, y, clBlack), used ? c.Pattern : std::string(30, '.'))
          << "type " << c.Type << " row " << y;
    }
  }
  // A bond of type 0 draws nothing either.
  TestGraph g;
  g.Build({{6, 5, 10}, {6, 25, 10}}, {{1, 2, 1}});
  g.Structure->SetTypConn(1, 1, 0);
  DrawBoard b(30, 20);
  DrawBonds(g, b.C(), dmSkeleton);
  EXPECT_EQ(ixochem_test::Count(b.Bmp, clBlack), 0);
}

TEST(ChemGraphBonds, OffsetsOfSlantedAndVerticalBonds) {
  TestGraph g;
  g.Build({{6, 5, 5}, {6, 15, 15}, {6, 30, 5}, {6, 30, 25}}, {{1, 2, 2}, {3, 4, 3}});
  DrawBoard b(40, 30);
  DrawBonds(g, b.C(), dmSkeleton);
  // 45 degrees: the offset is (1, -1); nothing on the axis.
  EXPECT_EQ(b.Bmp.Pixel(6, 4), clBlack);
  EXPECT_EQ(b.Bmp.Pixel(4, 6), clBlack);
  EXPECT_EQ(b.Bmp.Pixel(5, 5), clWhite);
  EXPECT_EQ(b.Bmp.Pixel(10, 10), clWhite);
  // Vertical triple: columns 27, 30 and 33.
  EXPECT_EQ(ixochem_test::Row(b.Bmp, 15, clBlack, 25, 36), "..#..#..#..");
}

TEST(ChemGraphBonds, AromaticBondLeavesAThinSolidPen) {
  TestGraph g;
  g.Build({{6, 5, 10}, {6, 25, 10}, {6, 5, 14}}, {{1, 2, 4}, {1, 3, 1}});
  DrawBoard b(30, 20);
  b.C()->Pen()->SetWidth(3);
  b.C()->Pen()->SetStyle(psDot);
  g.DrawConnections(1, true, dmSkeleton, 1.0, 0.0, 0.0, false, b.C());
  EXPECT_EQ(b.C()->Pen()->Style(), psSolid);
  EXPECT_EQ(b.C()->Pen()->Width(), 1);
  EXPECT_EQ(ixochem_test::Row(b.Bmp, 10, clBlack), ".....#####...#####...####.....");
}

TEST(ChemGraphBonds, BondsStopShortOfLabels) {
  // Size 10: half a character cell is 6 pixels. C at x 10, its partner at x 70.
  struct Case {
    const char* Name;
    TCGDispMode Mode;
    int PartnerAtNum;
    bool PartnerHasSecondBond;
    int From, To;  // the pixels drawn on row 20
  };
  const Case cases[] = {
      {"skeleton C-C", dmSkeleton, 6, false, 10, 69},
      {"C-O, O with two bonds", dmAllAtoms, 8, true, 16, 63},
      {"C-NH2", dmAllAtoms, 7, false, 16, 51},
      {"C-NH2 as hetero", dmHeteroOnly, 7, false, 10, 51},
      {"numbers", dmNumbers, 7, false, 16, 63},
  };
  for (const Case& c : cases) {
    TestGraph g;
    if (c.PartnerHasSecondBond)
      g.Build({{6, 10, 20}, {c.PartnerAtNum, 70, 20}, {6, 70, 35}}, {{1, 2, 1}, {2, 3, 1}});
    else
      g.Build({{6, 10, 20}, {c.PartnerAtNum, 70, 20}}, {{1, 2, 1}});
    DrawBoard b(80, 40);
    g.DrawConnections(1, true, c.Mode, 1.0, 0.0, 0.0, false, b.C());
    const std::string want = std::string(c.From, '.') + std::string(c.To - c.From + 1, '#') +
                             std::string(80 - c.To - 1, '.');
    EXPECT_EQ(ixochem_test::Row(b.Bmp, 20, clBlack), want) << c.Name;
  }
}

TEST(ChemGraphBonds, VerticalAndSlantedBondsLeaveTheLabelBox) {
  TestGraph g;
  // C above NH2: shortened by the half height (6) at each end, whatever the
  // label lengths.
  g.Build({{6, 20, 10}, {7, 20, 60}}, {{1, 2, 1}});
  DrawBoard b(40, 70);
  DrawBonds(g, b.C(), dmAllAtoms);
  EXPECT_EQ(ixochem_test::Column(b.Bmp, 20, clBlack),
            std::string(16, '.') + std::string(38, '#') + std::string(16, '.'));

  // A steep bond leaves through the top and bottom, a flat one through the
  // sides. Both atoms read OH (box 12 by 6): (10,10)-(20,50) gives the ends
  // (12,16) and (19,44); (10,70)-(50,80) gives (22,73) and (38,77).
  TestGraph s;
  s.Build({{8, 10, 10}, {8, 20, 50}, {8, 10, 70}, {8, 50, 80}}, {{1, 2, 1}, {3, 4, 1}});
  DrawBoard d(60, 90);
  DrawBonds(s, d.C(), dmAllAtoms);
  EXPECT_EQ(d.Bmp.Pixel(12, 16), clBlack);
  EXPECT_EQ(d.Bmp.Pixel(11, 15), clWhite);
  EXPECT_EQ(d.Bmp.Pixel(19, 44), clWhite);  // the end pixel is left out
  EXPECT_EQ(d.Bmp.Pixel(22, 73), clBlack);
  EXPECT_EQ(d.Bmp.Pixel(21, 73), clWhite);
  EXPECT_EQ(d.Bmp.Pixel(38, 77), clWhite);
}

TEST(ChemGraphBonds, AtomsOnOnePixelAreNotShortened) {
  TestGraph g;
  g.Build({{8, 10, 10}, {8, 10, 10}}, {{1, 2, 2}});
  DrawBoard b(30, 30);
  DrawBonds(g, b.C(), dmAllAtoms);
  EXPECT_EQ(ixochem_test::Count(b.Bmp, clBlack), 0);  // a zero-length stroke
}

TEST(ChemGraphBonds, ClipFlagHoldsEndsFourPixelsInside) {
  TestGraph g;
  g.Build({{6, 900, -20}, {6, 100, 100}}, {{1, 2, 1}});
  DrawBoard b(800, 600);
  DrawBonds(g, b.C(), dmSkeleton, true);
  EXPECT_EQ(b.Bmp.Pixel(796, 4), clBlack);
  EXPECT_EQ(b.Bmp.Pixel(797, 4), clWhite);
  EXPECT_EQ(b.Bmp.Pixel(796, 3), clWhite);
  for (int y = 0; y < 600; ++y)
    for (int x = 797; x < 800; ++x) ASSERT_EQ(b.Bmp.Pixel(x, y), clWhite);

  // Bounds at the integer limits are taken exactly: a left bound of
  // INT_MAX pushes both ends far off the picture.
  g.SetClipBoundary(diLeft, INT_MAX);
  g.SetClipBoundary(diBottom, INT_MIN);
  DrawBoard c(800, 600);
  DrawBonds(g, c.C(), dmSkeleton, true);
  EXPECT_EQ(ixochem_test::Count(c.Bmp, clBlack), 0);
}
