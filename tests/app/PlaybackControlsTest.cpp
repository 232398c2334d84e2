// The playback controls' rules, with a fake player, a recording view and
// answering message boxes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "FakePlaybackPlayer.h"
#include "WindowFixture.h"
#include "app/PlaybackControls.h"
#include "batch/BatchMessages.h"
#include "media/BmpFile.h"

namespace trovenix::test {
namespace {

// Stands in for the window, recording what the controls ask of it. Its play window id 4711 and
// size 217x103 are compared later with what the player receives.
class TRecordingView final : public IPlaybackView {
 public:
  bool Converting() const override { return converting; }
  std::string OutputFolderText() const override { return folder; }
  void OpenFolderBrowser() override { ++browsed; }
  TNativeWindow PlayWindow() override { return 4711; }
  int PlayWidth() const override { return 217; }
  int PlayHeight() const override { return 103; }
  void ShowStill(bool show) override { still = show; }
  void SetVolumeGlyph(const std::string& name) override { glyph = name; }
  void ShowPosition(std::int64_t positionUs, std::int64_t durationUs) override {
    position = positionUs;
    duration = durationUs;
  }
  // The fake player reports the end of a file from another thread, so posted calls are queued
  // under the mutex.
  void PostToUi(std::function<void()> call) override {
    const std::lock_guard<std::mutex> hold(lock);
    posted.push_back(std::move(call));
  }
  // The queue is swapped out under the lock and run after the lock is released, so a posted call
  // that posts again does not block on the held mutex.
  void RunPosted() {
    std::vector<std::function<void()>> calls;
    {
      const std::lock_guard<std::mutex> hold(lock);
      calls.swap(posted);
    }
    for (auto& call : calls) call();
  }

  // Only row 0 has a stored range; any other row reads as an empty TCutRange.
  TCutRange RowRange(int row) const override { return row == 0 ? range : TCutRange{}; }
  void SetRowRange(int row, const TCutRange& marked) override {
    if (row == 0) range = marked;
    // Counts every call, including calls for rows other than 0, so tests can tell that no mark was
    // attempted.
    ++rangesSet;
  }
  void ShowRange(const TCutRange& shown, std::int64_t) override { strip = shown; }

  TCutRange range, strip;
  int rangesSet = 0;
  bool converting = false;
  std::string folder;
  int browsed = 0;
  // still starts true, like the window before any playback. position -1 and duration -2 are set
  // apart from any reported value, so a report of 0 is visible.
  bool still = true;
  std::string glyph;
  std::int64_t position = -1;
  std::int64_t duration = -2;
  std::mutex lock;
  std::vector<std::function<void()>> posted;
};

class PlaybackControlsTest : public ::testing::Test {
 protected:
  TPlaybackControls& Controls() {
    // The controls are built on first use, so a test can set the player, view and display flag
    // beforehand. Resetting controls gives a fresh instance, and the display lambda reads the flag
    // at each call.
    if (!controls)
      controls = std::make_unique<TPlaybackControls>(TPlaybackServices{player,
                                                                       view,
                                                                       messages,
                                                                       sound,
                                                                       "/opt/trovenix/Common Files",
                                                                       [this] { return display; },
                                                                       {}});
    return *controls;
  }
  void Select() { Controls().SelectRow(0, "/clips/movie.avi"); }
  int Opens() { return player.Count("Open /clips/movie.avi"); }

