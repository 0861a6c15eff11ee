/*
 * Builds the viewer's main window: a record table seen through a RecordFilter proxy, a structure
 * view, a problems dock and a status bar, and runs each file read as a RecordScan on its own
 * QThread. A scan's batch and finished signals reach this window through queued connections, and
 * each handler first checks that the sender is still m_scan. A load scan appends rows and problem
 * lines as batches arrive. A substructure scan gathers record numbers in m_newMatches, which
 * replace m_matches and reach the proxy only when the scan finishes uncancelled. Selecting a row
 * parses that record's text again from the shared RecordTexts and copies it into the graph widget.
 */
#include "view_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "Ixo_cdata.h"
#include "view_formula.h"

namespace ixo::view {

QString AtomDescription(const TCTab& tab, int atom) {
  // Atom numbers are 1-based; any number outside 1..NAtoms gives an empty string, which the status
  // bar shows as blank.
  if (atom < 1 || atom > tab.NAtoms()) return {};
  QString s = QStringLiteral("atom %1: %2")
                  .arg(atom)
                  .arg(QString::fromStdString(CElemSymb(tab.GetAtNum(atom))));
  const int charge = tab.GetCharge(atom);
  // A charge of 1 prints "+", 2 prints "2+", -1 prints "-" and -3 prints "3-", so a single charge
  // carries no digit.
  if (charge != 0)
    s += charge > 0
             ? QStringLiteral("%1+").arg(charge == 1 ? QString() : QString::number(charge))
             : QStringLiteral("%1-").arg(charge == -1 ? QString() : QString::number(-charge));
  s += QStringLiteral(", %1 H").arg(tab.NrHAtoms(atom));
  const std::uint8_t a = tab.GetAttrib(atom);
  QStringList parts;
  // The ring size bits are joined with "/", so an atom in both a five- and a six-membered ring
  // reads "ring of 5/6".
  if (a & AttribRingAtom) {
    QStringList sizes;
    if (a & AttribRing5) sizes << QStringLiteral("5");
    if (a & AttribRing6) sizes << QStringLiteral("6");
    if (a & AttribOtherRing) sizes << QStringLiteral("other");
    parts << QStringLiteral("ring of %1").arg(sizes.join(QStringLiteral("/")));
    if (a & AttribMultiRing) parts << QStringLiteral("in several rings");
  } else {
    parts << QStringLiteral("chain");
  }
  if (a & AttribBranched) parts << QStringLiteral("branched");
  if (a & AttribTerminal) parts << QStringLiteral("terminal");
  s += QStringLiteral(", ") + parts.join(QStringLiteral(", "));
  // The raw attribute byte is printed as two hex digits padded with zero, so an attribute value of
  // 10 shows as "0a".
  s += QStringLiteral(" (attributes 0x%1)").arg(a, 2, 16, QLatin1Char('0'));
  return s;
}

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("ixochem-view"));
  m_model = new RecordModel(this);
  m_proxy = new RecordFilter(this);
  m_proxy->setSourceModel(m_model);
  // Sorting compares the model's Qt::UserRole data, not the displayed text.
  m_proxy->setSortRole(Qt::UserRole);

  m_filter = new QLineEdit;
  m_filter->setPlaceholderText(tr("Filter: number, name or formula"));
  m_filter->setClearButtonEnabled(true);
  // Every edit of the filter text goes straight to the proxy, so the list is filtered again on
  // each keystroke.
  connect(m_filter, &QLineEdit::textChanged, m_proxy, &RecordFilter::SetText);

  m_list = new QTableView;
  m_list->setModel(m_proxy);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setSortingEnabled(true);
  // A sort column of -1 leaves the rows in the model's order, which is file order, until a header
  // is clicked.
  m_list->sortByColumn(-1, Qt::AscendingOrder);
  m_list->verticalHeader()->hide();
  m_list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  m_list->horizontalHeader()->setStretchLastSection(true);
  m_list->setColumnWidth(RecordModel::ColNumber, 60);
  m_list->setColumnWidth(RecordModel::ColName, 160);
  m_list->setColumnWidth(RecordModel::ColFormula, 130);
  // The row passed here is a proxy row; ShowRow maps it back to a model row.
  connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& cur) {
            if (cur.isValid()) ShowRow(cur.row());
          });

  auto* left = new QWidget;
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  lv->addWidget(m_filter);
  lv->addWidget(m_list);

  m_graph = new qt::ChemGraphWidget;
  m_graph->setMinimumSize(300, 240);
  m_graph->setDisplayMode(qt::ChemGraphWidget::DisplayMode::HeteroOnly);
  m_graph->setMaxBondLeng(45);
  connect(m_graph, &qt::ChemGraphWidget::moveOverStruct, this, &ViewerWindow::Hover);
  connect(m_graph, &qt::ChemGraphWidget::ringPicked, this,
          [this](const QVector<int>& a) { Picked(a, true); });
  connect(m_graph, &qt::ChemGraphWidget::chainPicked, this,
          [this](const QVector<int>& a) { Picked(a, false); });

  auto* split = new QSplitter;
  split->addWidget(left);
  split->addWidget(m_graph);
  split->setStretchFactor(1, 1);
  split->setSizes({380, 600});
  setCentralWidget(split);

  m_problems = new QListWidget;
  m_problemDock = new QDockWidget(tr("Records that could not be read"), this);
  m_problemDock->setObjectName(QStringLiteral("problems"));
  m_problemDock->setWidget(m_problems);
  addDockWidget(Qt::BottomDockWidgetArea, m_problemDock);
  // The dock stays hidden until a batch brings problem lines.
  m_problemDock->hide();

  m_atom = new QLabel;
  m_progress = new QProgressBar;
  m_progress->setMaximumWidth(200);
  // The bar counts in thousandths of the input, matching the scaling in TakeBatch.
  m_progress->setRange(0, 1000);
  m_cancel = new QPushButton(tr("Cancel"));
  connect(m_cancel, &QPushButton::clicked, this, &ViewerWindow::Cancel);
  statusBar()->addWidget(m_atom, 1);
  statusBar()->addPermanentWidget(m_progress);
  statusBar()->addPermanentWidget(m_cancel);
  m_progress->hide();
  m_cancel->hide();
  BuildMenus();
  resize(1000, 640);
}

