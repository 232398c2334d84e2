// Batch rules shared by the window and the command line: output names, the
// options of one row and the texts progress reports become.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "profiles/BatchRules.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/OptionBuilders.h"
#include "profiles/RowOptions.h"
#include "profiles/VolumeControl.h"

namespace trovenix {
namespace {
namespace fs = std::filesystem;

// Each test gets its own folder under the system temp directory, named after the process id and
// the test so that runs and tests do not share files; it is wiped before and after the test.
class OutputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("trovenix-batch-rules-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A one-byte file is enough to make the name count as taken; returns its full path.
  std::string Touch(const std::string& name) {
    std::ofstream(dir_ / name) << "x";
    return (dir_ / name).string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(OutputFolder, UniqueOutputNameTakesTheFirstFreeNumber) {
  EXPECT_EQ(UniqueOutputName(Path("clip.mp4"), ".mp4"), Path("clip.mp4"));
  Touch("clip.mp4");
  // With clip.mp4 taken, the number goes before the extension: clip-1.mp4.
  EXPECT_EQ(UniqueOutputName(Path("clip.mp4"), ".mp4"), Path("clip-1.mp4"));
  Touch("clip-1.mp4");
  EXPECT_EQ(UniqueOutputName(Path("clip.mp4"), ".mp4"), Path("clip-2.mp4"));
  fs::create_directory(dir_ / "clip-2.mp4");  // a folder of that name is taken too
  EXPECT_EQ(UniqueOutputName(Path("clip.mp4"), ".mp4"), Path("clip-3.mp4"));
  // Outputs of rows still converting do not exist yet but are taken.
  EXPECT_EQ(UniqueOutputName(Path("clip.mp4"), ".mp4", {Path("clip-3.mp4"), Path("clip-4.mp4")}),
            Path("clip-5.mp4"));
  // The source's own folder /b plays no part; the name is built in dir_, and because other.mp4 is
  // listed as taken the result is other-1.mp4.
  EXPECT_EQ(OutputFileName(dir_.string(), "/b/other.avi", "MP4", false, {Path("other.mp4")}),
            Path("other-1.mp4"));
}

TEST_F(OutputFolder, OutputFileName) {
  const std::string source = Touch("clip.avi");
  Touch("clip.mp4");
  Touch("clip-1.mp4");
  const std::string folder = dir_.string();
  // Blanks around the source are trimmed; clip.mp4 and clip-1.mp4 exist and overwrite is off, so
  // clip-2.mp4 is the first free name.
  EXPECT_EQ(OutputFileName(folder, "  " + source + " ", "MP4", false), Path("clip-2.mp4"));
  // A trailing slash on the folder is dropped, and with overwrite on the existing clip.mp4 is
  // reused.
  EXPECT_EQ(OutputFileName(folder + "/", source, "MP4", true), Path("clip.mp4"));
  EXPECT_EQ(OutputFileName(" " + folder + " ", source, "MPG", false), Path("clip.mpg"));
  // Only the last extension is replaced and the format tag is lowercased: show.final.mov becomes
  // show.final.3g2.
  EXPECT_EQ(OutputFileName(folder, "/elsewhere/show.final.mov", "3G2", false),
            Path("show.final.3g2"));
  EXPECT_EQ(OutputFileName(folder, "/elsewhere/noext", "AAC", false), Path("noext.aac"));
  // Overwriting never makes a source its own output.
  EXPECT_EQ(OutputFileName(folder, source, "AVI", true), Path("clip-1.avi"));
  // Working out the name leaves the source file in place.
  EXPECT_TRUE(fs::exists(source));
}

// A row's subfolder stays below the output folder, whatever it says.
TEST(BatchRules, KeptFolderStaysBelowTheOutputFolder) {
  const struct {
    std::string Folder, Subfolder;
    std::optional<std::string> Kept;
  } cases[] = {
      {"/out", "", "/out"},
      {" /out ", ".", " /out "},
      {"/out", "a/b", "/out/a/b/"},
      {" /out/ ", "a//./b/", "/out/a/b/"},
      {"/out", "ends in a blank ", "/out/ends in a blank /"},
      {"/out", "\xff\xfe bytes", "/out/\xff\xfe bytes/"},
      {"/out", "..", std::nullopt},
      {"/out", "../elsewhere", std::nullopt},
      {"/out", "a/../../elsewhere", std::nullopt},
      {"/out", "a/..", std::nullopt},
      {"/out", "/etc", std::nullopt},
      {"/out", "//etc", std::nullopt},
      {"/out", "..hidden/b..", "/out/..hidden/b../"},
  };
  // An empty or "." subfolder returns the folder unchanged, blanks included; other subfolders are
  // normalised and end in a slash; any subfolder with a ".." step, even a/.. which ends at the
  // folder itself, or an absolute one gives nullopt, while names that merely start or end with
  // dots are kept.
  for (const auto& c : cases) EXPECT_EQ(KeptFolder(c.Folder, c.Subfolder), c.Kept) << c.Subfolder;
}

TEST(BatchRules, AspectRatioText) {
  const std::pair<std::string, std::string> cells[] = {
      {"640x480", "1.3333"}, {"1280x720", "1.7778"},  {"720x480", "1.5"}, {"640x320", "2"},
      {"720x576", "1.25"},   {" 176x144 ", "1.2222"}, {"", "1.3333"},     {" ", "1.3333"},
      {"640", "1.3333"},     {"640x", "1.3333"},      {"axb", "1.3333"},  {"640x0", "1.3333"},
      {"0x480", "1.3333"},   {"640x480x2", "1.3333"}, {"Error", "1.3333"}};
  // Index 0 takes WIDTH/HEIGHT to at most four decimals with trailing zeros dropped (1280/720 =
  // 1.7778, 720/480 = 1.5, 640/320 = 2); any cell that is not two positive numbers gives 1.3333.
  for (const auto& [cell, ratio] : cells) EXPECT_EQ(AspectRatioText(0, cell), ratio) << cell;
  // Indexes 1 and 2 give fixed ratios whatever the cell says; -1 computes from the cell as index 0
  // does.
  EXPECT_EQ(AspectRatioText(1, "1280x720"), "4:3");
  EXPECT_EQ(AspectRatioText(2, "640x480"), "16:9");
  EXPECT_EQ(AspectRatioText(-1, "1280x720"), "1.7778");
}

TEST(BatchRules, TenHourLimitForUnknownDurations) {
  // Only exactly "00:00:00" or "Unknown" counts as unknown and gives the ten-hour cap of
  // 36,000,000 ms; anything else, even with a leading blank, gives -1.
  EXPECT_EQ(RecordingTimeForDuration("00:00:00"), 36000000);
  EXPECT_EQ(RecordingTimeForDuration("Unknown"), 36000000);
  EXPECT_EQ(RecordingTimeForDuration("00:00:01"), -1);
  EXPECT_EQ(RecordingTimeForDuration(" 00:00:00"), -1);
  EXPECT_EQ(RecordingTimeForDuration(""), -1);
}

TEST(BatchRules, ProgressTexts) {
  // 15000 of 40000 is 37.5%, truncated to 37.
  EXPECT_EQ(ProgressPercent(15000, 40000), 37);
  EXPECT_EQ(ProgressPercent(40000, 40000), 100);
  EXPECT_EQ(ProgressPercent(50000, 40000), 125);  // the bar gets it uncapped
  // The cell caps at 100% the value that the bar receives uncapped.
  EXPECT_EQ(ProgressCellText(125), "100%");
  EXPECT_EQ(ProgressCellText(37), "37%");
  // Many hours in ms times 100 does not fit 32 bits.
  EXPECT_EQ(ProgressPercent(30000000, 36000000), 83);
  // A zero or negative total gives 0 instead of a division.
  EXPECT_EQ(ProgressPercent(1000, 0), 0);
  EXPECT_EQ(ProgressPercent(1000, -5), 0);
  // -1 frames is shown as a single blank.
  EXPECT_EQ(FramesCellText(-1), " ");
  EXPECT_EQ(FramesCellText(1234), "1234");
  // Bytes become KB by dividing by 1000 with halves rounded to even: 500 gives 0, 1500 gives 2,
  // 2500 gives 2, 2501 gives 3.
  const std::pair<std::int64_t, std::string> sizes[] = {
      {0, "0"},    {499, "0"},  {500, "0"},           {1500, "2"},
      {2500, "2"}, {2501, "3"}, {123456789, "123457"}};
  for (const auto& [bytes, kb] : sizes)
    EXPECT_EQ(FileSizeStatusText(bytes), "File Size : " + kb + " KBytes") << bytes;
}

TEST(BatchRules, RowOptionsAddRateVolumeAspectAndLimit) {
  // After start-up, entry 19 brings its own 1920 x 1072 size and 29.97 rate; the row's 1280x720
  // cell gives aspect 1.7778, and the known duration gives no limit.
  TProfileState state = MakeStartUpState();
  ComboOutputFormatChange(state);
  SelectFormat(state, 19);
  const TOutputOptions hd = RowOutputOptions(state, "1280x720", "00:04:31");
  EXPECT_EQ(hd.VideoCodec, "libx264");
  EXPECT_EQ(hd.FrameSize, "1920x1072");
  EXPECT_EQ(hd.FrameRate, "29.97");
  EXPECT_EQ(hd.Volume, 255);
  EXPECT_EQ(hd.AspectRatio, "1.7778");
  EXPECT_EQ(hd.RecordingTime, -1);

  SelectFormat(state, 26);
  // With the volume slider at 0, TrackBar1Change still leads to a volume of 1 in the options.
  state.TrackBar1Position = 0;
  TrackBar1Change(state);
  const TOutputOptions audio = RowOutputOptions(state, " ", "Unknown");
  EXPECT_TRUE(audio.DisableVideo);
  EXPECT_EQ(audio.Volume, 1);
  EXPECT_EQ(audio.AspectRatio, "1.3333");
  EXPECT_EQ(audio.RecordingTime, 36000000);

  // Building options with no audio bit rate selected throws TConvertError.
  state.ComboAudioBitrate.ItemIndex = -1;
  EXPECT_THROW(RowOutputOptions(state, "640x480", "00:00:10"), TConvertError);

  // Without a chosen start, StartTime is 0 and StartTimeUs is -1.
  const TInputOptions input = RowInputOptions("/videos/clip.avi");
  EXPECT_EQ(input.FileName, "/videos/clip.avi");
  EXPECT_EQ(input.StartTime, 0);
  EXPECT_EQ(input.StartTimeUs, -1);
}

}  // namespace
}  // namespace trovenix
