// THostSurface: the window stand-in that controls are placed on.
#include <algorithm>

#include "Ixo_controls.h"

namespace ixo {

namespace {

// Clips one rectangle to another. A result with no area comes back as a default TRect, so callers
// test it with IsEmpty. For example, {0,0,10,10} and {5,5,20,20} give {5,5,10,10}, while {0,0,5,5}
// and {5,0,9,5} give an empty rectangle because Left equals Right.
TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return TRect{};
  return r;
}

bool IsEmpty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// Mouse message coordinates are 16-bit, so an offset outside -32768..32767 is pinned to the nearer
// end instead of wrapping: 40000 becomes 32767.
std::int16_t ToMessageCoord(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
}

// The subtraction is done in 64 bits so it cannot overflow; the difference is then clamped back
// into the 32-bit range.
std::int32_t Relative(std::int32_t v, std::int32_t origin) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{v} - origin, INT32_MIN, INT32_MAX));
}

}  // namespace

THostSurface::THostSurface(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()) {
  FFont->SetOnChange([this](TObject*) { FontChanged(); });
}

// Controls outlive the host, so each one is detached, marked invalid and has its canvas rebound
// now that FHost is null.
THostSurface::~THostSurface() {
  for (TGraphicControl* c : FControls) {
    c->FHost = nullptr;
    c->FInvalid = true;
    c->BindCanvas();
  }
}

// Each size is clamped to 0..MaxBitmapSize. An unchanged size does nothing; otherwise the bitmap
// is resized and the whole surface is marked dirty.
void THostSurface::SetSize(std::int32_t AWidth, std::int32_t AHeight) {
  AWidth = std::clamp<std::int32_t>(AWidth, 0, MaxBitmapSize);
  AHeight = std::clamp<std::int32_t>(AHeight, 0, MaxBitmapSize);
  if (AWidth == Width() && AHeight == Height()) return;
  FBitmap.SetSize(AWidth, AHeight);
  Invalidate();
}

void THostSurface::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  Invalidate();
}

void THostSurface::FontChanged() {
  for (TGraphicControl* c : FControls)
    if (c->ParentFont()) c->InheritFont(FFont.get());
}

void THostSurface::InsertControl(TGraphicControl* Control, std::int32_t ALeft, std::int32_t ATop) {
  if (!Control) return;
  // A control sits on at most one surface. Moving it here first takes it off its old host, which
  // also clears that host's capture and pressed pointers.
  if (Control->FHost) Control->FHost->RemoveControl(Control);
  FControls.push_back(Control);
  Control->FHost = this;
  Control->FLeft = ALeft;
  Control->FTop = ATop;
  Control->BindCanvas();
  if (Control->ParentFont()) Control->InheritFont(FFont.get());
  InvalidateRect(Control->BoundsRect());
}

void THostSurface::RemoveControl(TGraphicControl* Control) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  if (FCapture == Control) FCapture = nullptr;
  if (FPressed == Control) FPressed = nullptr;
  // The area the control covered is marked dirty, so the next Update fills it with the background
  // colour.
  InvalidateRect(Control->BoundsRect());
  Control->FHost = nullptr;
  Control->FInvalid = true;
  Control->BindCanvas();
}

TGraphicControl* THostSurface::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount()) return nullptr;
  return FControls[static_cast<std::size_t>(Index)];
}

TGraphicControl* THostSurface::ControlAt(std::int32_t X, std::int32_t Y) const {
  // The search walks from the back because later controls are painted over earlier ones, so the
  // topmost visible control under the point wins. The right and bottom edges count as outside.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    const TRect r = (*it)->BoundsRect();
    if ((*it)->Visible() && X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return *it;
  }
  return nullptr;
}

void THostSurface::Invalidate() { InvalidateRect(TRect{0, 0, Width(), Height()}); }