  TFakePlaybackPlayer player;
  TCountingSnapSound sound{player};
  TRecordingView view;
  TAnsweringMessageBoxes messages;
  bool display = true;
  std::unique_ptr<TPlaybackControls> controls;
};

TEST_F(PlaybackControlsTest, PlayIsIgnoredWithoutSelectionOrWhileConverting) {
  struct TCase {
    const char* name;
    bool select;
    bool converting;
    bool fromListMenu;
  };
  // All four cases must leave the player without a single call and the still picture showing.
  for (const TCase& c :
       {TCase{"no selection", false, false, false},
        TCase{"no selection, list menu", false, false, true},
        TCase{"converting", true, true, false}, TCase{"converting, list menu", true, true, true}}) {
    SCOPED_TRACE(c.name);
    // Drops the controls and clears the recorded calls so no case sees what the previous one left
    // behind.
    controls.reset();
    player.TakeCalls();
    view.converting = c.converting;
    if (c.select) Select();
    if (c.fromListMenu)
      Controls().PlaySelectedVideo1Click();
    else
      Controls().ButtonPlayClick();
    EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{});
    EXPECT_TRUE(view.still);
  }
}

TEST_F(PlaybackControlsTest, PlayOpensTheSelectedFileInThePanelSizedPicture) {
  Select();
  Controls().PlaySelectedVideo1Click();
  // Any earlier playback is closed and waited for before the file is opened.
  EXPECT_EQ(player.TakeCalls(), (std::vector<std::string>{"Close wait", "Open /clips/movie.avi"}));
  EXPECT_EQ(player.OpenedWindow, 4711u);
  EXPECT_EQ(player.ScreenWidth, 217);
  EXPECT_EQ(player.ScreenHeight, 103);
  EXPECT_FALSE(view.still);
  EXPECT_TRUE(Controls().Playing());
  // The fake file lasts 65'000'000 µs, which is 65 seconds.
  EXPECT_EQ(view.duration, 65'000'000);
}

TEST_F(PlaybackControlsTest, LibrariesAreLoadedFromCommonFilesFirstAndAFailureStops) {
  player.Loaded = false;
  player.LoadSucceeds = false;
  Select();
  Controls().ButtonPlayClick();
  // Loading failed, so nothing is opened; the libraries are looked for under the Common Files
  // folder given to the controls.
  EXPECT_EQ(player.TakeCalls(),
            std::vector<std::string>{"LoadLibraries /opt/trovenix/Common Files"});
  player.LoadSucceeds = true;
  // A later click tries loading again, and with loading now succeeding the file opens.
  Controls().ButtonPlayClick();
  EXPECT_EQ(Opens(), 1);
}

TEST_F(PlaybackControlsTest, AFailedOpenShowsTheStillPictureAgain) {
  player.OpenSucceeds = false;
  Select();
  Controls().ButtonPlayClick();
  EXPECT_TRUE(view.still);
  EXPECT_FALSE(Controls().Playing());
}

TEST_F(PlaybackControlsTest, PlayAfterPauseResumesInsteadOfReopening) {
  Select();
  Controls().ButtonPlayClick();
  Controls().ButtonPauseClick();
  EXPECT_TRUE(player.Paused);
  EXPECT_TRUE(Controls().PausedMark());
  Controls().ButtonPlayClick();
  EXPECT_FALSE(player.Paused);
  EXPECT_FALSE(Controls().PausedMark());
  // Resuming goes through the player's pause toggle, so the file was opened only once.
  EXPECT_EQ(Opens(), 1);
}

TEST_F(PlaybackControlsTest, ASecondPauseResumesAndTheNextPlayDoesNotPauseAgain) {
  Select();
  Controls().ButtonPlayClick();
  Controls().ButtonPauseClick();
  // The second pause undoes the first, so the player runs and the mark is cleared.
  Controls().ButtonPauseClick();
  EXPECT_FALSE(player.Paused);
  EXPECT_FALSE(Controls().PausedMark());
  Controls().ButtonPlayClick();
  EXPECT_FALSE(player.Paused);
}

TEST_F(PlaybackControlsTest, StopThenPlayReopensFromTheStart) {
  Select();
  Controls().ButtonPlayClick();
  Controls().ButtonPauseClick();
  player.TakeCalls();
  Controls().ButtonStopPlayClick();
  // Stop closes the player and waits, and the position shown goes back to 0.
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{"Close wait"});
  EXPECT_TRUE(view.still);
  EXPECT_TRUE(Controls().StoppedMark());
  EXPECT_FALSE(Controls().PausedMark());
  EXPECT_EQ(view.position, 0);
  Controls().ButtonPlayClick();
  EXPECT_EQ(player.TakeCalls(), (std::vector<std::string>{"Close wait", "Open /clips/movie.avi"}));
  EXPECT_FALSE(Controls().StoppedMark());
}

TEST_F(PlaybackControlsTest, PauseBeforeAnythingPlayedOnlySetsTheMark) {
  Select();
  Controls().ButtonPauseClick();
  EXPECT_TRUE(Controls().PausedMark());
  // With nothing open, Pause only sets the mark and makes no player call.
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{});
  // Nothing is open to resume: Play opens the file.
  Controls().ButtonPlayClick();
  EXPECT_EQ(Opens(), 1);
  EXPECT_FALSE(Controls().PausedMark());
  EXPECT_FALSE(player.Paused);
}

TEST_F(PlaybackControlsTest, PauseWhileStoppedOrConvertingDoesNothing) {
  Select();
  Controls().ButtonPlayClick();
  Controls().ButtonStopPlayClick();
  player.TakeCalls();
  // After Stop there is nothing to pause, so the mark stays clear.
  Controls().ButtonPauseClick();
  EXPECT_FALSE(Controls().PausedMark());
  Controls().ButtonPlayClick();
  player.TakeCalls();
  view.converting = true;
  // While converting, neither the button nor the key reaches the player.
  Controls().ButtonPauseClick();
  Controls().TogglePauseKey();
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{});
}

