// ChemGraphWidget and MolFormWidget on Qt's offscreen platform: the picture
// on the screen, the mouse reaching the control's own handling, the
// scheduled repaint and the properties' defaults and resets.
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>

#include "Ixo_qtwidgets.h"
#include "qt_molecules.h"

using ixo::qt::ChemGraphWidget;
using ixo::qt::MolFormWidget;

namespace {

// Pixels of exactly this colour within r of p in the image.
int PixelsNear(const QImage& img, QPoint p, int r, QRgb colour) {
  int n = 0;
  for (int y = p.y() - r; y <= p.y() + r; ++y)
    for (int x = p.x() - r; x <= p.x() + r; ++x)
      if (img.rect().contains(x, y) && (img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++n;
  return n;
}

int PixelsOf(const QImage& img, QRgb colour) {
  return PixelsNear(img, QPoint(img.width() / 2, img.height() / 2),
                    std::max(img.width(), img.height()), colour);
}

// Lets every scheduled paint happen.
void Settle(QWidget& w) {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    w.repaint();
  }
}

}  // namespace

class TestQtWidgets : public QObject {
  Q_OBJECT
 private slots:
  // The pointer over the pixel where an atom is drawn reports that atom,
  // through the Qt signal and through the control's own callback alike.
  void hoverReportsTheAtomUnderThePointer() {
    ChemGraphWidget w;
    w.resize(600, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(ixochem_test::ReadMol(ixochem_test::NaphthaleneMol(), *w.structure()));
    struct Call {
      int atom;
      double dist, x, y;
      ixo::TShiftState shift;
    };
    QVector<Call> calls;
    w.control()->SetOnMoveOverStruct([&](ixo::TObject* sender, std::int32_t atom, double dist,
                                         ixo::TShiftState shift, double x, double y) {
      QCOMPARE(sender, static_cast<ixo::TObject*>(w.control()));
      calls.push_back({atom, dist, x, y, shift});
    });
    QSignalSpy spy(&w, &ChemGraphWidget::moveOverStruct);
    const QImage shot = w.grab().toImage();
    const double scale = w.unitsToPixels();
    QVERIFY(scale > 0);
    for (int atom = 1; atom <= w.structure()->NAtoms(); ++atom) {
      const QPointF at = w.atomPosition(atom);
      // Drawn there: a bond ends at every atom of the skeleton.
      QVERIFY2(PixelsNear(shot, (at * shot.devicePixelRatio()).toPoint(), 2, qRgb(0x80, 0, 0)) > 0,
               qPrintable(QString::number(atom)));
      calls.clear();
      spy.clear();
      QTest::mouseMove(&w, at.toPoint());
      QCOMPARE(spy.count(), 1);
      QCOMPARE(calls.size(), 1);
      QCOMPARE(spy[0][0].toInt(), atom);
      QCOMPARE(calls[0].atom, atom);
      QCOMPARE(spy[0][1].toDouble(), calls[0].dist);
      const QPointF mol = spy[0][2].toPointF();
      QCOMPARE(mol.x(), calls[0].x);
      QCOMPARE(mol.y(), calls[0].y);
      // Within a pixel of the atom (a logical pixel, rounded), in molecule units.
      QVERIFY(std::abs(mol.x() - w.structure()->GetCoords(atom, 1)) <= 1.5 / scale);
      QVERIFY(std::abs(mol.y() - w.structure()->GetCoords(atom, 2)) <= 1.5 / scale);
    }
    // The shift state of buttons and modifier keys reaches the control.
    calls.clear();
    const QPointF at = w.atomPosition(3);
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::sendEvent(&w, &move);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].atom, 3);
    QCOMPARE(int(calls[0].shift), int(ixo::ssShift | ixo::ssCtrl | ixo::ssLeft));
    // The host's handler is still the control's after the moves.
    QVERIFY(bool(w.control()->OnMoveOverStruct()));
  }

