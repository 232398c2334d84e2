/*
 * Keeps the rows in a vector and shows them to Qt views as a flat table. data maps each column and
 * role to a field of the row, and the Progress, Duration and FileName cells add tooltips and the
 * warning sign. The setters called by the batch and the add step check the row index, return early
 * when nothing changes, and emit dataChanged only for the cells and roles they touched, so views
 * and other listeners hear of each real change once. A row drag carries a text tagged with the
 * process id and this model's address, and DraggedRow checks that tag before trusting the row
 * number.
 */
#include "app/FileListModel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMimeData>
#include <QStyle>

#include <array>

#include "app/RowRange.h"

namespace trovenix {
namespace {

struct TColumnInfo {
  const char* Caption;
  int Width;
};

// The entries are indexed by TColumn, so their order must match the enum; at() throws
// std::out_of_range for a column outside 0..7.
constexpr std::array<TColumnInfo, TFileListModel::ColumnCount> Columns = {{
    {"Video File Name", 280},
    {"Video Size", 90},
    {"FrameRate", 90},
    {"Duration", 75},
    {"Output", 65},
    {"Progress", 60},
    {"Frames", 60},
    {"Estimated Size", 95},
}};

// Duration and Progress are worked out through ShownDuration and ShownProgress rather than read
// from the row; any column number not listed here returns EstimatedSize.
std::string Cell(const TFileListRow& row, int column) {
  switch (column) {
    case TFileListModel::colFileName:
      return row.FileName;
    case TFileListModel::colVideoSize:
      return row.VideoSize;
    case TFileListModel::colFrameRate:
      return row.FrameRate;
    case TFileListModel::colDuration:
      return ShownDuration(row);
    case TFileListModel::colOutput:
      return row.Output;
    case TFileListModel::colProgress:
      return ShownProgress(row);
    case TFileListModel::colFrames:
      return row.Frames;
    default:
      return row.EstimatedSize;
  }
}

// The style's warning sign; none without a widget application (a model on
// its own in a test).
QVariant WarningSign() {
  // qobject_cast fails under a plain QCoreApplication, which has no widget style to ask for the
  // icon.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return {};
  return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

}  // namespace

QString TFileListModel::ColumnCaption(int column) {
  return QString::fromLatin1(Columns.at(static_cast<std::size_t>(column)).Caption);
}

int TFileListModel::ColumnWidth(int column) {
  return Columns.at(static_cast<std::size_t>(column)).Width;
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  // An index whose row is no longer in the list gives an empty value.
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const TFileListRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(Cell(row, index.column()));
    case Qt::CheckStateRole:
      if (index.column() == colFileName) return row.Checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::ToolTipRole:
      // A Done row's quality check, under what the conversion chose.
      if (index.column() == colProgress && row.Outcome == TRowOutcome::Done && !row.Quality.empty())
        return QString::fromStdString(row.Reason.empty() ? row.Quality
                                                         : row.Reason + "\n" + row.Quality);
      // A Done row reaches this point only when it has no quality note; rows with no outcome yet
      // show no reason here, even when one is set.
      if (index.column() == colProgress && !row.Reason.empty() &&
          (row.Outcome == TRowOutcome::Fail || row.Outcome == TRowOutcome::Error ||
           row.Outcome == TRowOutcome::Done || row.Outcome == TRowOutcome::Skip))
        return QString::fromStdString(row.Reason);
      if (index.column() == colDuration && row.Range.Set())
        return QString::fromStdString(RangeTip(row));
      // Only a choice that differs from the usual tracks gets a summary on the file name.
      if (index.column() == colFileName && !row.Tracks.IsUsual())
        return QString::fromStdString(TrackChoiceSummary(row.Tracks));
      return {};
    case Qt::AccessibleDescriptionRole:
      // The range is read out as it is shown in the tooltip.
      if (index.column() == colDuration && row.Range.Set())
        return QString::fromStdString(RangeTip(row));
      return {};
    case Qt::DecorationRole:
      if (index.column() == colProgress && row.Outcome == TRowOutcome::Done && row.QualityLow)
        return WarningSign();
      return {};
    case Qt::TextAlignmentRole:
      // The first column is aligned left and every other column is centred, matching headerData.
      return QVariant::fromValue(
          (index.column() == colFileName ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
    default:
      return {};
  }
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the check box in the first column can be edited; every other edit is refused.
  if (!index.isValid() || index.column() != colFileName || role != Qt::CheckStateRole ||
      index.row() >= static_cast<int>(rows_.size()))
    return false;
  // A partially checked state counts as unchecked.
  rows_[static_cast<std::size_t>(index.row())].Checked =
      value.value<Qt::CheckState>() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
  if (role == Qt::DisplayRole) return ColumnCaption(section);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue((section == colFileName ? Qt::AlignLeft : Qt::AlignHCenter) |
                               Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == colFileName) result |= Qt::ItemIsUserCheckable;
  // Every valid cell can be dragged, so a row can be picked up by any of its columns.
  return result | Qt::ItemIsDragEnabled;
}

QStringList TFileListModel::mimeTypes() const {
  return {QString::fromLatin1(RowMimeType)};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& indexes) const {
  // Only the row of the first index is carried, so a drag of several rows moves just one of them.
  if (indexes.isEmpty()) return nullptr;
  auto* data = new QMimeData;
  // For example, process 4321 dragging row 3 puts "4321:<address of this model>:3" into the data.
  data->setData(QString::fromLatin1(RowMimeType),
                DragOwner() + QByteArray::number(indexes.first().row()));
  return data;
}

QByteArray TFileListModel::DragOwner() const {
  // The process id tells windows of different processes apart, and the address tells two models in
  // one process apart; both are needed for the check in DraggedRow.
  return QByteArray::number(QCoreApplication::applicationPid()) + ":" +
         QByteArray::number(reinterpret_cast<quintptr>(this)) + ":";
}

int TFileListModel::DraggedRow(const QMimeData* data) const {
  if (!data || !data->hasFormat(QString::fromLatin1(RowMimeType))) return -1;
  const QByteArray text = data->data(QString::fromLatin1(RowMimeType));
  const QByteArray owner = DragOwner();
  // A drag from another model or another process has a different prefix and gives -1.
  if (!text.startsWith(owner)) return -1;
  bool ok = false;
  const int row = text.mid(owner.size()).toInt(&ok);
  // A row number that is no longer in the list gives -1 as well, for example ":7" after the list
  // has shrunk to five rows.
  return ok && row >= 0 && row < rowCount() ? row : -1;
}

void TFileListModel::AppendRow(TFileListRow row) {
  const int at = static_cast<int>(rows_.size());
  // Inserting at position rows_.size() adds the new row below the last one.
  beginInsertRows({}, at, at);
  rows_.push_back(std::move(row));
  endInsertRows();
}

void TFileListModel::SetOutputColumn(const std::string& tag) {
  // A watched folder's row keeps the tag of its own format.
  for (TFileListRow& row : rows_)
    if (row.WatchFormat.empty()) row.Output = tag;
  // One signal covers the whole Output column; it is skipped for an empty list, where the last
  // index would be row -1.
  if (!rows_.empty())
    emit dataChanged(index(0, colOutput), index(static_cast<int>(rows_.size()) - 1, colOutput),
                     {Qt::DisplayRole});
}

void TFileListModel::SetProgress(int row, const std::string& text) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TFileListRow& kept = rows_[static_cast<std::size_t>(row)];
  // A percentage is the row on its way; an empty cell resets it.
  const bool converting = kept.Converting && !text.empty();
  // A report identical to the current state emits nothing, so repeated percentages cost no
  // repaint.
  if (kept.Progress == text && kept.Outcome == TRowOutcome::None && kept.Converting == converting)
    return;
  kept.Progress = text;
  // Any earlier outcome is dropped, because a percentage means the row is running again.
  kept.Outcome = TRowOutcome::None;
  kept.Converting = converting;
  emit dataChanged(index(row, colProgress), index(row, colProgress), {Qt::DisplayRole});
}

void TFileListModel::SetOutcome(int row, TRowOutcome outcome) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TFileListRow& kept = rows_[static_cast<std::size_t>(row)];
  // The row has been taken by a batch whatever happens, so WatchWaiting is cleared before the
  // check for no change.
  kept.WatchWaiting = false;
  if (kept.Outcome == outcome && kept.Progress.empty() && !kept.Converting) return;
  kept.Progress.clear();
  kept.Outcome = outcome;
  kept.Converting = false;
  emit dataChanged(index(row, colProgress), index(row, colProgress), {Qt::DisplayRole});
}

void TFileListModel::SetFrames(int row, const std::string& text) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  std::string& cell = rows_[static_cast<std::size_t>(row)].Frames;
  if (cell == text) return;
  cell = text;
  emit dataChanged(index(row, colFrames), index(row, colFrames), {Qt::DisplayRole});
}

