// ChemGraphWidget and MolFormWidget: the controls' pictures on Qt widgets.
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Ixo_qtwidgets.h"

namespace ixo::qt {

// Resolves Color through ColorToRGB, then unpacks red from the low byte, green from the next and
// blue from the third. For example, 0x00FF8000 gives QColor(0, 128, 255).
QColor ToQColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// This is the inverse packing of ToQColor. toRgb first turns any colour spec, such as HSV, into
// RGB. Alpha is dropped. For example, QColor(255, 128, 0) packs to 0x000080FF.
TColor FromQColor(const QColor& Color) {
  const QColor c = Color.toRgb();
  return TColor(c.red()) | (TColor(c.green()) << 8) | (TColor(c.blue()) << 16);
}

// The picture stores pixels in TColor order, with red in the low byte, while Format_RGB32 wants
// blue there. Each pixel has bytes 0 and 2 swapped and alpha forced to 0xFF. For example,
// 0x00112233 becomes 0xFF332211. The image is reallocated only when its size or format differs, so
// repeated renders reuse its buffer. Picture rows are read as w packed 32-bit words each.
void PictureToImage(const TBitmap& Picture, QImage& Image) {
  const int w = Picture.Width(), h = Picture.Height();
  if (Image.width() != w || Image.height() != h || Image.format() != QImage::Format_RGB32)
    Image = QImage(w, h, QImage::Format_RGB32);
  // An empty picture still leaves Image at that empty size, and Bits is never read.
  if (w == 0 || h == 0) return;
  const std::uint32_t* src = Picture.Bits();
  for (int y = 0; y < h; ++y) {
    // Destination rows go through scanLine because QImage addresses its lines per row, independent
    // of the source stride.
    auto* dst = reinterpret_cast<std::uint32_t*>(Image.scanLine(y));
    const std::uint32_t* row = src + std::size_t(y) * std::size_t(w);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = row[x];
      dst[x] = 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
  }
}

namespace {

// The key flags of a mouse message for Qt's buttons and modifiers.
std::uint32_t KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  std::uint32_t k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (mods & Qt::ControlModifier) k |= MK_CONTROL;
  if (mods & Qt::AltModifier) k |= MK_ALT;
  return k;
}

// Rounds to the nearest integer, with halves going away from zero, then clamps into the 16-bit
// range so far-off positions saturate instead of wrapping. For example, 40000.4 gives 32767 and
// -1.5 gives -2.
std::int16_t ToPixel16(double v) {
  return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

// For example, 301 logical pixels at a ratio of 1.25 is 376.25, which rounds to 376 device pixels.
std::int32_t DevicePixels(int logical, qreal dpr) {
  return static_cast<std::int32_t>(std::lround(logical * dpr));
}

// Every button other than right and middle, including NoButton and extra buttons, maps to mbLeft.
TMouseButton ButtonOf(Qt::MouseButton b) {
  if (b == Qt::RightButton) return mbRight;
  if (b == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

// The widget's font on the control: the control's own default family and
// size unless the widget's font was set; the size in device pixels' points.
void SyncFont(const QWidget& w, TFont* f) {
  const qreal dpr = w.devicePixelRatioF();
  if (w.testAttribute(Qt::WA_SetFont)) {
    const QFont q = w.font();
    f->SetName(q.family().toStdString());
    // A pixel-sized font reports no point size, so its pixels are turned into points at 72/96. For
    // example, 16 px becomes 12 points.
    const double points = q.pointSizeF() > 0 ? q.pointSizeF() : q.pixelSize() * 72.0 / 96.0;
    // The size is scaled to device pixels and kept at least 1. For example, 9 points at a ratio of
    // 2.0 becomes 18.
    f->SetSize(std::max<std::int32_t>(1, std::int32_t(std::lround(points * dpr))));
    TFontStyles s = fsNoStyle;
    if (q.bold()) s = s | fsBold;
    if (q.italic()) s = s | fsItalic;
    if (q.underline()) s = s | fsUnderline;
    if (q.strikeOut()) s = s | fsStrikeOut;
    f->SetStyle(s);
  } else {
    f->SetName(DefaultFontName);
    f->SetSize(std::max<std::int32_t>(1, std::int32_t(std::lround(DefaultFontSize * dpr))));
    f->SetStyle(fsNoStyle);
  }
}

}  // namespace

// ===================================================================== ChemGraphWidget

// The control as the widget runs it: a paint request schedules the widget's
// update, and only the widget's render draws.
class ChemGraphWidget::Control : public TChemGraph {
 public:
  // The change handler replaces Structure's own, so it has to pass on to StructureHasChanged after
  // dropping the highlight.
  explicit Control(ChemGraphWidget* w) : W(w) {
    // Highlights name atoms of the table they were picked in.
    Structure->SetOnChange([this](TObject* Sender) {
      W->m_highlight.clear();
      StructureHasChanged(Sender);
    });
  }
  // Outside render, a repaint request from the control only marks the widget dirty and queues
  // update. Drawing then happens once per Qt paint cycle, at the size render has just set.
  void Paint() override {
    if (Drawing)
      TChemGraph::Paint();
    else
      W->scheduleRender();
  }
  // The control's own handling; its OnMoveOverStruct handler stays the
  // host's, and the widget hears the same call.
  void WMMouseMove(TWMMouse& Message) override {
    // The host's handler is lifted out and wrapped for the duration of the base call only. The
    // wrapper captures host by reference, which holds because it can run only inside
    // TChemGraph::WMMouseMove below.
    TMoveOverStructEvent host = OnMoveOverStruct();
    SetOnMoveOverStruct([this, &host](TObject* Sender, std::int32_t Atom, double Dist,
                                      TShiftState Shift, double x, double y) {
      if (host) host(Sender, Atom, Dist, Shift, x, y);
      W->emitMove(Atom, Dist, x, y, W->m_lastPos);
    });
    TChemGraph::WMMouseMove(Message);
    // Putting the host's handler back means OnMoveOverStruct reads as the host set it outside this
    // call.
    SetOnMoveOverStruct(std::move(host));
  }
  // These three entries map molecule coordinates to device pixels as coord * Scale + Off, as
  // atomPosition and toMolecule use them.
  double Scale() const { return FTransForm[1]; }
  double OffX() const { return FTransForm[2]; }
  double OffY() const { return FTransForm[3]; }

  ChemGraphWidget* W;
  // Drawing is set only while render calls Paint, so Paint knows to really draw.
  bool Drawing = false;
};

// Mouse tracking lets moves without a pressed button reach mouseMoveEvent and so moveOverStruct.
// The opaque-paint attribute holds because the drawn image is sized to the whole widget.
ChemGraphWidget::ChemGraphWidget(QWidget* parent)
    : QWidget(parent), m_control(std::make_unique<Control>(this)) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(300, 200);
}

ChemGraphWidget::~ChemGraphWidget() = default;

TChemGraph* ChemGraphWidget::control() const { return m_control.get(); }
TCTab* ChemGraphWidget::structure() const { return m_control->Structure.get(); }

// This does no drawing itself. The next paintEvent, or any method that calls render, redraws once.
void ChemGraphWidget::scheduleRender() {
  m_dirty = true;
  update();
}

void ChemGraphWidget::syncFont() { SyncFont(*this, m_control->Font()); }

// The control is sized in device pixels, and any size change forces a redraw. Otherwise a clean
// widget returns at once, which keeps the frequent render calls in the mapping methods cheap. The
// font is synced before each draw because the pixel ratio may have changed. m_renders counts
// actual draws.
void ChemGraphWidget::render() {
  const qreal dpr = devicePixelRatioF();
  const std::int32_t w = DevicePixels(width(), dpr), h = DevicePixels(height(), dpr);
  if (m_control->Width() != w || m_control->Height() != h) {
    m_control->SetBounds(0, 0, w, h);
    m_dirty = true;
  }
  if (!m_dirty) return;
  m_dirty = false;
  syncFont();
  m_control->Drawing = true;
  m_control->Paint();
  m_control->Drawing = false;
  ++m_renders;
  PictureToImage(*m_control->Picture(), m_image);
  // Setting the ratio makes drawImage at (0,0) cover exactly the logical widget area.
  m_image.setDevicePixelRatio(dpr);
}

void ChemGraphWidget::paintEvent(QPaintEvent*) {
  render();
  QPainter p(this);
  p.drawImage(QPointF(0, 0), m_image);
  if (m_highlight.isEmpty()) return;
  const TCTab& t = *structure();
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // For example, if atoms 3 and 5 are both highlighted and bonded, their bond is added when a is 3
  // (5 > 3) and skipped when a is 5.
  const double bond = 10.0;  // logical pixels
  // Bonds between highlighted atoms, each once, then a disc on every atom.
  for (int a : m_highlight) {
    for (int s = 1; s <= MaxConnPerAtom; ++s) {
      const int b = t.GetConnTo(a, s);
      if (b > a && m_highlight.contains(b)) {
        path.moveTo(atomPosition(a));
        path.lineTo(atomPosition(b));
      }
    }
  }
  QPainterPathStroker stroker;
  stroker.setWidth(bond);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  // The stroker turns the bond lines into an area 10 logical pixels wide, and each atom adds a
  // disc of radius 9. simplified merges the overlapping pieces into one outline, so a single fill
  // leaves no gaps where they overlap.
  QPainterPath shape = stroker.createStroke(path);
  for (int a : m_highlight) shape.addEllipse(atomPosition(a), bond * 0.9, bond * 0.9);
  p.fillPath(shape.simplified(), m_highlightColor);
}

// render runs first so the transform matches the current size. An atom number out of range gives
// (0,0). For example, x = 2 with scale 40, OffX 30 and a ratio of 2 gives (80 + 30) / 2 = 55
// logical pixels.
QPointF ChemGraphWidget::atomPosition(int atom) {
  render();
  const TCTab& t = *structure();
  if (atom < 1 || atom > t.NAtoms()) return {};
  const qreal dpr = devicePixelRatioF();
  const double s = m_control->Scale();
  return QPointF((t.GetCoords(atom, 1) * s + m_control->OffX()) / dpr,
                 (t.GetCoords(atom, 2) * s + m_control->OffY()) / dpr);
}

// This is the inverse of atomPosition. The position is rounded to 16-bit device pixels as mouse
// messages are, so it matches what the control receives. A zero scale returns the origin rather
// than dividing by zero. For example, 55 at a ratio of 2 is 110, and (110 - 30) / 40 = 2.
QPointF ChemGraphWidget::toMolecule(const QPointF& widgetPos) {
  render();
  const qreal dpr = devicePixelRatioF();
  const double s = m_control->Scale();
  if (s == 0) return {};
  return QPointF((ToPixel16(widgetPos.x() * dpr) - m_control->OffX()) / s,
                 (ToPixel16(widgetPos.y() * dpr) - m_control->OffY()) / s);
}

// Logical pixels per molecule unit. For example, a scale of 40 at a ratio of 2 gives 20.
double ChemGraphWidget::unitsToPixels() {
  render();
  return m_control->Scale() / devicePixelRatioF();
}

// Out-of-range numbers and repeats are dropped, keeping the order of first appearance. For
// example, {3, 0, 3, 7} with 5 atoms keeps {3}. The comparison is ordered, so the same atoms in a
// new order still repaint.
void ChemGraphWidget::setHighlightedAtoms(const QVector<int>& atoms) {
  QVector<int> kept;
  for (int a : atoms)
    if (a >= 1 && a <= structure()->NAtoms() && !kept.contains(a)) kept.push_back(a);
  if (kept == m_highlight) return;
  m_highlight = kept;
  update();
}

void ChemGraphWidget::setHighlightColor(const QColor& c) {
  m_highlightColor = c;
  update();
}

QVector<int> ChemGraphWidget::ringAt(const QPointF& widgetPos) {
  const QPointF m = toMolecule(widgetPos);
  RingType ring;
  m_control->FindRingNextToCursor(float(m.x()), float(m.y()), ring);
  QVector<int> atoms;
  // AtList is read from index 1 through RingSize.
  for (int i = 1; i <= ring.RingSize; ++i) atoms.push_back(ring.AtList[i]);
  return atoms;
}

QVector<int> ChemGraphWidget::chainAt(const QPointF& widgetPos) {
  const QPointF m = toMolecule(widgetPos);
  AtListType chain;
  const int n = m_control->FindChainNexttoCursor(float(m.x()), float(m.y()), chain);
  QVector<int> atoms;
  // Entries of 0 in the first n are skipped.
  for (int i = 1; i <= n; ++i)
    if (chain.AtList[i] != 0) atoms.push_back(chain.AtList[i]);
  return atoms;
}

void ChemGraphWidget::emitMove(std::int32_t atom, double dist, double x, double y,
                               const QPointF& widgetPos) {
  emit moveOverStruct(atom, dist, QPointF(x, y), widgetPos);
}

void ChemGraphWidget::mouseMoveEvent(QMouseEvent* event) {
  render();  // the mapping of what is on the screen
  const qreal dpr = devicePixelRatioF();
  // The position is stored before the control runs, so the wrapper in Control::WMMouseMove reports
  // this event's widget position.
  m_lastPos = event->position();
  TWMMouse m;
  m.Keys = KeysOf(event->buttons(), event->modifiers());
  m.XPos = ToPixel16(m_lastPos.x() * dpr);
  m.YPos = ToPixel16(m_lastPos.y() * dpr);
  m_control->WMMouseMove(m);
}

void ChemGraphWidget::mousePressEvent(QMouseEvent* event) {
  const qreal dpr = devicePixelRatioF();
  const QPointF p = event->position();
  // The control sees the press first, in device pixels, whether or not picking follows.
  m_control->MouseDown(ButtonOf(event->button()),
                       KeysToShiftState(KeysOf(event->buttons(), event->modifiers())),
                       ToPixel16(p.x() * dpr), ToPixel16(p.y() * dpr));
  // Only a left click with picking on and a non-empty structure picks. A ring near the cursor wins
  // over a chain. The highlight is set before the signal, so slots already see it. A miss leaves
  // the highlight as it was.
  if (event->button() != Qt::LeftButton || !m_pickOnClick || structure()->NAtoms() == 0) return;
  const QVector<int> ring = ringAt(p);
  if (!ring.isEmpty()) {
    setHighlightedAtoms(ring);
    emit ringPicked(ring);
    return;
  }
  const QVector<int> chain = chainAt(p);
  if (chain.isEmpty()) return;
  setHighlightedAtoms(chain);
  emit chainPicked(chain);
}

void ChemGraphWidget::mouseReleaseEvent(QMouseEvent* event) {
  const qreal dpr = devicePixelRatioF();
  const QPointF p = event->position();
  m_control->MouseUp(ButtonOf(event->button()),
                     KeysToShiftState(KeysOf(event->buttons(), event->modifiers())),
                     ToPixel16(p.x() * dpr), ToPixel16(p.y() * dpr));
  // Click fires only when the button is released inside the widget, so a press dragged out and
  // released elsewhere is no click.
  if (rect().contains(p.toPoint())) m_control->Click();
}

void ChemGraphWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QWidget::mouseDoubleClickEvent(event);
  m_control->DblClick();
}

void ChemGraphWidget::changeEvent(QEvent* event) {
  // SyncFont reads the widget's font only inside render, so a font change has to mark the picture
  // dirty.
  if (event->type() == QEvent::FontChange) scheduleRender();
  QWidget::changeEvent(event);
}

QColor ChemGraphWidget::colorBkg() const { return ToQColor(m_control->ColorBkg()); }
void ChemGraphWidget::setColorBkg(const QColor& c) { m_control->SetColorBakG(FromQColor(c)); }
void ChemGraphWidget::resetColorBkg() { m_control->SetColorBakG(clBtnFace); }
// The enums here and in the setters pass through their integer values, so each Qt-side enum must
// list its values in the same order as the control's.
ChemGraphWidget::ColorScheme ChemGraphWidget::colorScheme() const {
  return ColorScheme(m_control->ColorScheme());
}
void ChemGraphWidget::setColorScheme(ColorScheme v) {
  m_control->SetColorScheme(TColorScheme(static_cast<int>(v)));
}
void ChemGraphWidget::resetColorScheme() { m_control->SetColorScheme(csFixedColors); }
QColor ChemGraphWidget::colorStructure() const { return ToQColor(m_control->ColorStructure()); }
void ChemGraphWidget::setColorStructure(const QColor& c) { m_control->SetMolColor(FromQColor(c)); }
void ChemGraphWidget::resetColorStructure() { m_control->SetMolColor(clMaroon); }
ChemGraphWidget::DisplayMode ChemGraphWidget::displayMode() const {
  return DisplayMode(m_control->DisplayMode());
}
void ChemGraphWidget::setDisplayMode(DisplayMode v) {
  m_control->SetDispMode(TCGDispMode(static_cast<int>(v)));
}
void ChemGraphWidget::resetDisplayMode() { m_control->SetDispMode(dmSkeleton); }
ChemGraphWidget::FrameStyle ChemGraphWidget::frameStyle() const {
  return FrameStyle(m_control->FrameStyle());
}
void ChemGraphWidget::setFrameStyle(FrameStyle v) {
  m_control->SetFrameStyle(TFrameStyle(static_cast<int>(v)));
}
void ChemGraphWidget::resetFrameStyle() { m_control->SetFrameStyle(fsRaised); }
int ChemGraphWidget::maxBondLeng() const { return m_control->MaxBondLeng(); }
void ChemGraphWidget::setMaxBondLeng(int v) { m_control->SetMaxbondleng(v); }
void ChemGraphWidget::resetMaxBondLeng() { m_control->SetMaxbondleng(30); }

// ===================================================================== MolFormWidget

class MolFormWidget::Control : public TMolForm {
 public:
  explicit Control(MolFormWidget* w) : W(w) {}
  // Same routing as ChemGraphWidget::Control::Paint: outside render, a request only marks the
  // widget dirty.
  void Paint() override {
    if (Drawing)
      TMolForm::Paint();
    else
      W->scheduleRender();
  }
  MolFormWidget* W;
  bool Drawing = false;
};

MolFormWidget::MolFormWidget(QWidget* parent)
    : QWidget(parent), m_control(std::make_unique<Control>(this)) {
  resize(120, 28);
}

MolFormWidget::~MolFormWidget() = default;

TMolForm* MolFormWidget::control() const { return m_control.get(); }

void MolFormWidget::scheduleRender() {
  m_dirty = true;
  update();
}

void MolFormWidget::refresh() { scheduleRender(); }

// The width stays at 120. The height is the control's own height from the last render, in logical
// pixels.
QSize MolFormWidget::sizeHint() const { return QSize(120, m_heightHint); }

void MolFormWidget::syncFont() { SyncFont(*this, m_control->Font()); }

// One drawing on a background of the given colour. The control sets its own
// height while it draws; should that change the height, the area it gained
// has not had the background, so it draws once more.
void MolFormWidget::renderPass(TColor background) {
  TCanvas* c = m_control->Canvas();
  // At most two passes are made. For example, if the control grows from 28 to 34 device pixels
  // during the first pass, the second fills all 34 rows and draws again. A further change in the
  // second pass is kept as it is.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::int32_t h = m_control->Height();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(background);
    c->FillRect(m_control->ClientRect());
    m_control->Drawing = true;
    m_control->Paint();
    m_control->Drawing = false;
    if (m_control->Height() == h) break;
  }
}

