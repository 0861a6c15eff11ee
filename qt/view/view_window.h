// The main window of ixochem-view: the record list with its filter, the
// structure of the current record, the atom under the pointer in the status
// bar, reading on a worker thread with progress and cancel, the bad records,
// a substructure filter and the formula search.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QThread>
#include <memory>

#include "Ixo_qtwidgets.h"
#include "view_records.h"

namespace ixo::view {

// What the status bar says of an atom: "atom 3: N, 1 H, ring of 6, branched".
QString AtomDescription(const TCTab& tab, int atom);

class ViewerWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit ViewerWindow(QWidget* parent = nullptr);
  ~ViewerWindow() override;

  // Starts reading a file (any reading under way is cancelled first).
  void OpenFile(const QString& path);
  // Keeps only the records that hold the first structure of queryPath.
  // False with a message when the query cannot be read.
  bool SetSubstructureFilter(const QString& queryPath);
  void ClearSubstructureFilter();
  // Shows the record in the given row of the (filtered) list.
  void ShowRow(int row);
  // Selects and shows the record of that number; false when it is not listed.
  bool ShowNumber(qint64 number);
  bool Busy() const { return m_thread != nullptr; }

  qt::ChemGraphWidget* Structure() const { return m_graph; }
  QTableView* List() const { return m_list; }
  QLineEdit* Filter() const { return m_filter; }
  RecordModel* Model() const { return m_model; }
  QListWidget* Problems() const { return m_problems; }
  QString AtomText() const { return m_atom->text(); }
  QString PickText() const { return m_pick; }
  const RecordInfo* Current() const { return m_current >= 0 ? &m_model->At(m_current) : nullptr; }

 signals:
  void loadFinished();
  void recordShown(qint64 number);

 public slots:
  void OpenDialog();
  void SubstructureDialog();
  void FormulaSearch();
  void Cancel();

 private:
  void StartScan(const QString& path, std::shared_ptr<TCTab> query);
  void TakeBatch(const std::shared_ptr<ScanBatch>& b);
  void ScanFinished(qint64 records, const QString& error);
  void Hover(int atom, double dist, QPointF molPos, QPointF widgetPos);
  void Picked(const QVector<int>& atoms, bool ring);
  void BuildMenus();

  qt::ChemGraphWidget* m_graph;
  QTableView* m_list;
  QLineEdit* m_filter;
  RecordModel* m_model;
  RecordFilter* m_proxy;
  QListWidget* m_problems;
  QDockWidget* m_problemDock;
  QLabel* m_atom;
  QProgressBar* m_progress;
  QPushButton* m_cancel;
  QString m_path;
  QString m_pick;
  std::shared_ptr<RecordTexts> m_texts = std::make_shared<RecordTexts>();
  QThread* m_thread = nullptr;
  QPointer<RecordScan> m_scan;
  bool m_scanIsFilter = false;
  QSet<qint64> m_matches, m_newMatches;
  int m_current = -1;  // row of the model shown
};

}  // namespace ixo::view
