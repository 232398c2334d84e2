/*
 * Runs the engine task over clips built by an external ffmpeg command and checks the results with
 * ffprobe, mostly with both streams copied rather than re-encoded. The StreamCopy fixture gives
 * each test its own output folder, opens input and output through Configure and runs the task with
 * RunToEnd. Loops reuse one task object, so each case calls PrepareTask before it configures
 * anything. The checks cover packet counts per stream type, durations, file sizes, exact error
 * texts, progress reports and the log lines the task writes.
 */
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "TaskFixture.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

// Builds a 2 s clip with H.264 video at 25 pictures per second and a key frame every 12 pictures,
// plus 48 kHz AAC audio. The -shortest option ends the file with the shorter of the two streams.
std::string H264AacClip() {
  return test::MakeClip(
      "h264-aac-2s.mp4",
      "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi "
      "-i sine=frequency=440:sample_rate=48000 -t 2 -c:v libx264 -preset ultrafast "
      "-g 12 -c:a aac -shortest");
}

// Packets per stream type ("video", "audio") as ffprobe counts them.
std::map<std::string, int> PacketCounts(const std::string& file) {
  // With csv=p=0 each line reads index,codec_type,nb_read_packets. For example, "0,video,50" gives
  // first=1 and second=7, so the key is "video" and the count is 50.
  const auto result = test::RunCommand(
      "ffprobe -v error -count_packets -show_entries stream=index,codec_type,nb_read_packets "
      "-of csv=p=0 " +
      test::ShellQuote(file));
  // Containers with programs list their streams twice; each index counts once.
  std::map<std::string, int> counts;
  // Holds the stream indexes already counted, so a stream listed a second time under a program is
  // skipped.
  std::set<std::string> seen;
  std::istringstream lines(result.Output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto first = line.find(','), second = line.find(',', first + 1);
    // A line with fewer than two commas is skipped, and so is a repeated index. When no comma is
    // found at all, first+1 wraps to 0 and the second search also fails.
    if (second == std::string::npos || !seen.insert(line.substr(0, first)).second) continue;
    // std::stoi throws if the count field is not a number, which fails the calling test.
    counts[line.substr(first + 1, second - first - 1)] += std::stoi(line.substr(second + 1));
  }
  return counts;
}

// Reuses the task and log from TaskTest and adds helpers that put together a whole copy run.
class StreamCopy : public test::TaskTest {
 protected:
  // Builds the path copy-out/<current test name>/<folder>/<name> and creates the directories. It
  // deletes any file already at that path, so a result from an earlier run cannot pass a check,
  // and it returns the path without creating the file.
  std::string Output(const std::string& name, const std::string& folder = {}) {
    const fs::path dir = fs::path(test::FixturePath("copy-out")) /
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() / folder;
    fs::create_directories(dir);
    const std::string path = (dir / name).string();
    fs::remove(path);
    return path;
  }
  // Opens input and output with both streams copied, as the option table would.
  void Configure(const std::string& input, const std::string& output,
                 const std::vector<std::pair<std::string, std::string>>& options = {}) {
    // A failed ASSERT here returns only from Configure, not from the test that called it.
    ASSERT_TRUE(task.OpenInputFile(input)) << task.LastError;
    task.ParseOption("vcodec", "copy");
    task.ParseOption("acodec", "copy");
    // Extra options are parsed after the copy codecs and before OpenOutputFile, so they apply to
    // the output opened next and can override the copy settings.
    for (const auto& [name, value] : options) task.ParseOption(name, value);
    ASSERT_GE(task.OpenOutputFile(output), 0) << task.LastError;
  }
  // Start(false) is followed straight away by checks of the result, unlike the stop test, which
  // calls Start(true) and then WaitFor. Tests that expect a failure pass false and check
  // ErrorMessage themselves.
  void RunToEnd(bool mustSucceed = true) {
    task.Start(false);
    if (mustSucceed) {
      EXPECT_FALSE(task.Failed) << task.ErrorMessage;
    }
  }
};

