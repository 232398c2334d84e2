// The preview panel's widgets in the main window, with a fake player.
#include <QCoreApplication>
#include <QKeyEvent>

#include "FakePlaybackPlayer.h"
#include "WindowFixture.h"
#include "app/PlaybackControls.h"

namespace trovenix::test {
namespace {

class PlaybackWindowTest : public WindowFixture {
 protected:
  // Builds the window with the fake player and sound and a display that always exists. It then
  // adds one 1:05 MP4 row and selects it, so Play has a file.
  void SetUp() override {
    form1 = std::make_unique<TForm1>(TForm1Services{dialogs,
                                                    messages,
                                                    folders,
                                                    Store(),
                                                    {},
                                                    {},
                                                    &files,
                                                    &player,
                                                    &sound,
                                                    [] { return true; }},
                                     ui);
    // form4 is built on form1, so it is created after form1 and shown tests drop it first.
    form4 = std::make_unique<TForm4>(*form1);
    form1->show();
    TFileListRow row;
    row.FileName = "/clips/movie.avi";
    row.VideoSize = "320x240";
    row.FrameRate = "25";
    row.Duration = "00:01:05";
    row.Output = "MP4";
    form1->FileList().AppendRow(row);
    form1->Ui().ListView1->setCurrentIndex(form1->FileList().index(0, 0));
  }
  const TForm1Ui& Widgets() { return form1->Ui(); }
  // sendEvent delivers the key press to the widget at once, without going through the event queue.
  void Space(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(target, &press);
  }

