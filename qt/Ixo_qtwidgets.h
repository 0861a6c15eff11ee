// The library's two visual controls as Qt widgets, for desktop hosts built
// on Qt 6: ChemGraphWidget shows a TChemGraph (a structure display), and
// MolFormWidget a TMolForm (a formula).
//
// Each widget owns its control, keeps it off any host surface and puts the
// control's own picture on the screen:
//  1. The control's size is the widget's size in device pixels, so on a
//     screen with a device pixel ratio of 2 the control draws at twice the
//     resolution and the picture is shown without scaling.
//  2. Every paint the control asks for (a property setter, a change of the
//     connection table, ShowIt) is turned into a scheduled update(): several
//     changes in one turn of the event loop draw the control once, in the
//     widget's paintEvent. renderCount() counts those drawings.
//  3. Mouse moves go to the control's own mouse-move handling, with the
//     shift state of the buttons and modifier keys, and the pointer in device
//     pixels. ChemGraphWidget keeps the control's OnMoveOverStruct handler
//     for the host and also emits moveOverStruct with the same numbers.
//  4. The published properties of the controls are Qt properties with the
//     controls' defaults and a reset, so Qt Designer stores in a form file
//     exactly the properties that were changed. Colours are shown as QColor;
//     a system colour of the control (the default backgrounds) reads as its
//     fixed value and comes back by a reset.
//  5. The widget's font is the control's font (family, bold, italic; the
//     point size times the device pixel ratio).
//
// The controls themselves know nothing of Qt; control() gives the control
// for everything the properties do not cover. A change made through
// control() repaints the widget as the control would repaint itself, with
// one exception: a transparent TMolForm only invalidates itself, which no
// widget hears of, so call MolFormWidget::refresh() after such a change.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "Ixo_cform.h"
#include "Ixo_chemgrph.h"

namespace ixo::qt {

// The plain 0x00BBGGRR value of a control colour as a QColor, and back.
QColor ToQColor(TColor Color);
TColor FromQColor(const QColor& Color);

// Copies a control picture (0x00BBGGRR pixels) into Image, which is made
// Format_RGB32 of the bitmap's size when it is not already.
void PictureToImage(const TBitmap& Picture, QImage& Image);

class ChemGraphWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor colorBkg READ colorBkg WRITE setColorBkg RESET resetColorBkg)
  Q_PROPERTY(ColorScheme colorScheme READ colorScheme WRITE setColorScheme RESET resetColorScheme)
  Q_PROPERTY(
      QColor colorStructure READ colorStructure WRITE setColorStructure RESET resetColorStructure)
  Q_PROPERTY(DisplayMode displayMode READ displayMode WRITE setDisplayMode RESET resetDisplayMode)
  Q_PROPERTY(FrameStyle frameStyle READ frameStyle WRITE setFrameStyle RESET resetFrameStyle)
  Q_PROPERTY(int maxBondLeng READ maxBondLeng WRITE setMaxBondLeng RESET resetMaxBondLeng)

 public:
  // The values of TCGDispMode, TColorScheme and TFrameStyle.
  enum class DisplayMode { Skeleton, HeteroOnly, AllAtoms, Numbers };
  Q_ENUM(DisplayMode)
  enum class ColorScheme { FixedColors, SystemColors };
  Q_ENUM(ColorScheme)
  enum class FrameStyle { NoFrame, Flat, Lowered, Raised, Etched, Bump };
  Q_ENUM(FrameStyle)

  explicit ChemGraphWidget(QWidget* parent = nullptr);
  ~ChemGraphWidget() override;

  // The control and its table. Editing the table in code shows at the next
  // turn of the event loop (every operation that notifies; see Ixo_cstruct.h).
  TChemGraph* control() const;
  TCTab* structure() const;

  QColor colorBkg() const;
  void setColorBkg(const QColor& c);
  void resetColorBkg();
  ColorScheme colorScheme() const;
  void setColorScheme(ColorScheme v);
  void resetColorScheme();
  QColor colorStructure() const;
  void setColorStructure(const QColor& c);
  void resetColorStructure();
  DisplayMode displayMode() const;
  void setDisplayMode(DisplayMode v);
  void resetDisplayMode();
  FrameStyle frameStyle() const;
  void setFrameStyle(FrameStyle v);
  void resetFrameStyle();
  int maxBondLeng() const;
  void setMaxBondLeng(int v);
  void resetMaxBondLeng();

  // Where an atom was drawn last, in widget coordinates (an atom index
  // outside 1..NAtoms gives (0, 0)); and a widget point in molecule
  // coordinates, through the same mapping. The mapping is the one of the
  // last drawing: a pending change is drawn first.
  QPointF atomPosition(int atom);
  QPointF toMolecule(const QPointF& widgetPos);
  // Pixels of the drawing per molecule unit (device pixels over the device
  // pixel ratio).
  double unitsToPixels();

  // Atoms drawn over with a translucent highlight (rings and chains picked
  // by a click, search hits); bonds between two highlighted atoms are
  // highlighted too. Cleared when the table changes.
  void setHighlightedAtoms(const QVector<int>& atoms);
  QVector<int> highlightedAtoms() const { return m_highlight; }
  void setHighlightColor(const QColor& c);

  // When set (the default), a left click picks the ring or chain next to the
  // pointer, highlights it and emits ringPicked or chainPicked.
  void setPickOnClick(bool on) { m_pickOnClick = on; }
  bool pickOnClick() const { return m_pickOnClick; }
  // The ring next to a widget point (the control's FindRingNextToCursor),
  // empty where there is none; the chain (FindChainNexttoCursor), empty on
  // an empty table.
  QVector<int> ringAt(const QPointF& widgetPos);
  QVector<int> chainAt(const QPointF& widgetPos);

  // How often the control has drawn for this widget.
  quint64 renderCount() const { return m_renders; }

  QSize sizeHint() const override { return QSize(300, 200); }
  QSize minimumSizeHint() const override { return QSize(40, 30); }

 signals:
  // On every mouse move over the widget, as OnMoveOverStruct: the closest
  // atom (0 on an empty table), its distance and the pointer in molecule
  // coordinates, and the pointer in widget coordinates.
  void moveOverStruct(int atom, double dist, QPointF moleculePos, QPointF widgetPos);
  void ringPicked(const QVector<int>& atoms);
  void chainPicked(const QVector<int>& atoms);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Control;
  friend class Control;
  void scheduleRender();
  // Brings the control's size and picture up to date.
  void render();
  void syncFont();
  void emitMove(std::int32_t atom, double dist, double x, double y, const QPointF& widgetPos);

  std::unique_ptr<Control> m_control;
  QImage m_image;
  QVector<int> m_highlight;
  QColor m_highlightColor{255, 160, 0, 110};
  QPointF m_lastPos;
  quint64 m_renders = 0;
  bool m_dirty = true;
  bool m_pickOnClick = true;
};