// Only the width follows the widget. The height is the control's own and is reported back through
// m_heightHint.
void MolFormWidget::render() {
  const qreal dpr = devicePixelRatioF();
  const std::int32_t w = DevicePixels(width(), dpr);
  if (m_control->Width() != w) {
    m_control->SetWidth(w);
    m_dirty = true;
  }
  if (!m_dirty) return;
  m_dirty = false;
  syncFont();
  if (!m_control->Transparent()) {
    renderPass(m_control->ColorBkg());
    PictureToImage(*m_control->Picture(), m_image);
  } else {
    // Composed over black and over white: a pixel that comes out the same on
    // both is the formula's, one that differs is the background showing
    // through, which the parent widget's own drawing fills on the screen.
    renderPass(clBlack);
    PictureToImage(*m_control->Picture(), m_image);
    renderPass(clWhite);
    PictureToImage(*m_control->Picture(), m_second);
    // Both images come from PictureToImage with alpha 0xFF, so opaque pixels keep their values
    // after conversion and can be compared word for word with m_second. A differing pixel becomes
    // 0, fully transparent in premultiplied form, including edge pixels that blend formula and
    // background.
    m_image = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < m_image.height(); ++y) {
      auto* a = reinterpret_cast<std::uint32_t*>(m_image.scanLine(y));
      const auto* b = reinterpret_cast<const std::uint32_t*>(m_second.constScanLine(y));
      for (int x = 0; x < m_image.width(); ++x)
        if (a[x] != b[x]) a[x] = 0;
    }
  }
  ++m_renders;
  m_image.setDevicePixelRatio(dpr);
  // For example, 57 device pixels at a ratio of 2 is 28.5, which rounds up to 29. updateGeometry
  // runs only on a change, so layouts query sizeHint again only then.
  const int hint = int(std::ceil(m_control->Height() / dpr));
  if (hint != m_heightHint) {
    m_heightHint = hint;
    updateGeometry();
  }
}

