/*
 * Derives the facts of a source either from the text of its list cells or from an open probe. Each
 * field that cannot be read keeps the default of TSourceFacts, so callers see 0 or -1 for unknowns
 * rather than an error.
 */
#include "profiles/SourceFacts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "media/AVProbe.h"

namespace trovenix {
namespace {

// Reads an integer at pos and moves pos past it, or returns -1 and leaves pos unmoved when no
// number is there; a parsed negative value also comes back negative, which callers treat as
// failure.
int LeadingInt(const std::string& text, std::size_t& pos) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
  if (ec != std::errc()) return -1;
  pos = static_cast<std::size_t>(ptr - text.data());
  return value;
}

// "00:01:05" -> 65; 0 for anything else.
double CellSeconds(const std::string& cell) {
  std::size_t pos = 0;
  double seconds = 0;
  // Each field folds into the running total: "00:01:05" gives 0, then 0*60+1=1, then 1*60+5=65.
  for (int field = 0; field < 3; ++field) {
    const int value = LeadingInt(cell, pos);
    if (value < 0) return 0.0;
    seconds = seconds * 60 + value;
    if (field < 2) {
      if (pos >= cell.size() || cell[pos] != ':') return 0.0;
      ++pos;
    }
  }
  // Any text after the seconds field, as in "00:01:05.5", rejects the whole cell.
  return pos == cell.size() ? seconds : 0.0;
}

}  // namespace

TSourceFacts SourceFactsOfCells(const std::string& videoSizeCell, const std::string& frameRateCell,
                                const std::string& durationCell, std::int64_t fileBytes) {
  TSourceFacts facts;
  facts.DurationSeconds = CellSeconds(durationCell);
  std::size_t pos = 0;
  const int width = LeadingInt(videoSizeCell, pos);
  // Width and height are set only together, so "640x" or "0x480" leaves both at 0.
  if (width > 0 && pos < videoSizeCell.size() && videoSizeCell[pos] == 'x') {
    ++pos;
    const int height = LeadingInt(videoSizeCell, pos);
    if (height > 0) {
      facts.Width = width;
      facts.Height = height;
    }
  }
  double rate = 0.0;
  const auto [ptr, ec] =
      std::from_chars(frameRateCell.data(), frameRateCell.data() + frameRateCell.size(), rate);
  if (ec == std::errc() && rate > 0.0 && std::isfinite(rate)) facts.FrameRate = rate;
  facts.FileBytes = fileBytes;
  return facts;
}

std::int64_t FileBytesOnDisk(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

TSourceFacts SourceFactsOf(const TCustomAVProbe& probe, std::int64_t fileBytes) {
  TSourceFacts facts;
  TFileStreamInfo file;
  probe.GetFileStreamInfo(file);
  // Dividing by 1e6 turns the probe's duration into seconds: 65000000 becomes 65.
  if (file.Duration > 0) facts.DurationSeconds = static_cast<double>(file.Duration) / 1e6;
  if (probe.VideoStreamCount() > 0) {
    TVideoStreamInfo video;
    probe.GetVideoStreamInfo(-1, video);
    facts.Width = std::max(video.Width, 0);
    facts.Height = std::max(video.Height, 0);
    if (video.FrameRateNum > 0 && video.FrameRateDen > 0)
      facts.FrameRate = static_cast<double>(video.FrameRateNum) / video.FrameRateDen;
  }
  // Negative counts are clamped to 0, so here HasSound is false unless an audio stream is
  // reported, while the cell path keeps the assumed true.
  facts.SoundTracks = std::max(probe.AudioStreamCount(), 0);
  facts.HasSound = facts.SoundTracks > 0;
  facts.FileBytes = fileBytes;
  return facts;
}

}  // namespace trovenix
