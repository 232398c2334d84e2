/*
 * Checks how ParseOption handles option names, using the fixture's task. Names in the option table
 * write typed fields, and do-nothing rows only log. The name threads is refused, names that
 * neither the table nor the library knows are dropped without a word, and library names land in
 * OptionContexts. Each test reads the task's fields, the log the fixture collects and
 * OptionContexts after parsing. ResetOptions puts the defaults back, so cases sharing one task
 * don't see each other's values.
 */
#include <functional>

#include "TaskFixture.h"
#include "media/AVCodecStubs.h"
#include "media/AVUtilStubs.h"
#include "media/FFmpegLoader.h"

namespace trovenix {
namespace {

using Option = test::TaskTest;

// One case per value form of the table. The timestamp case expects seconds since the epoch with
// the .6 rounded up, one past the midnight value. The t case expects 1.5 s both as 1500000
// microseconds and as 1500 ms. The vstats case expects a file name to be set, whatever text was
// given.
TEST_F(Option, ValueFormsWriteTheirFields) {
  const struct {
    const char* name;
    const char* value;
    std::function<bool(const TCustomFFmpeg&)> holds;
  } cases[] = {
      // flag: set unless exactly "0"
      {"vn", "", [](auto& t) { return t.VideoDisable; }},
      {"dump", "1", [](auto& t) { return t.PktDump; }},
      {"shortest", "yes", [](auto& t) { return t.Shortest; }},
      // set: whatever the value
      {"copyts", "0", [](auto& t) { return t.CopyTs; }},
      {"xerror", "0", [](auto& t) { return t.ExitOnError; }},
      // int, int64, real
      {"vframes", "25", [](auto& t) { return t.MaxFrames[mkVideo] == 25; }},
      {"aframes", "7", [](auto& t) { return t.MaxFrames[mkAudio] == 7; }},
      {"dframes", "3", [](auto& t) { return t.MaxFrames[mkData] == 3; }},
      {"vsync", "-1", [](auto& t) { return t.VideoSyncMethod == -1; }},
      {"vol", "-10", [](auto& t) { return t.AudioVolume == -10; }},  // no guard in the table
      {"fs", "5000000000", [](auto& t) { return t.LimitFilesize == 5000000000LL; }},
      {"adrift_threshold", "0.25", [](auto& t) { return t.AudioDriftThreshold == 0.25f; }},
      {"muxpreload", "-1.5", [](auto& t) { return t.MuxPreload == -1.5f; }},
      // text and C text
      {"alang", "eng", [](auto& t) { return t.AudioLanguage == "eng"; }},
      {"passlogfile", "pass-log", [](auto& t) { return t.PassLogFilePrefix == "pass-log"; }},
      {"rc_override", "0,10,2", [](auto& t) { return t.RcOverride == "0,10,2"; }},
      {"tvstd", "pal", [](auto& t) { return t.VideoStandard == "pal"; }},
      // none
      {"vstats", "ignored", [](auto& t) { return !t.VstatsFileName.empty(); }},
      // times
      {"t", "1.5", [](auto& t) { return t.RecordingTime == 1500000 && t.TotalDurationMs == 1500; }},
      {"ss", "00:01:00", [](auto& t) { return t.StartTime == 60000000; }},
      {"itsoffset", "-2", [](auto& t) { return t.InputTsOffset == -2000000; }},
      {"timestamp", "2000-01-01T00:00:00.6Z", [](auto& t) { return t.RecTimestamp == 946684801; }},
  };
  // The reset before each case makes the predicate prove this case's value alone set the field,
  // not a leftover from the case before.
  for (const auto& c : cases) {
    task.ResetOptions();
    task.ParseOption(c.name, c.value);
    EXPECT_TRUE(c.holds(task)) << c.name << "=" << c.value;
  }
  // A flag is set by any text but exactly "0", so the second call clears what the first set.
  task.ParseOption("vn", "1");
  task.ParseOption("vn", "0");
  EXPECT_FALSE(task.VideoDisable);
  // No value form, the ignored vstats text included, writes to the log.
  EXPECT_TRUE(log.empty());
}

// Each numeric form (int, int64, real) rejects text that is not a number with EConvertError rather
// than FFmpegException.
TEST_F(Option, NumbersThatAreNotNumbersRaiseConversionErrors) {
  for (const char* name : {"vframes", "fs", "adrift_threshold", "croptop", "vol"})
    EXPECT_THROW(task.ParseOption(name, "abc"), EConvertError) << name;
  // The message quotes the rejected text, and the failed parse leaves LoopOutput at its earlier
  // -1.
  try {
    task.ParseOption("loop_output", "abc");
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "\"abc\" is not a valid integer value");
  }
  EXPECT_EQ(task.LoopOutput, -1);
}

// Each do-nothing row logs exactly one line at level 1 naming the option, whatever its value.
TEST_F(Option, DoNothingRowsOnlyReport) {
  for (const char* name :
       {"L", "h", "version", "formats", "i", "y", "benchmark", "apre", "vpre", "spre"}) {
    log.clear();
    task.ParseOption(name, "x");
    ASSERT_EQ(log.size(), 1u) << name;
    EXPECT_EQ(log[0], std::make_pair(1, "Do nothing: option - " + std::string(name)));
  }
  // With no LogCallback the do-nothing row has nowhere to report, and the call must still return
  // normally.
  task.LogCallback = nullptr;
  task.ParseOption("h", "");  // nobody listening: nothing to report to
}

// The refusal throws for every value, and OptNames stays empty, so the name never reached the
// library's option contexts.
TEST_F(Option, ThreadsIsRefusedBeforeTheLibrarySeesIt) {
  // The library has a "threads" option too: the table's row comes first.
  for (const char* value : {"", "0", "4"}) {
    try {
      task.ParseOption("threads", value);
      ADD_FAILURE() << "accepted " << value;
    } catch (const FFmpegException& e) {
      EXPECT_STREQ(e.what(), "TODO: option - threads");
    }
  }
  EXPECT_TRUE(task.OptionContexts.OptNames.empty());
}

// LogCapture collects the library's own log lines, so the test also proves the library was never
// asked.
TEST_F(Option, UnknownNamesChangeNothingAndReportNothing) {
  test::LogCapture library;
  task.ParseOption("no_such_option", "1");
  task.ParseOption("Vn", "1");  // names are case-sensitive
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(library.Lines().empty());
  EXPECT_TRUE(task.OptionContexts.OptNames.empty());
  EXPECT_FALSE(task.VideoDisable);
}

// A library name sets the video codec context's field and is recorded in OptNames.
TEST_F(Option, OtherNamesGoToTheLibrary) {
  task.ParseOption("g", "17");
  EXPECT_EQ(task.OptionContexts.CodecOpts[mkVideo]->gop_size, 17);
  EXPECT_EQ(task.OptionContexts.OptNames, std::vector<std::string>{"g"});
}

// A bit rate of 64 warns, and 64000 doesn't. The audio form ab warns the same way and writes only
// the audio context, leaving the video's 64000 alone.
TEST_F(Option, LowBitRateIsWarnedAbout) {
  const std::string warning =
      "WARNING: The bitrate parameter is set too low. It takes bits/s as argument, not kbits/s";
  task.ParseOption("b", "64");
  EXPECT_TRUE(Logged(warning));
  EXPECT_EQ(task.OptionContexts.CodecOpts[mkVideo]->bit_rate, 64);

  log.clear();
  task.ParseOption("b", "64000");
  EXPECT_FALSE(Logged(warning));
  task.ParseOption("ab", "96");
  EXPECT_TRUE(Logged(warning));
  EXPECT_EQ(task.OptionContexts.CodecOpts[mkAudio]->bit_rate, 96);
  EXPECT_EQ(task.OptionContexts.CodecOpts[mkVideo]->bit_rate, 64000);
}

// The message names the option and quotes the text. Duration options share one wording, and
// timestamp has its own date wording.
TEST_F(Option, TimesThatDoNotParse) {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"t", "Invalid duration specification for t: soon"},
               {"ss", "Invalid duration specification for ss: soon"},
               {"itsoffset", "Invalid duration specification for itsoffset: soon"},
               {"timestamp", "Invalid date specification for timestamp: soon"}};
  for (const auto& c : cases) {
    try {
      task.ParseOption(c.name, "soon");
      ADD_FAILURE() << c.name;
    } catch (const FFmpegException& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

// Non-positive times leave the "no limit" values: RecordingTime INT64_MAX, TotalDurationMs -1,
// StartTime 0. A positive ms value is stored both as ms and as microseconds: 2500 becomes 2500000.
TEST_F(Option, RecordingWindowIgnoresNonPositiveTimes) {
  task.SetRecordingTime(0);
  task.SetRecordingTimeMs(-5);
  task.SetStartTime(-1);
  EXPECT_EQ(task.RecordingTime, INT64_MAX);
  EXPECT_EQ(task.TotalDurationMs, -1);
  EXPECT_EQ(task.StartTime, 0);
  task.SetRecordingTimeMs(2500);
  EXPECT_EQ(task.RecordingTime, 2500000);
  EXPECT_EQ(task.TotalDurationMs, 2500);
  task.SetStartTime(42);
  EXPECT_EQ(task.StartTime, 42);
}

// The library's log level is process-wide, so the test puts the earlier level back before it ends.
TEST_F(Option, VerbosityReachesTheLibrary) {
  const int before = ff::av_log_get_level();
  task.ParseOption("v", "0");
  EXPECT_EQ(task.Verbose, 0);
  EXPECT_EQ(LibraryLogLevel.load(), 0);
  EXPECT_EQ(ff::av_log_get_level(), 0);
  task.SetVerbose(before);
}

// The fixture's task has no output file open, so each new-stream option fails with the same
// message.
TEST_F(Option, NewStreamsNeedAnOutputFile) {
  for (const char* name : {"newvideo", "newaudio", "newsubtitle"}) {
    try {
      task.ParseOption(name, "");
      ADD_FAILURE() << name;
    } catch (const FFmpegException& e) {
      EXPECT_STREQ(e.what(), "At least one output file must be specified");
    }
  }
}

// After the reset the sample rate is back at 44100, the pad colour at YUV {16,128,128} and
// OptNames empty. The codec context no longer holds the gop size of 17.
TEST_F(Option, ResetRestoresDefaults) {
  task.ParseOption("vn", "");
  task.ParseOption("g", "17");
  task.ParseOption("ar", "22050");
  task.ResetOptions();
  EXPECT_FALSE(task.VideoDisable);
  EXPECT_EQ(task.AudioSampleRate, 44100);
  EXPECT_EQ(task.ThreadCount, 0);
  EXPECT_EQ(task.PadColor, (std::array<int, 3>{16, 128, 128}));
  EXPECT_TRUE(task.OptionContexts.OptNames.empty());
  EXPECT_NE(task.OptionContexts.CodecOpts[mkVideo]->gop_size, 17);
}

}  // namespace
}  // namespace trovenix
