/*
 * Holds the older catalogue rows, each a display name, extension tag and profile code. It also
 * builds the names shown in the format list, with separator rows between groups and today's rows
 * after the older ones. Lookups by name search the older rows before today's.
 */
#include "profiles/FormatTable.h"

#include <span>

#include "profiles/TodayFormats.h"

namespace trovenix {

const std::array<TheAVCodec, 28> FormatTable = {{
    {"iPod (*.mp4)", "MP4", 3},
    {"iPod Extra (640 x 480) (*.mp4)", "MP4", 4},
    {"iPod Video For TV (*.mp4)", "MP4", 6},
    {"iPod Touch (*.mp4)", "MP4", 13},
    {"iPod Touch Extra (640 x 480) (*.mp4)", "MP4", 14},
    {"iPod Touch Wide Screen (*.mp4)", "MP4", 15},
    {"iPhone (*.mp4)", "MP4", 18},
    {"iPhone Extra (640 x 480) (*.mp4)", "MP4", 19},
    {"iPhone Wide Screen (*.mp4)", "MP4", 20},
    {"Zune Mpeg4 Video (*.mp4)", "MP4", 49},
    {"Zune WMV Windows Media Video (*.wmv)", "WMV", 50},
    {"PSP Video (*.mp4)", "MP4", 53},
    {"PS3 Video (*.mp4)", "MP4", 58},
    {"PS3 Video(480P) (*.mp4)", "MP4", 59},
    {"PS3 Video(720P) (*.mp4)", "MP4", 60},
    {"PS3 Video(1080P) (*.mp4)", "MP4", 61},
    {"3GP - Mobile Video Format (*.3gp)", "3GP", 0},
    {"3G2 - Mobile Video Format (*.3g2)", "3G2", 1},
    {"AAC - Advance Audio Coding (*.aac)", "AAC", 37},
    {"AVI - Audio Video Interleave (*.avi)", "AVI", 22},
    {"AVI - DivX Video (*.avi)", "AVI", 23},
    {"MP3 - Mpeg Layer3 Audio (*.mp3)", "MP3", 41},
    {"MP4 - MPEG4 Video (*.mp4)", "MP4", 27},
    {"MPEG-1 Movie (*.mpg)", "MPG", 28},
    {"MPEG-2 Movie (*.mpg)", "MPG", 29},
    {"MOV - QuickTime Video (*.mov)", "MOV", 26},
    {"WMA - Windows Media Audio (*.wma)", "WMA", 45},
    {"WMV - Windows Media Video (*.wmv)", "WMV", 31},
}};

// Only the leading mark is matched when telling separators apart, so the dashes after it can
// change length.
const char* const FormatSeparator = "              -----------------------------------------";
const char* const FormatSeparatorMark = "              ----";

namespace {

// The rows' names, each row named in separatorsAfter followed by a separator.
void AppendRows(std::vector<std::string>& items, std::span<const TheAVCodec> rows,
                std::span<const std::size_t> separatorsAfter) {
  // next walks separatorsAfter in step with the rows, so its indices must be ascending. An index
  // that is out of order, repeated or past the last row never matches, and no separator is added
  // for it or for any index after it.
  std::size_t next = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    items.emplace_back(rows[row].DisplayName);
    if (next < separatorsAfter.size() && separatorsAfter[next] == row) {
      items.emplace_back(FormatSeparator);
      ++next;
    }
  }
}

const TheAVCodec* FindRow(std::span<const TheAVCodec> rows, const std::string& text) {
  // Matching is exact and case-sensitive, and the first row with that name wins; FindFormatRow
  // tries the older table first.
  for (const TheAVCodec& row : rows)
    if (text == row.DisplayName) return &row;
  return nullptr;
}

}  // namespace

std::vector<std::string> FormatCatalogueItems() {
  // Separators follow the last iPod, iPod Touch, iPhone, Zune and PS3 rows.
  const std::size_t separatorAfter[] = {2, 5, 8, 10, 15};
  std::vector<std::string> items;
  AppendRows(items, FormatTable, separatorAfter);
  // Today's formats follow, in groups of their own.
  items.emplace_back(FormatSeparator);
  AppendRows(items, TodayFormatTable, TodaySeparatorsAfter);
  return items;
}

const TheAVCodec* FindFormatRow(const std::string& text) {
  const TheAVCodec* row = FindRow(FormatTable, text);
  return row ? row : FindRow(TodayFormatTable, text);
}

}  // namespace trovenix
