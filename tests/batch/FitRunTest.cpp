// The passes of a row made to fit a size, with files of chosen sizes standing
// in for what the encoder wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "batch/FitRun.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/LoudnessChoice.h"
#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

class FitRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(test::FixturePath("fit-run")) / info->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "tmp");
    // The run's statistics folder goes where the test can see it.
    const char* old = std::getenv("TMPDIR");
    oldTemp_ = old ? old : "";
    hadTemp_ = old != nullptr;
    setenv("TMPDIR", (folder_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    if (hadTemp_)
      setenv("TMPDIR", oldTemp_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

  static TProfileState Entry(int position) {
    TProfileState state = MakeStartUpState();
    ComboOutputFormatChange(state);
    SelectFormat(state, position);
    return state;
  }
  std::string Output() const { return (folder_ / "out.mp4").string(); }
  static void Write(const std::string& path, std::uintmax_t bytes) {
    { std::ofstream(path, std::ios::binary); }
    fs::resize_file(path, bytes);
  }
  static bool Asks(const TOutputOptions& options, const std::string& line) {
    return ("\n" + options.ExtOptions + "\n").find("\n" + line + "\n") != std::string::npos;
  }
  bool TemporaryFolderEmpty() const { return fs::is_empty(folder_ / "tmp"); }

  // A minute of 720p30 with sound.
  const TFitSource minute_{60, 1280, 720, 30, true};

 private:
  fs::path folder_;
  std::string oldTemp_;
  bool hadTemp_ = false;
};

TEST_F(FitRunTest, AFileThatFitsAtTheStandardQualityIsMadeAtIt) {
  {
    TFitRun run(114, Entry(52), minute_, Output());
    ASSERT_TRUE(run.Fits());
    EXPECT_FALSE(TemporaryFolderEmpty());
    const TOutputOptions first = run.PassOptions({});
    EXPECT_TRUE(Asks(first, "pass=1"));
    EXPECT_NE(run.PassOutput(), Output());
    EXPECT_EQ(run.RowPercent(60), 30);
    // 5 MB of pictures at the first pass's settings, 1 MB of sound.
    Write(run.PassOutput(), 5'000'000);
    std::string note;
    ASSERT_EQ(run.PassEnded(note), TFitRun::TNext::RunPass);
    EXPECT_NE(note.find("fits into 10.00 MB at the standard quality"), std::string::npos) << note;
    EXPECT_EQ(run.PassOutput(), Output());
    EXPECT_TRUE(Asks(run.PassOptions({}), "crf:v=23"));
    EXPECT_FALSE(Asks(run.PassOptions({}), "pass=2"));
    EXPECT_EQ(run.RowPercent(60), 80);
    Write(Output(), 6'500'000);
    EXPECT_EQ(run.PassEnded(note), TFitRun::TNext::Done);
    EXPECT_EQ(note, "");
  }
  EXPECT_TRUE(TemporaryFolderEmpty());
}

TEST_F(FitRunTest, TheLoudnessGoesWithThePassesThatCarryTheSound) {
  TProfileState state = Entry(52);
  SelectLoudnessTarget(state.ComboLoudness, -14);
  TFitRun run(114, state, minute_, Output());
  ASSERT_TRUE(run.Fits());
  // The first pass measures the pictures alone.
  EXPECT_FALSE(Asks(run.PassOptions({}), "loudness=-14"));
  Write(run.PassOutput(), 30'000'000);
  std::string note;
  ASSERT_EQ(run.PassEnded(note), TFitRun::TNext::RunPass);
  EXPECT_TRUE(Asks(run.PassOptions({}), "loudness=-14"));
  EXPECT_TRUE(Asks(run.PassOptions({}), "pass=2"));
}

TEST_F(FitRunTest, AFileOverTheTargetIsMadeAgainWithLessAtMostTwice) {
  TFitRun run(114, Entry(52), minute_, Output());
  ASSERT_TRUE(run.Fits());
  const int planned = run.Plan().VideoBitrate;
  // Far more than the target at the standard quality: the planned rate.
  Write(run.PassOutput(), 30'000'000);
  std::string note;
  ASSERT_EQ(run.PassEnded(note), TFitRun::TNext::RunPass);
  EXPECT_EQ(note, "The file is made at " + std::to_string(planned / 1000) +
                      " kb/s of video and 128 kb/s of sound, 540 lines");
  TOutputOptions options = run.PassOptions({});
  EXPECT_TRUE(Asks(options, "pass=2"));
  EXPECT_TRUE(Asks(options, "b:v=" + std::to_string(planned)));
  // 10.3 MB: 0.8 MB over the 95 % a repeat aims at come off the rate.
  Write(Output(), 10'300'000);
  ASSERT_EQ(run.PassEnded(note), TFitRun::TNext::RunPass);
  const long lowered = std::lround(planned - 800'000 * 8 / 60.0);
  EXPECT_NE(note.find("came out at 10.30 MB, over 10.00 MB"), std::string::npos) << note;
  EXPECT_TRUE(Asks(run.PassOptions({}), "b:v=" + std::to_string(lowered)));
  EXPECT_EQ(run.PassIndex(), 2);
  Write(Output(), 10'100'000);
  ASSERT_EQ(run.PassEnded(note), TFitRun::TNext::RunPass);
  EXPECT_EQ(run.PassIndex(), 3);
  Write(Output(), 10'000'001);
  EXPECT_EQ(run.PassEnded(note), TFitRun::TNext::Fail);
  EXPECT_EQ(run.Reason(), "The output came out at 10.00 MB, over the target of 10.00 MB");
}

TEST_F(FitRunTest, TheStandardQualityOverTheTargetFallsBackToThePlannedRate) {
  TFitRun run(114, Entry(52), minute_, Output());
  Write(run.PassOutput(), 5'000'000);
  std::string note;
  run.PassEnded(note);
  Write(Output(), 10'000'001);
  ASSERT_EQ(run.PassEnded(note), TFitRun::TNext::RunPass);
  EXPECT_NE(note.find("At the standard quality the file came out at 10.00 MB"), std::string::npos)
      << note;
  EXPECT_TRUE(Asks(run.PassOptions({}), "b:v=" + std::to_string(run.Plan().VideoBitrate)));
  Write(Output(), 9'700'000);
  EXPECT_EQ(run.PassEnded(note), TFitRun::TNext::Done);
}

TEST_F(FitRunTest, EverySoundTrackTheRowTakesIsPlannedAndCounted) {
  // The minute with three sound tracks, the row taking them all.
  TFitSource source = minute_;
  source.SoundTracks = 3;
  TFitRun one(114, Entry(52), source, Output());
  TFitRun three(114, Entry(52), source, Output(), {"all", "", 0});
  ASSERT_TRUE(one.Fits() && three.Fits());
  EXPECT_EQ(three.Plan().SoundTracks, 3);
  EXPECT_NEAR(three.Plan().VideoBitrate, one.Plan().VideoBitrate - 2 * 128000, 1);
  // 7 MB of pictures at the first pass's settings: with 0.96 MB of one
  // track the file fits at the standard quality, with 2.88 MB of three not.
  std::string note;
  Write(one.PassOutput(), 7'000'000);
  ASSERT_EQ(one.PassEnded(note), TFitRun::TNext::RunPass);
  EXPECT_NE(note.find("at the standard quality"), std::string::npos) << note;
  Write(three.PassOutput(), 7'000'000);
  ASSERT_EQ(three.PassEnded(note), TFitRun::TNext::RunPass);
  EXPECT_EQ(note, "The file is made at " + std::to_string(three.Plan().VideoBitrate / 1000) +
                      " kb/s of video and 384 kb/s of sound (3 tracks of 128 kb/s), 540 lines");
  EXPECT_TRUE(Asks(three.PassOptions({}), "b:v=" + std::to_string(three.Plan().VideoBitrate)));

  // A track the source lacks fails the row before its first pass, as the
  // engine would after it.
  const TFitRun lacking(114, Entry(52), source, Output(), {"2,5", "", 0});
  EXPECT_FALSE(lacking.Fits());
  EXPECT_EQ(lacking.Reason(), "There is no sound track 5: the source has 3");
}

TEST_F(FitRunTest, VP9GoesStraightToThePlannedRateAndWhatCannotFitMakesNothing) {
  TFitRun vp9(115, Entry(53), minute_, Output());
  std::string note;
  ASSERT_EQ(vp9.PassEnded(note), TFitRun::TNext::RunPass);
  EXPECT_TRUE(Asks(vp9.PassOptions({}), "pass=2"));
  EXPECT_TRUE(Asks(vp9.PassOptions({}), "crf:v=33"));

  const TFitRun impossible(114, Entry(52), {3600, 1920, 1080, 30, true}, Output());
  EXPECT_FALSE(impossible.Fits());
  EXPECT_EQ(impossible.Reason(), "60 min of video cannot fit into 10 MB; at least 88 MB is needed");
  const TFitRun unknown(114, Entry(52), {}, Output());
  EXPECT_FALSE(unknown.Fits());
}

}  // namespace
}  // namespace trovenix
