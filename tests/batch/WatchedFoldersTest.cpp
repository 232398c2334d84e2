// The window's watched folders on a clock the test sets: which folder a file
// goes with, when it is kept in the store, a change of folders, and the
// text the folders are kept as in the settings.
#include "batch/WatchedFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch/FoldersToWatch.h"
#include "batch/WatchStore.h"
#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

const std::vector<std::string> Media = {".mp4", ".mp3"};
constexpr std::int64_t Settled = TFolderWatch::SettleMs;

std::string Folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(test::FixturePath("watched-folders")) / info->name();
  fs::remove_all(dir);
  fs::create_directories(dir);
  return fs::canonical(dir).string();
}

void Write(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << "media bytes";
}

TEST(FoldersToWatch, AnyNameComesBackAndADamagedLineIsLeftOut) {
  const std::vector<TFolderToWatch> folders = {
      {"/in/plain", "MP3 - Mpeg Layer3 Audio (*.mp3)", "/out"},
      {"/in/tab\there\\and\nbreak", "iPod (*.mp4)", "/out/a\tb"},
      {"/in/no output", "iPod (*.mp4)", ""},
  };
  EXPECT_EQ(ParseFoldersToWatch(FoldersToWatchText(folders)), folders);
  EXPECT_TRUE(ParseFoldersToWatch("").empty());
  const std::string damaged =
      "/in/a\tiPod (*.mp4)\t/out\n"
      "/in/two fields\tiPod (*.mp4)\n"
      "\tiPod (*.mp4)\t/out\n"  // no folder
      "/in/broken\\q\tiPod (*.mp4)\t/out\n"
      "/in/b\tiPod (*.mp4)\t/out";  // no last line break
  EXPECT_EQ(ParseFoldersToWatch(damaged),
            (std::vector<TFolderToWatch>{{"/in/a", "iPod (*.mp4)", "/out"},
                                         {"/in/b", "iPod (*.mp4)", "/out"}}));
}

// A file below two watched folders goes with the inner one, once; it is kept
// in the store when its row ends for good, not when the row was stopped.
TEST(WatchedFolders, AFileGoesWithItsInnerFolderOnceAndIsKeptWhenItsRowEndsForGood) {
  const std::string top = Folder();
  const std::string inner = top + "/shows";
  Write(inner + "/season 1/episode.mp4");
  Write(top + "/stopped.mp4");
  Write(top + "/notes.txt");
  TWatchStore store("");
  TWatchedFolders watched({{top, "iPod (*.mp4)", "/out/all"}, {inner, "MP3", "/out/shows"}}, Media,
                          store);

  EXPECT_TRUE(watched.Poll(0).empty());
  const std::vector<TWatchArrival> arrivals = watched.Poll(Settled);
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_EQ(arrivals[0].File.Path, inner + "/season 1/episode.mp4");
  EXPECT_EQ(arrivals[0].Folder, 1u);
  EXPECT_EQ(arrivals[0].Subfolder, "season 1");
  EXPECT_EQ(arrivals[1].File.Path, top + "/stopped.mp4");
  EXPECT_EQ(arrivals[1].Folder, 0u);
  EXPECT_EQ(arrivals[1].Subfolder, "");
  EXPECT_TRUE(watched.Poll(2 * Settled).empty());

  EXPECT_TRUE(watched.RowEnded(arrivals[1].File.Path, TRowOutcome::Abort));
  EXPECT_TRUE(watched.RowEnded(arrivals[0].File.Path, TRowOutcome::Fail));
  EXPECT_FALSE(watched.RowEnded(arrivals[0].File.Path, TRowOutcome::Done)) << "ended already";
  EXPECT_FALSE(watched.RowEnded(top + "/never handed out.mp4", TRowOutcome::Done));
  EXPECT_TRUE(store.Contains(arrivals[0].File));
  EXPECT_FALSE(store.Contains(arrivals[1].File));
  EXPECT_FALSE(watched.StoreFailed());
}

// New folders take over from the old: nothing handed out comes again, an
// output chosen before is still not taken, and a row still open is kept in
// the store when it ends.
TEST(WatchedFolders, ChangedFoldersTakeOverWhatTheOldHandedOutAndIgnored) {
  const std::string top = Folder();
  Write(top + "/converting.mp4");
  TWatchStore store("");
  auto before = std::make_unique<TWatchedFolders>(
      std::vector<TFolderToWatch>{{top, "iPod (*.mp4)", top}}, Media, store);
  before->Poll(0);
  const std::vector<TWatchArrival> arrivals = before->Poll(Settled);
  ASSERT_EQ(arrivals.size(), 1u);
  before->Ignore(top + "/converting.mp3");

  TWatchedFolders after({{top, "MP3 - Mpeg Layer3 Audio (*.mp3)", top}}, Media, store);
  after.TakeOver(*before);
  before.reset();
  Write(top + "/converting.mp3");
  after.Poll(10 * Settled);
  EXPECT_TRUE(after.Poll(11 * Settled).empty());
  EXPECT_TRUE(after.RowEnded(arrivals[0].File.Path, TRowOutcome::Done));
  EXPECT_TRUE(store.Contains(arrivals[0].File));
}

}  // namespace
}  // namespace trovenix
