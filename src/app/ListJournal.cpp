#include "app/ListJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/EscapedFields.h"
#include "engine/MediaFiles.h"

namespace trovenix {
namespace {

namespace fs = std::filesystem;

constexpr const char* Heading = "trovenix file list 1";
// A list kept before rows had a subfolder has one field less; one kept
// before rows could come from a watched folder has two less than that.
constexpr std::size_t FieldCount = 14;
constexpr std::size_t FieldCountWithoutWatch = 12;
constexpr std::size_t FieldCountWithoutSubfolder = 11;
// A row's range follows, empty for none.
constexpr std::size_t FieldCountWithRange = 15;
// Then the row's choice of tracks, empty for the format's usual ones.
constexpr std::size_t FieldCountWithTracks = 16;

std::optional<bool> Flag(const std::string& field) {
  if (field == "1") return true;
  if (field == "0") return false;
  return std::nullopt;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A folder that cannot be synced leaves the rename to the system: the list
// itself is on the disk, under one of its two names.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string SerialiseList(const std::vector<TFileListRow>& rows) {
  std::string out = Heading;
  out += '\n';
  for (const TFileListRow& row : rows) {
    out += row.Checked ? '1' : '0';
    out += '\t';
    out += row.Converting ? '1' : '0';
    const std::string progress = ShownProgress(row);
    for (const std::string* field :
         {&row.FileName, &row.VideoSize, &row.FrameRate, &row.Duration, &row.Output, &progress,
          &row.Frames, &row.Reason, &row.OutputFile, &row.Subfolder, &row.WatchFormat,
          &row.WatchOutputFolder}) {
      out += '\t';
      AppendEscapedField(out, *field);
    }
    out += '\t';
    AppendEscapedField(out, CutRangeField(row.Range));
    out += '\t';
    AppendEscapedField(out, TrackChoiceText(row.Tracks));
    out += '\n';
  }
  return out;
}

std::optional<std::vector<TFileListRow>> ParseList(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != Heading) return std::nullopt;
  std::vector<TFileListRow> rows;
  while (std::getline(in, line)) {
    const auto fields = SplitEscapedFields(line);
    // Fields a later version adds after these are left for it.
    if (!fields || fields->size() < FieldCountWithoutSubfolder) return std::nullopt;
    const auto& f = *fields;
    const auto checked = Flag(f[0]);
    const auto converting = Flag(f[1]);
    if (!checked || !converting || f[2].empty()) return std::nullopt;
    TFileListRow row;
    row.Checked = *checked;
    row.Converting = *converting;
    row.FileName = f[2];
    row.VideoSize = f[3];
    row.FrameRate = f[4];
    row.Duration = f[5];
    row.Output = f[6];
    SetShownProgress(row, f[7]);
    row.Frames = f[8];
    row.Reason = f[9];
    row.OutputFile = f[10];
    if (f.size() >= FieldCountWithoutWatch) row.Subfolder = f[11];
    if (f.size() >= FieldCount) {
      row.WatchFormat = f[12];
      row.WatchOutputFolder = f[13];
    }
    // A range this version cannot read is left out rather than the list.
    if (f.size() >= FieldCountWithRange && !f[14].empty()) {
      std::string why;
      row.Range = ParseCutRange(f[14], why).value_or(TCutRange{});
    }
    // A choice this version cannot read leaves the row with the usual tracks.
    if (f.size() >= FieldCountWithTracks)
      if (const auto tracks = ParseTrackChoiceText(f[15])) row.Tracks = *tracks;
    rows.push_back(std::move(row));
  }
  // A file cut short ends without its last line feed.
  if (!text.empty() && text.back() != '\n') return std::nullopt;
  return rows;
}

void RecoverInterruptedRows(std::vector<TFileListRow>& rows) {
  for (TFileListRow& row : rows) {
    if (!row.Converting) continue;
    row.Converting = false;
    row.Progress.clear();
    row.Outcome = TRowOutcome::Abort;
    if (row.OutputFile.empty()) continue;
    std::error_code ec;
    const fs::path folder = fs::path(row.OutputFile).parent_path();
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
      const std::string candidate = (folder / it->path().filename()).string();
      std::error_code typeError;
      if (IsTemporaryOutputOf(row.OutputFile, candidate) && it->is_regular_file(typeError))
        fs::remove(it->path(), typeError);
    }
  }
}

TListJournal::~TListJournal() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

bool TListJournal::Claim() {
  if (lockFd_ >= 0) return true;
  std::error_code ec;
  const fs::path folder = fs::path(path_).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  const int fd = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lockFd_ = fd;
  return true;
}

bool TListJournal::Write(const std::vector<TFileListRow>& rows, TSync sync) const {
  std::error_code ec;
  const fs::path folder = fs::path(path_).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  const std::string temporary = path_ + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool synced = sync == TSync::Synced;
  const bool written = WriteAll(fd, SerialiseList(rows)) && (!synced || ::fsync(fd) == 0);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path_.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  // The new name is on the disk only once its folder is.
  if (synced) SyncFolder(folder.empty() ? fs::path(".") : folder);
  return true;
}

std::optional<std::vector<TFileListRow>> TListJournal::Read() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  auto rows = in.bad() ? std::nullopt : ParseList(text.str());
  if (!rows) {
    in.close();
    std::rename(path_.c_str(), (path_ + ".unreadable").c_str());
  }
  return rows;
}

void TListJournal::Remove() const {
  std::remove(path_.c_str());
  std::remove((path_ + ".new").c_str());
}

}  // namespace trovenix
