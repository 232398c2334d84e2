/*
 * Each poll walks the watched folders, filters names by extension and a leading dot, and stats
 * each candidate. The poll records, per path, the size and modification time and when they last
 * changed, so a file is handed out only on a poll at least SettleMs after that change. Folder
 * paths and ignored outputs are respelled the same way, so string comparisons of walked paths
 * against them line up. Handed-out files go into taken_ for this watch's life; the store keeps
 * them across runs only after Remember.
 */
#include "batch/FolderWatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace trovenix {
namespace {

// The one spelling of a path that the walk and the outputs share, whatever
// was typed: absolute, without "." or "..", symbolic links resolved.
std::string Spelled(const std::string& path) {
  std::error_code error;
  fs::path spelled = fs::weakly_canonical(fs::absolute(path, error), error);
  // When weakly_canonical fails, the path is kept absolute and only lexically normalized, with
  // symbolic links left unresolved.
  if (error) spelled = fs::absolute(path, error).lexically_normal();
  // Drops a trailing separator ("/a/b/" becomes "/a/b") so parent_path comparisons in FolderOf
  // match, while a bare root stays as it is.
  if (!spelled.has_filename() && spelled.has_parent_path() && spelled != spelled.root_path())
    spelled = spelled.parent_path();
  return spelled.string();
}

bool Hidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

}  // namespace

bool StatWatchedFile(const std::string& path, TWatchedFile& file) {
  struct stat info {};
  // Directories, missing paths and other non-regular entries fail here, so Consider drops them.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  file.Path = path;
  file.Size = static_cast<std::int64_t>(info.st_size);
  file.ModifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                    static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return true;
}

TFolderWatch::TFolderWatch(std::vector<TWatchFolder> folders, std::vector<std::string> extensions,
                           TWatchStore& store)
    : folders_(std::move(folders)), extensions_(std::move(extensions)), store_(store) {
  for (TWatchFolder& folder : folders_) folder.Path = Spelled(folder.Path);
}

bool TFolderWatch::MediaName(const std::string& name) const {
  std::string extension = fs::path(name).extension().string();
  // Lowered so that "CLIP.MP4" matches the ".mp4" entry.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(extensions_.begin(), extensions_.end(), extension) != extensions_.end();
}

void TFolderWatch::Ignore(const std::string& path) {
  ignored_.insert(Spelled(path));
}

std::vector<TWatchedFile> TFolderWatch::Poll(std::int64_t nowMs) {
  // Updated before the walk so BeingWritten reflects the latest write events.
  writers_.Update();
  std::vector<TWatchedFile> ready;
  // Rebuilt every time, so that files that went are forgotten.
  std::map<std::string, TSeen> seen;
  for (const TWatchFolder& folder : folders_) {
    // Watched on every poll; the recursive walk below also adds subfolders that have appeared
    // since the last poll.
    writers_.Watch(folder.Path);
    std::error_code error;
    if (!folder.Subfolders) {
      // A missing or unreadable folder ends its loop at once and yields no files, without failing
      // the poll.
      for (fs::directory_iterator it(folder.Path, error), end; !error && it != end;
           it.increment(error))
        if (!Hidden(it->path())) Consider(it->path().string(), nowMs, ready, seen);
      continue;
    }
    fs::recursive_directory_iterator it(folder.Path, fs::directory_options::skip_permission_denied,
                                        error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      if (Hidden(it->path())) {
        // Skips the whole hidden subtree, not just the folder's own entry.
        if (it->is_directory(typeError)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_directory(typeError))
        writers_.Watch(it->path().string());
      else
        Consider(it->path().string(), nowMs, ready, seen);
    }
  }
  seen_ = std::move(seen);
  std::sort(ready.begin(), ready.end());
  return ready;
}

void TFolderWatch::Consider(const std::string& path, std::int64_t nowMs,
                            std::vector<TWatchedFile>& ready, std::map<std::string, TSeen>& seen) {
  // A folder given twice, or inside another watched with its subfolders.
  if (seen.contains(path) || !MediaName(path)) return;
  TWatchedFile file;
  if (!StatWatchedFile(path, file)) return;
  // SinceMs starts at now, so a new or changed file restarts its settle time. Example: unchanged
  // since 1000, polled at 3000, 3000 - 1000 = 2000 ≥ SettleMs, so it is settled.
  TSeen now{file.Size, file.ModifiedNs, nowMs};
  const auto before = seen_.find(path);
  if (before != seen_.end() && before->second.Size == file.Size &&
      before->second.ModifiedNs == file.ModifiedNs)
    now.SinceMs = before->second.SinceMs;
  seen[path] = now;
  const bool settled =
      file.Size > 0 && nowMs - now.SinceMs >= SettleMs && !writers_.BeingWritten(path);
  // Ignored outputs are never returned, yet once settled they are stored as they are.
  if (ignored_.contains(path)) {
    if (settled && !store_.Contains(file)) store_.Add(file);
    return;
  }
  // taken_ keeps a file from being returned twice by this watch even before Remember stores it.
  if (!settled || store_.Contains(file) || taken_.contains(file)) return;
  taken_.insert(file);
  ready.push_back(std::move(file));
}

bool TFolderWatch::Remember(const TWatchedFile& file) {
  return store_.Add(file);
}

// The first folder that holds path, as the walk goes; null for none.
const TWatchFolder* TFolderWatch::FolderOf(const std::string& path) const {
  const fs::path parent = fs::path(path).parent_path();
  for (const TWatchFolder& folder : folders_) {
    if (parent == folder.Path) return &folder;
    if (!folder.Subfolders) continue;
    // The trailing slash keeps "/w/tv" from claiming "/w/tv2/x.mp4". The first folder in list
    // order wins.
    const std::string prefix = folder.Path.ends_with('/') ? folder.Path : folder.Path + "/";
    if (path.starts_with(prefix)) return &folder;
  }
  return nullptr;
}

bool TFolderWatch::Watched(const std::string& path) const {
  return FolderOf(path) != nullptr;
}

std::string TFolderWatch::Subfolder(const std::string& path) const {
  const TWatchFolder* folder = FolderOf(path);
  if (folder == nullptr) return {};
  // "/w/a/b/f.mp4" under "/w" gives "a/b"; a file directly in "/w" gives ".", returned as empty.
  const fs::path relative = fs::path(path).parent_path().lexically_relative(folder->Path);
  return relative == "." ? std::string() : relative.string();
}

void TFolderWatch::RememberOutputs() {
  for (const std::string& output : ignored_) {
    TWatchedFile file;
    // Empty outputs, and outputs outside every watched folder, are not stored.
    if (Watched(output) && StatWatchedFile(output, file) && file.Size > 0) store_.Add(file);
  }
}

}  // namespace trovenix
