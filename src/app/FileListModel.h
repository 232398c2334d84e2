// The source file list as a table model: plain rows, eight columns, a check
// box in the first. The view only shows it; the add step, the format change
// and the batch change rows through it.
#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "app/FileListRow.h"

namespace trovenix {

class TFileListModel final : public QAbstractTableModel {
 public:
  enum TColumn {
    colFileName,
    colVideoSize,
    colFrameRate,
    colDuration,
    colOutput,
    colProgress,
    colFrames,
    colEstimatedSize,
    ColumnCount
  };

  // Caption and width of a column.
  static QString ColumnCaption(int column);
  static int ColumnWidth(int column);

  using QAbstractTableModel::QAbstractTableModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A row dragged inside the list carries its position in RowMimeType.
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
  static constexpr const char* RowMimeType = "application/x-trovenix-list-row";
  // The row a drag of this model carries; -1 for anything else, also for a
  // row of another list or another window's.
  int DraggedRow(const QMimeData* data) const;

  const std::vector<TFileListRow>& Rows() const { return rows_; }
  void AppendRow(TFileListRow row);
  // The format changed: every row's Output cell shows the new tag.
  void SetOutputColumn(const std::string& tag);
  // The cells the batch writes; rows outside the list are left alone. The
  // Progress cell shows a percentage (empty: nothing, and no outcome) until
  // the row ends with an outcome.
  void SetProgress(int row, const std::string& text);
  void SetOutcome(int row, TRowOutcome outcome);
  void SetFrames(int row, const std::string& text);
  // The reason behind a failed or unreadable row, shown as its tooltip.
  void SetReason(int row, const std::string& reason);
  // The file the batch converts the row into.
  void SetOutputFile(int row, const std::string& file);
  // Whether a watched folder's row waits for a batch of such rows.
  void SetWatchWaiting(int row, bool waiting);
  // What the row's quality check says, and whether it warns.
  void SetQuality(int row, const std::string& note, bool low);
  // The size the row's output is estimated at.
  void SetEstimatedSize(int row, const std::string& text);
  // The part of the row's source converted; a range that is not set clears it.
  void SetRange(int row, const TCutRange& range);
  // The row's choice of tracks, summed up in its file name's tooltip.
  void SetTracks(int row, const TTrackChoice& tracks);
  // Files are added or a batch starts: every Progress and Frames cell empty,
  // and with them the reasons and output files.
  void ClearProgressAndFrames();
  void RemoveRow(int row);
  // The row moves to position to (as counted before the move); false when
  // either is outside the list or they are the same.
  bool MoveRow(int from, int to);
  void Clear();
  void SetAllChecked(bool checked);

 private:
  // What a drag's data starts with: the process and this model.
  QByteArray DragOwner() const;

  std::vector<TFileListRow> rows_;
};

}  // namespace trovenix
