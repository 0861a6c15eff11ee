/*
 * Scans SD, molfile and SMILES files record by record and serves their texts and summaries to the
 * viewer. RecordScan reads records through TRecordSource. In list mode it fills RecordInfo rows
 * with name, formula and weight, and collects problem lines. In query mode it collects only the
 * numbers of records that contain the query substructure. Results go out in shared batches, sent
 * at most about every 100 ms. RecordTexts returns a record's text later, either from file offsets
 * or from an in-memory arena, and Reset must precede Keep and Text for a new file. RecordModel
 * holds the rows, and RecordFilter narrows them by a match set and a search text.
 */
#include "view_records.h"

#include <QElapsedTimer>
#include <cstdio>

#include "Ixo_formulatext.h"
#ifdef IXOCHEM_VIEW_LAYOUT
#include "Ixo_layout.h"
#endif

namespace ixo::view {

using records::TRecord;

void RecordTexts::Reset(const QString& path, bool keep) {
  // The lock is held because the scanning thread and the viewer both use this object.
  std::lock_guard<std::mutex> hold(m_lock);
  m_file.close();
  m_arena.clear();
  // shrink_to_fit releases the previous file's arena memory, not just its contents.
  m_arena.shrink_to_fit();
  m_keep = keep;
  if (!keep) {
    m_file.setFileName(path);
    // A file that cannot be opened for offset reads falls back to keeping texts in memory. Run
    // checks Keeps afterwards to choose which offset to store.
    if (!m_file.open(QIODevice::ReadOnly)) m_keep = true;  // read it as a stream instead
  }
}

qint64 RecordTexts::Keep(const std::string& text) {
  std::lock_guard<std::mutex> hold(m_lock);
  // The return value is the text's start in the arena. For example, a first text of 120 bytes
  // returns 0 and the next returns 120.
  const qint64 at = qint64(m_arena.size());
  m_arena += text;
  return at;
}

std::string RecordTexts::Text(const RecordInfo& r) {
  std::lock_guard<std::mutex> hold(m_lock);
  // An empty result covers a size of zero or less, a range outside the arena, and a failed or
  // short file read.
  if (r.Size <= 0) return {};
  if (m_keep) {
    if (r.Offset < 0 || std::uint64_t(r.Offset + r.Size) > m_arena.size()) return {};
    return m_arena.substr(std::size_t(r.Offset), std::size_t(r.Size));
  }
  std::string s(std::size_t(r.Size), '\0');
  if (!m_file.seek(r.Offset) || m_file.read(s.data(), r.Size) != r.Size) return {};
  return s;
}

QString ProblemText(const QString& file, const TRecord& r, const records::TParseResult& res) {
  std::string_view name = records::RecordName(r);
  // An SDF record whose name line starts with "$$$$" has no name shown.
  if (r.Format == records::rfSDF && name.substr(0, 4) == "$$$$") name = {};
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string shown;
  // At most 60 characters are shown, bytes outside printable ASCII become '?', and a longer name
  // gets "...".
  for (const char c : name.substr(0, 60)) shown += (c >= 32 && c < 127) ? c : '?';
  if (name.size() > 60) shown += "...";
  return QStringLiteral("%1:%2: record %3 (%4): %5")
      .arg(file)
      .arg(res.Line)
      .arg(r.Number)
      .arg(QString::fromStdString(shown), QString::fromStdString(res.Reason));
}

RecordScan::RecordScan(QString path, std::shared_ptr<RecordTexts> texts,
                       std::shared_ptr<TCTab> query)
    : m_path(std::move(path)), m_texts(std::move(texts)), m_query(std::move(query)) {}

void RecordScan::Run() {
  qint64 count = 0;
  QString error;
  try {
    records::TRecordSource src(m_path.toStdString());
    // Texts are kept in memory when the source is compressed or its size is unknown, instead of
    // being read back by offset. A query scan never resets m_texts, so the texts of the listed
    // records stay valid.
    const bool keep = src.Compressed() || src.TotalBytes() < 0;
    if (!m_query) m_texts->Reset(m_path, keep);
    TRecord r;
    TCTab tab;
    TProps props;
    TFormulaRec f;
    AtFlagType matched;
    auto b = std::make_shared<ScanBatch>();
    QElapsedTimer sent;
    sent.start();
    // m_cancel is checked only between records.
    while (!m_cancel && src.Next(r)) {
      ++count;
      const records::TParseResult res = records::ParseRecord(r, tab, props);
      if (!res.Ok) {
        // In query mode, records that fail to parse are skipped without a problem line.
        if (!m_query) b->Problems.push_back(ProblemText(m_path, r, res));
      } else if (m_query) {
        tab.CalcAttributes();
        // Attributes are calculated before the substructure search.
        if (tab.SearchSubStruc(*m_query, matched, false)) b->Matches.push_back(r.Number);
      } else {
        RecordInfo info;
        info.Number = r.Number;
        info.Line = r.Line;
        info.Size = qint64(r.Text.size());
        info.Offset = m_texts->Keeps() ? m_texts->Keep(r.Text) : r.Offset;
        info.Smiles = r.Format == records::rfSMILES;
        std::string_view name = tab.StrucName();
        while (!name.empty() && (name.back() == ' ' || name.back() == '\r')) name.remove_suffix(1);
        info.Name = QString::fromLatin1(name.data(), qsizetype(name.size()));
        tab.CalcAttributes();
        // A formula is set only when it is calculated and non-empty.
        if (tab.CalcMolecularFormula(f) && f.FLeng > 0)
          info.Formula = QString::fromStdString(FormulaText(f));
        info.Weight = tab.CalcChemMolWeight();
        b->Records.push_back(std::move(info));
      }
      // The clock is checked once every 256 records, and a batch is sent only if 100 ms have
      // passed since the last one. A new batch is started afterwards because the old one now
      // belongs to the receivers.
      if ((count & 255) == 0 && sent.elapsed() >= 100) {
        b->Consumed = src.BytesConsumed();
        b->Total = src.TotalBytes();
        emit batch(b);
        b = std::make_shared<ScanBatch>();
        sent.restart();
      }
    }
    b->Consumed = src.BytesConsumed();
    b->Total = src.TotalBytes();
    // The last batch is always sent, even when empty, to carry the final progress.
    emit batch(b);
  } catch (const records::TSourceError& e) {
    error = QString::fromStdString(e.what());
  }
  // finished is emitted on success and on a source error alike. Its count includes records that
  // failed to parse.
  emit finished(count, error);
}

int RecordModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

// UserRole returns the raw weight for sorting, while the display shows two decimals. For example,
// 180.156 shows as "180.16".
QVariant RecordModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(m_rows.size())) return {};
  const RecordInfo& r = m_rows[std::size_t(index.row())];
  if (role == Qt::TextAlignmentRole && (index.column() == ColNumber || index.column() == ColWeight))
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole && role != Qt::UserRole) return {};
  switch (index.column()) {
    case ColNumber:
      return r.Number;
    case ColName:
      return r.Name;
    case ColFormula:
      return r.Formula;
    case ColWeight:
      return role == Qt::UserRole ? QVariant(r.Weight)
                                  : QVariant(QString::number(r.Weight, 'f', 2));
    default:
      return {};
  }
}

