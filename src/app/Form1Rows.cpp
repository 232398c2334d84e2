// The rows of the list: added from the dialog, a dropped folder or the desktop,
// moved, removed, and their tracks chosen.
#include "app/Form1.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeView>
#include <algorithm>

#include "app/DroppedFiles.h"
#include "app/TracksDialog.h"
#include "base/Text.h"
#include "media/SourceTracks.h"
#include "profiles/FileListCells.h"
#include "profiles/FormatTable.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

namespace {

// The add step is under way for as long as this lives.
class TAddStep {
 public:
  explicit TAddStep(bool& flag) : flag_(flag) { flag_ = true; }
  ~TAddStep() { flag_ = false; }
  TAddStep(const TAddStep&) = delete;
  TAddStep& operator=(const TAddStep&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void TForm1::AddClick() {
  // A second add while the first serves events would interleave their rows.
  if (BatchBusy() || model_.AddingFiles || terminated_) return;
  ClearAllTasks();
  fileList_.ClearProgressAndFrames();
  IFileDialog& dialog = services_.OpenFiles ? *services_.OpenFiles : qtFileDialog_;
  std::vector<std::string> files;
  {
    const TAddStep addStep(model_.AddingFiles);
    try {
      files = dialog.ChooseFiles();
    } catch (...) {
      // Errors of the add step are ignored.
      return;
    }
  }
  AddFiles(files);
}

void TForm1::AddFiles(const std::vector<std::string>& files) {
  std::vector<TTreeFile> alone;
  for (const std::string& file : files) alone.push_back({file, {}});
  AddFiles(alone);
}

void TForm1::AddFiles(const std::vector<TTreeFile>& files,
                      const std::function<void(TFileListRow&)>& seed) {
  if (terminated_) return;
  const TAddStep addStep(model_.AddingFiles);
  TAVProbe& probe = engine_.Probe();
  // Painting the list costs several times a probe of a short file, and so
  // does laying it out again, which the view does over all its rows for each
  // batch of new rows. So the probed rows join the list, and the list is
  // painted, only now and then: every ShowEveryMs, or less often when showing
  // them took more than a twentieth of that (a slow display, a busy machine),
  // but at least every ShowLatestMs. Pending events are still served after
  // every file: the window answers at once, the rows appear at a steady pace,
  // and adding a thousand files costs what probing them does.
  constexpr qint64 ShowEveryMs = 50;
  constexpr qint64 ShowLatestMs = 500;
  constexpr qint64 ShowShare = 20;
  qint64 showAfterMs = ShowEveryMs;
  QTreeView& list = *ui_.ListView1;
  QElapsedTimer sinceShown;
  sinceShown.start();
  std::vector<TFileListRow> probed;
  const auto show = [&] {
    sinceShown.restart();
    for (TFileListRow& row : probed) fileList_.AppendRow(std::move(row));
    probed.clear();
    list.setUpdatesEnabled(true);
    if (fileList_.rowCount() > 0) list.scrollTo(fileList_.index(fileList_.rowCount() - 1, 0));
  };
  struct TPaintAgain {
    QTreeView& List;
    ~TPaintAgain() { List.setUpdatesEnabled(true); }
  } paintAgain{list};
  list.setUpdatesEnabled(false);
  try {
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string& file = files[i].Path;
      TFileListRow row;
      row.FileName = file;
      row.Subfolder = files[i].Subfolder;
      if (probe.LoadFile(file)) {
        const TProbeCells cells = ProbeCellTexts(probe);
        row.VideoSize = cells.VideoSize;
        row.FrameRate = cells.FrameRate;
        row.Duration = cells.Duration;
        row.Output = model_.Profile.OutputExtension;
        row.Facts = SourceFactsOf(probe, FileBytesOnDisk(file));
      } else {
        row.Outcome = TRowOutcome::Error;
        row.Reason = probe.LastError();
      }
      // Only the cells are kept: the file is not held open while it waits.
      probe.Close();
      if (seed) seed(row);
      probed.push_back(std::move(row));
      const bool shown = i + 1 == files.size() || sinceShown.elapsed() >= showAfterMs;
      if (shown) show();
      QCoreApplication::processEvents();
      if (shown) {
        list.setUpdatesEnabled(false);
        showAfterMs = std::clamp(sinceShown.elapsed() * ShowShare, ShowEveryMs, ShowLatestMs);
      }
    }
  } catch (...) {
    // An error while filling a row ends the add step silently; the rows
    // filled before it stay.
    probe.Close();
    show();
  }
}

bool TForm1::DropPaths(const std::vector<std::string>& paths) {
  if (BatchBusy() || model_.AddingFiles || terminated_) return false;
  ClearAllTasks();
  fileList_.ClearProgressAndFrames();
  std::vector<TTreeFile> files;
  {
    // A large tree takes a while to walk: the window answers meanwhile, as
    // during the add step, whose commands wait for it.
    const TAddStep addStep(model_.AddingFiles);
    QElapsedTimer served;
    served.start();
    // Outputs written into a folder of the tree are not sources.
    files = ExpandDroppedPaths(paths, Trim(model_.OutputFolder), [&served] {
      if (served.elapsed() < 50) return;
      QCoreApplication::processEvents();
      served.restart();
    });
  }
  AddFiles(files);
  return true;
}

void TForm1::AddFolderClick() {
  if (BatchBusy() || model_.AddingFiles || terminated_) return;
  const auto folder = services_.Folders.ChooseFolder(AddFolderHeadline, lastAddedFolder_);
  if (!folder) return;
  lastAddedFolder_ = *folder;
  DropPaths({*folder});
}

void TForm1::MoveSelectedRow(int step) {
  const QModelIndexList selected = ui_.ListView1->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const int row = selected.front().row();
  if (MoveRow(row, row + step)) ui_.ListView1->setCurrentIndex(fileList_.index(row + step, 0));
}

bool TForm1::MoveRow(int from, int to) {
  // The driver walks the rows by position while a batch runs, and the ends
  // of a stopped batch's tasks land on rows by position too.
  if (model_.AddingFiles || BatchBusy()) return false;
  ClearAllTasks();
  return fileList_.MoveRow(from, to);
}

void TForm1::RemoveClick() {
  // Rows are not renumbered under a running batch.
  if (model_.AddingFiles || BatchBusy()) return;
  const QModelIndexList selected = ui_.ListView1->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  ClearAllTasks();
  fileList_.RemoveRow(selected.front().row());
}

void TForm1::ClearClick() {
  // Between two rows of a batch Converting is off, but the driver still
  // walks the rows: they stay until the batch ends.
  if (model_.AddingFiles || BatchBusy()) return;
  ClearAllTasks();
  fileList_.Clear();
}

void TForm1::CheckAll(bool checked) {
  fileList_.SetAllChecked(checked);
}

void TForm1::TracksClick() {
  // The driver reads a row's choice when it starts the row.
  if (terminated_ || model_.AddingFiles || BatchBusy()) return;
  const QModelIndexList selected = ui_.ListView1->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const int row = selected.front().row();
  const std::string source = fileList_.Rows().at(static_cast<std::size_t>(row)).FileName;
  TSourceTracks tracks;
  std::string error;
  if (!ReadSourceTracks(source, tracks, error)) {
    services_.Messages.Information("The tracks of " + source + " cannot be read: " + error);
    return;
  }
  const TheAVCodec* format = FindFormatRow(model_.Profile.ComboOutputFormat.Text());
  if (!tracksDialog_) tracksDialog_ = new TTracksDialog(this);
  // The row is found again by its file: the list may have changed meanwhile.
  tracksDialog_->ShowTracks(
      source, tracks, fileList_.Rows().at(static_cast<std::size_t>(row)).Tracks,
      format && TakesEveryTrackByDefault(format->ProfileCode),
      [this, row, source](const TTrackChoice& choice) {
        if (row < fileList_.rowCount() &&
            fileList_.Rows().at(static_cast<std::size_t>(row)).FileName == source) {
          fileList_.SetTracks(row, choice);
          // More sound tracks make a larger file.
          EstimatesDue();
        }
      });
}

}  // namespace trovenix
