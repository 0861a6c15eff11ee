// Host of the Qt widgets: a molecule shown by a ChemGraphWidget on Qt's
// offscreen platform, and the pointer over an atom reporting it.
#include <QApplication>
#include <QImage>
#include <cstdio>

#include "Ixo_qtwidgets.h"
#include "host_molecule.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ixo::qt::ChemGraphWidget graph;
  graph.resize(240, 160);
  graph.show();
  if (!ReadHostMolecule(*graph.structure())) return 1;
  const QImage shot = graph.grab().toImage();
  int ink = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ink += (shot.pixel(x, y) & 0xFFFFFF) == 0x800000;
  ixo::qt::MolFormWidget formula;
  formula.setMolFormula(QStringLiteral("C6 H12 O6"));
  std::printf("qt: %d atoms drawn with %d structure pixels, formula %s\n",
              graph.structure()->NAtoms(), ink, qPrintable(formula.molFormula()));
  return ink > 0 ? 0 : 1;
}