void MolFormWidget::paintEvent(QPaintEvent*) {
  render();
  QPainter p(this);
  p.drawImage(QPointF(0, 0), m_image);
}

void MolFormWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) scheduleRender();
  QWidget::changeEvent(event);
}

QColor MolFormWidget::colorBkg() const { return ToQColor(m_control->ColorBkg()); }
void MolFormWidget::setColorBkg(const QColor& c) { m_control->SetColorBkg(FromQColor(c)); }
void MolFormWidget::resetColorBkg() { m_control->SetColorBkg(clBtnFace); }
QColor MolFormWidget::colorTxt() const { return ToQColor(m_control->ColorTxt()); }
void MolFormWidget::setColorTxt(const QColor& c) { m_control->SetColorTxt(FromQColor(c)); }
void MolFormWidget::resetColorTxt() { m_control->SetColorTxt(clBlack); }
MolFormWidget::IsotopeVisibility MolFormWidget::isotopeVis() const {
  return IsotopeVisibility(m_control->IsotopeVis());
}
void MolFormWidget::setIsotopeVis(IsotopeVisibility v) {
  m_control->SetIsotVis(TIsotVisib(static_cast<int>(v)));
}
void MolFormWidget::resetIsotopeVis() { m_control->SetIsotVis(ivSpecial); }
QString MolFormWidget::molFormula() const {
  return QString::fromStdString(m_control->GetMolFormula());
}
void MolFormWidget::setMolFormula(const QString& f) {
  m_control->SetMolFormula(f.toStdString());
  scheduleRender();  // a transparent control only invalidates itself
}
void MolFormWidget::resetMolFormula() { setMolFormula(QStringLiteral("H2O")); }
bool MolFormWidget::showAsText() const { return m_control->ShowAsText(); }
void MolFormWidget::setShowAsText(bool v) {
  // Each setter that checks for equality skips both the control call and the redraw when nothing
  // changes.
  if (v == showAsText()) return;
  m_control->SetShowAsText(v);
  scheduleRender();
}
void MolFormWidget::resetShowAsText() { setShowAsText(false); }
bool MolFormWidget::transparent() const { return m_control->Transparent(); }
void MolFormWidget::setTransparent(bool v) {
  if (v == transparent()) return;
  m_control->SetTransparent(v);
  scheduleRender();
}
void MolFormWidget::resetTransparent() { setTransparent(false); }
bool MolFormWidget::useDeuterium() const { return m_control->UseDeuterium(); }
void MolFormWidget::setUseDeuterium(bool v) {
  if (v == useDeuterium()) return;
  m_control->SetUseDeuter(v);
  scheduleRender();
}
void MolFormWidget::resetUseDeuterium() { setUseDeuterium(true); }
MolFormWidget::FormulaAlignment MolFormWidget::alignment() const {
  return FormulaAlignment(m_control->Alignment());
}
void MolFormWidget::setAlignment(FormulaAlignment v) {
  if (v == alignment()) return;
  m_control->SetAlignment(TAlignment(static_cast<int>(v)));
  scheduleRender();
}
void MolFormWidget::resetAlignment() { setAlignment(FormulaAlignment::Center); }

}  // namespace ixo::qt