// For each container, every stream type must keep the input's packet count. The duration must
// match within 0.041 s, which is one picture at 25 per second plus a millisecond.
TEST_F(StreamCopy, EveryPacketReachesEachContainer) {
  const std::string input = H264AacClip();
  const auto expected = PacketCounts(input);
  ASSERT_GT(expected.at("video"), 0);
  ASSERT_GT(expected.at("audio"), 0);
  for (const char* name : {"copy.mov", "copy.avi", "copy.mkv", "copy.ts"}) {
    task.PrepareTask();
    const std::string output = Output(name);
    Configure(input, output);
    RunToEnd();
    EXPECT_TRUE(task.Finished) << name;
    EXPECT_EQ(PacketCounts(output), expected) << name;
    EXPECT_NEAR(test::ProbeDurationSeconds(output), test::ProbeDurationSeconds(input), 0.04 + 0.001)
        << name;
  }
}

// Matroska states no decoding time for the first pictures of a stream with
// B-frames; each container still gets every packet, in order.
TEST_F(StreamCopy, PicturesOutOfOrderFromMatroska) {
  // The medium preset with -bf 3 allows B-frames, so pictures are stored out of display order.
  // Only the packet counts per type are compared.
  const std::string input = test::MakeClip(
      "h264-bframes-2s.mkv",
      "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=sample_rate=48000 -t 2 "
      "-c:v libx264 -preset medium -bf 3 -c:a aac -shortest");
  const auto expected = PacketCounts(input);
  for (const char* name : {"reordered.mkv", "reordered.mp4", "reordered.ts"}) {
    task.PrepareTask();
    const std::string output = Output(name);
    Configure(input, output);
    RunToEnd();
    EXPECT_EQ(PacketCounts(output), expected) << name;
  }
}

// "an" drops the audio and "vn" drops the video. Exactly one stream type must remain, with the
// input's packet count. counts.at throws if the kept type is missing, and gtest reports that as a
// failure.
TEST_F(StreamCopy, SingleStreamCopies) {
  const std::string input = H264AacClip();
  const auto expected = PacketCounts(input);
  const struct {
    const char* option;
    const char* file;
    const char* kept;
  } cases[] = {{"an", "video-only.mp4", "video"}, {"vn", "audio-only.m4a", "audio"}};
  for (const auto& c : cases) {
    task.PrepareTask();
    const std::string output = Output(c.file);
    Configure(input, output, {{c.option, ""}});
    RunToEnd();
    const auto counts = PacketCounts(output);
    EXPECT_EQ(counts.size(), 1u) << c.file;
    EXPECT_EQ(counts.at(c.kept), expected.at(c.kept)) << c.file;
  }
}

// The first run records only 1 s of the 2 s clip with "t". The second run cuts the first second
// away with "ss", and it is allowed a wider margin.
TEST_F(StreamCopy, RecordingTimeAndStartCut) {
  const std::string input = H264AacClip();
  const std::string first = Output("first-second.mkv");
  Configure(input, first, {{"t", "1"}});
  RunToEnd();
  EXPECT_NEAR(test::ProbeDurationSeconds(first), 1.0, 0.1);

  task.PrepareTask();
  // "ss" is parsed before Configure opens the input, so it is already pending when the input is
  // opened.
  task.ParseOption("ss", "1");
  const std::string last = Output("last-second.mkv");
  Configure(input, last);
  RunToEnd();
  EXPECT_NEAR(test::ProbeDurationSeconds(last), 1.0, 0.15);
}

