// What the list knows of a source for the plans and estimates made before
// converting it: its length, picture, rate, sound tracks and size on disk.
#pragma once

#include <cstdint>
#include <string>

namespace trovenix {

class TCustomAVProbe;

// What the list knows of a source.
struct TSourceFacts {
  double DurationSeconds = 0.0;  // 0 when unknown
  int Width = 0;                 // 0 without video or when unknown
  int Height = 0;
  double FrameRate = 0.0;       // 0 when unknown
  bool HasSound = true;         // assumed when not known
  std::int64_t FileBytes = -1;  // -1 when unknown
  int SoundTracks = -1;         // how many the source has; -1 when unknown
};

// The facts of a source from its list cells ("640x480", "25", "00:01:05")
// and its size on disk.
TSourceFacts SourceFactsOfCells(const std::string& videoSizeCell, const std::string& frameRateCell,
                                const std::string& durationCell, std::int64_t fileBytes);

// The size of a file on disk; -1 when it cannot be read.
std::int64_t FileBytesOnDisk(const std::string& path);

// The facts of the file a probe has open, fileBytes its size on disk.
TSourceFacts SourceFactsOf(const TCustomAVProbe& probe, std::int64_t fileBytes);

}  // namespace trovenix