class MolFormWidget : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor colorBkg READ colorBkg WRITE setColorBkg RESET resetColorBkg)
  Q_PROPERTY(QColor colorTxt READ colorTxt WRITE setColorTxt RESET resetColorTxt)
  Q_PROPERTY(IsotopeVisibility isotopeVis READ isotopeVis WRITE setIsotopeVis RESET resetIsotopeVis)
  Q_PROPERTY(QString molFormula READ molFormula WRITE setMolFormula RESET resetMolFormula)
  Q_PROPERTY(bool showAsText READ showAsText WRITE setShowAsText RESET resetShowAsText)
  Q_PROPERTY(bool transparent READ transparent WRITE setTransparent RESET resetTransparent)
  Q_PROPERTY(bool useDeuterium READ useDeuterium WRITE setUseDeuterium RESET resetUseDeuterium)
  Q_PROPERTY(FormulaAlignment alignment READ alignment WRITE setAlignment RESET resetAlignment)

 public:
  // The values of TIsotVisib and TAlignment.
  enum class IsotopeVisibility { NoMassNumbers, Special, Always };
  Q_ENUM(IsotopeVisibility)
  enum class FormulaAlignment { Left, Right, Center };
  Q_ENUM(FormulaAlignment)

  explicit MolFormWidget(QWidget* parent = nullptr);
  ~MolFormWidget() override;

  TMolForm* control() const;

  QColor colorBkg() const;
  void setColorBkg(const QColor& c);
  void resetColorBkg();
  QColor colorTxt() const;
  void setColorTxt(const QColor& c);
  void resetColorTxt();
  IsotopeVisibility isotopeVis() const;
  void setIsotopeVis(IsotopeVisibility v);
  void resetIsotopeVis();
  // Reads as the control's MolFormula (mass numbers written: "1H2 16O ");
  // writing keeps the text for ShowAsText and parses it.
  QString molFormula() const;
  void setMolFormula(const QString& f);
  void resetMolFormula();
  bool showAsText() const;
  void setShowAsText(bool v);
  void resetShowAsText();
  bool transparent() const;
  void setTransparent(bool v);
  void resetTransparent();
  bool useDeuterium() const;
  void setUseDeuterium(bool v);
  void resetUseDeuterium();
  FormulaAlignment alignment() const;
  void setAlignment(FormulaAlignment v);
  void resetAlignment();

  // Draws the control again at the next turn of the event loop.
  void refresh();
  quint64 renderCount() const { return m_renders; }

  // The control's width of 120 and the height it gives itself when it draws.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  class Control;
  friend class Control;
  void scheduleRender();
  void render();
  void renderPass(TColor background);
  void syncFont();

  std::unique_ptr<Control> m_control;
  QImage m_image, m_second;
  int m_heightHint = 28;
  quint64 m_renders = 0;
  bool m_dirty = true;
};

}  // namespace ixo::qt