void TFileListModel::SetReason(int row, const std::string& reason) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  std::string& kept = rows_[static_cast<std::size_t>(row)].Reason;
  if (kept == reason) return;
  kept = reason;
  // Only the tooltip shows the reason, so only ToolTipRole is signalled.
  emit dataChanged(index(row, colProgress), index(row, colProgress), {Qt::ToolTipRole});
}

void TFileListModel::SetTracks(int row, const TTrackChoice& tracks) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TTrackChoice& kept = rows_[static_cast<std::size_t>(row)].Tracks;
  if (kept == tracks) return;
  kept = tracks;
  emit dataChanged(index(row, colFileName), index(row, colFileName), {Qt::ToolTipRole});
}

void TFileListModel::SetOutputFile(int row, const std::string& file) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TFileListRow& kept = rows_[static_cast<std::size_t>(row)];
  kept.WatchWaiting = false;
  // Setting the output file also marks the row as converting, and SetProgress keeps that mark
  // while percentages arrive.
  if (kept.OutputFile == file && kept.Converting) return;
  kept.OutputFile = file;
  kept.Converting = true;
  // No cell shows it; those who keep the list hear of it all the same.
  emit dataChanged(index(row, colFileName), index(row, colFileName), {Qt::UserRole});
}

void TFileListModel::SetWatchWaiting(int row, bool waiting) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // No signal is sent, because no role shows this flag.
  rows_[static_cast<std::size_t>(row)].WatchWaiting = waiting;
}

