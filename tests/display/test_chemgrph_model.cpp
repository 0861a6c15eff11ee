// The display's state: defaults, the repaint rule, colour schemes, the
// per-atom display word and the clip boundaries.
#include <gtest/gtest.h>

#include <climits>
#include <type_traits>

#include "display_fixtures.h"

using namespace ixo;
using ixochem_test::Count;
using ixochem_test::TestGraph;

// The table is the control's for its whole life.
static_assert(!std::is_assignable<decltype((std::declval<TChemGraph&>().Structure)),
                                  std::unique_ptr<TCTab>>::value,
              "Structure cannot be reseated");

// Paints is read both before and after the getters and the Canvas font queries, so none of these
// reads triggers a paint.
TEST(ChemGraphModel, NewControlHasItsDefaultsAndPaintsNothing) {
  TestGraph g;
  EXPECT_EQ(g.Paints, 0);
  EXPECT_EQ(g.Width(), 300);
  EXPECT_EQ(g.Height(), 200);
  EXPECT_EQ(g.DisplayMode(), dmSkeleton);
  EXPECT_EQ(g.FrameStyle(), fsRaised);
  // fsRaised has the value 3, so the frame style compares equal to either form.
  EXPECT_EQ(g.FrameStyle(), 3);
  EXPECT_EQ(g.ColorScheme(), 0);
  EXPECT_EQ(g.MaxBondLeng(), 30);
  EXPECT_EQ(g.GetClipBoundary(diLeft), 0);
  EXPECT_EQ(g.GetClipBoundary(diTop), 0);
  EXPECT_EQ(g.GetClipBoundary(diRight), 800);
  EXPECT_EQ(g.GetClipBoundary(diBottom), 600);
  // The default molecule colour is the maroon that labels are drawn in elsewhere in the display
  // tests.
  EXPECT_EQ(g.ColorStructure(), 0x000080u);
  // This equals clBtnFace: the setter test below sets clBtnFace as the "same" value and expects no
  // paint.
  EXPECT_EQ(g.ColorBkg(), 0xFF00000Fu);
  EXPECT_FALSE(g.DrawUnscaled());
  EXPECT_FALSE(g.SuppressPaint());
  EXPECT_EQ(g.Structure->NAtoms(), 0);
  EXPECT_EQ(g.Canvas()->Font()->Name(), "Courier New");
  EXPECT_EQ(g.Canvas()->Font()->Size(), 14);
  EXPECT_EQ(g.Canvas()->Font()->Style(), fsNoStyle);
  EXPECT_EQ(g.Paints, 0);
}

// Each case pairs a call that writes the default value with one that writes a different value;
// only an actual change repaints.
TEST(ChemGraphModel, SettersPaintOnceForANewValueAndNeverForTheSame) {
  struct Case {
    const char* Name;
    void (*Same)(TChemGraph&);
    // Out-of-range enum values (200, 255) and a bond length of -1 are accepted as new values and
    // repaint like any other change.
    void (*Change)(TChemGraph&);
    // Calling Change a second time writes the value it already wrote, so the count stays at 1.
    int PaintsAfterTwice = 1;  // a second change to the same value paints nothing
  };
  const Case cases[] = {
      {"ColorBkg", [](TChemGraph& g) { g.SetColorBakG(clBtnFace); },
       [](TChemGraph& g) { g.SetColorBakG(clWhite); }},
      {"ColorStructure", [](TChemGraph& g) { g.SetMolColor(clMaroon); },
       [](TChemGraph& g) { g.SetMolColor(clBlue); }},
      {"DisplayMode", [](TChemGraph& g) { g.SetDispMode(dmSkeleton); },
       [](TChemGraph& g) { g.SetDispMode(dmNumbers); }},
      {"FrameStyle", [](TChemGraph& g) { g.SetFrameStyle(fsRaised); },
       [](TChemGraph& g) { g.SetFrameStyle(static_cast<TFrameStyle>(200)); }},
      {"MaxBondLeng", [](TChemGraph& g) { g.SetMaxbondleng(30); },
       [](TChemGraph& g) { g.SetMaxbondleng(-1); }},
      {"DrawUnscaled", [](TChemGraph& g) { g.SetDrawAsIs(false); },
       [](TChemGraph& g) { g.SetDrawAsIs(true); }},
      {"ColorScheme", [](TChemGraph& g) { g.SetColorScheme(csFixedColors); },
       [](TChemGraph& g) { g.SetColorScheme(static_cast<TColorScheme>(255)); }},
      {"SuppressPaint false", [](TChemGraph& g) { g.SetSuppressPaint(false); },
       [](TChemGraph& g) {
         // Turning suppression on does not paint, but turning it off again does, so each Change
         // paints once and two calls give 2.
         g.SetSuppressPaint(true);  // paints nothing
         g.SetSuppressPaint(false);
       },
       2},
  };
  for (const Case& c : cases) {
    TestGraph g;
    c.Same(g);
    EXPECT_EQ(g.Paints, 0) << c.Name;
    c.Change(g);
    EXPECT_EQ(g.Paints, 1) << c.Name;
    c.Change(g);
    EXPECT_EQ(g.Paints, c.PaintsAfterTwice) << c.Name;
  }
}

