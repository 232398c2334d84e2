// Watching folders: which files are handed out and when, on a clock the test
// sets, and the store of taken files that outlives a run.
#include "batch/FolderWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch/WatchStore.h"
#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

const std::vector<std::string> Media = {".mp4", ".wav", ".mp3"};

// An empty folder of the test's own.
std::string Folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(test::FixturePath("folder-watch")) / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return fs::canonical(dir).string();
}

void Write(const std::string& path, const std::string& bytes, bool append = false) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Paths(const std::vector<TWatchedFile>& files) {
  std::vector<std::string> paths;
  for (const TWatchedFile& file : files) paths.push_back(file.Path);
  return paths;
}

using Names = std::vector<std::string>;

TEST(WatchStore, KeepsAnyPathAndReadsADamagedFileAsFarAsItIsSound) {
  const std::set<TWatchedFile> files = {
      {"/in/plain.mp4", 10, 1700000000123456789},
      {"/in/new\nline\\back\tslash.mp4", 1, -5},
      {std::string("/in/latin1-\xe9t\xe9.wav"), 0, 0},
  };
  const std::string text = WatchStoreText(files);
  std::set<TWatchedFile> read;
  ASSERT_TRUE(ParseWatchStoreText(text, read));
  EXPECT_EQ(read, files);

  const std::string header = "trovenix watched files 1\n";
  const struct {
    const char* Case;
    std::string Text;
    bool Sound;
    std::size_t Kept;
  } cases[] = {
      {"empty file", "", true, 0},
      {"header only", header, true, 0},
      {"last line cut short", header + "1\t2\t/a.mp4\n3\t4\t/b.mp", false, 1},
      {"size not a number", header + "1\t2\t/a.mp4\nx\t4\t/b.mp4\n5\t6\t/c.mp4\n", false, 1},
      {"negative size", header + "-1\t2\t/a.mp4\n", false, 0},
      {"time missing", header + "1\t2\t/a.mp4\n3\t/b.mp4\n", false, 1},
      {"unknown escape", header + "1\t2\t/a\\x.mp4\n", false, 0},
      {"empty path", header + "1\t2\t\n", false, 0},
      {"another header", "something else 7\n1\t2\t/a.mp4\n", false, 0},
      {"zero bytes", header + std::string(64, '\0'), false, 0},
  };
  for (const auto& c : cases) {
    std::set<TWatchedFile> kept;
    EXPECT_EQ(ParseWatchStoreText(c.Text, kept), c.Sound) << c.Case;
    EXPECT_EQ(kept.size(), c.Kept) << c.Case;
  }
}

TEST(WatchStore, WritesSafelyAndKeepsWhatAnotherProgramWrote) {
  const std::string dir = Folder();
  const std::string file = dir + "/state/trovenix/watched-files";
  TWatchStore first(file);
  ASSERT_TRUE(first.Load());  // none there yet
  ASSERT_TRUE(first.Add({"/in/a.mp4", 1, 2}));
  // A second program sharing the store, started meanwhile.
  TWatchStore second(file);
  ASSERT_TRUE(second.Load());
  EXPECT_TRUE(second.Contains({"/in/a.mp4", 1, 2}));
  ASSERT_TRUE(first.Add({"/in/b.mp4", 1, 2}));
  ASSERT_TRUE(second.Add({"/in/c.mp4", 1, 2}));
  TWatchStore later(file);
  ASSERT_TRUE(later.Load());
  EXPECT_EQ(later.Size(), 3u);
  EXPECT_TRUE(later.Contains({"/in/b.mp4", 1, 2}));
  EXPECT_FALSE(later.Contains({"/in/b.mp4", 1, 3}));  // replaced in place: another file
  // Nothing left beside it but the lock.
  Names left;
  for (const auto& entry : fs::directory_iterator(fs::path(file).parent_path()))
    left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (Names{"watched-files", "watched-files.lock"}));

  // A damaged store: what is sound is kept, and the next write mends it.
  Write(file, ReadFile(file) + "12\tbroken");
  TWatchStore damaged(file);
  EXPECT_FALSE(damaged.Load());
  EXPECT_EQ(damaged.Size(), 3u);
  ASSERT_TRUE(damaged.Add({"/in/d.mp4", 1, 2}));
  TWatchStore mended(file);
  EXPECT_TRUE(mended.Load());
  EXPECT_EQ(mended.Size(), 4u);
}

