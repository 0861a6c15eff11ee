// ixochem-view's window on Qt's offscreen platform: reading the corpus on
// the worker thread, walking records, hover and click against the library's
// own hit tests, bad records in the command's words, gzip and SMILES input,
// the substructure filter and the formula search.
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "Ixo_chemgrph.h"
#include "qt_molecules.h"
#include "shared_corpus.h"
#include "view_formula.h"
#include "view_window.h"

using ixo::view::ViewerWindow;

namespace {

bool WaitLoaded(ViewerWindow& w) {
  QSignalSpy done(&w, &ViewerWindow::loadFinished);
  return w.Busy() ? done.wait(300000) : true;
}

// The corpus record of that number, read on its own.
bool CorpusRecord(qint64 number, ixo::TCTab& tab) {
  ixo::records::TRecordSource src(ixochem_test::CorpusPath());
  ixo::records::TRecord r;
  ixo::TProps props;
  while (src.Next(r))
    if (r.Number == number) return ixo::records::ParseRecord(r, tab, props).Ok;
  return false;
}

void WriteFile(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

}  // namespace

class TestQtView : public QObject {
  Q_OBJECT
 private slots:
  void readsTheCorpusAndWalksItsRecords() {
    ViewerWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.OpenFile(QString::fromLatin1(ixochem_test::CorpusPath()));
    QVERIFY(WaitLoaded(w));
    QCOMPARE(w.Model()->Count(), 4681);
    QCOMPARE(w.Problems()->count(), 0);
    for (qint64 number : {1, 2, 17, 2500, 4681}) {
      QVERIFY(w.ShowNumber(number));
      QCOMPARE(w.Current()->Number, number);
      ixo::TCTab expect;
      QVERIFY(CorpusRecord(number, expect));
      QCOMPARE(w.Structure()->structure()->NAtoms(), expect.NAtoms());
      for (int i = 1; i <= expect.NAtoms(); ++i) {
        QCOMPARE(w.Structure()->structure()->GetAtNum(i), expect.GetAtNum(i));
        QCOMPARE(w.Structure()->structure()->GetCoords(i, 1), expect.GetCoords(i, 1));
      }
      expect.CalcAttributes();
      ixo::TFormulaRec f;
      QVERIFY(expect.CalcMolecularFormula(f));
      QCOMPARE(w.Current()->Weight, expect.CalcChemMolWeight());
    }
    // The filter: names and formulas.
    w.Filter()->setText(QStringLiteral("nci_217"));
    QVERIFY(w.List()->model()->rowCount() >= 1 && w.List()->model()->rowCount() < 20);
    for (int row = 0; row < w.List()->model()->rowCount(); ++row)
      QVERIFY(w.List()->model()->index(row, 1).data().toString().startsWith("NCI_217"));
    w.Filter()->clear();
    QCOMPARE(w.List()->model()->rowCount(), 4681);
  }

  // The status bar names the atom the library finds closest to the pointer,
  // and a click highlights the ring or chain the library's hit tests pick.
  void hoverAndClickAgreeWithTheLibrary() {
    ViewerWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.OpenFile(QString::fromLatin1(ixochem_test::CorpusPath()));
    QVERIFY(WaitLoaded(w));
    ixo::qt::ChemGraphWidget* g = w.Structure();
    int checkedRings = 0, checkedChains = 0;
    for (qint64 number : {5, 17, 40, 333, 1200}) {
      QVERIFY(w.ShowNumber(number));
      const ixo::TCTab& t = *g->structure();
      ixo::TChemGraph lib;  // the library's hit tests on the same table
      lib.Structure->CopyFrom(t);
      lib.Structure->CalcAttributes();
      for (int atom = 1; atom <= t.NAtoms(); ++atom) {
        const QPoint at = g->atomPosition(atom).toPoint();
        QTest::mouseMove(g, at);
        const QPointF m = g->toMolecule(at);
        std::int32_t closest = 0;
        double dist = 0;
        t.FindClosestAtom(m.x(), m.y(), 0, closest, dist);
        QCOMPARE(w.AtomText(), ixo::view::AtomDescription(*lib.Structure, closest));
        // A click a few pixels off the atom.
        const QPoint near = at + QPoint(3, 2);
        QTest::mouseClick(g, Qt::LeftButton, {}, near);
        const QPointF mn = g->toMolecule(near);
        ixo::RingType ring;
        lib.FindRingNextToCursor(float(mn.x()), float(mn.y()), ring);
        QVector<int> expect;
        if (ring.RingSize > 0) {
          for (int i = 1; i <= ring.RingSize; ++i) expect.push_back(ring.AtList[i]);
          ++checkedRings;
        } else {
          ixo::AtListType chain;
          const int n = lib.FindChainNexttoCursor(float(mn.x()), float(mn.y()), chain);
          for (int i = 1; i <= n; ++i) expect.push_back(chain.AtList[i]);
          ++checkedChains;
        }
        QCOMPARE(g->highlightedAtoms(), expect);
        QVERIFY(w.PickText().startsWith(ring.RingSize > 0 ? "ring: " : "chain: "));
      }
    }
    QVERIFY(checkedRings > 10);
    QVERIFY(checkedChains > 10);
  }