  // A click picks the ring or chain next to the pointer, as the control's
  // hit tests find it, and highlights it.
  void clickPicksRingsAndChains() {
    ChemGraphWidget w;
    w.resize(600, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(ixochem_test::ReadMol(ixochem_test::NaphthaleneMol(), *w.structure()));
    QSignalSpy rings(&w, &ChemGraphWidget::ringPicked);
    QSignalSpy chains(&w, &ChemGraphWidget::chainPicked);
    // Inside the left ring, near the fusion bond.
    const QPointF fusion = (w.atomPosition(1) + w.atomPosition(2)) / 2;
    const QPointF left = fusion + (w.atomPosition(8) - fusion) * 0.25;
    QTest::mouseClick(&w, Qt::LeftButton, {}, left.toPoint());
    QCOMPARE(rings.count(), 1);
    QVector<int> ring = rings[0][0].value<QVector<int>>();
    std::sort(ring.begin(), ring.end());
    QCOMPARE(ring, (QVector<int>{1, 2, 7, 8, 9, 10}));
    QCOMPARE(w.highlightedAtoms().size(), 6);
    // Next to the amino group: the chain from the ring atom to it.
    QTest::mouseClick(&w, Qt::LeftButton, {}, w.atomPosition(11).toPoint());
    QCOMPARE(chains.count(), 1);
    QCOMPARE(chains[0][0].value<QVector<int>>(), (QVector<int>{5, 11}));
    // A change of the table drops the highlight.
    w.structure()->SetCoords(11, 1, 4.0f);
    QVERIFY(w.highlightedAtoms().isEmpty());
  }

  // A property change draws the control once, however many changes come in
  // one turn of the event loop; writing the current value draws nothing.
  void propertyChangeDrawsOnce() {
    ChemGraphWidget w;
    w.resize(600, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(ixochem_test::ReadMol(ixochem_test::NaphthaleneMol(), *w.structure()));
    Settle(w);
    quint64 before = w.renderCount();
    w.setColorStructure(QColor(0, 0, 255));
    QCOMPARE(w.renderCount(), before);  // scheduled, not drawn yet
    Settle(w);
    QCOMPARE(w.renderCount(), before + 1);
    QVERIFY(PixelsOf(w.grab().toImage(), qRgb(0, 0, 255)) > 50);
    before = w.renderCount();
    w.setColorStructure(QColor(0, 0, 255));
    Settle(w);
    QCOMPARE(w.renderCount(), before);
    w.setDisplayMode(ChemGraphWidget::DisplayMode::AllAtoms);
    w.setMaxBondLeng(50);
    w.structure()->SetCoords(11, 2, 2.0f);  // the table notifies
    Settle(w);
    QCOMPARE(w.renderCount(), before + 1);
    // Through the control as well.
    w.control()->SetColorBakG(0x00FFFF);
    Settle(w);
    QCOMPARE(w.renderCount(), before + 2);
    QVERIFY(PixelsOf(w.grab().toImage(), qRgb(255, 255, 0)) > 1000);
    // Resizing draws at the new size.
    w.resize(320, 240);
    Settle(w);
    QCOMPARE(w.control()->Width(), int(std::lround(320 * w.devicePixelRatioF())));
    QCOMPARE(w.control()->Height(), int(std::lround(240 * w.devicePixelRatioF())));
  }

  // The molecule is drawn at the device pixel ratio and the mouse is mapped
  // back through it.
  // (CTest runs this program a second time with QT_SCALE_FACTOR=2.)
  void devicePixelRatio() {
    ChemGraphWidget w;
    w.resize(200, 100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Settle(w);
    const qreal dpr = w.devicePixelRatioF();
    QCOMPARE(w.control()->Width(), int(std::lround(200 * dpr)));
    QCOMPARE(w.control()->Height(), int(std::lround(100 * dpr)));
    QVERIFY(ixochem_test::ReadMol(ixochem_test::NaphthaleneMol(), *w.structure()));
    QSignalSpy spy(&w, &ChemGraphWidget::moveOverStruct);
    for (int atom : {1, 8, 11}) {
      QTest::mouseMove(&w, w.atomPosition(atom).toPoint());
      QVERIFY(!spy.isEmpty());
      QCOMPARE(spy.takeLast()[0].toInt(), atom);
    }
  }

  void molFormShowsItsFormula() {
    MolFormWidget f;
    f.resize(200, 40);
    f.setColorBkg(QColor(255, 255, 0));
    f.setColorTxt(QColor(0, 0, 255));
    f.setMolFormula(QStringLiteral("C6 H12 O6"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    Settle(f);
    QCOMPARE(f.molFormula(), QStringLiteral("12C6 1H12 16O6 "));
    const QImage img = f.grab().toImage();
    QVERIFY(PixelsOf(img, qRgb(0, 0, 255)) > 20);
    QVERIFY(PixelsOf(img, qRgb(255, 255, 0)) > 500);
    // The control's own height.
    QCOMPARE(f.sizeHint().height(), int(std::ceil(f.control()->Height() / f.devicePixelRatioF())));
    const quint64 before = f.renderCount();
    f.setColorTxt(QColor(0, 0, 255));
    f.setIsotopeVis(MolFormWidget::IsotopeVisibility::Special);
    Settle(f);
    QCOMPARE(f.renderCount(), before);
    f.setColorTxt(QColor(255, 0, 0));
    f.setIsotopeVis(MolFormWidget::IsotopeVisibility::Always);
    Settle(f);
    QCOMPARE(f.renderCount(), before + 1);
  }

  // A transparent formula shows the parent's own drawing around its glyphs.
  void transparentFormulaShowsTheParent() {
    QWidget parent;
    parent.resize(220, 60);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    auto* f = new MolFormWidget(&parent);
    f->setGeometry(10, 10, 200, 40);
    f->setColorBkg(QColor(255, 255, 0));
    f->setColorTxt(QColor(0, 0, 255));
    f->setTransparent(true);
    f->setMolFormula(QStringLiteral("C2 H6 O"));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    Settle(parent);
    const QImage img = parent.grab(QRect(10, 10, 200, f->height())).toImage();
    QVERIFY(PixelsOf(img, qRgb(0, 0, 255)) > 20);    // the glyphs
    QVERIFY(PixelsOf(img, qRgb(0, 200, 0)) > 2000);  // the parent around them
    QCOMPARE(PixelsOf(img, qRgb(255, 255, 0)), 0);   // no background of its own
    QCOMPARE(PixelsOf(img, qRgb(0, 0, 0)), 0);       // nor the black it is composed on
  }

  // Every published property has the control's default and a reset back
  // to it, which is what Designer stores form files by.
  void propertiesHaveDefaultsAndResets_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QVariant>("other");
    const QColor face = ixo::qt::ToQColor(ixo::clBtnFace);
    QTest::newRow("colorBkg") << "graph"
                              << "colorBkg" << QVariant(face) << QVariant(QColor(Qt::red));
    QTest::newRow("colorScheme") << "graph"
                                 << "colorScheme"
                                 << QVariant::fromValue(ChemGraphWidget::ColorScheme::FixedColors)
                                 << QVariant::fromValue(ChemGraphWidget::ColorScheme::SystemColors);
    QTest::newRow("colorStructure")
        << "graph"
        << "colorStructure" << QVariant(QColor(0x80, 0, 0)) << QVariant(QColor(Qt::blue));
    QTest::newRow("displayMode") << "graph"
                                 << "displayMode"
                                 << QVariant::fromValue(ChemGraphWidget::DisplayMode::Skeleton)
                                 << QVariant::fromValue(ChemGraphWidget::DisplayMode::Numbers);
    QTest::newRow("frameStyle") << "graph"
                                << "frameStyle"
                                << QVariant::fromValue(ChemGraphWidget::FrameStyle::Raised)
                                << QVariant::fromValue(ChemGraphWidget::FrameStyle::Flat);
    QTest::newRow("maxBondLeng") << "graph"
                                 << "maxBondLeng" << QVariant(30) << QVariant(55);
    QTest::newRow("form colorBkg") << "form"
                                   << "colorBkg" << QVariant(face) << QVariant(QColor(Qt::red));
    QTest::newRow("colorTxt") << "form"
                              << "colorTxt" << QVariant(QColor(0, 0, 0))
                              << QVariant(QColor(Qt::red));
    QTest::newRow("isotopeVis") << "form"
                                << "isotopeVis"
                                << QVariant::fromValue(MolFormWidget::IsotopeVisibility::Special)
                                << QVariant::fromValue(MolFormWidget::IsotopeVisibility::Always);
    QTest::newRow("molFormula") << "form"
                                << "molFormula" << QVariant(QStringLiteral("1H2 16O "))
                                << QVariant(QStringLiteral("12C1 16O2 "));
    QTest::newRow("showAsText") << "form"
                                << "showAsText" << QVariant(false) << QVariant(true);
    QTest::newRow("transparent") << "form"
                                 << "transparent" << QVariant(false) << QVariant(true);
    QTest::newRow("useDeuterium") << "form"
                                  << "useDeuterium" << QVariant(true) << QVariant(false);
    QTest::newRow("alignment") << "form"
                               << "alignment"
                               << QVariant::fromValue(MolFormWidget::FormulaAlignment::Center)
                               << QVariant::fromValue(MolFormWidget::FormulaAlignment::Left);
  }
  void propertiesHaveDefaultsAndResets() {
    QFETCH(QString, widget);
    QFETCH(QString, property);
    QFETCH(QVariant, expected);
    QFETCH(QVariant, other);
    ChemGraphWidget graph;
    MolFormWidget form;
    QWidget* w = widget == "graph" ? static_cast<QWidget*>(&graph) : &form;
    const QMetaObject* mo = w->metaObject();
    const QMetaProperty p = mo->property(mo->indexOfProperty(qPrintable(property)));
    QVERIFY(p.isValid());
    QVERIFY(p.isResettable());
    QVERIFY(p.isDesignable());
    QCOMPARE(p.read(w), expected);
    QVERIFY(p.write(w, other));
    QCOMPARE(p.read(w), other);
    QVERIFY(p.reset(w));
    QCOMPARE(p.read(w), expected);
    if (widget == "graph") {  // a system colour comes back as such
      QCOMPARE(graph.control()->ColorBkg(), ixo::clBtnFace);
    }
  }

  // The list above covers every property the widgets add to QWidget's.
  void everyPropertyIsListed() {
    int listed = 0;
    for (const QMetaObject* mo :
         {&ChemGraphWidget::staticMetaObject, &MolFormWidget::staticMetaObject})
      listed += mo->propertyCount() - QWidget::staticMetaObject.propertyCount();
    QCOMPARE(listed, 14);
  }
};

QTEST_MAIN(TestQtWidgets)
#include "test_qt_widgets.moc"