// No Build here, so the notification that paints comes from the control's own OnChange hook on its
// table.
TEST(ChemGraphModel, TableChangesRepaintThroughTheNotification) {
  TestGraph g;
  g.Structure->Clear();
  EXPECT_EQ(g.Paints, 1);
  CTElem e;
  e.AtNum = 6;
  g.Structure->AddAtom(e);  // editing does not notify
  EXPECT_EQ(g.Paints, 1);
  g.Structure->SetAtNum(1, 7);
  EXPECT_EQ(g.Paints, 2);
  // Atomic number 0 is refused by the table and does not raise OnChange, so the count stays at 2.
  g.Structure->SetAtNum(1, 0);  // rejected by the table: no notification
  EXPECT_EQ(g.Paints, 2);
}

// Under suppression, Clear leaves the picture without any red; releasing suppression paints the
// red background.
TEST(ChemGraphModel, SuppressedPaintingDrawsNothing) {
  TestGraph g;
  g.SetSuppressPaint(true);
  g.SetColorBakG(clRed);
  g.Structure->Clear();
  EXPECT_EQ(Count(*g.Picture(), clRed), 0);
  g.SetSuppressPaint(false);
  EXPECT_GT(Count(*g.Picture(), clRed), 0);
}

TEST(ChemGraphModel, ColorSchemeZeroUsesFixedFrameColoursEveryOtherTheSystemOnes) {
  TestGraph g;
  // Scheme 0 appears twice in the list, which shows that switching back to 0 restores the fixed
  // colours; the black line is 0 in every scheme.
  for (int scheme : {1, 0, 2, 255, 0}) {
    g.SetColorScheme(static_cast<TColorScheme>(scheme));
    EXPECT_EQ(g.FColGrayLine, scheme == 0 ? 0x808080u : clBtnShadow) << scheme;
    EXPECT_EQ(g.FColWhiteLine, scheme == 0 ? 0xFFFFFFu : clBtnHighlight) << scheme;
    EXPECT_EQ(g.FColBlackLine, 0u);
  }
  // The frame is drawn in them: with scheme 1 the outline is the host's
  // button shadow.
  g.SetColorScheme(static_cast<TColorScheme>(1));
  g.SetFrameStyle(fsFlat);
  // With a flat frame, the outline pixel at (0, 0) is the button shadow converted to RGB.
  EXPECT_EQ(g.Picture()->Pixel(0, 0), ColorToRGB(clBtnShadow));
}

