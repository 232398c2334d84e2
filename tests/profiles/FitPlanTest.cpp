// The plan of a file that must fit a size: the largest picture and rate whose
// bits per pixel stay watchable, less sound only when the pictures need the
// room, and the least size named when nothing fits.
#include <gtest/gtest.h>

#include "profiles/FitPlan.h"

namespace trovenix {
namespace {

TEST(FitPlan, ChoosesTheLargestWatchablePicture) {
  const struct {
    const char* Title;
    TFitSource Source;
    TFitChoices Choices;
    int Lines, FrameRate, SoundBitrate, SoundChannels;
  } cases[] = {
      // 3.07 Mbit/s of video hold 1080p30 at 0.049 bits per pixel.
      {"a minute of 1080p30 into 25 MB", {60, 1920, 1080, 30, true}, {25'000'000}, 0, 0, 128000, 2},
      // 1.15 Mbit/s: 540 lines at 30 instead of 60 pictures a second.
      {"five minutes of 1080p60 into 50 MB",
       {300, 1920, 1080, 60, true},
       {50'000'000},
       540,
       30,
       128000,
       2},
      // A phone held upright: the lines are of the shorter side.
      {"five minutes of a portrait 1080p60",
       {300, 1080, 1920, 60, true},
       {50'000'000},
       540,
       30,
       128000,
       2},
      // The chosen limit is the first height tried.
      {"a minute limited to 720 lines",
       {60, 1920, 1080, 30, true},
       {25'000'000, TFitCodec::fcH264, 720},
       720,
       0,
       128000,
       2},
      // Under the floor at 240 lines with 128 kb/s of sound, over it with 96.
      {"ten minutes into 19.5 MB", {600, 1920, 1080, 30, true}, {19'500'000}, 240, 0, 96000, 2},
      {"no sound", {60, 1920, 1080, 30, false}, {25'000'000}, 0, 0, 0, 0},
      // VP9 holds more pictures in the same bits.
      {"VP9 five minutes of 1080p60",
       {300, 1920, 1080, 60, true},
       {50'000'000, TFitCodec::fcVP9},
       720,
       30,
       128000,
       2},
      // A small source keeps its size.
      {"a small source", {60, 320, 240, 25, true}, {10'000'000}, 0, 0, 128000, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    const TFitPlan plan = PlanFit(c.Source, c.Choices);
    ASSERT_TRUE(plan.Fits) << plan.Reason;
    EXPECT_EQ(plan.Lines, c.Lines);
    EXPECT_EQ(plan.FrameRate, c.FrameRate);
    EXPECT_EQ(plan.SoundBitrate, c.SoundBitrate);
    EXPECT_EQ(plan.SoundChannels, c.SoundChannels);
    // Every planned bit, with the container's share, stays under the target.
    const double bytes = (plan.VideoBitrate + plan.SoundBitrate) * c.Source.DurationSeconds / 8.0;
    EXPECT_LT(bytes * 1.01, static_cast<double>(c.Choices.TargetBytes));
    EXPECT_GT(bytes, 0.9 * static_cast<double>(c.Choices.TargetBytes));
    EXPECT_EQ(plan.ExpectedBytes, static_cast<std::int64_t>(c.Choices.TargetBytes * 0.97));
  }
}

TEST(FitPlan, EverySoundTrackComesOffTheVideo) {
  // A minute of 1080p30 into 25 MB, as above, with one track for the rates
  // to compare with.
  const TFitSource source{60, 1920, 1080, 30, true};
  const TFitPlan one = PlanFit(source, {25'000'000});
  ASSERT_TRUE(one.Fits);
  EXPECT_EQ(one.SoundTracks, 1);
  const struct {
    const char* Title;
    TFitSource Source;
    int Tracks;
    int PlannedTracks;
    int SoundBitrate;
    // The video's rate under the one track's, in the plan's sound rates.
    int SoundRatesLess;
  } cases[] = {
      {"three tracks", source, 3, 3, 128000, 2},
      // A source without sound has no track to count.
      {"three tracks of a silent source", {60, 1920, 1080, 30, false}, 3, 0, 0, -1},
      {"no track taken", source, 0, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Title);
    TFitChoices choices{25'000'000};
    choices.SoundTracks = c.Tracks;
    const TFitPlan plan = PlanFit(c.Source, choices);
    ASSERT_TRUE(plan.Fits) << plan.Reason;
    EXPECT_EQ(plan.SoundTracks, c.PlannedTracks);
    EXPECT_EQ(plan.SoundBitrate, c.SoundBitrate);
    // The picture keeps its size: the tracks come off its bits.
    EXPECT_EQ(plan.Lines, one.Lines);
    EXPECT_NEAR(plan.VideoBitrate, one.VideoBitrate - c.SoundRatesLess * 128000, 1);
    // Every planned bit of every track, with the container's share, stays
    // under the target.
    const double bytes =
        (plan.VideoBitrate + plan.SoundBitrate * plan.SoundTracks) * source.DurationSeconds / 8.0;
    EXPECT_LT(bytes * 1.01, 25e6);
    EXPECT_GT(bytes, 0.9 * 25e6);
  }
  // Ten minutes into 19.5 MB take 96 kb/s of one track at 240 lines; three
  // tracks do not fit, and the least size counts all three.
  TFitChoices three{19'500'000};
  three.SoundTracks = 3;
  const TFitSource tenMinutes{600, 1920, 1080, 30, true};
  EXPECT_EQ(PlanFit(tenMinutes, three).Reason,
            "10 min of video cannot fit into 20 MB; at least 23 MB is needed");
  // With that much, three tracks of less sound.
  three.TargetBytes = 23'000'000;
  const TFitPlan tight = PlanFit(tenMinutes, three);
  ASSERT_TRUE(tight.Fits) << tight.Reason;
  EXPECT_EQ(tight.Lines, 240);
  EXPECT_EQ(tight.SoundTracks, 3);
  EXPECT_LT(tight.SoundBitrate, 96000);
}

TEST(FitPlan, WhatCannotFitNamesTheLeastSize) {
  const struct {
    TFitSource Source;
    TFitChoices Choices;
    const char* Reason;
  } cases[] = {
      // 240 lines at 30 a second need 138 kbit/s, and 48 kbit/s of mono sound.
      {{600, 1920, 1080, 60, true},
       {10'000'000},
       "10 min of video cannot fit into 10 MB; at least 15 MB is needed"},
      {{3240, 1920, 1080, 30, true},
       {25'000'000},
       "54 min of video cannot fit into 25 MB; at least 79 MB is needed"},
      {{45, 1920, 1080, 30, true},
       {8'000},
       "45 s of video cannot fit into 1 MB; at least 2 MB is needed"},
      {{0, 1920, 1080, 30, true},
       {10'000'000},
       "the length or the picture size of the source is not known"},
      {{60, 0, 0, 0, true},
       {10'000'000},
       "the length or the picture size of the source is not known"},
  };
  for (const auto& c : cases) {
    const TFitPlan plan = PlanFit(c.Source, c.Choices);
    EXPECT_FALSE(plan.Fits);
    EXPECT_EQ(plan.Reason, c.Reason);
  }
}

TEST(FitPlan, LengthsAndTargetsAsTheReasonsNameThem) {
  EXPECT_EQ(FitLengthText(0.2), "1 s");
  EXPECT_EQ(FitLengthText(59.4), "59 s");
  EXPECT_EQ(FitLengthText(90), "2 min");
  EXPECT_EQ(FitLengthText(3240), "54 min");
  const TFitPlan gigabyte = PlanFit({360000, 1920, 1080, 30, true}, {1'000'000'000});
  EXPECT_NE(gigabyte.Reason.find("6000 min of video cannot fit into 1 GB"), std::string::npos)
      << gigabyte.Reason;
}

}  // namespace
}  // namespace trovenix