ViewerWindow::~ViewerWindow() {
  // Cancelling and then waiting makes sure Run has returned before the window and the objects its
  // queued handlers use are destroyed.
  if (m_thread) {
    if (m_scan) m_scan->Cancel();
    m_thread->wait();
  }
}

void ViewerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, &ViewerWindow::OpenDialog);
  file->addAction(tr("&Substructure filter..."), this, &ViewerWindow::SubstructureDialog);
  file->addAction(tr("&Clear substructure filter"), this, &ViewerWindow::ClearSubstructureFilter);
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* display = menuBar()->addMenu(tr("&Display"));
  auto* modes = new QActionGroup(this);
  const std::pair<const char*, qt::ChemGraphWidget::DisplayMode> list[] = {
      {"&Skeleton", qt::ChemGraphWidget::DisplayMode::Skeleton},
      {"&Hetero atoms", qt::ChemGraphWidget::DisplayMode::HeteroOnly},
      {"&All atoms", qt::ChemGraphWidget::DisplayMode::AllAtoms},
      {"Atom &numbers", qt::ChemGraphWidget::DisplayMode::Numbers}};
  for (const auto& [name, mode] : list) {
    QAction* a = display->addAction(tr(name));
    a->setCheckable(true);
    a->setChecked(mode == m_graph->displayMode());
    // The QActionGroup makes the display modes exclusive; the one matching the widget's current
    // mode starts checked.
    modes->addAction(a);
    // A C++17 lambda cannot capture a structured binding, so the mode is copied into a plain
    // variable first.
    const auto m = mode;
    connect(a, &QAction::triggered, this, [this, m] { m_graph->setDisplayMode(m); });
  }
  display->addSeparator();
  display->addAction(tr("Structure &colour..."), this, [this] {
    const QColor c = QColorDialog::getColor(m_graph->colorStructure(), this);
    if (c.isValid()) m_graph->setColorStructure(c);
  });
  display->addAction(tr("&Background colour..."), this, [this] {
    const QColor c = QColorDialog::getColor(m_graph->colorBkg(), this);
    if (c.isValid()) m_graph->setColorBkg(c);
  });
  display->addAction(tr("&Font..."), this, [this] {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, m_graph->font(), this);
    if (ok) m_graph->setFont(f);
  });
  display->addAction(tr("&Reset display"), this, [this] {
    m_graph->resetColorBkg();
    m_graph->resetColorStructure();
    m_graph->setFont(QFont());
    // Clearing WA_SetFont after setting a default QFont drops the widget's own font, so it takes
    // its font from its parent again.
    m_graph->setAttribute(Qt::WA_SetFont, false);
  });

  QMenu* tools = menuBar()->addMenu(tr("&Tools"));
  tools->addAction(tr("&Formula search..."), this, &ViewerWindow::FormulaSearch);
}

void ViewerWindow::OpenDialog() {
  const QString path = QFileDialog::getOpenFileName(
      this, tr("Open structures"), QString(),
      tr("Structures (*.sdf *.sd *.mol *.smi *.smiles *.ism *.can *.gz);;All files (*)"));
  if (!path.isEmpty()) OpenFile(path);
}