TEST_F(PlaybackControlsTest, VolumeItemsSetTheVolumeAndGlyphAlsoForTheNextPlayback) {
  struct TCase {
    int tag;
    int volume;
    const char* glyph;
  };
  Select();
  // Tag 8 mutes (0, spkmute), 9 halves (64, spkhalf) and 10 is full (128, spkfull). The last case
  // repeats 9 to show that going back from full works too.
  for (const TCase& c : {TCase{9, 64, "spkhalf"}, TCase{8, 0, "spkmute"}, TCase{10, 128, "spkfull"},
                         TCase{9, 64, "spkhalf"}}) {
    SCOPED_TRACE(c.tag);
    Controls().ButtonStopPlayClick();  // nothing plays
    Controls().VolumeItemClick(c.tag);
    EXPECT_EQ(player.Volume, c.volume);
    EXPECT_EQ(view.glyph, c.glyph);
    Controls().ButtonPlayClick();
    // The volume chosen while stopped is passed on when the next file opens.
    EXPECT_EQ(player.VolumeAtOpen, c.volume);
  }
}

TEST_F(PlaybackControlsTest, AFilePlayedToItsEndClosesAndTheStillPictureReturns) {
  Select();
  Controls().ButtonPlayClick();
  player.TakeCalls();
  // The player thread closes the file at once, but the still picture waits for the queued UI call.
  player.RaiseEndFromPlayerThread();
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{"Close"});
  EXPECT_TRUE(player.CloseFromOtherThread);
  EXPECT_FALSE(view.still);  // the widget part waits for the UI thread
  view.RunPosted();
  EXPECT_TRUE(view.still);
  EXPECT_FALSE(Controls().Playing());
  // At the end the position shown is the full length, 65'000'000 µs.
  EXPECT_EQ(view.position, 65'000'000);
  Controls().ButtonPlayClick();
  EXPECT_EQ(Opens(), 1);
}

TEST_F(PlaybackControlsTest, AnEndReportedBeforeTheNextPlayDoesNotHideItsPicture) {
  Select();
  Controls().ButtonPlayClick();
  player.RaiseEndFromPlayerThread();
  // The queued end handling runs after this new Play, and it must not hide the new playback's
  // picture.
  Controls().ButtonPlayClick();  // before the end reached the UI thread
  view.RunPosted();
  EXPECT_FALSE(view.still);
  EXPECT_TRUE(Controls().Playing());
}

TEST_F(PlaybackControlsTest, WithoutAnX11DisplayPlaySaysSoOnce) {
  display = false;
  Select();
  Controls().ButtonPlayClick();
  Controls().ButtonPlayClick();
  // The missing display is reported once, although Play is clicked twice.
  EXPECT_EQ(messages.Informations, std::vector<std::string>{NoX11DisplayText});
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{});
}

TEST_F(PlaybackControlsTest, SeekGoesToThePlayerOnlyWhileAFileIsOpen) {
  Select();
  // Nothing is open yet, so the seek does not reach the player.
  Controls().SeekTo(5'000'000);
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{});
  Controls().ButtonPlayClick();
  player.TakeCalls();
  Controls().SeekTo(12'000'000);
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{"Seek 12000000"});
  // Position reports from the player go straight to the view along with the known length.
  player.Events.Position(12'500'000);
  EXPECT_EQ(view.position, 12'500'000);
  EXPECT_EQ(view.duration, 65'000'000);
}

TEST_F(PlaybackControlsTest, RangeMarksNeedThePlayingRowAndNoBatch) {
  Select();
  // Nothing plays, so no mark is set.
  Controls().ButtonSetStartClick();  // nothing plays
  EXPECT_EQ(view.rangesSet, 0);
  Controls().ButtonPlayClick();
  player.Events.Position(3'000'000);
  view.converting = true;
  Controls().ButtonSetStartClick();
  Controls().ButtonSetEndClick();
  EXPECT_EQ(view.rangesSet, 0);
  view.converting = false;
  Controls().ButtonSetStartClick();
  player.Events.Position(9'000'000);
  Controls().ButtonSetEndClick();
  // Positions are reported in µs and marked in ms: 3'000'000 and 9'000'000 become {3'000, 9'000}.
  EXPECT_EQ(view.range, (TCutRange{3'000, 9'000}));
  EXPECT_EQ(view.strip, view.range);
  // Another file selected: its row is not the one playing.
  Controls().SelectRow(0, "/clips/other.avi");
  EXPECT_FALSE(view.strip.Set());
  Controls().ButtonSetEndClick();
  EXPECT_EQ(view.rangesSet, 2);
}

