// TGraphicControl: size, visibility, font, canvas binding, the paint and
// mouse plumbing shared by the library's visual controls.
#include <algorithm>

#include "Ixo_controls.h"

namespace ixo {

// Maps each key flag to its shift-state bit: Keys 0x0005 (MK_SHIFT | MK_LBUTTON) gives ssShift |
// ssLeft, 0x09. ssDouble is never set here.
TShiftState KeysToShiftState(std::uint32_t Keys) {
  unsigned s = 0;
  if (Keys & MK_SHIFT) s |= ssShift;
  if (Keys & MK_CONTROL) s |= ssCtrl;
  if (Keys & MK_ALT) s |= ssAlt;
  if (Keys & MK_LBUTTON) s |= ssLeft;
  if (Keys & MK_RBUTTON) s |= ssRight;
  if (Keys & MK_MBUTTON) s |= ssMiddle;
  return static_cast<TShiftState>(s);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FCanvas(std::make_unique<TCanvas>()) {
  // Any change to FFont runs FontChanged, which clears ParentFont unless InheritFont made the
  // change.
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
  // There is no host yet and the size is 0 x 0, so this binds to the empty private bitmap with an
  // empty clip.
  BindCanvas();
}

TGraphicControl::~TGraphicControl() {
  // Taking itself off the host's list keeps the host from reaching a destroyed control.
  if (FHost) FHost->RemoveControl(this);
}

TRect TGraphicControl::BoundsRect() const {
  // The sum is formed in double so that Left + Width cannot overflow int32 before SatTrunc32 turns
  // it back.
  return TRect{FLeft, FTop, SatTrunc32(static_cast<double>(FLeft) + FWidth),
               SatTrunc32(static_cast<double>(FTop) + FHeight)};
}

// The canvas draws on the host's bitmap at the control's place, clipped to
// the control, or on the private bitmap.
void TGraphicControl::BindCanvas() {
  if (FHost) {
    // On a host the private bitmap is emptied. Canvas (0, 0) lands on the host bitmap at (FLeft,
    // FTop), clipped to the control's bounds.
    FPicture.SetSize(0, 0);
    FCanvas->Bind(&FHost->FBitmap, FLeft, FTop, BoundsRect());
  } else {
    const std::int32_t ow = FPicture.Width(), oh = FPicture.Height();
    if (ow != FWidth || oh != FHeight) {
      // Keep what is drawn (a Paint may be resizing its own control) and
      // give the new area the background.
      FPicture.SetSize(FWidth, FHeight);
      TCanvas* c = FPicture.Canvas();
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clBtnFace);
      // The two fills cover the new right strip and the new bottom strip: growing 10 x 10 to 20 x
      // 15 fills {10,0,20,15} and {0,10,20,15}.
      c->FillRect(TRect{ow, 0, FWidth, FHeight});
      c->FillRect(TRect{0, oh, FWidth, FHeight});
    }
    FCanvas->Bind(&FPicture, 0, 0, ClientRect());
  }
}

void TGraphicControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth,
                                std::int32_t AHeight) {
  // Clamping comes before the comparison, so SetWidth(-5) on a width of 0 becomes 0 and returns
  // early.
  AWidth = std::clamp<std::int32_t>(AWidth, 0, MaxBitmapSize);
  AHeight = std::clamp<std::int32_t>(AHeight, 0, MaxBitmapSize);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Taken before the fields change, so the host also repaints the area the control leaves.
  const TRect old = BoundsRect();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // Rebinding happens even inside Paint, so a size change made there reaches the canvas at once.
  BindCanvas();
  // No invalidation while painting, so a Paint that resizes its control cannot start Paint again.
  if (FInPaint) return;
  if (FHost) {
    FHost->InvalidateRect(old);
    FHost->InvalidateRect(BoundsRect());
  } else {
    FInvalid = true;
  }
}

void TGraphicControl::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  // Hiding also invalidates, so the host repaints the area without the control. Off a host, Update
  // then leaves only the background.
  Invalidate();
}

void TGraphicControl::FontChanged() {
  // Only a font change that does not come from InheritFont clears ParentFont.
  if (FSettingParentFont) return;
  FParentFont = false;
  Invalidate();
}

void TGraphicControl::InheritFont(const TFont* From) {
  FSettingParentFont = true;
  // Assign takes a non-const TPersistent*, hence the cast; the source is only read.
  FFont->Assign(const_cast<TFont*>(From));
  FSettingParentFont = false;
  Invalidate();
}

void TGraphicControl::SetParentFont(bool v) {
  if (v == FParentFont) return;
  FParentFont = v;
  // Turning ParentFont on copies the host's font at once. Turning it off keeps the current font.
  if (v && FHost) InheritFont(FHost->Font());
}

void TGraphicControl::Invalidate() {
  if (FInPaint) return;
  if (FHost)
    FHost->InvalidateRect(BoundsRect());
  else
    FInvalid = true;
}

void TGraphicControl::Update() {
  if (FHost) {
    // The host's Update repaints every invalidated area, not only this control's.
    FHost->Update();
    return;
  }
  if (!FInvalid) return;
  // The flag is cleared before painting; an Invalidate made inside Paint is ignored anyway.
  FInvalid = false;
  FPicture.Fill(clBtnFace);
  if (FVisible || IsDesigning()) PaintNow();
}

void TGraphicControl::Repaint() {
  Invalidate();
  Update();
}

void TGraphicControl::PaintNow() {
  if (FInPaint) return;
  FInPaint = true;
  // The canvas font is reset from the control's font before each Paint, so font changes Paint made
  // on the canvas do not carry over.
  FCanvas->Font()->Assign(FFont.get());
  Paint();
  FInPaint = false;
}

void TGraphicControl::WMMouseMove(TWMMouse& Message) {
  // The 16-bit message coordinates widen to int32 for the handler.
  if (FOnMouseMove) FOnMouseMove(this, KeysToShiftState(Message.Keys), Message.XPos, Message.YPos);
}

void TGraphicControl::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X,
                                std::int32_t Y) {
  if (FOnMouseDown) FOnMouseDown(this, Button, Shift, X, Y);
}

void TGraphicControl::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X,
                              std::int32_t Y) {
  if (FOnMouseUp) FOnMouseUp(this, Button, Shift, X, Y);
}

void TGraphicControl::Click() {
  if (FOnClick) FOnClick(this);
}

void TGraphicControl::DblClick() {
  if (FOnDblClick) FOnDblClick(this);
}

}  // namespace ixo