void ViewerWindow::SubstructureDialog() {
  const QString path =
      QFileDialog::getOpenFileName(this, tr("Substructure query"), QString(),
                                   tr("Structures (*.mol *.sdf *.smi *.gz);;All files (*)"));
  if (!path.isEmpty() && !SetSubstructureFilter(path))
    QMessageBox::warning(this, tr("Substructure filter"), m_atom->text());
}

void ViewerWindow::FormulaSearch() {
  auto* d = new FormulaSearchDialog(this);
  // The dialog deletes itself when closed, and it starts from the current record's weight when a
  // record is shown.
  d->setAttribute(Qt::WA_DeleteOnClose);
  if (const RecordInfo* r = Current()) d->SetMass(r->Weight);
  d->show();
}

void ViewerWindow::Cancel() {
  if (m_scan) m_scan->Cancel();
}

void ViewerWindow::OpenFile(const QString& path) {
  m_matches.clear();
  m_proxy->SetMatches(nullptr);
  m_model->Clear();
  m_problems->clear();
  m_problemDock->hide();
  // The shown row is forgotten before the model is emptied, so Current() never points into the
  // cleared rows.
  m_current = -1;
  m_graph->structure()->Clear();
  m_path = path;
  setWindowTitle(QStringLiteral("%1 - ixochem-view").arg(QFileInfo(path).fileName()));
  StartScan(path, nullptr);
}

bool ViewerWindow::SetSubstructureFilter(const QString& queryPath) {
  // The query is parsed once here so that an unreadable query is reported at once; the same table
  // then goes to the scan through a shared pointer.
  auto query = std::make_shared<TCTab>();
  try {
    records::TRecordSource src(queryPath.toStdString());
    records::TRecord r;
    if (!src.Next(r)) {
      m_atom->setText(tr("%1: no query structure").arg(queryPath));
      return false;
    }
    TProps props;
    const records::TParseResult res = records::ParseRecord(r, *query, props);
    if (!res.Ok) {
      m_atom->setText(QStringLiteral("%1:%2: query: %3")
                          .arg(queryPath)
                          .arg(res.Line)
                          .arg(QString::fromStdString(res.Reason)));
      return false;
    }
  } catch (const records::TSourceError& e) {
    m_atom->setText(QString::fromStdString(e.what()));
    return false;
  }
  // With no file open there is nothing to search, so the query is dropped without starting a scan.
  if (m_path.isEmpty()) return false;
  // Only matches found by the coming scan may replace the filter.
  m_newMatches.clear();
  StartScan(m_path, query);
  return true;
}

void ViewerWindow::ClearSubstructureFilter() {
  m_matches.clear();
  m_proxy->SetMatches(nullptr);
}

void ViewerWindow::StartScan(const QString& path, std::shared_ptr<TCTab> query) {
  if (m_thread) {
    if (m_scan) m_scan->Cancel();
    m_thread->wait();
    QCoreApplication::sendPostedEvents(this);  // the old scan's last batches, dropped below
  }
  // This decides which path TakeBatch and ScanFinished take for the whole scan.
  m_scanIsFilter = query != nullptr;
  auto* scan = new RecordScan(path, m_texts, std::move(query));
  m_scan = scan;
  // The RecordScan object is made on this thread and only Run executes on the new one, so its
  // queued signals are handled on the window's thread.
  m_thread = QThread::create([scan] { scan->Run(); });
  connect(
      scan, &RecordScan::batch, this,
      [this, scan](std::shared_ptr<ScanBatch> b) {
        // m_scan is a QPointer and is reset when a scan is replaced or finished, so signals from
        // any other scan are ignored.
        if (scan == m_scan) TakeBatch(b);
      },
      Qt::QueuedConnection);
  connect(
      scan, &RecordScan::finished, this,
      [this, scan](qint64 n, QString error) {
        if (scan != m_scan) return;
        ScanFinished(n, error);
      },
      Qt::QueuedConnection);
  QThread* thread = m_thread;
  // Both objects are deleted through the event loop once the thread ends; the QPointer m_scan then
  // reads null.
  connect(thread, &QThread::finished, scan, &QObject::deleteLater);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  m_progress->setValue(0);
  m_progress->show();
  m_cancel->show();
  m_atom->setText(m_scanIsFilter ? tr("Searching...") : tr("Reading %1...").arg(path));
  thread->start();
}

void ViewerWindow::TakeBatch(const std::shared_ptr<ScanBatch>& b) {
  if (b->Total > 0)
    m_progress->setValue(int(std::min<qint64>(1000, b->Consumed * 1000 / b->Total)));
  if (m_scanIsFilter) {
    // A filter scan never touches the list; its numbers wait in m_newMatches until the scan
    // finishes.
    for (qint64 n : b->Matches) m_newMatches.insert(n);
    return;
  }
  // This is taken before Append so that only the batch that brings the first rows selects row 0,
  // and only if nothing is current yet.
  const bool first = m_model->Count() == 0;
  m_model->Append(b->Records);
  if (!b->Problems.isEmpty()) {
    m_problems->addItems(b->Problems);
    m_problemDock->show();
  }
  if (first && m_model->Count() > 0 && !m_list->currentIndex().isValid())
    m_list->setCurrentIndex(m_proxy->index(0, 0));
}

