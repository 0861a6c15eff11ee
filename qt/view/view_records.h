// The records of the viewer: what the list shows of each record, the reading
// of a file on a worker thread (TRecordScan), and the record list's model.
#pragma once

#include <QAbstractTableModel>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Ixo_cstruct.h"
#include "Ixo_records.h"

namespace ixo::view {

// One record of the open file as the list shows it.
struct RecordInfo {
  qint64 Number = 0;  // 1-based, as the command counts
  qint64 Line = 0;    // its first line
  qint64 Offset = 0;  // in the plain file, or in the kept texts of a gzip file
  qint64 Size = 0;
  QString Name;
  QString Formula;
  double Weight = 0;
  bool Smiles = false;
};

// What one scan found, handed to the window in batches.
struct ScanBatch {
  std::vector<RecordInfo> Records;
  QStringList Problems;     // "FILE:LINE: record N (NAME): reason"
  QVector<qint64> Matches;  // record numbers a substructure scan matched
  qint64 Consumed = 0, Total = -1;
};

// The text of the open file's records: read again from the plain file, or
// kept in memory for a gzip file (which cannot be read at an offset).
class RecordTexts {
 public:
  void Reset(const QString& path, bool keep);
  bool Keeps() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_keep;
  }
  // Appends a record's text when texts are kept; returns its offset there.
  qint64 Keep(const std::string& text);
  // The text of a record; empty when it cannot be read.
  std::string Text(const RecordInfo& r);

 private:
  std::mutex m_lock;  // the worker keeps texts while the window reads them
  QFile m_file;
  bool m_keep = false;
  std::string m_arena;
};

// Reads a file once on the thread that calls Run: every record is parsed;
// a load scan reports the list's rows and the bad records, a substructure
// scan (a query given) the numbers of the records holding the query.
// Cancel() may be called from any thread; Run then ends at the next record.
class RecordScan : public QObject {
  Q_OBJECT
 public:
  RecordScan(QString path, std::shared_ptr<RecordTexts> texts, std::shared_ptr<TCTab> query);
  void Run();
  void Cancel() { m_cancel = true; }
  bool Cancelled() const { return m_cancel; }

 signals:
  void batch(std::shared_ptr<ixo::view::ScanBatch> b);
  // Error: empty on success, the message of a file that could not be read.
  void finished(qint64 records, QString error);

 private:
  QString m_path;
  std::shared_ptr<RecordTexts> m_texts;
  std::shared_ptr<TCTab> m_query;
  std::atomic<bool> m_cancel{false};
};

// The problem line of a bad record, as the ixochem command writes it.
QString ProblemText(const QString& file, const records::TRecord& r,
                    const records::TParseResult& res);

// The list: number, name, formula, weight.
class RecordModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { ColNumber, ColName, ColFormula, ColWeight, ColumnCount };
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  void Clear();
  void Append(std::vector<RecordInfo>& more);
  const RecordInfo& At(int row) const { return m_rows[std::size_t(row)]; }
  int Count() const { return int(m_rows.size()); }

 private:
  std::vector<RecordInfo> m_rows;
};

// The filter: a text found in the number, name or formula, and, while a
// substructure filter is on, the records that hold the query.
class RecordFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetText(const QString& text);
  void SetMatches(const QSet<qint64>* matches);  // null: no substructure filter
  void Refresh() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  QString m_text;
  const QSet<qint64>* m_matches = nullptr;
};

// The table of a record ready to show: parsed, 2D coordinates made where it
// has none (from SMILES, or every atom on one point) when the layout is
// built, attributes computed. False with Reason set when it does not parse.
bool PrepareRecord(const std::string& text, bool smiles, TCTab& tab, QString* reason);

}  // namespace ixo::view