QVariant RecordModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* names[] = {"No.", "Name", "Formula", "Weight"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

void RecordModel::Clear() {
  beginResetModel();
  m_rows.clear();
  endResetModel();
}

// The rows are moved out of more, leaving its elements moved-from.
void RecordModel::Append(std::vector<RecordInfo>& more) {
  if (more.empty()) return;
  beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size()) - 1);
  m_rows.insert(m_rows.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
  endInsertRows();
}

void RecordFilter::SetText(const QString& text) {
  m_text = text.trimmed();
  invalidateFilter();
}

void RecordFilter::SetMatches(const QSet<qint64>* matches) {
  m_matches = matches;
  invalidateFilter();
}

// The match set, when one is set, is applied first. The text then matches the number exactly, or
// the name or formula case-insensitively as a substring. For example, "12" accepts record 12 and
// any record whose name contains "12".
bool RecordFilter::filterAcceptsRow(int row, const QModelIndex&) const {
  const auto* m = static_cast<const RecordModel*>(sourceModel());
  const RecordInfo& r = m->At(row);
  if (m_matches && !m_matches->contains(r.Number)) return false;
  if (m_text.isEmpty()) return true;
  return QString::number(r.Number) == m_text || r.Name.contains(m_text, Qt::CaseInsensitive) ||
         r.Formula.contains(m_text, Qt::CaseInsensitive);
}

bool PrepareRecord(const std::string& text, bool smiles, TCTab& tab, QString* reason) {
  TRecord r;
  r.Text = text;
  r.Number = 1;
  r.Line = 1;
  r.Format = smiles ? records::rfSMILES : records::rfSDF;
  TProps props;
  const records::TParseResult res = records::ParseRecord(r, tab, props);
  if (!res.Ok) {
    if (reason) *reason = QString::fromStdString(res.Reason);
    return false;
  }
#ifdef IXOCHEM_VIEW_LAYOUT
  if (records::NeedsLayout(r, tab)) Generate2DCoords(tab);
#endif
  tab.CalcAttributes();
  return true;
}

}  // namespace ixo::view
