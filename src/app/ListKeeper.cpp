#include "app/ListKeeper.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

namespace trovenix {

TListKeeper::TListKeeper(TFileListModel& model, const std::string& path)
    : model_(model), journal_(path) {
  active_ = journal_.Claim();
  if (!active_) return;
  clock_.start();
  // A coarse timer may fire early; the period is a promise to the disk.
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { Write(TListJournal::TSync::Cached); });
  for (const TFileListRow& row : model_.Rows()) converting_.push_back(row.Converting);
  connect(&model_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            Changed(ConvertingChanged(topLeft.row(), bottomRight.row()));
          });
  connect(&model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { Changed(RowsInserted(first, last)); });
  connect(&model_, &QAbstractItemModel::rowsRemoved, this,
          [this](const QModelIndex&, int first, int last) { Changed(RowsRemoved(first, last)); });
  connect(&model_, &QAbstractItemModel::modelReset, this, [this] { Changed(ModelReset()); });
}

TListKeeper::~TListKeeper() {
  if (throttle_.Waiting()) Write(TListJournal::TSync::Cached);
}

int TListKeeper::Restore() {
  if (!active_) return 0;
  auto rows = journal_.Read();
  if (!rows) return 0;
  RecoverInterruptedRows(*rows);
  const int count = static_cast<int>(rows->size());
  for (TFileListRow& row : *rows) model_.AppendRow(std::move(row));
  // What was recovered is on the disk at once: a second crash keeps it.
  Write(TListJournal::TSync::Synced);
  return count;
}

void TListKeeper::Finish() {
  finished_ = true;
  timer_.stop();
  if (active_) journal_.Remove();
}

void TListKeeper::Changed(bool urgent) {
  if (finished_) return;
  if (urgent) {
    Write(TListJournal::TSync::Synced);
    return;
  }
  if (const auto delay = throttle_.Changed(clock_.elapsed()))
    timer_.start(static_cast<int>(*delay));
}

void TListKeeper::Write(TListJournal::TSync sync) {
  timer_.stop();
  if (finished_ || !active_) return;
  // A list that cannot be written is not worth a message: the program
  // works on, it only forgets the list when it dies.
  journal_.Write(model_.Rows(), sync);
  throttle_.Written(clock_.elapsed());
  ++writes_;
  if (sync == TListJournal::TSync::Synced) ++syncedWrites_;
}

bool TListKeeper::ConvertingChanged(int first, int last) {
  const auto& rows = model_.Rows();
  if (converting_.size() != rows.size()) return ModelReset();
  bool changed = false;
  for (int i = std::max(first, 0); i <= last && i < static_cast<int>(rows.size()); ++i) {
    const char now = rows[static_cast<std::size_t>(i)].Converting;
    if (converting_[static_cast<std::size_t>(i)] == now) continue;
    converting_[static_cast<std::size_t>(i)] = now;
    changed = true;
  }
  return changed;
}

bool TListKeeper::RowsInserted(int first, int last) {
  const auto& rows = model_.Rows();
  if (first < 0 || first > static_cast<int>(converting_.size()) ||
      converting_.size() + static_cast<std::size_t>(last - first + 1) != rows.size())
    return ModelReset();
  bool changed = false;
  std::vector<char> added;
  for (int i = first; i <= last; ++i) {
    added.push_back(rows[static_cast<std::size_t>(i)].Converting);
    changed = changed || added.back();
  }
  converting_.insert(converting_.begin() + first, added.begin(), added.end());
  return changed;
}

bool TListKeeper::RowsRemoved(int first, int last) {
  const auto& rows = model_.Rows();
  if (first < 0 || last >= static_cast<int>(converting_.size()) ||
      converting_.size() - static_cast<std::size_t>(last - first + 1) != rows.size())
    return ModelReset();
  const auto begin = converting_.begin() + first;
  const auto end = converting_.begin() + last + 1;
  const bool changed = std::find(begin, end, 1) != end;
  converting_.erase(begin, end);
  return changed;
}

bool TListKeeper::ModelReset() {
  std::vector<char> now;
  now.reserve(model_.Rows().size());
  for (const TFileListRow& row : model_.Rows()) now.push_back(row.Converting);
  const bool changed = std::find(converting_.begin(), converting_.end(), 1) != converting_.end() ||
                       std::find(now.begin(), now.end(), 1) != now.end();
  converting_ = std::move(now);
  return changed;
}

std::string DefaultListJournalPath() {
  const QString state = qEnvironmentVariable("XDG_STATE_HOME");
  const QString folder =
      !state.isEmpty() ? state + QStringLiteral("/trovenix")
                       : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return QDir::cleanPath(folder + QStringLiteral("/file-list")).toStdString();
}

}  // namespace trovenix
