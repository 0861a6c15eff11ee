// Window-less controls and the host surface they live on.
//
// TGraphicControl is the base of the library's visual controls: a size, a
// position on its host, visibility, a font, a canvas and the Paint hook.
// THostSurface stands in for a window: it owns a bitmap of its size, places
// controls on it, repaints what was invalidated (background first, then the
// controls in the order they were inserted), forwards the mouse and saves
// the picture as PNG.
//
// A control that is on no host paints into a private bitmap of its own size
// (Picture()), which starts out and is repainted on a button-face
// background.
//
// Paint runs:
// - when a host repaints an invalidated area (THostSurface::Update, which
//   also runs before SaveToFile), or when a control off any host is asked
//   to Update or Repaint;
// - whenever a control calls Paint itself.
// Invalidate never paints at once; it marks the control for the next Update.
// Before the host or Update calls Paint, the control's Font is assigned to
// its canvas. A size change made inside Paint takes effect on the canvas at
// once and does not invalidate anything, so it cannot start Paint again.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Ixo_classes.h"
#include "Ixo_graphics.h"

namespace ixo {

// The pressed mouse buttons and modifier keys, a set.
enum TShiftState : std::uint16_t {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
IXO_SET_OPERATORS(TShiftState, 0x7Fu)

// Key flags of a mouse message.
constexpr std::uint32_t MK_LBUTTON = 0x0001;
constexpr std::uint32_t MK_RBUTTON = 0x0002;
constexpr std::uint32_t MK_SHIFT = 0x0004;
constexpr std::uint32_t MK_CONTROL = 0x0008;
constexpr std::uint32_t MK_MBUTTON = 0x0010;
// Mouse messages carry no Alt flag of their own; a host that tracks the Alt
// key passes this bit with the others.
constexpr std::uint32_t MK_ALT = 0x1000;

// The shift state of a mouse message's key flags (buttons, Shift, Ctrl, Alt).
TShiftState KeysToShiftState(std::uint32_t Keys);

// Text alignment: 0 left, 1 right, 2 centre.
enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
// Where a control docks in its parent; stored, not acted on.
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
// Which parts a visual style may draw; a set, stored and not acted on.
enum TStyleElements : std::uint8_t { seFont = 1u << 0, seClient = 1u << 1, seBorder = 1u << 2 };
IXO_SET_OPERATORS(TStyleElements, 0x07u)

constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;

// The mouse-move message: key flags and the pointer position in pixels
// relative to the control's top-left corner.
struct TWMMouse {
  std::uint32_t Msg = WM_MOUSEMOVE;
  std::uint32_t Keys = 0;
  std::int16_t XPos = 0;
  std::int16_t YPos = 0;
  std::int32_t Result = 0;
};

using TMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, std::int32_t X, std::int32_t Y)>;
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                       std::int32_t X, std::int32_t Y)>;

class THostSurface;

class TGraphicControl : public TComponent {
 public:
  // A new control is 0 x 0 at (0, 0), visible, with ParentFont set and the
  // default font (DefaultFontName, DefaultFontSize).
  explicit TGraphicControl(TComponent* AOwner = nullptr);
  // Leaves its host, which repaints the area it covered.
  ~TGraphicControl() override;
  std::string ClassName() const override { return "TGraphicControl"; }

