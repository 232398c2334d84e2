// A batch spread over machines: the K-th of N shares of one list, the same
// split wherever it is computed, every file in exactly one share.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Shard.h"
#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix::cli {
namespace {

using test::ShellQuote;

// Each row holds a text, whether ParseShard should accept it, and the K and N it should yield.
// Accepted texts keep 1 <= K <= N, so "0/3", "4/3" and "1/0" are refused, as are trailing letters,
// a missing K, a sign, an empty text and a number without the slash.
TEST(Shard, SharesAreNamedKOfN) {
  const struct {
    const char* Text;
    bool Valid;
    int Number, Count;
  } cases[] = {
      {"1/3", true, 1, 3},  {"3/3", true, 3, 3},  {"1/1", true, 1, 1},  {"0/3", false, 0, 0},
      {"4/3", false, 0, 0}, {"1/0", false, 0, 0}, {"a/3", false, 0, 0}, {"1/3x", false, 0, 0},
      {"", false, 0, 0},    {"13", false, 0, 0},  {"/3", false, 0, 0},  {"-1/3", false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto shard = ParseShard(c.Text);
    // ASSERT ends the test at the first wrong verdict, so a refused text is never dereferenced
    // below; streaming c.Text names the failing row.
    ASSERT_EQ(shard.has_value(), c.Valid) << c.Text;
    if (c.Valid) {
      EXPECT_EQ(shard->Number, c.Number);
      EXPECT_EQ(shard->Count, c.Count);
    }
  }
}

TEST(Shard, EveryPathIsInExactlyOneShareAndTheSharesAreEven) {
  std::vector<std::string> paths;
  // 300 distinct paths, each with a space, so an even split of three puts about 100 paths in each
  // share.
  for (int i = 0; i < 300; ++i) paths.push_back("/films/season " + std::to_string(i) + ".mkv");
  std::vector<std::size_t> sizes;
  // sizes[k - 1] is how many of the 300 paths share k of 3 keeps.
  for (int k = 1; k <= 3; ++k) sizes.push_back(ShardFiles(paths, {k, 3}).size());
  EXPECT_EQ(sizes[0] + sizes[1] + sizes[2], paths.size());
  for (const std::string& path : paths)
    EXPECT_EQ(InShard(path, {1, 3}) + InShard(path, {2, 3}) + InShard(path, {3, 3}), 1) << path;
  // A floor of 70 against an even 100 catches a split that piles most paths into one share, while
  // allowing some unevenness.
  for (const std::size_t size : sizes) EXPECT_GT(size, 70u);
  // The order of the list does not change the split.
  std::vector<std::string> reversed(paths.rbegin(), paths.rend());
  // Share 2 of the reversed list, reversed back, must equal share 2 of the list in its first
  // order, so a path's share depends on the path alone and ShardFiles keeps the input order.
  std::vector<std::string> again = ShardFiles(reversed, {2, 3});
  std::reverse(again.begin(), again.end());
  EXPECT_EQ(again, ShardFiles(paths, {2, 3}));
}

// Three machines, played by three runs here, over one list into one folder.
TEST(Shard, ThreeSharesConvertEveryFileOnce) {
  // A 0.2 s clip keeps twelve conversions quick; it is copied under twelve names, so the sources
  // differ only by path.
  const std::string tiny = test::MakeClip(
      "cli-batch-tiny.mp4",
      "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=sample_rate=44100 -t 0.2 "
      "-c:v mpeg4 -c:a aac -shortest");
  const fs::path dir = test::FixturePath("cli-shard");
  // Clears earlier runs, so the files counted in out are only this run's.
  fs::remove_all(dir);
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "out");
  std::string files;
  const int count = 12;
  for (int i = 0; i < count; ++i) {
    const fs::path path = dir / "in" / ("clip " + std::to_string(i) + ".mp4");
    fs::copy_file(tiny, path);
    // Quoted for the shell because each name holds a space.
    files += " " + ShellQuote(path.string());
  }
  // Counts, over all three shares, how many times each source was reported as Done.
  std::map<std::string, int> converted;
  for (int k = 1; k <= 3; ++k) {
    const auto run = test::RunCommand(std::string(TROVENIX_CONVERT) + " --format " +
                                      ShellQuote("MP3 - Mpeg Layer3 Audio (*.mp3)") + " --shard " +
                                      std::to_string(k) + "/3 --output-dir " +
                                      ShellQuote((dir / "out").string()) + files + " 2>&1");
    EXPECT_EQ(run.Status, 0) << run.Output;
    // A line ending in a tab and Done has its source path before the first tab.
    std::istringstream lines(test::WithoutEstimates(run.Output));
    for (std::string line; std::getline(lines, line);)
      if (line.ends_with("\tDone")) ++converted[line.substr(0, line.find('\t'))];
  }
  // Twelve distinct sources, each converted once, means the three shares covered the list with no
  // overlap.
  EXPECT_EQ(converted.size(), static_cast<std::size_t>(count));
  for (const auto& [source, times] : converted) EXPECT_EQ(times, 1) << source;
  // One output each, none of them a numbered second.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out"), fs::directory_iterator{}), count);
  EXPECT_TRUE(fs::exists(dir / "out" / "clip 0.mp3"));
}

// The files of a folder tree are split one by one, not the folder as a whole:
// each converted once, by the share its own path belongs to, into its place
// below the output folder.
TEST(Shard, TheFilesOfAFolderTreeAreSplitByTheirOwnPaths) {
  const std::string tone = test::MakeClip(
      "cli-shard-tone.mp3", "-f lavfi -i sine=sample_rate=44100:duration=0.2 -c:a libmp3lame");
  const fs::path dir = test::FixturePath("cli-shard-tree");
  fs::remove_all(dir);
  std::vector<std::string> relative;
  // Three levels, the top, one/ and one/two three/ with a space, four tones each: twelve files.
  for (const std::string folder : {"", "one/", "one/two three/"})
    for (int i = 0; i < 4; ++i) relative.push_back(folder + "tone " + std::to_string(i) + ".mp3");
  for (const std::string& file : relative) {
    // copy_file does not create folders, so each parent is made first.
    fs::create_directories((dir / "in" / file).parent_path());
    fs::copy_file(tone, dir / "in" / file);
  }
  fs::create_directories(dir / "out");
  std::map<std::string, int> converted;
  for (int k = 1; k <= 3; ++k) {
    const auto run = test::RunCommand(std::string(TROVENIX_CONVERT) + " --format " +
                                      ShellQuote("MP3 - Mpeg Layer3 Audio (*.mp3)") +
                                      " --recursive --keep-folders --shard " + std::to_string(k) +
                                      "/3 --output-dir " + ShellQuote((dir / "out").string()) +
                                      " " + ShellQuote((dir / "in").string()) + " 2>&1");
    EXPECT_EQ(run.Status, 0) << run.Output;
    std::istringstream lines(test::WithoutEstimates(run.Output));
    for (std::string line; std::getline(lines, line);) {
      if (!line.ends_with("\tDone")) continue;
      const std::string source = line.substr(0, line.find('\t'));
      // Each file run k reports must be one that InShard gives to share k of 3, so the command and
      // the library split alike.
      EXPECT_TRUE(InShard(source, {k, 3})) << source;
      ++converted[source];
    }
  }
  EXPECT_EQ(converted.size(), relative.size());
  for (const auto& [source, times] : converted) EXPECT_EQ(times, 1) << source;
  // With --keep-folders each output sits at its source's relative path; the name stays .mp3
  // because the sources are MP3 already.
  for (const std::string& file : relative) EXPECT_TRUE(fs::exists(dir / "out" / file)) << file;
}

TEST(Shard, AShareOfNothingAndAWrongShareAreSaid) {
  // /nowhere/a.mp4 does not exist; only the share message and the exit status are checked.
  const auto empty = test::RunCommand(std::string(TROVENIX_CONVERT) +
                                      " --shard 2/2 --output-dir /tmp /nowhere/a.mp4 2>&1");
  // One path goes to one share only; the other holds nothing and says so.
  const auto other = test::RunCommand(std::string(TROVENIX_CONVERT) +
                                      " --shard 1/2 --output-dir /tmp /nowhere/a.mp4 2>&1");
  const bool firstEmpty = empty.Output.find("holds none of the 1 files") != std::string::npos;
  const bool secondEmpty = other.Output.find("holds none of the 1 files") != std::string::npos;
  // Exactly one of the two runs must report the empty share; which one depends on the path, so the
  // two results are compared rather than named.
  EXPECT_NE(firstEmpty, secondEmpty) << empty.Output << other.Output;
  // An empty share is not an error: the run that holds nothing still exits with 0.
  EXPECT_EQ((firstEmpty ? empty : other).Status, 0);
  const auto wrong = test::RunCommand(std::string(TROVENIX_CONVERT) +
                                      " --shard 4/3 --output-dir /tmp /nowhere/a.mp4 2>&1");
  // K above N is refused with status 2 and a message quoting the text as given.
  EXPECT_EQ(wrong.Status, 2);
  EXPECT_NE(wrong.Output.find("--shard needs K/N with 1 <= K <= N, not \"4/3\""), std::string::npos)
      << wrong.Output;
}

}  // namespace
}  // namespace trovenix::cli
