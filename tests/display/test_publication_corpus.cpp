// The publication style over every corpus molecule in all four display
// modes at 300 x 200: no ink in the outer two pixels, no bond line through
// a label, and no two labels over each other where the coordinates leave
// room for both. The counts are printed for the record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Ixo_chemgrph.h"
#include "corpus_tables.h"

using namespace ixo;

namespace {

bool Overlap(const TCGBox& a, const TCGBox& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// True when the segment passes through the inside of the box.
bool Crosses(const TCGLayoutLine& l, const TCGBox& b) {
  double t0 = 0, t1 = 1;
  const double d[2] = {l.X2 - l.X1, l.Y2 - l.Y1}, p[2] = {l.X1, l.Y1};
  const double lo[2] = {b.Left, b.Top}, hi[2] = {b.Right, b.Bottom};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (p[k] <= lo[k] || p[k] >= hi[k]) return false;
      continue;
    }
    double a = (lo[k] - p[k]) / d[k], c = (hi[k] - p[k]) / d[k];
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a), t1 = std::min(t1, c);
  }
  return t1 - t0 > 1e-9;
}

struct Tally {
  int Pictures = 0, EdgeInk = 0, Crossings = 0, OverlapsWithRoom = 0, OverlapsCrowded = 0;
};

// Two labels have room when their atoms lie at least 0.9 of a mean bond
// apart and at least two label heights: nearer atoms are drawn over each
// other by the coordinates, or by a picture too small for labels of the
// smallest size between them.
constexpr double RoomPerBond = 0.9;
constexpr double RoomPerLabel = 2.0;

void Measure(TChemGraph& g, Tally& t) {
  ++t.Pictures;
  const TBitmap& pic = *g.Picture();
  const int w = pic.Width(), h = pic.Height();
  bool edge = false;
  for (int y = 0; y < h && !edge; ++y)
    for (int x = 0; x < w; ++x)
      if ((x < 2 || y < 2 || x >= w - 2 || y >= h - 2) && pic.Pixel(x, y) != clWhite) {
        edge = true;
        break;
      }
  t.EdgeInk += edge;
  const TCGLayout& L = g.LastLayout();
  for (int i = 1; i <= L.NLines; ++i)
    for (int a = 1; a <= L.NAtoms; ++a)
      for (int p = 1; p <= L.NParts[a]; ++p) t.Crossings += Crosses(L.Lines[i], L.Parts[a][p].Ink);
  for (int a = 1; a <= L.NAtoms; ++a)
    for (int b = a + 1; b <= L.NAtoms; ++b) {
      bool over = false;
      for (int p = 1; p <= L.NParts[a] && !over; ++p)
        for (int q = 1; q <= L.NParts[b] && !over; ++q)
          over = Overlap(L.Parts[a][p].Ink, L.Parts[b][q].Ink);
      if (!over) continue;
      const double d = std::hypot(L.Atom[a].X - L.Atom[b].X, L.Atom[a].Y - L.Atom[b].Y);
      const double labelPx = L.FontSize * 96.0 / 72.0;
      const bool room = d >= RoomPerBond * L.BondLength && d >= RoomPerLabel * labelPx;
      (room ? t.OverlapsWithRoom : t.OverlapsCrowded)++;
      if (room && std::getenv("IXOCHEM_SHOW_OVERLAPS"))
        std::printf("  picture %d atoms %d %s / %d %s, %.1f px apart, bond %.1f px, font %d\n",
                    t.Pictures, a, L.Parts[a][1].Text, b, L.Parts[b][1].Text, d, L.BondLength,
                    L.FontSize);
    }
}

}  // namespace

class PublicationCorpus : public ::testing::TestWithParam<TCGDispMode> {};

TEST_P(PublicationCorpus, InkStaysInsideAndLabelsStayClear) {
  const auto& mols = ixochem_test::CorpusTables();
  ASSERT_EQ(mols.size(), 4681u);
  TChemGraph g;
  g.SetBounds(0, 0, 300, 200);
  g.SetDrawStyle(dsPublication);
  g.SetDispMode(GetParam());
  Tally t;
  for (const auto& m : mols) {
    g.SetSuppressPaint(true);
    g.Structure->CopyFrom(*m);
    g.SetSuppressPaint(false);
    Measure(g, t);
  }
  std::printf(
      "mode %d: %d pictures, %d with edge ink, %d line/label crossings, %d label overlaps "
      "with room, %d where the atoms lie closer than %.1f bonds or %.0f label heights\n",
      static_cast<int>(GetParam()), t.Pictures, t.EdgeInk, t.Crossings, t.OverlapsWithRoom,
      t.OverlapsCrowded, RoomPerBond, RoomPerLabel);
  RecordProperty("crowded_overlaps", t.OverlapsCrowded);
  EXPECT_EQ(t.EdgeInk, 0);
  EXPECT_EQ(t.Crossings, 0);
  EXPECT_EQ(t.OverlapsWithRoom, 0);
}

INSTANTIATE_TEST_SUITE_P(AllModes, PublicationCorpus,
                         ::testing::Values(dmSkeleton, dmHeteroOnly, dmAllAtoms, dmNumbers));
