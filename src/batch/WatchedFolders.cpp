/*
 * Runs one folder watch per watched folder and merges what they find. Watches are polled innermost
 * first, so handedOut_ gives a file seen by two watches to the deeper folder. open_ then holds
 * each handed-out file until RowEnded either stores it or lets it go, and ignored outputs are
 * passed to every watch.
 */
#include "batch/WatchedFolders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace trovenix {

TWatchedFolders::TWatchedFolders(std::vector<TFolderToWatch> folders,
                                 const std::vector<std::string>& extensions, TWatchStore& store)
    : folders_(std::move(folders)), store_(store) {
  std::vector<std::size_t> depth;
  for (const TFolderToWatch& folder : folders_) {
    std::error_code error;
    const std::filesystem::path spelled =
        std::filesystem::weakly_canonical(std::filesystem::absolute(folder.Folder, error), error);
    // The depth counts the path elements, so "/v/shows" gives 3 ("/", "v", "shows"), and ".." is
    // resolved first.
    depth.push_back(static_cast<std::size_t>(std::distance(spelled.begin(), spelled.end())));
    watches_.push_back(std::make_unique<TFolderWatch>(
        std::vector<TWatchFolder>{{folder.Folder, true}}, extensions, store_));
  }
  for (std::size_t i = 0; i < folders_.size(); ++i) order_.push_back(i);
  // The sort is stable, so folders of equal depth keep the order given, and the earlier of them
  // wins a shared file.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
}

std::vector<TWatchArrival> TWatchedFolders::Poll(std::int64_t nowMs) {
  std::vector<TWatchArrival> arrivals;
  for (const std::size_t i : order_) {
    for (TWatchedFile& file : watches_[i]->Poll(nowMs)) {
      // A file below two watched folders goes with the inner one.
      if (!handedOut_.insert(file).second) continue;
      TWatchArrival arrival;
      arrival.Subfolder = watches_[i]->Subfolder(file.Path);
      arrival.Folder = i;
      arrival.File = std::move(file);
      arrivals.push_back(std::move(arrival));
    }
  }
  // TWatchedFile compares its path first, so the arrivals come out in path order whichever watch
  // found them.
  std::sort(arrivals.begin(), arrivals.end(),
            [](const TWatchArrival& a, const TWatchArrival& b) { return a.File < b.File; });
  for (const TWatchArrival& arrival : arrivals) open_[arrival.File.Path] = arrival.File;
  return arrivals;
}

void TWatchedFolders::Ignore(const std::string& output) {
  ignored_.insert(output);
  for (auto& watch : watches_) watch->Ignore(output);
}

void TWatchedFolders::TakeOver(TWatchedFolders& before) {
  // merge moves over only the entries not already here. Ignored outputs go through Ignore so the
  // new watches learn them too.
  handedOut_.merge(before.handedOut_);
  open_.merge(before.open_);
  for (const std::string& output : before.ignored_) Ignore(output);
}

bool TWatchedFolders::RowEnded(const std::string& source, TRowOutcome outcome) {
  const auto found = open_.find(source);
  if (found == open_.end()) return false;
  // A stopped or unfinished row leaves its file out of the store for the next run. storeFailed_
  // reflects only the latest Add.
  if (outcome != TRowOutcome::Abort && outcome != TRowOutcome::None)
    storeFailed_ = !store_.Add(found->second);
  open_.erase(found);
  return true;
}

void TWatchedFolders::RememberOutputs() {
  for (auto& watch : watches_) watch->RememberOutputs();
}

}  // namespace trovenix