void ViewerWindow::ScanFinished(qint64 records, const QString& error) {
  // Whether the scan was cancelled must be read before m_scan is reset; clearing m_thread makes
  // Busy() false.
  const bool cancelled = m_scan && m_scan->Cancelled();
  m_thread = nullptr;
  m_scan = nullptr;
  m_progress->hide();
  m_cancel->hide();
  if (!error.isEmpty()) {
    m_atom->setText(error);
  } else if (m_scanIsFilter) {
    if (!cancelled) {
      // A cancelled filter scan leaves the previous m_matches and proxy filter in place.
      m_matches = m_newMatches;
      m_proxy->SetMatches(&m_matches);
      m_atom->setText(tr("%1 of %2 records hold the query").arg(m_matches.size()).arg(records));
    } else {
      m_atom->setText(tr("Substructure filter cancelled"));
    }
  } else {
    // The counts are the records the scan read, the rows in the model and the problem lines, with
    // a note when the read was cancelled.
    m_atom->setText(tr("%1 records, %2 shown, %3 could not be read%4")
                        .arg(records)
                        .arg(m_model->Count())
                        .arg(m_problems->count())
                        .arg(cancelled ? tr(" (reading cancelled)") : QString()));
  }
  // Emitted after every scan that reaches this handler, whether it loaded, filtered, failed or was
  // cancelled.
  emit loadFinished();
}

void ViewerWindow::ShowRow(int row) {
  const QModelIndex src = m_proxy->mapToSource(m_proxy->index(row, 0));
  if (!src.isValid()) return;
  // m_current holds a model row, so it still names the same record when the filter or the sort
  // order changes.
  m_current = src.row();
  const RecordInfo& r = m_model->At(m_current);
  TCTab tab;
  QString reason;
  // Each selection parses the record's text again; when that fails the view is cleared, but
  // m_current still names the row.
  if (!PrepareRecord(m_texts->Text(r), r.Smiles, tab, &reason)) {
    m_atom->setText(tr("record %1: %2").arg(r.Number).arg(reason));
    m_graph->structure()->Clear();
    return;
  }
  m_graph->structure()->CopyFrom(tab);
  // Attributes are computed on the widget's copy, because AtomDescription reads the ring and chain
  // bits from it.
  m_graph->structure()->CalcAttributes();
  // An earlier pick named atoms of the previous structure.
  m_pick.clear();
  emit recordShown(r.Number);
}

bool ViewerWindow::ShowNumber(qint64 number) {
  // Records are listed in file order: look where the number says first.
  if (number >= 1 && number <= m_model->Count() && m_model->At(int(number - 1)).Number == number) {
    const QModelIndex at = m_proxy->mapFromSource(m_model->index(int(number - 1), 0));
    // A record hidden by the filter has no proxy row and cannot be selected.
    if (!at.isValid()) return false;
    m_list->setCurrentIndex(at);
    return true;
  }
  // Only proxy rows are searched, so a record that exists but is filtered out is not found.
  for (int row = 0; row < m_proxy->rowCount(); ++row) {
    const QModelIndex src = m_proxy->mapToSource(m_proxy->index(row, 0));
    if (m_model->At(src.row()).Number == number) {
      m_list->setCurrentIndex(m_proxy->index(row, 0));
      return true;
    }
  }
  return false;
}

void ViewerWindow::Hover(int atom, double dist, QPointF, QPointF) {
  if (Busy()) return;  // the status bar tells the progress
  // A 14-pixel radius is turned into structure units before it is compared with dist: at 2 pixels
  // per unit, the limit is 7 units. The max keeps a zero scale from dividing by zero.
  const double near = 14.0 / std::max(1e-9, m_graph->unitsToPixels());
  if (atom > 0 && dist <= near)
    m_atom->setText(AtomDescription(*m_graph->structure(), atom));
  else
    m_atom->clear();
}

void ViewerWindow::Picked(const QVector<int>& atoms, bool ring) {
  QStringList n;
  for (int a : atoms) n << QString::number(a);
  // Atoms 1, 2 and 3 of a ring give "ring: 1 2 3"; the status bar shows it for 4 seconds, and
  // m_pick keeps it for PickText until another record is shown.
  m_pick = (ring ? QStringLiteral("ring: ") : QStringLiteral("chain: ")) + n.join(QLatin1Char(' '));
  statusBar()->showMessage(m_pick, 4000);
}

}  // namespace ixo::view