TEST(WatchStore, LivesInTheUsersStateFolder) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedState = state ? state : "";
  const std::string savedHome = home ? home : "";
  setenv("HOME", "/home/someone", 1);
  setenv("XDG_STATE_HOME", "/var/state", 1);
  EXPECT_EQ(DefaultWatchStorePath(), "/var/state/trovenix/watched-files");
  setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: not taken
  EXPECT_EQ(DefaultWatchStorePath(), "/home/someone/.local/state/trovenix/watched-files");
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(DefaultWatchStorePath(), "/home/someone/.local/state/trovenix/watched-files");
  if (state) setenv("XDG_STATE_HOME", savedState.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

TEST(FolderWatch, AFileIsTakenOnceAfterTwoQuietSeconds) {
  const std::string dir = Folder();
  Write(dir + "/there before.mp4", "old");
  TWatchStore store("");
  TFolderWatch watch({{dir, false}}, Media, store);
  EXPECT_TRUE(watch.Poll(0).empty());
  Write(dir + "/growing.wav", "a");
  EXPECT_TRUE(watch.Poll(1000).empty());
  EXPECT_TRUE(watch.Poll(1999).empty());
  // A file there when watching began is taken like a new one.
  EXPECT_EQ(Paths(watch.Poll(2000)), Names{dir + "/there before.mp4"});
  // Growing starts its wait again.
  Write(dir + "/growing.wav", "b", true);
  EXPECT_TRUE(watch.Poll(2500).empty());
  EXPECT_TRUE(watch.Poll(4499).empty());
  const std::vector<TWatchedFile> taken = watch.Poll(4500);
  ASSERT_EQ(Paths(taken), Names{dir + "/growing.wav"});
  EXPECT_EQ(taken[0].Size, 2);
  // Never again while the watch lives, also when it is not remembered.
  EXPECT_TRUE(watch.Poll(10000).empty());
  EXPECT_TRUE(watch.Poll(20000).empty());
  // Replaced in place by another file: that one is new.
  Write(dir + "/growing.wav", "another");
  EXPECT_TRUE(watch.Poll(20500).empty());
  EXPECT_EQ(Paths(watch.Poll(22500)), Names{dir + "/growing.wav"});
}

TEST(FolderWatch, OnlyMediaFilesOfTheWatchedFoldersAreTaken) {
  const std::string dir = Folder();
  const Names files = {"clip.MP4",      "notes.txt",
                       "empty.mp4",     ".hidden.mp4",
                       "sub/deep.wav",  "sub/more/x.mp3",
                       ".cache/y.mp3",  "no extension",
                       "clip.mp4.part", ".clip.mp3.trovenix-0123456789ab.part"};
  for (const std::string& name : files) Write(dir + "/" + name, name == "empty.mp4" ? "" : "bytes");
  const struct {
    bool Subfolders;
    Names Taken;
  } cases[] = {
      {false, {"clip.MP4"}},
      {true, {"clip.MP4", "sub/deep.wav", "sub/more/x.mp3"}},
  };
  for (const auto& c : cases) {
    TWatchStore store("");
    // The folder as typed, with a trailing slash and a detour.
    TFolderWatch watch({{dir + "/sub/../", c.Subfolders}}, Media, store);
    watch.Poll(0);
    Names expected;
    for (const std::string& name : c.Taken) expected.push_back(dir + "/" + name);
    EXPECT_EQ(Paths(watch.Poll(5000)), expected) << c.Subfolders;
    EXPECT_EQ(watch.Subfolder(dir + "/clip.MP4"), "");
    EXPECT_EQ(watch.Subfolder(dir + "/sub/more/x.mp3"), c.Subfolders ? "sub/more" : "");
  }
  // One folder given twice, and inside another watched with its subfolders:
  // still once.
  TWatchStore store("");
  TFolderWatch watch({{dir, true}, {dir + "/sub", false}, {dir, false}}, Media, store);
  watch.Poll(0);
  EXPECT_EQ(watch.Poll(5000).size(), 3u);
  // Below the first folder that holds it, as the walk found it.
  EXPECT_EQ(watch.Subfolder(dir + "/sub/deep.wav"), "sub");
}

TEST(FolderWatch, TakenAndOutputFilesAreLeftAloneAfterARestart) {
  const std::string dir = Folder();
  const std::string storeFile = dir + "/state/watched-files";
  Write(dir + "/in/one.wav", "one");
  Write(dir + "/in/two.wav", "two");
  {
    TWatchStore store(storeFile);
    ASSERT_TRUE(store.Load());
    TFolderWatch watch({{dir + "/in", false}}, Media, store);
    watch.Poll(0);
    const std::vector<TWatchedFile> taken = watch.Poll(2000);
    ASSERT_EQ(taken.size(), 2u);
    // one.wav converted into the watched folder; two.wav was under way when
    // the program was stopped, so it is not remembered.
    ASSERT_TRUE(watch.Remember(taken[0]));
    watch.Ignore(dir + "/in/./one.mp3");
    Write(dir + "/in/one.mp3", "output");
    EXPECT_TRUE(watch.Poll(3000).empty());
    // Settled: the output goes into the store without being taken.
    EXPECT_TRUE(watch.Poll(5000).empty());
    TWatchedFile output;
    ASSERT_TRUE(StatWatchedFile(dir + "/in/one.mp3", output));
    EXPECT_TRUE(store.Contains(output));
    EXPECT_EQ(store.Size(), 2u);
    // An output still being written when the program ends is kept too.
    watch.Ignore(dir + "/in/two.mp3");
    Write(dir + "/in/two.mp3", "half");
    // Outputs outside the watched folders need no keeping.
    watch.Ignore(dir + "/elsewhere/one.mp3");
    Write(dir + "/elsewhere/one.mp3", "output");
    watch.RememberOutputs();
    EXPECT_EQ(store.Size(), 3u);
  }
  TWatchStore store(storeFile);
  ASSERT_TRUE(store.Load());
  TFolderWatch watch({{dir + "/in", false}}, Media, store);
  watch.Poll(10000);
  EXPECT_EQ(Paths(watch.Poll(12000)), Names{dir + "/in/two.wav"});
}

TEST(FolderWatch, AFileOpenForWritingWaitsForItsWriterHoweverLongItPauses) {
  const std::string dir = Folder();
  TWatchStore store("");
  TFolderWatch watch({{dir, true}}, Media, store);
  if (!watch.TracksWriters()) GTEST_SKIP() << "no inotify here";
  std::int64_t t = 0;
  for (const std::string name : {"top.mp4", "sub/low.mp4"}) {
    fs::create_directories(dir + "/sub");
    watch.Poll(t);  // a new subfolder is watched from here on
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << "first half" << std::flush;
    EXPECT_TRUE(watch.Poll(t + 100).empty()) << name;
    // The writer pauses far longer than the settling time.
    EXPECT_TRUE(watch.Poll(t + 10000).empty()) << name;
    out << "second half" << std::flush;
    out.close();
    EXPECT_TRUE(watch.Poll(t + 10100).empty()) << name;
    const std::vector<TWatchedFile> taken = watch.Poll(t + 12100);
    t += 100000;
    ASSERT_EQ(Paths(taken), Names{dir + "/" + name});
    EXPECT_EQ(taken[0].Size, 21);
  }
}

}  // namespace
}  // namespace trovenix