TEST(ChemGraphModel, AtColorKeepsTwentySixBitsAndClearsNoColour) {
  TestGraph g;
  EXPECT_EQ(g.GetAtColor(1), 0u);
  g.SetAtColor(1, clRed);  // empty table: nothing, no paint
  EXPECT_EQ(g.Paints, 0);

  g.Build({{6, 1, 1}, {8, 2, 1}}, {{1, 2, 1}});
  // After Build the display word is INT32_MIN, that is bit 31 alone, and GetAtColor reads that as
  // "no own colour" (0).
  EXPECT_EQ(g.Structure->GetAtomEntries(1).AtDispAtb, INT32_MIN);
  g.SetAtColor(1, 0x00FF00FF);
  // SetAtColor repaints twice, once through the table's change notification and once from the
  // setter itself.
  EXPECT_EQ(g.Paints, 2);  // once through the table, once by the setter
  EXPECT_EQ(g.GetAtColor(1), 0x00FF00FFu);
  EXPECT_EQ(g.Structure->GetAtomEntries(1).AtDispAtb, 0x00FF00FF);
  g.SetAtColor(1, 0x12345678);
  // Only the low 26 bits are kept: 0x12345678 & 0x03FFFFFF gives 0x02345678.
  EXPECT_EQ(g.GetAtColor(1), 0x02345678u);
  EXPECT_EQ(g.GetAtColor(2), 0u);  // bit 31 alone: no own colour

  // An index of 0, one past the last atom, a negative index and INT_MAX are all ignored: nothing
  // paints and both getters return 0.
  for (int bad : {0, 3, -1, INT_MAX}) {
    g.Paints = 0;
    g.SetAtColor(bad, clRed);
    g.SetVisAttrib(bad, 1);
    EXPECT_EQ(g.Paints, 0) << bad;
    EXPECT_EQ(g.GetAtColor(bad), 0u) << bad;
    EXPECT_EQ(g.GetVisAttrib(bad), 0) << bad;
  }
}

TEST(ChemGraphModel, VisAttribKeepsTheColourAndBitThreeRestoresTheMoleculeColour) {
  TestGraph g;
  g.Build({{8, 1, 1}}, {});
  g.SetAtColor(1, clBlue);
  g.SetVisAttrib(1, 5);  // bold and italic
  EXPECT_EQ(g.GetVisAttrib(1), 5);
  EXPECT_EQ(g.GetAtColor(1), clBlue);
  // Only the low four bits are stored, so 0xF2 reads back as 2.
  g.SetVisAttrib(1, 0xF2);  // bits 4..7 are lost
  EXPECT_EQ(g.GetVisAttrib(1), 2);
  g.Paints = 0;
  // Bit 3 is not stored as an attribute; it sets DispNoColor while keeping clBlue in the word, so
  // GetVisAttrib returns 0.
  g.SetVisAttrib(1, 8);
  EXPECT_EQ(g.Paints, 2);
  EXPECT_EQ(g.GetVisAttrib(1), 0);
  EXPECT_EQ(static_cast<std::uint32_t>(g.Structure->GetAtomEntries(1).AtDispAtb),
            DispNoColor | clBlue);
  // Bit 31 set again: the label is drawn in the molecule colour.
  g.SetDispMode(dmAllAtoms);
  // The drawn picture holds no blue pixel, but it does hold maroon pixels.
  EXPECT_EQ(Count(*g.Picture(), ColorToRGB(clBlue)), 0);
  EXPECT_GT(Count(*g.Picture(), clMaroon), 0);
}

TEST(ChemGraphModel, ClipBoundaryIsStoredWithoutPaintAndOutsideIndicesAreIgnored) {
  TestGraph g;
  g.SetClipBoundary(diRight, 400);
  EXPECT_EQ(g.GetClipBoundary(diRight), 400);
  EXPECT_EQ(g.Paints, 0);
  // Index 7 is outside the four directions: the write is dropped, the read returns 0, and the
  // other bounds keep their values.
  g.SetClipBoundary(static_cast<TDirection>(7), 123);
  EXPECT_EQ(g.GetClipBoundary(static_cast<TDirection>(7)), 0);
  EXPECT_EQ(g.GetClipBoundary(diLeft), 0);
  EXPECT_EQ(g.GetClipBoundary(diTop), 0);
  EXPECT_EQ(g.GetClipBoundary(diRight), 400);
  EXPECT_EQ(g.GetClipBoundary(diBottom), 600);
}