  std::int32_t Left() const { return FLeft; }
  std::int32_t Top() const { return FTop; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  void SetLeft(std::int32_t v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(std::int32_t v) { SetBounds(FLeft, v, FWidth, FHeight); }
  // Sizes are held to 0..MaxBitmapSize. Setting the current value does nothing.
  void SetWidth(std::int32_t v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(std::int32_t v) { SetBounds(FLeft, FTop, FWidth, v); }
  void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
  TRect BoundsRect() const;
  TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool v);

  // The control's font. Changing it clears ParentFont and invalidates.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* v) {
    if (v) FFont->Assign(v);
  }
  // While set, the font follows the host's font.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool v);

  // Draws into the host's bitmap, clipped to the control, or into the
  // private bitmap when the control is on no host.
  TCanvas* Canvas() const { return FCanvas.get(); }
  // The private bitmap (the picture of a control on no host).
  const TBitmap* Picture() const { return &FPicture; }
  THostSurface* Host() const { return FHost; }

  // Stored values that visual hosts persist; the control does not act on them.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign v) { FAlign = v; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v) { FShowHint = v; }
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool v) { FParentShowHint = v; }
  TComponent* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TComponent* v) { FPopupMenu = v; }
  TStyleElements StyleElements() const { return FStyleElements; }
  void SetStyleElements(TStyleElements v) { FStyleElements = v; }

  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent v) { FOnClick = std::move(v); }
  const TNotifyEvent& OnDblClick() const { return FOnDblClick; }
  void SetOnDblClick(TNotifyEvent v) { FOnDblClick = std::move(v); }
  const TMouseMoveEvent& OnMouseMove() const { return FOnMouseMove; }
  void SetOnMouseMove(TMouseMoveEvent v) { FOnMouseMove = std::move(v); }
  const TMouseEvent& OnMouseDown() const { return FOnMouseDown; }
  void SetOnMouseDown(TMouseEvent v) { FOnMouseDown = std::move(v); }
  const TMouseEvent& OnMouseUp() const { return FOnMouseUp; }
  void SetOnMouseUp(TMouseEvent v) { FOnMouseUp = std::move(v); }

  // The redraw hook; the base draws nothing.
  virtual void Paint() {}
  // Marks the control for repainting by the next Update (deferred).
  void Invalidate();
  // Performs a pending repaint now (through the host when there is one).
  void Update();
  // Invalidate and Update.
  void Repaint();
  // True while the host or Update runs this control's Paint.
  bool Painting() const { return FInPaint; }

  // The mouse-move message. The base fires OnMouseMove with the shift state
  // of the key flags and the position; a control that handles the message
  // itself calls the base first.
  virtual void WMMouseMove(TWMMouse& Message);
  // How the private bitmap saves as PNG (a control drawing antialiased
  // pictures asks for its real depth).
  void SetPicturePixelFormat(TPixelFormat v) { FPicture.SetPixelFormat(v); }
  // Button messages as a host delivers them, in control coordinates.
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void Click();
  void DblClick();

 private:
  friend class THostSurface;
  void PaintNow();
  void BindCanvas();
  void FontChanged();
  void InheritFont(const TFont* From);

  std::int32_t FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FParentFont = true;
  bool FInPaint = false;
  bool FInvalid = true;
  bool FSettingParentFont = false;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TCanvas> FCanvas;
  TBitmap FPicture;
  THostSurface* FHost = nullptr;
  TAlign FAlign = alNone;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TComponent* FPopupMenu = nullptr;
  TStyleElements FStyleElements = seFont | seClient | seBorder;
  TNotifyEvent FOnClick, FOnDblClick;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseDown, FOnMouseUp;
};

class THostSurface : public TComponent {
 public:
  // A new surface is 0 x 0 with a button-face background and the default font.
  explicit THostSurface(TComponent* AOwner = nullptr);
  // Takes its controls off (it does not free them; their owner does).
  ~THostSurface() override;
  std::string ClassName() const override { return "THostSurface"; }

  std::int32_t Width() const { return FBitmap.Width(); }
  std::int32_t Height() const { return FBitmap.Height(); }
  void SetSize(std::int32_t AWidth, std::int32_t AHeight);
  void SetWidth(std::int32_t v) { SetSize(v, Height()); }
  void SetHeight(std::int32_t v) { SetSize(Width(), v); }
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  // The font of controls whose ParentFont is set.
  TFont* Font() const { return FFont.get(); }

  // Puts Control on this surface at (ALeft, ATop), above the controls already
  // there, taking it off any other host.
  void InsertControl(TGraphicControl* Control, std::int32_t ALeft, std::int32_t ATop);
  void RemoveControl(TGraphicControl* Control);
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TGraphicControl* Controls(int Index) const;  // 0-based, bottom first
  // The topmost visible control containing (X, Y), or null.
  TGraphicControl* ControlAt(std::int32_t X, std::int32_t Y) const;

  void Invalidate();
  void InvalidateRect(const TRect& R);
  // Repaints the invalidated area: background, then every visible control
  // over it, each clipped to the area.
  void Update();
  void Repaint();

  // The mouse, X and Y in surface pixels. MouseMove sends the control under
  // the pointer (or the one holding the capture while a button is down) a
  // mouse-move message with Keys and the position relative to the control;
  // returns false when no control was there.
  bool MouseMove(std::uint32_t Keys, std::int32_t X, std::int32_t Y);
  bool MouseDown(TMouseButton Button, std::uint32_t Keys, std::int32_t X, std::int32_t Y);
  // Also clicks the control when the button went down on it.
  bool MouseUp(TMouseButton Button, std::uint32_t Keys, std::int32_t X, std::int32_t Y);
  bool DblClick(std::int32_t X, std::int32_t Y);

  // The picture; Update first to bring it up to date.
  const TBitmap* Bitmap() const { return &FBitmap; }
  // Updates, then saves the whole picture as PNG (EInOutError on failure).
  void SaveToFile(const std::string& FileName);

 private:
  friend class TGraphicControl;
  void FontChanged();

  TBitmap FBitmap;
  TColor FColor = clBtnFace;
  std::unique_ptr<TFont> FFont;
  std::vector<TGraphicControl*> FControls;
  TGraphicControl* FCapture = nullptr;
  TGraphicControl* FPressed = nullptr;
  bool FDirty = false;
  TRect FDirtyRect;
};

}  // namespace ixo
