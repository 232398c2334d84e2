/*
 * Checks the text of the file list's cells: a length in seconds as hours, minutes and seconds, a
 * length in microseconds that is cut down to whole seconds or shown as "Unknown", a frame rate
 * given as a fraction, and a picture size.
 */
#include "profiles/FileListCells.h"

#include <gtest/gtest.h>

namespace trovenix {
namespace {

TEST(FileListCells, FormatDuration) {
  const struct {
    std::int64_t seconds;
    std::string text;
  } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.seconds), c.text);
  // A negative count is still written out, with a minus sign, rather than refused.
  EXPECT_NE(FormatDuration(-5).find('-'), std::string::npos);
}

TEST(FileListCells, DurationCell) {
  // 3725999999 microseconds is 3725.999999 s, which is cut to 3725 s, or 1:02:05. Any negative
  // length reads as "Unknown".
  EXPECT_EQ(DurationCellText(3725999999), "01:02:05");  // truncated, not rounded
  EXPECT_EQ(DurationCellText(999999), "00:00:00");
  EXPECT_EQ(DurationCellText(-1), "Unknown");
  EXPECT_EQ(DurationCellText(-5000000), "Unknown");
}

TEST(FileListCells, FrameRateInShortestForm) {
  const struct {
    int num, den;
    std::string text;
  } cases[] = {
      {30000, 1001, "29.97"},
      {24000, 1001, "23.98"},
      {25, 1, "25"},
      {25, 2, "12.5"},
      {60000, 1001, "59.94"},
      {1, 8, "0.12"},
      {3, 8, "0.38"},  // halves to even
      {0, 1, "0"},
      {25, 0, "Unknown"},
  };
  // At most two decimals with trailing zeros dropped: 25/2 gives "12.5". A tie goes to the even
  // digit, so 1/8 gives 0.12 and 3/8 gives 0.38. A zero denominator gives "Unknown".
  for (const auto& c : cases)
    EXPECT_EQ(FrameRateCellText(c.num, c.den), c.text) << c.num << "/" << c.den;
}

TEST(FileListCells, VideoSize) {
  EXPECT_EQ(VideoSizeCellText(640, 480), "640x480");
}

}  // namespace
}  // namespace trovenix
