#include "app/WindowWatch.h"

#include <QApplication>
#include <map>
#include <utility>

#include "app/Form1.h"
#include "base/Text.h"
#include "profiles/FormatTable.h"
#include "profiles/MediaFolder.h"

namespace trovenix {

TWindowWatch::TWindowWatch(TForm1& window, const std::string& storePath)
    : window_(window), store_(storePath) {
  // A damaged store is read as far as it is sound; an unreadable one is
  // empty, and the files it held may be taken once more.
  store_.Load();
  timer_.setInterval(PollMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Look(clock_.elapsed()); });
  clock_.start();
}

void TWindowWatch::Watch(const std::vector<TFolderToWatch>& folders) {
  // The same folders again: files on their way keep the time they settled.
  if (folders_ && folders_->Folders() == folders) return;
  std::unique_ptr<TWatchedFolders> before = std::move(folders_);
  if (folders.empty()) {
    timer_.stop();
    if (before) before->RememberOutputs();
    return;
  }
  folders_ = std::make_unique<TWatchedFolders>(folders, TreeMediaExtensions(), store_);
  if (before) folders_->TakeOver(*before);
  // The first look sets the folders' watches up, so that writers from here
  // on are seen.
  Look(clock_.elapsed());
  timer_.start();
}

void TWindowWatch::Finish() {
  timer_.stop();
  if (folders_) folders_->RememberOutputs();
}

void TWindowWatch::Look(std::int64_t nowMs) {
  if (!folders_ || looking_ || window_.Terminated()) return;
  if (QApplication::activeModalWidget() != nullptr || window_.Model().AddingFiles) return;
  looking_ = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{looking_};
  const std::vector<TWatchArrival> arrivals = folders_->Poll(nowMs);
  if (!arrivals.empty()) AddArrivals(arrivals);
  if (!window_.BatchBusy() && RowsWaiting()) window_.ConvertWatchedRows();
}

// The row of a file brought back from the list of a run that did not close,
// which never got to convert it; -1 for none.
int TWindowWatch::UnfinishedRowOf(const std::string& file) const {
  const std::vector<TFileListRow>& rows = window_.FileList().Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TFileListRow& row = rows[i];
    if (row.FileName == file && !row.WatchFormat.empty() && !row.WatchWaiting && !row.Converting &&
        (row.Outcome == TRowOutcome::None || row.Outcome == TRowOutcome::Abort))
      return static_cast<int>(i);
  }
  return -1;
}

void TWindowWatch::AddArrivals(const std::vector<TWatchArrival>& arrivals) {
  std::map<std::string, TFolderToWatch> folderOf;
  std::vector<TTreeFile> files;
  for (const TWatchArrival& arrival : arrivals) {
    // Such a row waits again instead of the file getting a second one.
    if (const int row = UnfinishedRowOf(arrival.File.Path); row >= 0) {
      window_.FileList().SetWatchWaiting(row, true);
      continue;
    }
    files.push_back({arrival.File.Path, arrival.Subfolder});
    TFolderToWatch folder = folders_->Folders().at(arrival.Folder);
    // Outputs written into the watched folder itself are not taken.
    if (Trim(folder.OutputFolder).empty()) folder.OutputFolder = folder.Folder;
    folderOf[arrival.File.Path] = folder;
  }
  if (files.empty()) return;
  window_.AddFiles(files, [&folderOf](TFileListRow& row) {
    const auto found = folderOf.find(row.FileName);
    if (found == folderOf.end()) return;
    const TFolderToWatch& folder = found->second;
    row.WatchFormat = folder.Format;
    row.WatchOutputFolder = folder.OutputFolder;
    row.WatchWaiting = true;
    if (row.Outcome == TRowOutcome::None)
      if (const TheAVCodec* entry = FindFormatRow(folder.Format)) row.Output = entry->ExtensionTag;
  });
}

bool TWindowWatch::RowsWaiting() const {
  for (const TFileListRow& row : window_.FileList().Rows())
    if (row.WatchWaiting && row.Checked) return true;
  return false;
}

void TWindowWatch::BatchStopped() {
  TFileListModel& list = window_.FileList();
  for (int row = 0; row < list.rowCount(); ++row) list.SetWatchWaiting(row, false);
}

void TWindowWatch::OutputChosen(const std::string& outputFile) {
  if (folders_) folders_->Ignore(outputFile);
}

void TWindowWatch::RowEnded(int row, TRowOutcome outcome) {
  if (!folders_ || row < 0 || row >= window_.FileList().rowCount()) return;
  const std::string source = window_.FileList().Rows()[static_cast<std::size_t>(row)].FileName;
  // A row that ended for good is left out of the user's next batch too.
  if (folders_->RowEnded(source, outcome) && outcome != TRowOutcome::Abort)
    window_.FileList().setData(window_.FileList().index(row, 0), QVariant::fromValue(Qt::Unchecked),
                               Qt::CheckStateRole);
}

}  // namespace trovenix
