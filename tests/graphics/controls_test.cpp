// The control base and the host surface: painting order, invalidation,
// sizes, fonts and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ixo_controls.h"

using namespace ixo;

namespace {

// Fills itself with Fill (unless clear) and marks its top-left pixel with
// Mark, counting its paints; can change its own height while painting.
class Probe : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  int Paints = 0;
  TColor Fill = clRed;
  bool Clear = false;
  TColor Mark = clBlack;
  int HeightInPaint = -1;
  std::vector<TWMMouse> Moves;

  void Paint() override {
    ++Paints;
    if (HeightInPaint >= 0) SetHeight(HeightInPaint);
    if (!Clear) {
      Canvas()->Pen()->SetStyle(psClear);
      Canvas()->Brush()->SetColor(Fill);
      Canvas()->Rectangle(-1000, -1000, 1000, 1000);  // far past the control
    }
    Canvas()->SetPixels(0, 0, Mark);
  }
  void WMMouseMove(TWMMouse& Message) override {
    TGraphicControl::WMMouseMove(Message);
    Moves.push_back(Message);
  }
};

}  // namespace

TEST(Controls, KeysToShiftState) {
  struct Case {
    std::uint32_t Keys;
    TShiftState Want;
  };
  const Case cases[] = {
      {0, TShiftState{}},
      {MK_LBUTTON, ssLeft},
      {MK_RBUTTON | MK_SHIFT, ssRight | ssShift},
      {MK_CONTROL | MK_MBUTTON, ssCtrl | ssMiddle},
      {MK_ALT | MK_LBUTTON | MK_SHIFT | MK_CONTROL, ssAlt | ssLeft | ssShift | ssCtrl},
      {0x80000000u, TShiftState{}}};
  for (const Case& k : cases) EXPECT_EQ(KeysToShiftState(k.Keys), k.Want) << std::hex << k.Keys;
  EXPECT_TRUE(KeysToShiftState(MK_SHIFT | MK_LBUTTON) & ssShift);
  EXPECT_FALSE(KeysToShiftState(MK_SHIFT) & ssCtrl);
}

