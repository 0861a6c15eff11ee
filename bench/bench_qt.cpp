// The Qt widgets and ixochem-view, on Qt's offscreen platform:
//  - the repaint of a 600 x 400 structure: the control's drawing, the
//    picture's conversion and Qt's blit (target 1 ms);
//  - the viewer's switch to another record of the corpus: reading it again,
//    parsing, the copy into the display and the repaint (target 5 ms);
//  - loading the corpus into the viewer's list, against `ixochem info` on
//    the same file (target 1.5 times the command's time).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWindow>
#include <chrono>
#include <cstdlib>

#include "Ixo_qtwidgets.h"
#include "shared_corpus.h"
#include "view_window.h"

namespace {

QApplication* App() {
  static int argc = 1;
  static char name[] = "bench_qt";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return app;
}

// Shows a window and runs the event loop until it is on the screen, so that
// repaint() really paints.
void Expose(QWidget* w) {
  w->show();
  for (int i = 0; i < 1000 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QCoreApplication::processEvents();
}

// Runs the event loop until the viewer has read its file.
void WaitLoaded(ixo::view::ViewerWindow* v) {
  QEventLoop loop;
  QObject::connect(v, &ixo::view::ViewerWindow::loadFinished, &loop, &QEventLoop::quit);
  if (v->Busy()) loop.exec();
}

// A corpus record of about 30 atoms.
void LoadMolecule(ixo::TCTab& tab) {
  ixo::records::TRecordSource src(ixochem_test::CorpusPath());
  ixo::records::TRecord r;
  ixo::TProps props;
  while (src.Next(r))
    if (ixo::records::ParseRecord(r, tab, props).Ok && tab.NAtoms() >= 30) return;
}

void BM_WidgetRepaint(benchmark::State& state) {
  App();
  ixo::qt::ChemGraphWidget w;
  w.resize(600, 400);
  Expose(&w);
  LoadMolecule(*w.structure());
  w.setDisplayMode(ixo::qt::ChemGraphWidget::DisplayMode::HeteroOnly);
  w.repaint();
  bool flip = false;
  for (auto _ : state) {
    // A property change: the control draws and the picture goes to the screen.
    w.setColorStructure(flip ? QColor(0x80, 0, 0) : QColor(0, 0, 0x80));
    flip = !flip;
    w.repaint();
  }
  state.counters["atoms"] = w.structure()->NAtoms();
  state.counters["renders"] = double(w.renderCount());
  if (w.renderCount() < quint64(state.iterations()))
    state.SkipWithError("the widget did not paint");
}
BENCHMARK(BM_WidgetRepaint)->Unit(benchmark::kMicrosecond);

ixo::view::ViewerWindow* LoadedViewer() {
  App();
  static ixo::view::ViewerWindow* w = [] {
    auto* v = new ixo::view::ViewerWindow;
    Expose(v);
    v->OpenFile(QString::fromLatin1(ixochem_test::CorpusPath()));
    WaitLoaded(v);
    return v;
  }();
  return w;
}

void BM_ViewerRecordSwitch(benchmark::State& state) {
  ixo::view::ViewerWindow* w = LoadedViewer();
  const quint64 before = w->Structure()->renderCount();
  qint64 number = w->Current() ? w->Current()->Number % 4681 + 1 : 1;  // another record
  for (auto _ : state) {
    w->ShowNumber(number);
    w->Structure()->repaint();
    number = (number + 96) % 4681 + 1;  // a walk through the file
  }
  if (w->Structure()->renderCount() - before < quint64(state.iterations()))
    state.SkipWithError("the structure did not paint");
}
BENCHMARK(BM_ViewerRecordSwitch)->Unit(benchmark::kMicrosecond);

void BM_ViewerLoadCorpus(benchmark::State& state) {
  App();
  ixo::view::ViewerWindow w;
  for (auto _ : state) {
    w.OpenFile(QString::fromLatin1(ixochem_test::CorpusPath()));
    WaitLoaded(&w);
  }
  state.counters["records"] = w.Model()->Count();
}
BENCHMARK(BM_ViewerLoadCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef IXOCHEM_CLI
void BM_CommandInfoCorpus(benchmark::State& state) {
  const std::string cmd =
      std::string(IXOCHEM_CLI) + " info " + ixochem_test::CorpusPath() + " --quiet >/dev/null";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("ixochem info failed");
}
BENCHMARK(BM_CommandInfoCorpus)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