// Dirty areas are cut to the surface and then merged into one bounding rectangle: {0,0,10,10}
// followed by {20,20,30,30} leaves {0,0,30,30}.
void THostSurface::InvalidateRect(const TRect& R) {
  const TRect r = Intersect(R, TRect{0, 0, Width(), Height()});
  if (IsEmpty(r)) return;
  if (!FDirty) {
    FDirtyRect = r;
    FDirty = true;
    return;
  }
  FDirtyRect = TRect{std::min(FDirtyRect.Left, r.Left), std::min(FDirtyRect.Top, r.Top),
                     std::max(FDirtyRect.Right, r.Right), std::max(FDirtyRect.Bottom, r.Bottom)};
}

void THostSurface::Update() {
  if (!FDirty) return;
  // One pass over what is dirty now; anything a Paint invalidates waits for
  // the next Update, so a control cannot keep the host painting forever.
  const TRect area = FDirtyRect;
  FDirty = false;
  TCanvas* cv = FBitmap.Canvas();
  cv->Brush()->SetStyle(bsSolid);
  cv->Brush()->SetColor(FColor);
  cv->FillRect(area);
  const std::vector<TGraphicControl*> controls = FControls;  // Paint may move controls
  for (TGraphicControl* c : controls) {
    // Controls that an earlier Paint in this pass took off the surface are skipped. Hidden
    // controls are painted only while designing.
    if (c->FHost != this || !(c->Visible() || c->IsDesigning())) continue;
    const TRect clip = Intersect(c->BoundsRect(), area);
    if (IsEmpty(clip)) continue;
    // The canvas is bound to the bitmap at the control's origin and clipped to the dirty part of
    // its bounds. Afterwards it is rebound through BindCanvas unless painting took the control off
    // this host.
    c->FCanvas->Bind(&FBitmap, c->FLeft, c->FTop, clip);
    c->PaintNow();
    if (c->FHost == this) c->BindCanvas();
  }
}

void THostSurface::Repaint() {
  Invalidate();
  Update();
}

bool THostSurface::MouseMove(std::uint32_t Keys, std::int32_t X, std::int32_t Y) {
  // While a button is held, moves go to the control that got the press, even after the pointer has
  // left it.
  TGraphicControl* c = FCapture ? FCapture : ControlAt(X, Y);
  if (!c) return false;
  TWMMouse m;
  m.Msg = WM_MOUSEMOVE;
  m.Keys = Keys;
  m.XPos = ToMessageCoord(std::int64_t{X} - c->Left());
  m.YPos = ToMessageCoord(std::int64_t{Y} - c->Top());
  c->WMMouseMove(m);
  return true;
}

bool THostSurface::MouseDown(TMouseButton Button, std::uint32_t Keys, std::int32_t X,
                             std::int32_t Y) {
  TGraphicControl* c = ControlAt(X, Y);
  if (!c) return false;
  FCapture = c;
  FPressed = c;
  // Capture and pressed both point at the control so that MouseUp can tell a click from a drag
  // that ends elsewhere.
  c->MouseDown(Button, KeysToShiftState(Keys), Relative(X, c->Left()), Relative(Y, c->Top()));
  return true;
}

bool THostSurface::MouseUp(TMouseButton Button, std::uint32_t Keys, std::int32_t X,
                           std::int32_t Y) {
  TGraphicControl* c = FCapture ? FCapture : ControlAt(X, Y);
  // Capture ends on every button-up, including when no control takes the event.
  FCapture = nullptr;
  if (!c) return false;
  c->MouseUp(Button, KeysToShiftState(Keys), Relative(X, c->Left()), Relative(Y, c->Top()));
  // The handler may have taken the control off this surface.
  if (c->FHost == this && FPressed == c && ControlAt(X, Y) == c) c->Click();
  FPressed = nullptr;
  return true;
}

bool THostSurface::DblClick(std::int32_t X, std::int32_t Y) {
  TGraphicControl* c = ControlAt(X, Y);
  if (!c) return false;
  c->DblClick();
  return true;
}

// Pending dirty areas are painted first so the file shows the surface as it currently stands.
void THostSurface::SaveToFile(const std::string& FileName) {
  Update();
  FBitmap.SaveToFile(FileName);
}

}  // namespace ixo
