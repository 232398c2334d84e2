/*
 * Turns folder watching into the rows of a batch. The constructor builds the store at its default
 * path, a folder watch given the tree's media extensions and that store, and a timer set to call
 * Look every PollMs. Start reads the store, looks once and only then enables the timer. Each look
 * polls the watch with the milliseconds since construction, adds a row for every file returned and
 * keeps that file under the row's index until RowEnded, which hands it to the store unless the row
 * was aborted and ignores unknown rows. Every message blanks the progress line before going to
 * standard error.
 */
#include "cli/WatchFeed.h"

#include <iostream>
#include <utility>

#include "cli/TaskWatch.h"
#include "profiles/MediaFolder.h"

namespace trovenix::cli {
namespace {

std::vector<TWatchFolder> WatchFolders(const std::vector<std::string>& folders, bool subfolders) {
  std::vector<TWatchFolder> watched;
  for (const std::string& folder : folders) watched.push_back({folder, subfolders});
  return watched;
}

}  // namespace

TWatchFeed::TWatchFeed(IUiThread& ui, const std::vector<std::string>& folders, bool subfolders,
                       TProgressDisplay& display, TAddRow addRow)
    : store_(DefaultWatchStorePath()),
      watch_(WatchFolders(folders, subfolders), TreeMediaExtensions(), store_),
      timer_(ui, PollMs, [this] { Look(); }),
      folders_(folders),
      display_(display),
      addRow_(std::move(addRow)),
      started_(std::chrono::steady_clock::now()) {}

void TWatchFeed::Say(const std::string& line) {
  display_.Clear();
  std::cerr << "trovenix-convert: " << line << std::endl;
}

void TWatchFeed::Start() {
  if (store_.FileName().empty())
    Say("neither XDG_STATE_HOME nor HOME is set: the files taken are remembered only while this "
        "runs");
  else if (!store_.Load())
    Say("the list of files taken before, " + store_.FileName() +
        ", was damaged or unreadable; what could be read of it is kept");
  // The first look sets the watches up, so that writers from here on are seen.
  Look();
  for (const std::string& folder : folders_) Say("watching " + folder);
  timer_.SetEnabled(true);
}

void TWatchFeed::Look() {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - started_)
                               .count();
  for (TWatchedFile& file : watch_.Poll(now)) {
    Say("new file " + file.Path);
    const int row = addRow_(file.Path, watch_.Subfolder(file.Path));
    rows_[row] = std::move(file);
  }
}

void TWatchFeed::RowEnded(int row, TRowOutcome outcome) {
  const auto found = rows_.find(row);
  if (found == rows_.end()) return;
  // A row stopped on the way is converted again by the next run.
  if (outcome != TRowOutcome::Abort) Remembered(watch_.Remember(found->second));
  rows_.erase(found);
}

void TWatchFeed::Finish() {
  timer_.SetEnabled(false);
  watch_.RememberOutputs();
}

void TWatchFeed::Remembered(bool written) {
  // Successful writes say nothing, and a failed write is reported once per feed; later failures
  // stay silent.
  if (written || storeFailed_) return;
  storeFailed_ = true;
  Say("cannot write " + store_.FileName() +
      ": the files taken are remembered only while this runs");
}

}  // namespace trovenix::cli