class SnapshotTest : public PlaybackControlsTest {
 protected:
  std::string Folder() const { return dir.path().toStdString(); }
  void Touch(const std::string& name) { std::ofstream(Folder() + "/" + name) << "x"; }
  // A 4x3 picture with 12 bytes per row, three per pixel. Each byte is 20*y+x, so the rows differ
  // and a mix-up between rows would show.
  static TBitmap Picture() {
    TBitmap bitmap(4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 12; ++x) bitmap.Row(y)[x] = static_cast<std::uint8_t>(20 * y + x);
    return bitmap;
  }
  QTemporaryDir dir;
};

TEST_F(SnapshotTest, AnEmptyOrMissingFolderIsReportedAndTheBrowserOpens) {
  struct TCase {
    std::string folder;
    std::string message;
  };
  const std::string missing = Folder() + "/gone";
  for (const TCase& c :
       {TCase{"", "Please select an output folder!"}, TCase{missing, MissingFolderText(missing)}}) {
    SCOPED_TRACE(c.folder);
    messages.Informations.clear();
    view.browsed = 0;
    view.folder = c.folder;
    Select();
    Controls().ButtonSnapshotClick();
    EXPECT_EQ(messages.Informations, std::vector<std::string>{c.message});
    EXPECT_EQ(view.browsed, 1);
    EXPECT_EQ(player.Count("Snap"), 0);
  }
  // The message separates its lines with "\n\r".
  EXPECT_EQ(MissingFolderText("x"),
            "The output folder \"x\"\n\rdoes not exist or has been deleted!\n\r"
            "Please choose a new output folder.");
}

TEST_F(SnapshotTest, IgnoredWithoutSelectionOrWhileConverting) {
  view.folder = Folder();
  Controls().ButtonSnapshotClick();
  Select();
  view.converting = true;
  Controls().ButtonSnapshotClick();
  EXPECT_TRUE(std::filesystem::is_empty(Folder()));
  EXPECT_TRUE(messages.Informations.empty());
}

TEST_F(SnapshotTest, TheNextFreeNumberedNameIsTakenAndThePictureSaved) {
  // movie.bmp and movie-1.bmp already exist, so the snapshot must go to movie-2.bmp.
  Touch("movie.bmp");
  Touch("movie-1.bmp");
  view.folder = Folder() + " ";  // blanks around the folder are trimmed
  player.Frame = Picture();
  Select();
  Controls().ButtonSnapshotClick();
  const auto saved = LoadBitmapFromBmp(Folder() + "/movie-2.bmp");
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->Width(), 4);
  ASSERT_EQ(saved->Height(), 3);
  for (int y = 0; y < 3; ++y)
    EXPECT_TRUE(std::equal(saved->Row(y), saved->Row(y) + 12, player.Frame.Row(y)));
  // Only the last extension is replaced, so "b.c.mkv" gives "b.c.bmp", and the folder's trailing
  // slash is not doubled.
  EXPECT_EQ(TPlaybackControls::SnapshotFileName("/out/", "/a/b.c.mkv",
                                                [](const std::string&) { return false; }),
            "/out/b.c.bmp");
}

TEST_F(SnapshotTest, PlaybackIsPausedAroundTheSoundUnlessAlreadyPausedOrWithoutPicture) {
  struct TCase {
    const char* name;
    bool pauseFirst;
    bool picture;
    std::vector<std::string> calls;
  };
  // A playing file is paused around the snapshot and resumed. If the user had already paused, or
  // the picture is empty (audio only), only Snap is called.
  for (const TCase& c : {TCase{"playing", false, true, {"TogglePause", "Snap", "TogglePause"}},
                         TCase{"paused by the user", true, true, {"Snap"}},
                         TCase{"audio only: empty picture", false, false, {"Snap"}}}) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's picture so each case saves to movie.bmp again.
    std::filesystem::remove(Folder() + "/movie.bmp");
    controls.reset();
    view.folder = Folder();
    player.Frame = c.picture ? Picture() : TBitmap(0, 0);
    Select();
    Controls().ButtonPlayClick();
    if (c.pauseFirst) Controls().ButtonPauseClick();
    player.TakeCalls();
    Controls().ButtonSnapshotClick();
    EXPECT_EQ(player.TakeCalls(), c.calls);
    EXPECT_EQ(player.Paused, c.pauseFirst);
    EXPECT_TRUE(Controls().Playing());
    const auto saved = LoadBitmapFromBmp(Folder() + "/movie.bmp");
    ASSERT_TRUE(saved);
    // An empty picture still produces a file, 0 pixels wide.
    EXPECT_EQ(saved->Width(), c.picture ? 4 : 0);
  }
}

}  // namespace
}  // namespace trovenix::test