TEST(Controls, HostPaintsBackgroundThenControlsClippedToThem) {
  THostSurface host;
  host.SetSize(40, 30);
  host.SetColor(clBtnFace);
  Probe a, b;
  a.SetBounds(0, 0, 20, 10);
  b.SetBounds(0, 0, 10, 10);
  b.Fill = clBlue;
  host.InsertControl(&a, 5, 5);
  host.InsertControl(&b, 20, 10);  // a spans x 5..24, y 5..14; b x 20..29, y 10..19
  host.Update();
  const TBitmap* pic = host.Bitmap();
  EXPECT_EQ(pic->Pixel(0, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(pic->Pixel(5, 5), clBlack);  // a's mark at its own (0, 0)
  EXPECT_EQ(pic->Pixel(6, 5), clRed);
  EXPECT_EQ(pic->Pixel(24, 12), clBlue);  // b is above a where they overlap
  EXPECT_EQ(pic->Pixel(25, 5), ColorToRGB(clBtnFace));
  EXPECT_EQ(pic->Pixel(29, 19), clBlue);
  EXPECT_EQ(pic->Pixel(30, 19), ColorToRGB(clBtnFace));  // the far rectangle stayed inside b
  EXPECT_EQ(pic->Pixel(20, 20), ColorToRGB(clBtnFace));
  EXPECT_EQ(a.Paints, 1);
  EXPECT_EQ(host.ControlAt(24, 12), &b);
  EXPECT_EQ(host.ControlAt(6, 6), &a);
  EXPECT_EQ(host.ControlAt(0, 0), nullptr);
  // Nothing pending: Update paints nothing.
  host.Update();
  EXPECT_EQ(a.Paints, 1);
  // A control taken off leaves background behind.
  host.RemoveControl(&b);
  host.Update();
  EXPECT_EQ(pic->Pixel(29, 19), ColorToRGB(clBtnFace));
  EXPECT_EQ(pic->Pixel(24, 12), clRed);
}

TEST(Controls, InvalidateRepaintsWhatLiesBehindFirst) {
  // A control that paints only a mark (no background of its own) relies on
  // the host to restore the area behind it before each Paint.
  THostSurface host;
  host.SetSize(20, 20);
  host.SetColor(clWhite);
  Probe under, over;
  under.SetBounds(0, 0, 20, 20);
  under.Fill = clLime;
  over.SetBounds(0, 0, 10, 10);
  over.Clear = true;
  host.InsertControl(&under, 0, 0);
  host.InsertControl(&over, 5, 5);
  host.Update();
  EXPECT_EQ(host.Bitmap()->Pixel(5, 5), clBlack);
  // Paint called directly draws over what is there ...
  over.Mark = clRed;
  over.Canvas()->SetPixels(1, 1, clRed);
  // ... while Invalidate repaints background and the control below first.
  over.Invalidate();
  EXPECT_EQ(over.Paints, 1);  // deferred
  host.Update();
  EXPECT_EQ(over.Paints, 2);
  EXPECT_EQ(host.Bitmap()->Pixel(5, 5), clRed);
  EXPECT_EQ(host.Bitmap()->Pixel(6, 6), clLime);
  EXPECT_EQ(under.Paints, 2);
}

TEST(Controls, SizeChangesInvalidateOnceAndNotFromPaint) {
  THostSurface host;
  host.SetSize(50, 50);
  Probe p;
  p.SetBounds(0, 0, 30, 30);
  host.InsertControl(&p, 0, 0);
  host.Update();
  ASSERT_EQ(p.Paints, 1);
  p.SetWidth(30);  // unchanged: nothing to do
  p.SetHeight(30);
  host.Update();
  EXPECT_EQ(p.Paints, 1);
  p.SetHeight(20);
  host.Update();
  EXPECT_EQ(p.Paints, 2);
  EXPECT_EQ(host.Bitmap()->Pixel(1, 25), ColorToRGB(clBtnFace));  // vacated area cleared

  // The control sets its own height in Paint: the new size applies to the
  // rest of that Paint, and no further Paint follows.
  p.HeightInPaint = 40;
  p.Invalidate();
  host.Update();
  EXPECT_EQ(p.Paints, 3);
  EXPECT_EQ(p.Height(), 40);
  EXPECT_EQ(host.Bitmap()->Pixel(1, 35), clRed);
  host.Update();
  EXPECT_EQ(p.Paints, 3);
}

TEST(Controls, ControlOffAnyHostPaintsIntoItsPicture) {
  Probe p;
  p.SetWidth(12);
  p.SetHeight(8);
  p.Fill = clAqua;
  EXPECT_EQ(p.Picture()->Width(), 12);
  EXPECT_EQ(p.Picture()->Pixel(3, 3), ColorToRGB(clBtnFace));
  p.Update();
  EXPECT_EQ(p.Paints, 1);
  EXPECT_EQ(p.Picture()->Pixel(3, 3), clAqua);
  EXPECT_EQ(p.Picture()->Pixel(0, 0), clBlack);
  p.Update();
  EXPECT_EQ(p.Paints, 1);
  // Invisible controls are not painted, except while designing.
  p.SetVisible(false);
  p.Update();
  EXPECT_EQ(p.Paints, 1);
  p.SetDesigning(true);
  p.Repaint();
  EXPECT_EQ(p.Paints, 2);
  // Growing keeps the picture and gives the new area the background.
  p.SetHeight(10);
  EXPECT_EQ(p.Picture()->Pixel(3, 3), clAqua);
  EXPECT_EQ(p.Picture()->Pixel(3, 9), ColorToRGB(clBtnFace));
  // A control leaves its host when destroyed, and the host forgets it.
  THostSurface host;
  host.SetSize(10, 10);
  {
    Probe q;
    q.SetBounds(0, 0, 5, 5);
    host.InsertControl(&q, 1, 1);
    EXPECT_EQ(host.ControlCount(), 1);
    EXPECT_EQ(q.Picture()->Width(), 0);
  }
  EXPECT_EQ(host.ControlCount(), 0);
  host.Update();
}

TEST(Controls, ParentFontFollowsTheHostUntilTheControlSetsItsOwn) {
  THostSurface host;
  Probe p;
  EXPECT_EQ(p.Font()->Name(), DefaultFontName);
  EXPECT_EQ(p.Font()->Size(), DefaultFontSize);
  EXPECT_TRUE(p.ParentFont());
  host.Font()->SetName("Courier New");
  host.InsertControl(&p, 0, 0);
  EXPECT_EQ(p.Font()->Name(), "Courier New");
  host.Font()->SetSize(14);
  EXPECT_EQ(p.Font()->Size(), 14);
  EXPECT_TRUE(p.ParentFont());
  p.Font()->SetSize(9);
  EXPECT_FALSE(p.ParentFont());
  host.Font()->SetSize(20);
  EXPECT_EQ(p.Font()->Size(), 9);
  p.SetParentFont(true);
  EXPECT_EQ(p.Font()->Size(), 20);
  // Paint sees the control's font on its canvas.
  p.SetBounds(0, 0, 5, 5);
  host.SetSize(5, 5);
  p.Canvas()->Font()->SetSize(33);
  host.Update();
  EXPECT_EQ(p.Canvas()->Font()->Size(), 20);
}

TEST(Controls, MouseGoesToTheControlUnderThePointerInItsCoordinates) {
  THostSurface host;
  host.SetSize(100, 100);
  Probe a, b;
  a.SetBounds(0, 0, 50, 50);
  b.SetBounds(0, 0, 20, 20);
  host.InsertControl(&a, 10, 10);
  host.InsertControl(&b, 40, 40);
  std::vector<std::string> events;
  a.SetOnMouseMove([&](TObject* s, TShiftState sh, int x, int y) {
    EXPECT_EQ(s, &a);
    events.push_back("move " + std::to_string(x) + "," + std::to_string(y) + " " +
                     std::to_string(sh));
  });
  a.SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  });
  a.SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  });
  a.SetOnClick([&](TObject*) { events.push_back("click"); });

  EXPECT_TRUE(host.MouseMove(MK_SHIFT, 15, 12));
  ASSERT_EQ(a.Moves.size(), 1u);
  EXPECT_EQ(a.Moves[0].Msg, WM_MOUSEMOVE);
  EXPECT_EQ(a.Moves[0].XPos, 5);
  EXPECT_EQ(a.Moves[0].YPos, 2);
  EXPECT_EQ(a.Moves[0].Keys, MK_SHIFT);
  EXPECT_TRUE(host.MouseMove(0, 45, 45));  // b lies above a there
  EXPECT_EQ(b.Moves.size(), 1u);
  EXPECT_EQ(a.Moves.size(), 1u);
  EXPECT_FALSE(host.MouseMove(0, 5, 5));

  // While a button is held the control that got it keeps the mouse.
  host.MouseDown(mbLeft, MK_LBUTTON, 20, 20);
  host.MouseMove(MK_LBUTTON, 90, 95);
  host.MouseUp(mbLeft, 0, 21, 20);
  host.MouseDown(mbLeft, MK_LBUTTON, 20, 20);
  host.MouseUp(mbLeft, 0, 95, 5);  // released elsewhere: no click
  const std::vector<std::string> want = {"move 5,2 " + std::to_string(ssShift),
                                         "down 10,10",
                                         "move 80,85 " + std::to_string(ssLeft),
                                         "up 11,10",
                                         "click",
                                         "down 10,10",
                                         "up 85,-5"};
  EXPECT_EQ(events, want);
  // The message carries 16-bit positions; far pointers are held to them.
  host.MouseDown(mbLeft, MK_LBUTTON, 20, 20);
  host.MouseMove(MK_LBUTTON, INT32_MAX, INT32_MIN);
  EXPECT_EQ(a.Moves.back().XPos, INT16_MAX);
  EXPECT_EQ(a.Moves.back().YPos, INT16_MIN);
  host.MouseUp(mbLeft, 0, 20, 20);
}

