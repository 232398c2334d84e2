/*
 * Tests the engine mode of trovenix-convert, where --input, --output and repeated --option calls
 * describe one conversion. Each test builds its command line, runs the program through the shell
 * with standard error thrown away, and compares the printed result line. Clip makes a 2 s MPEG-4
 * and AAC source, and Output gives a fresh path in the cli-engine fixture folder. Outputs are then
 * read back with ffprobe to check their streams or length.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

std::string Clip() {
  return test::MakeClip(
      "cli-engine-2s.mp4",
      "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=sample_rate=44100 "
      "-t 2 -c:v mpeg4 -c:a aac -shortest");
}

std::string Output(const std::string& name) {
  const fs::path dir = test::FixturePath("cli-engine");
  fs::create_directories(dir);
  const fs::path path = dir / name;
  // Any file left by an earlier run is removed, so later checks on the file's presence only see
  // what this run wrote.
  fs::remove(path);
  return path.string();
}

test::CommandResult Convert(const std::string& args) {
  // Standard error goes to /dev/null, so Output holds only the status lines the program prints on
  // standard output.
  return test::RunCommand(std::string(TROVENIX_CONVERT) + " " + args + " 2>/dev/null");
}

int StreamCount(const std::string& file) {
  // ffprobe prints one CSV line per stream, and wc -l turns them into a count: 2 for a clip with
  // both video and sound.
  const auto probe = test::RunCommand("ffprobe -v error -show_entries stream=index -of csv=p=0 " +
                                      ShellQuote(file) + " | wc -l");
  return std::atoi(probe.Output.c_str());
}

TEST(EngineCommand, CopiesAndSaysDone) {
  const std::string output = Output("copy.mov");
  const auto result = Convert("--input " + ShellQuote(Clip()) + " --output " + ShellQuote(output) +
                              " --option vcodec=copy --option acodec=copy --log-level quiet");
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Output, "Done\n");  // no progress line when the output is no terminal
  // With both codecs set to copy, the video and the sound stream both reach the output.
  EXPECT_EQ(StreamCount(output), 2);
}

TEST(EngineCommand, EveryOptionIsReachableInItsPass) {
  const std::string output = Output("two-audio.mkv");
  // "vn" and "async" are also fields of the output record; the record's
  // defaults must not undo them. "newaudio" comes after the output is open.
  const auto result =
      Convert("--input " + ShellQuote(Clip()) + " --output " + ShellQuote(output) +
              " --option vn=1 --option async=1 --option acodec=mp2 --option newaudio");
  EXPECT_EQ(result.Status, 0) << result.Output;
  const auto probe = test::RunCommand(
      "ffprobe -v error -show_entries stream=codec_name -of csv=p=0 " + ShellQuote(output));
  // vn=1 leaves out video, so the two lines are both sound: the stream acodec=mp2 sets, then the
  // one newaudio adds.
  EXPECT_EQ(probe.Output, "mp2\nvorbis\n");
}

TEST(EngineCommand, FailuresSayWhyAndLeaveNoFile) {
  const std::string output = Output("odd.mov");
  const struct {
    std::string Args;
    std::string Last;
  } cases[] = {
      {"--input " + ShellQuote(Clip()) + " --output " + ShellQuote(output) + " --option s=641x480",
       "Fail: Frame size must be a multiple of 2\n"},
      {"--input " + ShellQuote(test::FixturePath("missing.mp4")) + " --output " +
           ShellQuote(output),
       "Fail: " + test::FixturePath("missing.mp4") + ": no such file or directory\n"},
      {"--input " + ShellQuote(Clip()) + " --output " + ShellQuote(output) +
           " --option vcodec=nosuchcodec",
       "Fail: new_video_stream fail: Unknown encoder 'nosuchcodec'\n"},
  };
  // Every case runs against the same output path, so a file left by one case would fail the checks
  // of the cases after it.
  for (const auto& c : cases) {
    const auto result = Convert(c.Args);
    EXPECT_EQ(result.Status, 1) << c.Args;
    EXPECT_EQ(result.Output, c.Last) << c.Args;
    // Neither the output nor any temporary file whose name contains ".odd.mov" may stay in the
    // folder after a failure.
    EXPECT_FALSE(fs::exists(output));
    for (const auto& entry : fs::directory_iterator(fs::path(output).parent_path()))
      EXPECT_EQ(entry.path().filename().string().find(".odd.mov"), std::string::npos);
  }
}

TEST(EngineCommand, UsageErrors) {
  for (const std::string args :
       {"--input", "--input a.mp4", "--input a --output b --log-level loud",
        "--input a --output b --progress-interval soon", "--input a --output b --x y"}) {
    const auto result = Convert(args);
    // Status 2 marks a usage error, apart from status 1 for a conversion that started and failed.
    EXPECT_EQ(result.Status, 2) << args;
  }
}

TEST(EngineCommand, InterruptStopsWithATrailer) {
  const std::string input =
      test::MakeClip("cli-engine-20s.mp4",
                     "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=sample_rate=44100 "
                     "-t 20 -c:v mpeg4 -c:a aac -shortest");
  const fs::path folder = test::FixturePath("cli-engine-interrupt");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string output = (folder / "interrupted.ts").string();
  // Rate emulation makes the clip take twenty seconds, far longer than the
  // wait for its first written packets however slowly the machine runs.
  const std::string command = std::string(TROVENIX_CONVERT) + " --input " + ShellQuote(input) +
                              " --input-option re --output " + ShellQuote(output) +
                              " --option vcodec=copy --option acodec=copy 2>/dev/null";
  // The interrupt is sent once the task has written something under the
  // output's temporary name (MPEG-TS writes as it goes; the handler is in
  // place long before).
  const auto result = test::RunCommand(
      "(" + command + " & pid=$!; for i in $(seq 600); do find " + ShellQuote(folder.string()) +
      " -type f -size +0c | grep -q . && break; sleep 0.05; done; kill -INT $pid; wait $pid; "
      "echo status=$?)");
  // The shell's wait reports 130, that is 128 plus SIGINT's number 2. "Abort" is the only line on
  // standard output.
  EXPECT_EQ(result.Output, "Abort\nstatus=130\n");
  // After the interrupt, the output must still be readable and hold some of the 20 s clip, but not
  // all of it.
  const double seconds = test::ProbeDurationSeconds(output);
  EXPECT_GE(seconds, 0.0) << "ffprobe reads the output";
  EXPECT_GT(seconds, 0.0);
  EXPECT_LT(seconds, 19.0);
}

}  // namespace
}  // namespace trovenix