  TFakePlaybackPlayer player;
  TCountingSnapSound sound{player};
};

TEST_F(PlaybackWindowTest, PlayShowsTheNativePanelAndStopTheStillPicture) {
  EXPECT_TRUE(Widgets().ImageStill->isVisible());
  EXPECT_FALSE(Widgets().PanelPlay->isVisible());
  Widgets().ButtonPlay->click();
  EXPECT_EQ(player.Count("Open /clips/movie.avi"), 1);
  EXPECT_TRUE(Widgets().PanelPlay->isVisible());
  EXPECT_FALSE(Widgets().ImageStill->isVisible());
  // The player is given the panel's own native window and its current size to draw into.
  EXPECT_EQ(player.OpenedWindow, static_cast<TNativeWindow>(Widgets().PanelPlay->winId()));
  EXPECT_EQ(player.ScreenWidth, Widgets().PanelPlay->width());
  EXPECT_EQ(player.ScreenHeight, Widgets().PanelPlay->height());
  // The panel has no paint engine and is a native window, so Qt draws nothing over the player's
  // picture.
  EXPECT_EQ(Widgets().PanelPlay->paintEngine(), nullptr);
  EXPECT_TRUE(Widgets().PanelPlay->testAttribute(Qt::WA_NativeWindow));
  Widgets().ButtonStop->click();
  EXPECT_TRUE(Widgets().ImageStill->isVisible());
  EXPECT_FALSE(Widgets().PanelPlay->isVisible());
}

TEST_F(PlaybackWindowTest, TheEndOfTheFileBringsTheStillPictureBackOnTheUiThread) {
  Widgets().ButtonPlay->click();
  player.RaiseEndFromPlayerThread();
  // Runs the end handling that the player thread queued for the UI thread.
  QCoreApplication::processEvents();
  EXPECT_TRUE(Widgets().ImageStill->isVisible());
  EXPECT_FALSE(form1->Playback().Playing());
}

TEST_F(PlaybackWindowTest, TheSliderAndTimeFollowThePositionAndDraggingSeeks) {
  Widgets().ButtonPlay->click();
  EXPECT_EQ(Widgets().LabelPlayTime->text(), QStringLiteral("0:00 / 1:05"));
  player.Events.Position(12'300'000);
  // The slider counts in ms: 65'000'000 µs is a maximum of 65'000, and 12'300'000 µs is the value
  // 12'300. The label shows m:ss.
  EXPECT_EQ(Widgets().SliderPosition->maximum(), 65'000);
  EXPECT_EQ(Widgets().SliderPosition->value(), 12'300);
  EXPECT_EQ(Widgets().LabelPlayTime->text(), QStringLiteral("0:12 / 1:05"));

  player.TakeCalls();
  Widgets().SliderPosition->setSliderDown(true);
  Widgets().SliderPosition->setSliderPosition(40'000);
  // While the slider is held down, position reports do not move it, and no seek happens.
  player.Events.Position(13'000'000);  // the drag is not overwritten
  EXPECT_EQ(Widgets().SliderPosition->value(), 40'000);
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{});
  Widgets().SliderPosition->setSliderDown(false);
  // Releasing the slider seeks once to its value, 40'000 ms, sent as 40'000'000 µs.
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{"Seek 40000000"});
}

TEST_F(PlaybackWindowTest, SpaceOnThePanelTogglesPause) {
  // Nothing plays, so Space does not toggle anything.
  Space(Widgets().PanelPreview);  // nothing plays yet
  EXPECT_EQ(player.Count("TogglePause"), 0);
  Widgets().ButtonPlay->click();
  // Space works the same on the preview panel and on the native play panel, each press toggling
  // pause.
  for (QWidget* panel : {static_cast<QWidget*>(Widgets().PanelPreview),
                         static_cast<QWidget*>(Widgets().PanelPlay)}) {
    Space(panel);
    EXPECT_TRUE(player.Paused);
    Space(panel);
    EXPECT_FALSE(player.Paused);
  }
}

TEST_F(PlaybackWindowTest, VolumeItemsChangeTheButtonGlyph) {
  // Icons are compared by cache key, so muting must set a different icon.
  const qint64 full = Widgets().ButtonVolume->icon().cacheKey();
  Widgets().ActionMute->trigger();
  EXPECT_EQ(player.Volume, 0);
  EXPECT_NE(Widgets().ButtonVolume->icon().cacheKey(), full);
  EXPECT_FALSE(Widgets().ButtonVolume->icon().isNull());
  Widgets().ActionHalfVolume->trigger();
  EXPECT_EQ(player.Volume, 64);
  Widgets().ActionFullVolume->trigger();
  EXPECT_EQ(player.Volume, 128);
}

TEST_F(PlaybackWindowTest, ABatchStartStopsThePlayback) {
  Widgets().ButtonPlay->click();
  player.TakeCalls();
  // The batch view's close of the preview closes the player and waits, then shows the still
  // picture.
  form1->BatchView().ClosePreviewPlayer();
  EXPECT_EQ(player.TakeCalls(), std::vector<std::string>{"Close wait"});
  EXPECT_TRUE(Widgets().ImageStill->isVisible());
}

TEST_F(PlaybackWindowTest, EveryPlaybackControlHasAnAccessibleName) {
  for (QWidget* w : std::initializer_list<QWidget*>{
           Widgets().ButtonPlay, Widgets().ButtonPause, Widgets().ButtonStop,
           Widgets().ButtonVolume, Widgets().ButtonSnapshot, Widgets().SliderPosition,
           Widgets().LabelPlayTime, Widgets().PanelPlay})
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
}

// What a row with a range shows: its Duration cell and the cell's tooltip.
class RangeWindowTest : public PlaybackWindowTest {
 protected:
  QString Cell(int role) {
    // Reads row 0's Duration cell in the given role.
    return form1->FileList().index(0, TFileListModel::colDuration).data(role).toString();
  }
  void Key(QWidget* target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
  }
};

TEST_F(RangeWindowTest, SetStartAndSetEndMarkThePlayingRow) {
  // Nothing plays: nothing to mark.
  Widgets().ButtonSetStart->click();
  EXPECT_FALSE(form1->FileList().Rows()[0].Range.Set());

  Widgets().ButtonPlay->click();
  player.Events.Position(12'300'000);
  Widgets().ButtonSetStart->click();
  // Until the end is set the range runs to the end of the file.
  EXPECT_EQ(form1->FileList().Rows()[0].Range, (TCutRange{12'300, 65'000}));
  player.Events.Position(40'000'000);
  // O on the preview panel sets the end at the current position, 40'000 ms.
  Key(Widgets().PanelPreview, Qt::Key_O);
  EXPECT_EQ(form1->FileList().Rows()[0].Range, (TCutRange{12'300, 40'000}));
  // The length shown is 40'000 - 12'300 = 27'700 ms, shown as 00:00:27. The tooltip gives the
  // start with its .300 ms, and the end, being whole seconds, without a fraction.
  EXPECT_EQ(Cell(Qt::DisplayRole), QStringLiteral("00:00:27"));
  EXPECT_EQ(Cell(Qt::ToolTipRole), QStringLiteral("00:00:12.300 - 00:00:40"));
  EXPECT_EQ(Cell(Qt::AccessibleDescriptionRole), Cell(Qt::ToolTipRole));
  // The strip along the slider shows the range and tells it.
  EXPECT_EQ(Widgets().RangeStrip->Range(), (TCutRange{12'300, 40'000}));
  EXPECT_EQ(Widgets().RangeStrip->accessibleDescription(), Cell(Qt::ToolTipRole));

  // I on the video itself moves the start; the batch reads the new length.
  player.Events.Position(20'000'000);
  Key(Widgets().PanelPlay, Qt::Key_I);
  EXPECT_EQ(form1->FileList().Rows()[0].Range, (TCutRange{20'000, 40'000}));
  // The batch list sees the new range, so its length is 40'000 - 20'000 ms = 00:00:20.
  EXPECT_EQ(form1->BatchList().DurationCell(0), "00:00:20");
  EXPECT_EQ(form1->BatchList().RowRange(0), (TCutRange{20'000, 40'000}));

  // Stopped, the strip shows nothing; the row keeps its range.
  Widgets().ButtonStop->click();
  EXPECT_FALSE(Widgets().RangeStrip->Range().Set());
  EXPECT_EQ(Widgets().RangeStrip->accessibleDescription(), QStringLiteral("No range"));
  EXPECT_TRUE(form1->FileList().Rows()[0].Range.Set());
}

TEST_F(RangeWindowTest, AnotherSelectedRowIsNotMarkedWithThePlayingFilesPosition) {
  TFileListRow other;
  other.FileName = "/clips/other.avi";
  other.Duration = "00:00:30";
  form1->FileList().AppendRow(other);
  Widgets().ButtonPlay->click();
  player.Events.Position(5'000'000);
  // Row 1 is selected while row 0 keeps playing, so the marks below must be ignored for both rows.
  Widgets().ListView1->setCurrentIndex(form1->FileList().index(1, 0));
  Widgets().ButtonSetStart->click();
  Widgets().ButtonSetEnd->click();
  EXPECT_FALSE(form1->FileList().Rows()[0].Range.Set());
  EXPECT_FALSE(form1->FileList().Rows()[1].Range.Set());
}

TEST_F(RangeWindowTest, ClearRangeGivesTheRowItsLengthBack) {
  Widgets().ButtonPlay->click();
  player.Events.Position(10'000'000);
  Widgets().ButtonSetStart->click();
  // The menu sets Clear Range's enabled state as it is about to show, so the signal is emitted by
  // hand here.
  emit Widgets().ListMenu->aboutToShow();
  EXPECT_TRUE(Widgets().ActionClearRange->isEnabled());
  Widgets().ActionClearRange->trigger();
  EXPECT_FALSE(form1->FileList().Rows()[0].Range.Set());
  // Without a range the cell shows the file's full length again and has no tooltip.
  EXPECT_EQ(Cell(Qt::DisplayRole), QStringLiteral("00:01:05"));
  EXPECT_TRUE(Cell(Qt::ToolTipRole).isEmpty());
  EXPECT_FALSE(Widgets().RangeStrip->Range().Set());
  emit Widgets().ListMenu->aboutToShow();
  EXPECT_FALSE(Widgets().ActionClearRange->isEnabled());
}

TEST_F(RangeWindowTest, TheRangeControlsAreNamedForTheAccessibilityBus) {
  EXPECT_EQ(Widgets().ButtonSetStart->accessibleName(), QStringLiteral("Set Start"));
  EXPECT_EQ(Widgets().ButtonSetEnd->accessibleName(), QStringLiteral("Set End"));
  EXPECT_EQ(Widgets().RangeStrip->accessibleName(), QStringLiteral("Range"));
  EXPECT_EQ(Widgets().ActionClearRange->text(), QStringLiteral("Clear Range"));
  // Side by side with the other player buttons, none over another.
  const QWidget* buttons[] = {Widgets().ButtonPlay,    Widgets().ButtonPause,
                              Widgets().ButtonStop,    Widgets().ButtonSetStart,
                              Widgets().ButtonSetEnd,  Widgets().ButtonVolume,
                              Widgets().ButtonSnapshot};
  // Each button must end at or before the next one's left edge, which puts them in array order
  // from left to right with none overlapping.
  for (std::size_t i = 1; i < std::size(buttons); ++i)
    EXPECT_LE(buttons[i - 1]->geometry().right(), buttons[i]->geometry().left()) << i;
  // The last button must also stay within the preview panel's right edge.
  EXPECT_LE(Widgets().ButtonSnapshot->geometry().right(),
            Widgets().PanelPreview->geometry().right());
}

}  // namespace
}  // namespace trovenix::test