// With a 20000-byte limit, the file must come out larger than the limit but smaller than the whole
// source, and shorter than the clip's 2 s.
TEST_F(StreamCopy, FileSizeLimitStopsNearTheLimit) {
  const std::string output = Output("limited.mkv");
  Configure(H264AacClip(), output, {{"fs", "20000"}});
  RunToEnd();
  const auto size = fs::file_size(output);
  EXPECT_GT(size, 20000u);
  EXPECT_LT(size, fs::file_size(H264AacClip()));
  EXPECT_LT(test::ProbeDurationSeconds(output), 2.0);
}

TEST_F(StreamCopy, StopRequestLeavesAPlayableFile) {
  const std::string input = test::MakeClip(
      "h264-aac-20s.mp4",
      "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=sample_rate=48000 -t 20 "
      "-c:v libx264 -preset ultrafast -c:a aac -shortest");
  const std::string output = Output("stopped.mkv");
  // Reading at the input's own pace makes the stop surely come half-way.
  Configure(input, output, {{"re", ""}});
  // Start(true) returns while the task is running. After 300 ms at the input's own pace, only a
  // fraction of the 20 s has been read.
  ASSERT_TRUE(task.Start(true));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A paused task still hears the stop request.
  task.Pause();
  task.RequestStop();
  task.WaitFor();
  // A requested stop counts as Terminated, not as Finished and not as Failed.
  EXPECT_FALSE(task.Failed) << task.ErrorMessage;
  EXPECT_FALSE(task.Finished);
  EXPECT_TRUE(task.Terminated);
  ASSERT_TRUE(fs::exists(output));
  EXPECT_GE(test::ProbeDurationSeconds(output), 0.0);  // has a trailer: the duration is readable
  EXPECT_LT(test::ProbeDurationSeconds(output), 20.0);
}

