/*
 * Keeps the set of watched files in one text file: a header, then a line per file with its size,
 * its modification time and its path, separated by tabs, with backslashes and line breaks escaped.
 * Load parses the file into files_. Add saves only for a file not yet known. Save takes a lock
 * file, reloads to merge what other writers added, writes and syncs a temporary file, then renames
 * it over the store.
 */
#include "batch/WatchStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace trovenix {
namespace {

constexpr std::string_view Header = "trovenix watched files 1\n";

// A descriptor closed when it goes.
struct TFd {
  int Fd = -1;
  explicit TFd(int fd) : Fd(fd) {}
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
};

// Takes a decimal number that must be followed by a tab and consumes both. A number that ends the
// line, or is followed by anything else, fails.
bool ReadNumber(std::string_view& text, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || end == text.data() + text.size() ||
      *end != '\t')
    return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
  return true;
}

bool Unescape(std::string_view text, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      path += text[i];
      continue;
    }
    // A backslash at the end, or one before anything but a backslash or n, marks the line as
    // damaged.
    if (++i == text.size()) return false;
    if (text[i] == '\\')
      path += '\\';
    else if (text[i] == 'n')
      path += '\n';
    else
      return false;
  }
  return !path.empty();
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string WatchStoreText(const std::set<TWatchedFile>& files) {
  std::string text(Header);
  for (const TWatchedFile& file : files) {
    // For example, a 1200-byte file at a\b gives "1200", a tab, its nanoseconds, a tab, then a\\b.
    text += std::to_string(file.Size) + '\t' + std::to_string(file.ModifiedNs) + '\t';
    for (const char c : file.Path) {
      if (c == '\\')
        text += "\\\\";
      else if (c == '\n')
        text += "\\n";
      else
        text += c;
    }
    text += '\n';
  }
  return text;
}

bool ParseWatchStoreText(const std::string& text, std::set<TWatchedFile>& files) {
  // An empty text holds no files and is not damaged, so it needs no header.
  if (text.empty()) return true;
  std::string_view rest(text);
  if (!rest.starts_with(Header)) return false;
  rest.remove_prefix(Header.size());
  while (!rest.empty()) {
    // A line without its end was cut short.
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return false;
    std::string_view line = rest.substr(0, end);
    TWatchedFile file;
    if (!ReadNumber(line, file.Size) || file.Size < 0 || !ReadNumber(line, file.ModifiedNs) ||
        !Unescape(line, file.Path))
      return false;
    // Each sound line is inserted before the next is read, so on damage the files before it stay
    // in the set.
    files.insert(std::move(file));
    rest.remove_prefix(end + 1);
  }
  return true;
}

TWatchStore::TWatchStore(std::string file) : file_(std::move(file)) {}

bool TWatchStore::Load() {
  if (file_.empty()) return true;
  std::ifstream in(file_, std::ios::binary);
  if (!in) {
    std::error_code error;
    // A file that does not exist is an empty store, while one that exists but will not open is a
    // failure.
    return !std::filesystem::exists(file_, error);
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Parsing adds to files_ rather than replacing it, so the entries already in memory survive a
  // reload.
  return ParseWatchStoreText(text, files_) && !in.bad();
}

bool TWatchStore::Add(const TWatchedFile& file) {
  if (!files_.insert(file).second) return true;
  return Save();
}

bool TWatchStore::Save() {
  if (file_.empty()) return true;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path path(file_);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  // Writers of one store take turns; each keeps what the others wrote.
  const TFd lock(::open((file_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (lock.Fd >= 0) {
    // The lock is retried on EINTR. On any other failure, or with no lock file, the write goes
    // ahead without the lock.
    while (::flock(lock.Fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  // Reading again under the lock merges in what other programs wrote since. Its result is ignored,
  // so the sound part of a damaged file is kept and written back.
  Load();
  // The process id keeps the temporary files of two programs apart.
  const std::string temporary = file_ + ".tmp-" + std::to_string(::getpid());
  bool written = false;
  {
    const TFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // The file is synced before the rename, so the store's name points only at a file whose data
    // was flushed.
    written = out.Fd >= 0 && WriteAll(out.Fd, WatchStoreText(files_)) && ::fsync(out.Fd) == 0;
  }
  if (written) written = ::rename(temporary.c_str(), file_.c_str()) == 0;
  if (!written) ::unlink(temporary.c_str());
  return written;
}

std::string DefaultWatchStorePath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string folder;
  // XDG_STATE_HOME counts only when it is an absolute path; an empty or relative value falls back
  // to HOME.
  if (state != nullptr && state[0] == '/') {
    folder = state;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return {};
    folder = std::string(home) + "/.local/state";
  }
  return folder + "/trovenix/watched-files";
}

}  // namespace trovenix
