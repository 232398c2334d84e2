#include "app/ListKeeper.h"

#include <QDir>
#include <QStandardPaths>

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
  converting_ = ConvertingRows();
  const auto changed = [this] { Changed(); };
  connect(&model_, &QAbstractItemModel::dataChanged, this, changed);
  connect(&model_, &QAbstractItemModel::rowsInserted, this, changed);
  connect(&model_, &QAbstractItemModel::rowsRemoved, this, changed);
  connect(&model_, &QAbstractItemModel::rowsMoved, this, changed);
  connect(&model_, &QAbstractItemModel::modelReset, this, changed);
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

void TListKeeper::Changed() {
  if (finished_) return;
  // A row that started or ended converting, or went while it converted,
  // changes which rows convert.
  std::vector<std::string> converting = ConvertingRows();
  const bool urgent = converting != converting_;
  converting_ = std::move(converting);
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

std::vector<std::string> TListKeeper::ConvertingRows() const {
  std::vector<std::string> rows;
  for (const TFileListRow& row : model_.Rows())
    if (row.Converting) rows.push_back(row.FileName);
  return rows;
}

std::string DefaultListJournalPath() {
  const QString state = qEnvironmentVariable("XDG_STATE_HOME");
  const QString folder =
      !state.isEmpty() ? state + QStringLiteral("/trovenix")
                       : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  return QDir::cleanPath(folder + QStringLiteral("/file-list")).toStdString();
}

}  // namespace trovenix