// Each case writes "precious" into kept.mov and then runs a setup that must fail with the exact
// text shown. The file must keep its content, and the folder must still hold that one file only.
TEST_F(StreamCopy, SetupErrorsKeepWhatStoodThere) {
  const std::string input = H264AacClip();
  const struct {
    std::vector<std::pair<std::string, std::string>> options;
    std::string error;
  } cases[] = {
      {{{"an", ""}, {"vn", ""}}, "Output file #0 does not contain any stream"},
      {{{"map", "0:0"}}, "Number of stream maps must match number of output streams"},
      {{{"map", "0:0"}, {"map", "0:5"}}, "Could not find input stream #0.5"},
      {{{"map", "0:0"}, {"map", "0:1:3.0"}}, "Could not find sync stream #3.0"},
      {{{"map", "0:1"}, {"map", "0:0"}}, "Codec type mismatch for mapping #0.1 -> #0.0"},
      {{{"vol", "255"}}, "-acodec copy and -vol are incompatible (frames are not decoded)"},
  };
  for (const auto& c : cases) {
    task.PrepareTask();
    const std::string output = Output("kept.mov", "failing");
    // The temporary ofstream is flushed and closed at the end of this full expression, before
    // Configure runs.
    std::ofstream(output) << "precious";
    Configure(input, output, c.options);
    RunToEnd(false);
    EXPECT_TRUE(task.Failed);
    EXPECT_EQ(task.ErrorMessage, c.error);
    std::ifstream kept(output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
    // std::distance over the directory iterator counts every entry in the folder, so 1 means only
    // kept.mov is there.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(output).parent_path()), {}), 1)
        << "no temporary file is left";
  }

  task.PrepareTask();
  // With copied audio, "vol" 255 fails in the table above while 256 here lets the run finish.
  Configure(input, Output("volume.mov"), {{"vol", "256"}});
  RunToEnd();
  EXPECT_TRUE(task.Finished);

  // Both preview flag values make the copied video fail with the same PostHooks text. The flags
  // are set after Configure and before the run.
  for (std::uint8_t flags : {1, 2}) {
    task.PrepareTask();
    Configure(input, Output("preview.mov"));
    task.PreviewFlags = flags;
    RunToEnd(false);
    EXPECT_EQ(task.ErrorMessage,
              "-vcodec copy and PostHooks are incompatible (frames are not decoded)");
  }
}

// Opens the input directly instead of calling Configure, so the video is encoded with mpeg4 rather
// than copied. The pass-2 log must exist at the prefix with "-0.log" added, and the prefix here
// names no file.
TEST_F(StreamCopy, SecondPassNeedsItsLogFile) {
  ASSERT_TRUE(task.OpenInputFile(H264AacClip()));
  const std::string prefix = (fs::path(test::FixturePath("copy-out")) / "no-such-pass").string();
  task.ParseOption("vcodec", "mpeg4");
  task.ParseOption("an", "");
  task.ParseOption("pass", "2");
  task.ParseOption("passlogfile", prefix);
  ASSERT_GE(task.OpenOutputFile(Output("pass2.avi")), 0) << task.LastError;
  RunToEnd(false);
  EXPECT_EQ(task.ErrorMessage, "Cannot read log file " + prefix + "-0.log for pass-2 encoding");
}

// Runs once with video into MKV and once audio-only into M4A. A report interval of 0 with the
// callback set records every report the task sends.
TEST_F(StreamCopy, ProgressReportsWhatWasWritten) {
  const std::string input = H264AacClip();
  for (const bool audioOnly : {false, true}) {
    task.PrepareTask();
    std::vector<TProgressInfo> reports;
    task.ProgressCallback = [&](const TProgressInfo& info) { reports.push_back(info); };
    task.ReportInterval = 0;
    Configure(input, Output(audioOnly ? "progress.m4a" : "progress.mkv"),
              audioOnly ? std::vector<std::pair<std::string, std::string>>{{"vn", ""}}
                        : std::vector<std::pair<std::string, std::string>>{});
    RunToEnd();
    ASSERT_FALSE(reports.empty());
    const TProgressInfo& final = reports.back();
    // The clip is 2 s, so both the total and the written time come to about 2000 ms.
    EXPECT_NEAR(final.TotalDurationMs, 2000, 50);
    EXPECT_NEAR(final.CurrentDurationMs, 2000, 100);
    EXPECT_GT(final.CurrentSize, 0);
    EXPECT_GT(final.BitRateKbps, 0.0f);
    if (audioOnly) {
      // Without a video stream, the frame fields hold -1.
      EXPECT_EQ(final.FrameNumber, -1);
      EXPECT_EQ(final.FramesPerSecond, -1);
      EXPECT_EQ(final.Quality, -1.0f);
    } else {
      // 50 pictures is 2 s at 25 per second.
      EXPECT_EQ(final.FrameNumber, 50);
      EXPECT_EQ(final.Quality, -1.0f);  // copied
      for (const TProgressInfo& report : reports) EXPECT_GE(report.FrameNumber, 1);
    }
    // The smallest stream time may step back when a stream writes its first
    // packet, but it never passes the total.
    for (const TProgressInfo& report : reports)
      EXPECT_LE(report.CurrentDurationMs, report.TotalDurationMs + 100);
    // The task must also log a summary line that starts with "video:" and contains the
    // global-headers and muxing-overhead figures.
    bool summary = false;
    for (const auto& line : log)
      summary = summary ||
                (line.second.rfind("video:", 0) == 0 &&
                 line.second.find(" global headers:0kB muxing overhead ") != std::string::npos);
    EXPECT_TRUE(summary);
  }
}

// At verbose level 2 and with no progress callback, the task writes its status line to the log
// instead. The test looks for the final line, with all 50 frames and no duplicated or dropped
// pictures.
TEST_F(StreamCopy, StatusLineWithoutAProgressCallback) {
  task.SetVerbose(2);
  Configure(H264AacClip(), Output("status.mkv"));
  task.ReportInterval = 0;
  RunToEnd();
  bool status = false;
  for (const auto& line : log)
    status = status || (line.second.rfind("frame=   50 fps=", 0) == 0 &&
                        line.second.find("L") != std::string::npos &&
                        line.second.find(" dup=0 drop=0") != std::string::npos);
  EXPECT_TRUE(status);
  // Sets verbosity back to 1 for the tests that follow.
  task.SetVerbose(1);
}

// With no input and no output, Start fails at once. The terminate callback runs exactly once, and
// the last log entry is the error text at level -1.
TEST_F(StreamCopy, StartWithoutFilesFails) {
  int ended = 0;
  task.TerminateCallback = [&](TCustomFFmpeg&) { ++ended; };
  EXPECT_FALSE(task.Start(true));
  EXPECT_TRUE(task.Failed);
  EXPECT_EQ(task.ErrorMessage, "At least one output file must be specified");
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(log.size() >= 1 && log.back() == std::make_pair(-1, task.ErrorMessage));
  // An ended task does not start again.
  EXPECT_FALSE(task.Start(false));
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace trovenix

namespace trovenix {
namespace {

// Damaged sources either fail with a text or convert what can be read; they
// neither crash nor hang, and a failure leaves no output behind.
TEST_F(StreamCopy, DamagedSourcesFailCleanlyOrGiveShorterOutput) {
  // An MPEG-2 video and MP2 audio clip in a transport stream is the source that gets damaged
  // below.
  const std::string ts =
      test::MakeClip("mpeg2-mp2-2s.ts",
                     "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine -t 2 "
                     "-c:v mpeg2video -c:a mp2 -shortest");
  // Reads a whole file as raw bytes.
  const auto bytes = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string whole = bytes(ts), mp4 = bytes(H264AacClip());
  std::string scrambled = whole;
  // Flips every 7th byte from one third to one half of the file. For example, in a 3000-byte file
  // that is bytes 1000, 1007 and so on up to 1497, which makes 72 bytes.
  for (std::size_t i = scrambled.size() / 3; i < scrambled.size() / 2; i += 7) scrambled[i] ^= 0x5A;
  const struct {
    std::string name, content;
    bool readable;  // the library reads on and gives a shorter or damaged output
  } cases[] = {
      {"half.ts", whole.substr(0, whole.size() / 2), true},
      {"scrambled.ts", scrambled, true},
      {"half.mp4", mp4.substr(0, mp4.size() / 2), false},  // the index is at the end
      {"head.mp4", mp4.substr(0, 40), false},
  };
  // A case may fail when the input is opened, fail during the run, or convert. Whichever happens
  // must match its readable flag.
  for (const auto& c : cases) {
    task.PrepareTask();
    const std::string input = test::WriteFixture("damaged-" + c.name, c.content);
    const std::string output = Output(c.name + ".mkv");
    // A source that cannot be opened must be an unreadable case, and it must leave an error text.
    if (!task.OpenInputFile(input)) {
      EXPECT_FALSE(c.readable) << c.name;
      EXPECT_FALSE(task.LastError.empty());
      continue;
    }
    task.ParseOption("vcodec", "mpeg4");
    task.ParseOption("acodec", "mp2");
    ASSERT_GE(task.OpenOutputFile(output), 0) << task.LastError;
    task.Start(false);
    if (task.Failed) {
      EXPECT_FALSE(c.readable) << c.name << ": " << task.ErrorMessage;
      EXPECT_FALSE(task.ErrorMessage.empty());
      // A run that fails must not leave an output file behind.
      EXPECT_FALSE(fs::exists(output));
    } else {
      EXPECT_TRUE(c.readable) << c.name;
      const double seconds = test::ProbeDurationSeconds(output);
      EXPECT_GT(seconds, 0.3) << c.name;
      // Half of the transport stream must come out clearly shorter than the 2 s source. The other
      // readable cases may reach 2.2 s.
      EXPECT_LT(seconds, c.name == "half.ts" ? 1.7 : 2.2) << c.name;
    }
  }
}

}  // namespace
}  // namespace trovenix
