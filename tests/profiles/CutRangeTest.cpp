// A row's range: written and read back, marked from the player, and turned
// into the engine's cut options.
#include "profiles/CutRange.h"

#include <gtest/gtest.h>

#include "ProfileSteps.h"
#include "profiles/RowOptions.h"

namespace trovenix {
namespace {

TEST(CutRange, TimesAndRangesAsTheCommandLineAndTheKeptListWriteThem) {
  const struct {
    const char* text;
    std::int64_t ms;  // -1: no time
  } times[] = {
      {"70", 70000},       {"70.25", 70250},  {"2.5", 2500},
      {"00:01:10", 70000}, {"1:10.5", 70500}, {"01:02:03.004", 3723004},
      {" 5 ", 5000},       {"0", 0},          {"1:75", -1},
      {"1:00:60", -1},     {"1:2:3:4", -1},   {"", -1},
      {"soon", -1},        {"2.", -1},        {"-3", -1},
      {"1.2.3", -1},
  };
  for (const auto& t : times) {
    SCOPED_TRACE(t.text);
    const auto parsed = ParseCutTime(t.text);
    EXPECT_EQ(parsed.value_or(-1), t.ms);
  }

  std::string why;
  const auto range = ParseCutRange("00:01:10-125.5", why);
  ASSERT_TRUE(range);
  EXPECT_EQ(*range, (TCutRange{70000, 125500}));
  EXPECT_EQ(CutRangeText(*range), "00:01:10 - 00:02:05.500");
  // The kept list's field reads back as it was.
  EXPECT_EQ(CutRangeField(*range), "70.000-125.500");
  EXPECT_EQ(ParseCutRange(CutRangeField(*range), why), range);
  EXPECT_EQ(CutRangeField({}), "");
  EXPECT_FALSE(ParseCutRange("5-5", why));
  EXPECT_EQ(why, "the end (00:00:05) must lie after the start (00:00:05)");
}

TEST(CutRange, MarksFromThePlayer) {
  constexpr std::int64_t Length = 10000;
  const TCutRange none;
  // Set Start alone: to the end of the file; Set End alone: from its start.
  EXPECT_EQ(WithStartAt(none, 2500, Length), (TCutRange{2500, Length}));
  EXPECT_EQ(WithEndAt(none, 6000, Length), (TCutRange{0, 6000}));
  // Start then end, and the other way round.
  EXPECT_EQ(WithEndAt(WithStartAt(none, 2500, Length), 6000, Length), (TCutRange{2500, 6000}));
  EXPECT_EQ(WithStartAt(WithEndAt(none, 6000, Length), 2500, Length), (TCutRange{2500, 6000}));
  // A start after the end takes the end to the file's; an end before the
  // start takes the start to the beginning.
  EXPECT_EQ(WithStartAt({2500, 6000}, 7000, Length), (TCutRange{7000, Length}));
  EXPECT_EQ(WithEndAt({2500, 6000}, 2000, Length), (TCutRange{0, 2000}));
  // Nothing to end at the very start; an unknown length leaves the end open.
  EXPECT_EQ(WithEndAt({2500, 6000}, 0, Length), (TCutRange{2500, 6000}));
  EXPECT_FALSE(WithStartAt(none, 2500, -1).Set());
  EXPECT_DOUBLE_EQ(CutSeconds({8000, 12000}, 10.0), 2.0);
  EXPECT_DOUBLE_EQ(CutSeconds({8000, 12000}, -1), 4.0);
}

TEST(CutRange, RowOptionsCutExactOrFromTheKeyPicture) {
  // Positions of the output-format list: a device entry, H.264 by quality,
  // and the two copies.
  const struct {
    int format;
    const char* lines;
  } cases[] = {
      {0, "to=6.000\ncut_ss=exact"},
      {34, "to=6.000\ncut_ss=exact"},
      {44, "to=6.000\ncut_ss=key"},
      {45, "to=6.000\ncut_ss=key"},
  };
  for (const auto& c : cases) {
    const TProfileState state = test::WithFormat(c.format);
    SCOPED_TRACE(state.ComboOutputFormat.Text());
    const TOutputOptions plain = RowOutputOptions(state, "160x120", "00:00:10");
    const TOutputOptions cut = RowOutputOptions(state, "160x120", "00:00:10", {2500, 6000});
    EXPECT_EQ(cut.StartTimeUs, 2500000);
    EXPECT_EQ(cut.RecordingTime, plain.RecordingTime);
    EXPECT_EQ(cut.ExtOptions, plain.ExtOptions + (plain.ExtOptions.empty() ? "" : "\n") + c.lines);
  }
}

}  // namespace
}  // namespace trovenix