TEST(Controls, PublishedValuesAreStored) {
  Probe p;
  TComponent menu;
  p.SetAlign(alClient);
  p.SetShowHint(true);
  p.SetParentShowHint(false);
  p.SetPopupMenu(&menu);
  p.SetStyleElements(seFont);
  EXPECT_EQ(p.Align(), alClient);
  EXPECT_TRUE(p.ShowHint());
  EXPECT_FALSE(p.ParentShowHint());
  EXPECT_EQ(p.PopupMenu(), &menu);
  EXPECT_EQ(p.StyleElements(), seFont);
  EXPECT_EQ(static_cast<int>(taLeftJustify), 0);
  EXPECT_EQ(static_cast<int>(taRightJustify), 1);
  EXPECT_EQ(static_cast<int>(taCenter), 2);
}

TEST(Controls, HostSavesItsPictureAsPng) {
  THostSurface host;
  host.SetSize(30, 20);
  Probe p;
  p.SetBounds(0, 0, 10, 10);
  host.InsertControl(&p, 3, 4);
  const std::string path = std::string(::testing::TempDir()) + "ixochem_host.png";
  host.SaveToFile(path);  // brings the picture up to date first
  TBitmap back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.Width(), 30);
  EXPECT_EQ(back.Pixel(4, 5), clRed);
  EXPECT_EQ(back.Pixel(0, 0), ColorToRGB(clBtnFace));
  std::remove(path.c_str());
}