  // Reading runs on the worker: the window's event loop turns while a large
  // file is read, and Cancel ends the reading early.
  void readingKeepsTheWindowResponsiveAndCancels() {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.sdf"));
    const std::string corpus = ixochem_test::CorpusText();
    {
      std::ofstream out(big.toStdString(), std::ios::binary);
      for (int i = 0; i < 4; ++i) out << corpus;
    }
    ViewerWindow w;
    w.show();
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    w.OpenFile(big);
    QVERIFY(WaitLoaded(w));
    QCOMPARE(w.Model()->Count(), 4 * 4681);
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
    // Cancelled at the first batch.
    QSignalSpy done(&w, &ViewerWindow::loadFinished);
    w.OpenFile(big);
    connect(w.Model(), &QAbstractItemModel::rowsInserted, &w, &ViewerWindow::Cancel);
    QVERIFY(done.wait(300000));
    QVERIFY(w.Model()->Count() < 4 * 4681);
  }

  // Bad records are listed as the command reports them.
  void badRecordsInTheCommandsWords() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.sdf"));
    const std::string good = ixochem_test::NaphthaleneMol();
    WriteFile(
        path,
        good + "broken\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n    x\nM  END\n$$$$\n" + good);
    ViewerWindow w;
    w.OpenFile(path);
    QVERIFY(WaitLoaded(w));
    QCOMPARE(w.Model()->Count(), 2);
    QCOMPARE(w.Problems()->count(), 1);
    const QString line = w.Problems()->item(0)->text();
    // The bad line is the fifth of the record.
    const qint64 at = std::count(good.begin(), good.end(), '\n') + 5;
    QVERIFY2(line.startsWith(QStringLiteral("%1:%2: record 2 (broken): ").arg(path).arg(at)),
             qPrintable(line));
#ifdef IXOCHEM_CLI
    QProcess cli;
    cli.start(QStringLiteral(IXOCHEM_CLI),
              {QStringLiteral("info"), path, QStringLiteral("--quiet")});
    QVERIFY(cli.waitForFinished(60000));
    const QString err = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    QVERIFY2(err.split('\n').contains(line), qPrintable(err + "\n" + line));
#endif
  }

  // gzip input is kept in memory; SMILES records get 2D coordinates.
  void gzipAndSmiles() {
    ViewerWindow w;
    w.OpenFile(QStringLiteral(IXOCHEM_CORPUS_GZ));
    QVERIFY(WaitLoaded(w));
    QCOMPARE(w.Model()->Count(), 4681);
    QVERIFY(w.ShowNumber(4000));
    ixo::TCTab expect;
    QVERIFY(CorpusRecord(4000, expect));
    QCOMPARE(w.Structure()->structure()->NAtoms(), expect.NAtoms());

    QTemporaryDir dir;
    const QString smi = dir.filePath(QStringLiteral("few.smi"));
    WriteFile(smi, "c1ccc2ccccc2c1 naphthalene\nCCO ethanol\nC1CC( bad\n");
    w.OpenFile(smi);
    QVERIFY(WaitLoaded(w));
    QCOMPARE(w.Model()->Count(), 2);
    QCOMPARE(w.Problems()->count(), 1);
    QCOMPARE(w.Model()->At(0).Name, QStringLiteral("naphthalene"));
    QCOMPARE(w.Model()->At(0).Formula, QStringLiteral("C10H8"));
    QVERIFY(w.ShowNumber(1));
    QCOMPARE(w.Structure()->structure()->NAtoms(), 10);
#ifdef IXOCHEM_VIEW_LAYOUT
    // Laid out: no longer a table of atoms on one point.
    ixo::records::TRecord asRead;
    QVERIFY(!ixo::records::NeedsLayout(asRead, *w.Structure()->structure()));
#endif
  }

  void substructureFilter() {
    QTemporaryDir dir;
    const QString query = dir.filePath(QStringLiteral("q.mol"));
    WriteFile(query, ixochem_test::NaphthaleneMol());
    ViewerWindow w;
    w.OpenFile(QString::fromLatin1(ixochem_test::CorpusPath()));
    QVERIFY(WaitLoaded(w));
    QVERIFY(w.SetSubstructureFilter(query));
    QVERIFY(WaitLoaded(w));
    // As the library's search counts them.
    ixo::TCTab q;
    QVERIFY(ixochem_test::ReadMol(ixochem_test::NaphthaleneMol(), q));
    ixo::records::TRecordSource src(ixochem_test::CorpusPath());
    ixo::records::TRecord r;
    ixo::TCTab t;
    ixo::TProps props;
    ixo::AtFlagType matched;
    int hits = 0;
    while (src.Next(r))
      if (ixo::records::ParseRecord(r, t, props).Ok) {
        t.CalcAttributes();
        hits += t.SearchSubStruc(q, matched, false) ? 1 : 0;
      }
    QVERIFY(hits > 0);
    QCOMPARE(w.List()->model()->rowCount(), hits);
    w.ClearSubstructureFilter();
    QCOMPARE(w.List()->model()->rowCount(), 4681);
  }

  void formulaSearchListsFormulas() {
    ixo::view::FormulaSearchDialog d;
    d.SetMass(180.06339);
    d.SetBounds(QStringLiteral("C0-10 H0-20 O0-8"));
    QVERIFY(d.Search() >= 1);
    QVERIFY(d.Results().contains(QStringLiteral("C6H12O6")));
    d.SetBounds(QStringLiteral("C0-10 Xx2"));
    QCOMPARE(d.Search(), -1);
  }
};

QTEST_MAIN(TestQtView)
#include "test_qt_view.moc"
