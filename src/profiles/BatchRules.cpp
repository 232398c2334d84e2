/*
 * Builds batch conversion output names and folders, a row's aspect-ratio and length-limit
 * settings, and the texts of progress reports. OutputFileName joins the trimmed folder with the
 * source's file name and new extension, then hands the name to UniqueOutputName. That function
 * probes the file system and a reserved set for a free numbered suffix, and SameFile keeps a
 * source from becoming its own output. KeptFolder refuses subfolders that could reach outside the
 * output folder. The formatting functions work only on the values passed in.
 */
#include "profiles/BatchRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/Text.h"
#include "engine/OptionValues.h"

namespace trovenix {
namespace fs = std::filesystem;
namespace {

bool Taken(const std::string& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as taken; when the status cannot be read the entry
  // counts as free.
  return fs::exists(fs::symlink_status(path, ec));
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // equivalent needs both files to exist. For an output not yet written it fails, so
  // weakly_canonical resolves the existing parts and normalizes the rest before comparing. Any
  // error answers false.
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path first = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path second = fs::weakly_canonical(b, ec);
  return !ec && first == second;
}

// Decimal number filling the whole text.
bool ReadNumber(const std::string& text, double& value) {
  // strtod would skip leading blanks, so they are refused here. The end check refuses trailing
  // text such as "640px", and isfinite refuses inf and nan.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace

// The search is unbounded: with a.mp4 and a-1.mp4 taken, or a-1.mp4 reserved, "out/a.mp4" gives
// "out/a-2.mp4".
std::string UniqueOutputName(const std::string& path, const std::string& ext,
                             const std::set<std::string>& reserved) {
  const auto free = [&](const std::string& name) {
    return !Taken(name) && reserved.count(name) == 0;
  };
  // Only the last extension goes: "clip.tar.gz" gives base "clip.tar".
  const std::string base = fs::path(path).replace_extension().string();
  if (free(base + ext)) return base + ext;
  for (long n = 1;; ++n) {
    const std::string name = base + "-" + std::to_string(n) + ext;
    if (free(name)) return name;
  }
}

std::string OutputFileName(const std::string& outputFolder, const std::string& sourcePath,
                           const std::string& outputExtension, bool overwrite,
                           const std::set<std::string>& reserved) {
  // "MP4" becomes ".mp4".
  std::string ext = "." + outputExtension;
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Blanks around the folder name are a typing slip; the folder check of the
  // Convert click already ignores them.
  std::string folder = Trim(outputFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string source = Trim(sourcePath);
  // Folder " out ", source "/in/Clip.AVI" and ext ".mp4" give "out/Clip.mp4".
  const std::string name = folder + fs::path(source).filename().replace_extension(ext).string();
  if (!overwrite || SameFile(name, source)) return UniqueOutputName(name, ext, reserved);
  return name;
}

std::optional<std::string> KeptFolder(const std::string& outputFolder,
                                      const std::string& subfolder) {
  const fs::path below(subfolder);
  // A root, as in "/x", can leave the output folder and is refused.
  if (below.has_root_path()) return std::nullopt;
  for (const fs::path& part : below)
    if (part == "..") return std::nullopt;
  fs::path tidy = below.lexically_normal();
  if (!tidy.has_filename()) tidy = tidy.parent_path();  // "a/b/" -> "a/b"
  if (tidy.empty() || tidy == ".") return outputFolder;
  std::string folder = Trim(outputFolder);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // The closing slash keeps blanks at the end of the last name from being
  // taken for a typing slip around the folder.
  return folder + tidy.string() + '/';
}

std::string AspectRatioText(int aspectItemIndex, const std::string& videoSizeCell) {
  if (aspectItemIndex == 1) return "4:3";
  if (aspectItemIndex == 2) return "16:9";
  constexpr const char* fallback = "1.3333";
  std::string size = Trim(videoSizeCell);
  if (size.empty()) size = "640x480";
  const std::size_t x = size.find('x');
  double width = 0, height = 0;
  if (x == std::string::npos || !ReadNumber(size.substr(0, x), width) ||
      !ReadNumber(size.substr(x + 1), height) || width <= 0 || height <= 0)
    return fallback;
  // Rounded to four decimals: 1920x1080 gives 1.77777…, times 10000 is 17777.78, rounded to 17778,
  // so "1.7778". 720x480 gives "1.5000", trimmed to "1.5".
  const double ratio = std::nearbyint(width / height * 10000.0) / 10000.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", ratio);
  std::string result = text;
  while (result.back() == '0') result.pop_back();
  if (result.back() == '.') result.pop_back();
  // A ratio that rounds to zero, such as 1x100000, trims to "0" and falls back.
  return result == "0" ? fallback : result;
}

int RecordingTimeForDuration(const std::string& durationCell) {
  // Exact comparison; a cell with blanks around it gets no limit.
  return durationCell == "00:00:00" || durationCell == "Unknown" ? UnknownDurationLimitMs : -1;
}

std::int64_t ProgressPercent(std::int64_t currentDurationMs, std::int64_t totalOutputDurationMs) {
  if (totalOutputDurationMs <= 0) return 0;
  // 4500 of 9000 ms gives 50; 9500 gives 105, since capping happens only in ProgressCellText.
  return currentDurationMs * 100 / totalOutputDurationMs;
}

std::string ProgressCellText(std::int64_t percent) {
  // Only the top is capped; a negative percent passes through.
  return std::to_string(std::min<std::int64_t>(percent, 100)) + "%";
}

std::string FramesCellText(std::int64_t frameNumber) {
  return frameNumber == -1 ? " " : std::to_string(frameNumber);
}

std::string FileSizeStatusText(std::int64_t currentSizeBytes) {
  // 1500 bytes gives 1.5, rounded to 2; 2500 bytes gives 2.5, rounded to 2.
  const double kilobytes = std::nearbyint(static_cast<double>(currentSizeBytes) / 1000.0);
  return "File Size : " + std::to_string(static_cast<std::int64_t>(kilobytes)) + " KBytes";
}

}  // namespace trovenix
