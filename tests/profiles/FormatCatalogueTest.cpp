// The output-format list and the look-up of its entries.
#include <gtest/gtest.h>

#include <set>

#include "profiles/FormatCatalogue.h"
#include "profiles/FormatTable.h"
#include "profiles/TodayFormats.h"

namespace trovenix {
namespace {

// The text of every separator item: 14 spaces, then 41 dashes.
const std::string Separator(std::string(14, ' ') + std::string(41, '-'));

// The first part's 33 items at their positions, then a separator and today's
// formats, every name and code once.
TEST(FormatCatalogue, TheFirstPartComesFirstThenTodaysFormats) {
  const TProfileState state = MakeStartUpState();
  const auto& items = state.ComboOutputFormat.Items;
  // The count is the 34 leading items, then today's table, plus the separators placed after
  // today's entries.
  ASSERT_EQ(items.size(), 34u + TodayFormatTable.size() + TodaySeparatorsAfter.size());
  // Positions 3, 7, 11, 14 and 20 separate groups within the first part; position 33 comes before
  // today's formats.
  for (const int pos : {3, 7, 11, 14, 20, 33}) EXPECT_EQ(items[pos], Separator) << pos;
  const struct {
    int pos;
    std::string text, tag;
    int code;
  } rows[] = {{0, "iPod (*.mp4)", "MP4", 3},
              {6, "iPod Touch Wide Screen (*.mp4)", "MP4", 15},
              {13, "Zune WMV Windows Media Video (*.wmv)", "WMV", 50},
              {19, "PS3 Video(1080P) (*.mp4)", "MP4", 61},
              {21, "3GP - Mobile Video Format (*.3gp)", "3GP", 0},
              {22, "3G2 - Mobile Video Format (*.3g2)", "3G2", 1},
              {28, "MPEG-1 Movie (*.mpg)", "MPG", 28},
              {32, "WMV - Windows Media Video (*.wmv)", "WMV", 31},
              {34, "MP4 - H.264, plays everywhere (*.mp4)", "MP4", 100},
              {35, "MP4 - H.265/HEVC, half the size (*.mp4)", "MP4", 101},
              {36, "MKV - AV1, smallest files (*.mkv)", "MKV", 102},
              {37, "WebM - VP9 for the web (*.webm)", "WEBM", 103}};
  for (const auto& r : rows) {
    EXPECT_EQ(items[r.pos], r.text);
    // The look-up matches the exact display text shown in the list.
    const TheAVCodec* row = FindFormatRow(r.text);
    ASSERT_NE(row, nullptr) << r.text;
    EXPECT_EQ(row->ExtensionTag, r.tag);
    EXPECT_EQ(row->ProfileCode, r.code);
  }
  std::set<std::string> names;
  std::set<int> codes;
  // Both tables go into sets. If the set sizes equal the sum of the table sizes, no display name
  // or profile code is repeated across them.
  for (const auto* table : {FormatTable.data(), TodayFormatTable.data()}) {
    const std::size_t size =
        table == FormatTable.data() ? FormatTable.size() : TodayFormatTable.size();
    for (std::size_t r = 0; r < size; ++r) {
      names.insert(table[r].DisplayName);
      codes.insert(table[r].ProfileCode);
    }
  }
  EXPECT_EQ(names.size(), FormatTable.size() + TodayFormatTable.size());
  EXPECT_EQ(codes.size(), FormatTable.size() + TodayFormatTable.size());
  // Today's codes start at 100, so they stay apart from the first part's codes.
  for (const TheAVCodec& row : TodayFormatTable) EXPECT_GE(row.ProfileCode, 100);
  EXPECT_EQ(FindFormatRow("ipod (*.mp4)"), nullptr);  // case matters
  EXPECT_EQ(FindFormatRow(Separator), nullptr);
}

TEST(FormatCatalogue, FillingSelectsTheFirstAndShowsAll) {
  TProfileState state;
  // Filling an empty state selects the first entry and shows every item at once. The start-up
  // state shows 25 items instead.
  FillFormatCatalogue(state);
  EXPECT_EQ(state.ComboOutputFormat.ItemIndex, 0);
  EXPECT_EQ(state.ComboOutputFormat.DropDownCount,
            static_cast<int>(state.ComboOutputFormat.Items.size()));
  EXPECT_EQ(MakeStartUpState().ComboOutputFormat.DropDownCount, 25);
}

TEST(FormatCatalogue, ResolveFormatArgument) {
  const TProfileState state = MakeStartUpState();
  const struct {
    std::string argument;
    int position;  // -1: refused
  } cases[] = {{"0", 0},
               {"32", 32},
               {"MP3 - Mpeg Layer3 Audio (*.mp3)", 26},
               {"mp3 - mpeg layer3 audio (*.mp3)", 26},
               {"33", -1},  // the separator before today's formats
               {"34", 34},
               {"webm - vp9 for the web (*.webm)", 37},
               {"999", -1},
               {"-1", -1},
               {"3", -1},
               {Separator, -1},
               {"MP3", -1},
               {"", -1},
               {"1x", -1}};
  for (const auto& c : cases) {
    std::string error;
    const auto position = ResolveFormatArgument(state, c.argument, error);
    EXPECT_EQ(position.value_or(-1), c.position) << c.argument;
    EXPECT_EQ(error.empty(), c.position >= 0) << c.argument;
  }
}

}  // namespace
}  // namespace trovenix