void TFileListModel::SetQuality(int row, const std::string& note, bool low) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TFileListRow& kept = rows_[static_cast<std::size_t>(row)];
  if (kept.Quality == note && kept.QualityLow == low) return;
  kept.Quality = note;
  kept.QualityLow = low;
  // Both roles change together: the note is the tooltip and the low flag is the warning icon.
  emit dataChanged(index(row, colProgress), index(row, colProgress),
                   {Qt::ToolTipRole, Qt::DecorationRole});
}

void TFileListModel::SetEstimatedSize(int row, const std::string& text) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  std::string& cell = rows_[static_cast<std::size_t>(row)].EstimatedSize;
  if (cell == text) return;
  cell = text;
  emit dataChanged(index(row, colEstimatedSize), index(row, colEstimatedSize), {Qt::DisplayRole});
}

void TFileListModel::SetRange(int row, const TCutRange& range) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  TCutRange& kept = rows_[static_cast<std::size_t>(row)].Range;
  // A range that is not set is stored as a default TCutRange, so clearing a row that is already
  // clear compares equal and emits nothing.
  const TCutRange now = range.Set() ? range : TCutRange{};
  if (kept == now) return;
  kept = now;
  emit dataChanged(index(row, colDuration), index(row, colDuration),
                   {Qt::DisplayRole, Qt::ToolTipRole});
}

void TFileListModel::ClearProgressAndFrames() {
  for (TFileListRow& row : rows_) {
    row.Progress.clear();
    row.Outcome = TRowOutcome::None;
    row.Frames.clear();
    row.Reason.clear();
    row.OutputFile.clear();
    row.Converting = false;
    row.Quality.clear();
    row.QualityLow = false;
  }
  // The range from colProgress to colFrames covers both cleared cells in every row, with one
  // signal for the whole list.
  if (!rows_.empty())
    emit dataChanged(index(0, colProgress), index(static_cast<int>(rows_.size()) - 1, colFrames),
                     {Qt::DisplayRole});
}

void TFileListModel::RemoveRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

bool TFileListModel::MoveRow(int from, int to) {
  const int count = static_cast<int>(rows_.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
  // Qt counts the destination before the move: one past it when moving down.
  beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
  // The row is moved out and erased, then inserted at to in the shortened vector, which puts it
  // exactly at index to.
  TFileListRow moved = std::move(rows_[static_cast<std::size_t>(from)]);
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, std::move(moved));
  endMoveRows();
  return true;
}

void TFileListModel::Clear() {
  // A reset is used instead of row removals because every row goes at once.
  beginResetModel();
  rows_.clear();
  endResetModel();
}

void TFileListModel::SetAllChecked(bool checked) {
  // Every row changes, so one signal over the first column covers them all; an empty list emits
  // nothing.
  for (TFileListRow& row : rows_) row.Checked = checked;
  if (!rows_.empty())
    emit dataChanged(index(0, colFileName), index(static_cast<int>(rows_.size()) - 1, colFileName),
                     {Qt::CheckStateRole});
}

}  // namespace trovenix
