// The part of a source a row converts: a start and an end, in milliseconds
// of the source's time; how it is written and read back, and the engine
// options that cut it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/EngineOptions.h"

namespace trovenix {

struct TCutRange {
  std::int64_t StartMs = -1;
  std::int64_t EndMs = -1;

  // A range is set when both ends are and the end lies after the start.
  bool Set() const { return StartMs >= 0 && EndMs > StartMs; }
  std::int64_t LengthMs() const { return Set() ? EndMs - StartMs : 0; }
  bool operator==(const TCutRange&) const = default;
};

// "hh:mm:ss", "mm:ss" or seconds, each with an optional fraction
// ("00:01:10.250", "70.25"); none when the text is no time.
std::optional<std::int64_t> ParseCutTime(const std::string& text);
// "START-END" as the command line and the kept list write it. On failure
// error says why.
std::optional<TCutRange> ParseCutRange(const std::string& text, std::string& error);

// "00:01:10", with ".250" when the time is not a whole second.
std::string CutTimeText(std::int64_t ms);
// "00:01:10 - 00:02:05": the row's tooltip.
std::string CutRangeText(const TCutRange& range);
// "00:01:10.000-00:02:05.000": kept in the list, read by ParseCutRange.
std::string CutRangeField(const TCutRange& range);

// Seconds of a source of sourceSeconds (<= 0: unknown) the range covers: a
// range beyond the source's end stops there.
double CutSeconds(const TCutRange& range, double sourceSeconds);

// The range after "Set Start" or "Set End" at the playing position of a
// source of durationMs (<= 0: unknown). A start at or after the end moves
// the end to the source's end; an end at or before the start moves the
// start to the beginning. An end at 0 changes nothing.
TCutRange WithStartAt(const TCutRange& range, std::int64_t positionMs, std::int64_t durationMs);
TCutRange WithEndAt(const TCutRange& range, std::int64_t positionMs, std::int64_t durationMs);

// Adds the engine lines that cut the range to the output options: re-encoded
// streams exact to the picture, or (keyStart, for copies) from the key
// picture at or before the start. Nothing for a range that is not set.
void AddCutOptions(const TCutRange& range, bool keyStart, TOutputOptions& options);

// What a copied row says when Done: where its pictures start.
std::string KeyStartNote(const TCutRange& range);

// Whether the catalogue entry of the profile code copies the pictures, so
// that a cut starts at a key picture.
bool CopiesPictures(int profileCode);

}  // namespace trovenix
