// Generate2DCoords on tables built by hand: the shapes that decide whether
// CoordgenLibs or the simple layout draws a fragment, how fragments are
// placed, and that the result is stored as the MDL readers store a drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Ixo_layout.h"
#include "Ixo_textfile.h"
#include "layout_quality.h"

// CoordgenLibs 3.0.1 loses a small block when it opens a macrocycle
// (CoordgenMacrocycleBuilder::openCycleAndGenerateCoords); the leak checker
// of the sanitizer builds is told so, and stays on for everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcoordgen.so\n"; }

namespace {

using ixo::TCTab;

void AddAtoms(TCTab& T, int N, int AtNum = 6) {
  for (int i = 0; i < N; ++i) {
    ixo::CTElem e;
    e.AtNum = static_cast<std::uint8_t>(AtNum);
    ASSERT_TRUE(T.AddAtom(e));
  }
}

// A ring of N atoms starting at atom First (atoms added here).
void AddRing(TCTab& T, int N, std::uint8_t Type = ixo::btSingle) {
  const int first = T.NAtoms() + 1;
  AddAtoms(T, N);
  for (int i = 0; i < N; ++i) T.MakeConnection(first + i, first + (i + 1) % N, Type);
}

struct TShape {
  const char* Name;
  std::function<void(TCTab&)> Build;
  int Fragments;
  ixo::TLayoutFallback Fallback;  // of the first fragment
};

const std::vector<TShape>& Shapes() {
  static const std::vector<TShape> shapes = {
      {"ring of 63 atoms", [](TCTab& T) { AddRing(T, 63); }, 1, ixo::lfLargeRing},
      {"ring of 25 atoms with a methyl",
       [](TCTab& T) {
         AddRing(T, 25);
         AddAtoms(T, 1);
         T.MakeConnection(1, 26, ixo::btSingle);
       },
       1, ixo::lfLargeRing},
      {"ring of 24 atoms", [](TCTab& T) { AddRing(T, 24); }, 1, ixo::lfNone},
      {"atom with ten bonds",
       [](TCTab& T) {
         AddAtoms(T, 1, 16);
         AddAtoms(T, 10, 9);
         for (int i = 2; i <= 11; ++i) T.MakeConnection(1, i, ixo::btSingle);
       },
       1, ixo::lfNone},
      {"lone atom", [](TCTab& T) { AddAtoms(T, 1, 11); }, 1, ixo::lfNone},
      {"aromatic ring, ions and a chain",
       [](TCTab& T) {
         AddRing(T, 6, ixo::btAromatic);
         AddAtoms(T, 1, 11);
         T.SetCharge(7, 1);
         AddAtoms(T, 1, 17);
         T.SetCharge(8, -1);
         AddAtoms(T, 4);
         T.MakeConnection(9, 10, ixo::btSingle);
         T.MakeConnection(10, 11, ixo::btTriple);
         T.MakeConnection(11, 12, ixo::btSingle);
       },
       4, ixo::lfNone},
      {"bond listed on one side only",
       [](TCTab& T) {
         AddAtoms(T, 3);
         T.MakeConnection(1, 2, ixo::btSingle);
         T.EnterConn(3, 2, ixo::btDouble);
       },
       1, ixo::lfNone},
  };
  return shapes;
}

// Connected parts of the table, bonds read from either side, as atom lists.
std::vector<std::vector<int>> Components(const TCTab& T) {
  const int n = T.NAtoms();
  std::vector<int> comp(n + 1, 0);
  std::vector<std::vector<int>> out;
  auto bonded = [&](int a, int b) {
    return T.CheckConnect(a, b) != 0 || T.CheckConnect(b, a) != 0;
  };
  for (int s = 1; s <= n; ++s) {
    if (comp[s]) continue;
    out.emplace_back();
    std::vector<int> stack = {s};
    comp[s] = static_cast<int>(out.size());
    while (!stack.empty()) {
      const int a = stack.back();
      stack.pop_back();
      out.back().push_back(a);
      for (int b = 1; b <= n; ++b)
        if (!comp[b] && bonded(a, b)) {
          comp[b] = comp[s];
          stack.push_back(b);
        }
    }
  }
  return out;
}

TEST(Generate2DCoords, LaysOutEveryShapeAsAReadDrawing) {
  for (const TShape& shape : Shapes()) {
    SCOPED_TRACE(shape.Name);
    TCTab tab;
    shape.Build(tab);
    std::vector<ixo::CTElem> before;
    for (int a = 1; a <= tab.NAtoms(); ++a) before.push_back(tab.GetAtomEntries(a));
    int changes = 0;
    tab.SetOnChange([&](ixo::TObject*) { ++changes; });

    // (How long each shape takes is measured by bench_layout, Limits.)
    ixo::TLayoutReport report;
    ASSERT_TRUE(ixo::Generate2DCoords(tab, &report));
    EXPECT_EQ(changes, 1);

    // The report: fragments in the order of their first atoms.
    const auto parts = Components(tab);
    ASSERT_EQ(static_cast<int>(report.Fragments.size()), shape.Fragments);
    ASSERT_EQ(parts.size(), report.Fragments.size());
    EXPECT_EQ(report.Fragments[0].Fallback, shape.Fallback)
        << ixo::LayoutFallbackText(report.Fragments[0]);
    for (std::size_t f = 0; f < parts.size(); ++f) {
      EXPECT_EQ(report.Fragments[f].FirstAtom, parts[f][0]);
      EXPECT_EQ(report.Fragments[f].Atoms, static_cast<int>(parts[f].size()));
    }

    // Only the coordinates changed, and they are whole numbers fitted as the
    // readers fit them, z = 0.
    double hiX = 0, hiY = 0, loX = 1e9, loY = 1e9;
    for (int a = 1; a <= tab.NAtoms(); ++a) {
      ixo::CTElem e = tab.GetAtomEntries(a);
      for (int d = 1; d <= 3; ++d) {
        const float c = e.Coords[d];
        EXPECT_EQ(c, std::nearbyint(c));
        EXPECT_GE(c, 0.0f);
        EXPECT_LE(c, 32767.0f);
      }
      EXPECT_EQ(e.Coords[3], 0.0f);
      hiX = std::max<double>(hiX, e.Coords[1]);
      hiY = std::max<double>(hiY, e.Coords[2]);
      loX = std::min<double>(loX, e.Coords[1]);
      loY = std::min<double>(loY, e.Coords[2]);
      e.Coords = before[a - 1].Coords;
      EXPECT_EQ(std::memcmp(&e, &before[a - 1], sizeof e), 0) << "atom " << a;
    }
    EXPECT_EQ(loX, 0.0);
    EXPECT_EQ(loY, 0.0);
    if (tab.NAtoms() > 1) {
      EXPECT_TRUE(hiX == 800.0 || hiY == 600.0) << hiX << " x " << hiY;
    }

    // A clean drawing: bonds of about one length, no atoms on top of each
    // other, no bonds crossing.
    std::vector<double> len;
    for (int a = 1; a <= tab.NAtoms(); ++a)
      for (int b = a + 1; b <= tab.NAtoms(); ++b)
        if (tab.CheckConnect(a, b) || tab.CheckConnect(b, a))
          len.push_back(std::hypot(tab.GetCoords(a, 1) - tab.GetCoords(b, 1),
                                   tab.GetCoords(a, 2) - tab.GetCoords(b, 2)));
    if (!len.empty()) {
      const auto [lo, hi] = std::minmax_element(len.begin(), len.end());
      EXPECT_GT(*lo, 0.0);
      EXPECT_LT(*hi / *lo, 1.25);
    }
    const ixochem_test::TLayoutQuality q = ixochem_test::MeasureLayout(tab);
    EXPECT_FALSE(q.Close);
    EXPECT_FALSE(q.Crossing);

    // Fragments side by side: their bounding boxes do not overlap.
    std::vector<std::array<double, 4>> boxes;
    for (const auto& part : parts) {
      std::array<double, 4> b = {1e9, 1e9, -1e9, -1e9};
      for (int a : part) {
        b[0] = std::min<double>(b[0], tab.GetCoords(a, 1));
        b[1] = std::min<double>(b[1], tab.GetCoords(a, 2));
        b[2] = std::max<double>(b[2], tab.GetCoords(a, 1));
        b[3] = std::max<double>(b[3], tab.GetCoords(a, 2));
      }
      for (const auto& o : boxes)
        EXPECT_TRUE(b[0] > o[2] || o[0] > b[2] || b[1] > o[3] || o[1] > b[3]);
      boxes.push_back(b);
    }
  }
}

TEST(Generate2DCoords, LargeRingFallsBackToARegularPolygonAndSaysWhy) {
  TCTab tab;
  AddRing(tab, 63);
  ixo::TLayoutReport report;
  ASSERT_TRUE(ixo::Generate2DCoords(tab, &report));
  ASSERT_EQ(report.Fragments.size(), 1u);
  EXPECT_EQ(report.Fallbacks, 1);
  EXPECT_EQ(report.Fragments[0].LargestRing, 63);
  EXPECT_EQ(ixo::LayoutFallbackText(report.Fragments[0]), "a ring of 63 atoms (more than 24)");
  // Every atom equally far from the centre of the drawing.
  double cx = 0, cy = 0;
  for (int a = 1; a <= 63; ++a) {
    cx += tab.GetCoords(a, 1) / 63.0;
    cy += tab.GetCoords(a, 2) / 63.0;
  }
  for (int a = 1; a <= 63; ++a)
    EXPECT_NEAR(std::hypot(tab.GetCoords(a, 1) - cx, tab.GetCoords(a, 2) - cy), 400.0, 2.0);
}

TEST(Generate2DCoords, EmptyTableIsRefusedWithoutNotice) {
  TCTab tab;
  int changes = 0;
  tab.SetOnChange([&](ixo::TObject*) { ++changes; });
  ixo::TLayoutReport report;
  report.Fallbacks = 7;
  EXPECT_FALSE(ixo::Generate2DCoords(tab, &report));
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(report.Fragments.empty());
  EXPECT_EQ(report.Fallbacks, 0);
  EXPECT_FALSE(ixo::Generate2DCoords(tab));
}

// The writers and readers take the result as it is: a molfile written and
// read back gives the same coordinates.
TEST(Generate2DCoords, ResultSurvivesTheMolfileRoundTrip) {
  TCTab tab;
  AddRing(tab, 6, ixo::btAromatic);
  AddAtoms(tab, 2, 8);
  tab.MakeConnection(1, 7, ixo::btSingle);
  tab.SetCharge(8, -1);
  ASSERT_TRUE(ixo::Generate2DCoords(tab));
  ixo::TTextFile out;
  out.OpenWriteText();
  tab.WriteToMDLMolFile(out, "ix", "ixochem", 0, "");
  TCTab back;
  ixo::TTextFile in;
  in.OpenText(out.Text());
  ASSERT_TRUE(back.ReadFromMDLMolFile(in));
  for (int a = 1; a <= tab.NAtoms(); ++a)
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(back.GetCoords(a, d), tab.GetCoords(a, d));
}

}  // namespace
