/*
 * Reads and writes cut ranges in milliseconds. ParseCutTime accepts seconds, mm:ss or hh:mm:ss
 * with a fraction on the last part. ParseCutRange splits START-END at the first dash and explains
 * each rejection. The text functions print times as hh:mm:ss[.mmm] or as plain seconds.
 * WithStartAt and WithEndAt move one end of a range to a player position and keep it ordered.
 * CutSeconds gives the cut's length against the source, and AddCutOptions turns a set range into a
 * start time and extra option lines.
 */
#include "profiles/CutRange.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace trovenix {
namespace {

// Digits with an optional fraction of up to three places, in ms per unit.
std::optional<std::int64_t> Number(const std::string& text, std::int64_t unitMs, bool fraction) {
  // The cap on the whole part keeps the product with unitMs in range. Fraction digits are worth
  // 100, 10 and 1 times the unit's thousandth, and digits past the third add nothing: "1.5" in
  // seconds gives 1000 + 500 = 1500.
  if (text.empty()) return std::nullopt;
  std::int64_t whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    whole = whole * 10 + (text[i] - '0');
    if (whole > 1000000000) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  std::int64_t ms = whole * unitMs;
  if (i == text.size()) return ms;
  // Only the last part may have a fraction, and a bare trailing dot as in "12." is refused.
  if (!fraction || text[i] != '.' || i + 1 == text.size()) return std::nullopt;
  std::int64_t scale = 100;
  for (++i; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    ms += (text[i] - '0') * scale;
    scale /= 10;
  }
  return ms;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// 70500 gives "70.500".
std::string Seconds(std::int64_t ms) {
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%03lld", static_cast<long long>(ms / 1000),
                static_cast<long long>(ms % 1000));
  return text;
}

}  // namespace

// Units go by position from the end: one part is seconds, two are mm:ss, three are hh:mm:ss.
// "01:10.5" gives 60000 + 10500 = 70500. An empty part fails in Number, so "1::2" is refused. The
// leading part has no upper bound: "90:00" is ninety minutes.
std::optional<std::int64_t> ParseCutTime(const std::string& raw) {
  const std::string text = Trimmed(raw);
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t colon; (colon = text.find(':', from)) != std::string::npos; from = colon + 1)
    parts.push_back(text.substr(from, colon - from));
  parts.push_back(text.substr(from));
  if (parts.size() > 3) return std::nullopt;
  std::int64_t ms = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::int64_t unit = last ? 1000 : (parts.size() - i == 3 ? 3600000 : 60000);
    const auto value = Number(parts[i], unit, last);
    if (!value) return std::nullopt;
    // Minutes and seconds after a colon stay below 60.
    if (i > 0 && *value >= 60 * (last ? 1000 : 60000)) return std::nullopt;
    ms += *value;
  }
  return ms;
}

std::optional<TCutRange> ParseCutRange(const std::string& text, std::string& error) {
  // Splitting at the first dash means a negative time cannot be written; the error names the first
  // side that fails.
  const auto dash = text.find('-');
  if (dash == std::string::npos) {
    error = "a range is START-END, e.g. 00:01:10-00:02:05 or 70-125";
    return std::nullopt;
  }
  const auto start = ParseCutTime(text.substr(0, dash));
  const auto end = ParseCutTime(text.substr(dash + 1));
  if (!start || !end) {
    error = "\"" + Trimmed(!start ? text.substr(0, dash) : text.substr(dash + 1)) +
            "\" is no time (hh:mm:ss[.ms] or seconds)";
    return std::nullopt;
  }
  if (*end <= *start) {
    error = "the end (" + CutTimeText(*end) + ") must lie after the start (" + CutTimeText(*start) +
            ")";
    return std::nullopt;
  }
  return TCutRange{*start, *end};
}

// Negative times show as zero and hours do not wrap: 90061500 gives "25:01:01.500".
std::string CutTimeText(std::int64_t ms) {
  if (ms < 0) ms = 0;
  const long long seconds = ms / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  std::string shown = text;
  if (ms % 1000 != 0) {
    std::snprintf(text, sizeof text, ".%03lld", static_cast<long long>(ms % 1000));
    shown += text;
  }
  return shown;
}

std::string CutRangeText(const TCutRange& range) {
  return CutTimeText(range.StartMs) + " - " + CutTimeText(range.EndMs);
}

std::string CutRangeField(const TCutRange& range) {
  // An unset range gives an empty field.
  if (!range.Set()) return {};
  return Seconds(range.StartMs) + "-" + Seconds(range.EndMs);
}

// The start clamps to zero. If the old end is no longer after it, the end becomes the duration
// when that lies later, else -1. For example, 10000-20000 marked at 25000 with duration 60000
// gives 25000-60000.
TCutRange WithStartAt(const TCutRange& range, std::int64_t positionMs, std::int64_t durationMs) {
  TCutRange marked = range;
  marked.StartMs = std::max<std::int64_t>(0, positionMs);
  if (marked.EndMs <= marked.StartMs) marked.EndMs = durationMs > marked.StartMs ? durationMs : -1;
  return marked;
}

TCutRange WithEndAt(const TCutRange& range, std::int64_t positionMs, std::int64_t durationMs) {
  // A position at or before zero leaves the range as it was.
  if (positionMs <= 0) return range;
  TCutRange marked = range;
  marked.EndMs = durationMs > 0 ? std::min(positionMs, durationMs) : positionMs;
  // An unset start, or one not before the new end, becomes 0: start 30000 with end marked at 20000
  // gives 0-20000.
  if (marked.StartMs < 0 || marked.StartMs >= marked.EndMs) marked.StartMs = 0;
  return marked;
}

double CutSeconds(const TCutRange& range, double sourceSeconds) {
  if (!range.Set()) return sourceSeconds;
  double end = static_cast<double>(range.EndMs) / 1000.0;
  // The end is clipped to a known source length: 10000-90000 on a 60-second source gives 50. The
  // result is never negative.
  if (sourceSeconds > 0 && end > sourceSeconds) end = sourceSeconds;
  const double length = end - static_cast<double>(range.StartMs) / 1000.0;
  return length > 0 ? length : 0;
}

void AddCutOptions(const TCutRange& range, bool keyStart, TOutputOptions& options) {
  if (!range.Set()) return;
  // A zero start needs no start time. The end goes in as extra option lines appended on a fresh
  // line, as in "to=125.000\ncut_ss=key".
  if (range.StartMs > 0) options.StartTimeUs = range.StartMs * 1000;
  std::string& lines = options.ExtOptions;
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  lines += "to=" + Seconds(range.EndMs) + "\ncut_ss=" + (keyStart ? "key" : "exact");
}

std::string KeyStartNote(const TCutRange& range) {
  return "Copied from the key picture at or before " + CutTimeText(range.StartMs) +
         ", where copied pictures can start";
}

bool CopiesPictures(int profileCode) {
  return profileCode == 108 || profileCode == 109;
}

}  // namespace trovenix
