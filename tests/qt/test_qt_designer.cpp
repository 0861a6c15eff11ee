// Form files with the widgets, loaded through QUiLoader and the Designer
// plugin: the properties a form sets arrive, the others keep their defaults,
// and the widgets paint by them. This program links Qt alone; the widgets
// are the plugin's, so they are reached through their properties.
#include <QBuffer>
#include <QMetaEnum>
#include <QUiLoader>
#include <QtTest>

namespace {

// The form places both widgets on a plain QWidget and sets only some of their properties, so the
// test can check the defaults of the rest. Enum values are given by their qualified keys.
const char* Form = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <property name="geometry"><rect><x>0</x><y>0</y><width>420</width><height>300</height></rect></property>
  <widget class="ixo::qt::ChemGraphWidget" name="chemGraph">
   <property name="geometry"><rect><x>0</x><y>0</y><width>300</width><height>200</height></rect></property>
   <property name="colorBkg"><color><red>0</red><green>255</green><blue>0</blue></color></property>
   <property name="displayMode"><enum>ixo::qt::ChemGraphWidget::Numbers</enum></property>
   <property name="frameStyle"><enum>ixo::qt::ChemGraphWidget::Flat</enum></property>
   <property name="maxBondLeng"><number>44</number></property>
  </widget>
  <widget class="ixo::qt::MolFormWidget" name="molForm">
   <property name="geometry"><rect><x>0</x><y>210</y><width>200</width><height>40</height></rect></property>
   <property name="colorBkg"><color><red>255</red><green>255</green><blue>0</blue></color></property>
   <property name="colorTxt"><color><red>255</red><green>0</green><blue>0</blue></color></property>
   <property name="molFormula"><string>C6 H12 O6</string></property>
   <property name="alignment"><enum>ixo::qt::MolFormWidget::Left</enum></property>
  </widget>
 </widget>
</ui>
)";

// Counts the pixels whose RGB equals that of c, masking off the alpha byte on both sides.
int PixelsOf(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF)) ++n;
  return n;
}

// Reads an enum property and maps its integer value back to the key through the property's
// meta-enumerator, so the test compares names without including the widget headers.
QString EnumKey(const QObject* o, const char* property) {
  const QMetaProperty p = o->metaObject()->property(o->metaObject()->indexOfProperty(property));
  return QString::fromLatin1(p.enumerator().valueToKey(p.read(o).toInt()));
}

}  // namespace

class TestQtDesigner : public QObject {
  Q_OBJECT
 private slots:
  void pluginOffersBothWidgets() {
    QUiLoader loader;
    // The plugin directory comes from a build definition. The loader looks there for the custom
    // widget plugin.
    loader.addPluginPath(QStringLiteral(IXOCHEM_DESIGNER_DIR));
    const QStringList names = loader.availableWidgets();
    QVERIFY(names.contains(QStringLiteral("ixo::qt::ChemGraphWidget")));
    QVERIFY(names.contains(QStringLiteral("ixo::qt::MolFormWidget")));
  }

  void formLoadsWithItsProperties() {
    QUiLoader loader;
    loader.addPluginPath(QStringLiteral(IXOCHEM_DESIGNER_DIR));
    // The form text goes to the loader through a read-only QBuffer, so no file is needed.
    QByteArray text(Form);
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // load returns a new top-level widget, or null on failure. The unique_ptr deletes the form,
    // and its child widgets with it, when the test ends.
    std::unique_ptr<QWidget> form(loader.load(&buffer));
    QVERIFY2(form, qPrintable(loader.errorString()));
    QWidget* graph = form->findChild<QWidget*>(QStringLiteral("chemGraph"));
    QWidget* formula = form->findChild<QWidget*>(QStringLiteral("molForm"));
    QVERIFY(graph && formula);
    // The class name shows that the loader built the plugin's own class for this element.
    QCOMPARE(QString::fromLatin1(graph->metaObject()->className()),
             QStringLiteral("ixo::qt::ChemGraphWidget"));
    // Set in the form.
    QCOMPARE(graph->property("colorBkg").value<QColor>(), QColor(0, 255, 0));
    QCOMPARE(EnumKey(graph, "displayMode"), QStringLiteral("Numbers"));
    QCOMPARE(EnumKey(graph, "frameStyle"), QStringLiteral("Flat"));
    QCOMPARE(graph->property("maxBondLeng").toInt(), 44);
    // The form sets "C6 H12 O6", yet the property reads back with a mass number before each
    // element and a trailing blank, so the widget rewrites the formula it receives.
    QCOMPARE(formula->property("molFormula").toString(), QStringLiteral("12C6 1H12 16O6 "));
    QCOMPARE(formula->property("colorTxt").value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(EnumKey(formula, "alignment"), QStringLiteral("Left"));
    // Not set: the defaults.
    QCOMPARE(graph->property("colorStructure").value<QColor>(), QColor(0x80, 0, 0));
    QCOMPARE(EnumKey(graph, "colorScheme"), QStringLiteral("FixedColors"));
    QCOMPARE(EnumKey(formula, "isotopeVis"), QStringLiteral("Special"));
    QCOMPARE(formula->property("useDeuterium").toBool(), true);
    QCOMPARE(formula->property("transparent").toBool(), false);

    // And they paint by them.
    form->show();
    // Grabbing waits until the form is exposed, so the widgets are shown at their form sizes.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QImage g = graph->grab().toImage();
    // More than half of the 300 by 200 graph must be the green background set in the form.
    QVERIFY(PixelsOf(g, qRgb(0, 255, 0)) > 300 * 200 / 2);
    const QImage f = formula->grab().toImage();
    // The formula must show some red text and a filled yellow background, as transparent is false.
    QVERIFY(PixelsOf(f, qRgb(255, 0, 0)) > 20);
    QVERIFY(PixelsOf(f, qRgb(255, 255, 0)) > 500);
    // Left aligned: the text starts in the left part of the widget.
    int firstRed = f.width();
    // firstRed starts at the width, so if no red pixel is found it stays there and the check below
    // fails.
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x)
        if ((f.pixel(x, y) & 0xFFFFFF) == 0xFF0000) firstRed = std::min(firstRed, x);
    // With Left alignment the first red column lies within 10 pixels of the left edge of the
    // 200-pixel widget.
    QVERIFY(firstRed < 10);
  }
};

// QTEST_MAIN creates the application and runs each private slot as a test. The moc file included
// after it supplies the meta-object those slots need.
QTEST_MAIN(TestQtDesigner)
#include "test_qt_designer.moc"
