// The list menu's Audio and Subtitle Tracks...: the dialog, the row's choice
// and the conversion that takes it.
#include <QTreeWidget>
#include <filesystem>

#include "WindowFixture.h"
#include "app/TracksDialog.h"
#include "profiles/OutputSizeEstimate.h"
#include "profiles/SourceFacts.h"
#include "support/TrackSources.h"

namespace trovenix {
namespace {

using test::ServeEventsUntil;

// Collects one column's text from each top-level item in list order, so a whole column can be
// compared against one expected vector; nested items are not read.
std::vector<std::string> Column(const QTreeWidget& list, int column) {
  std::vector<std::string> texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    texts.push_back(list.topLevelItem(i)->text(column).toStdString());
  return texts;
}

// Returns the 1-based numbers of the top-level items whose first column is checked, matching the
// track numbers the dialog shows; for example, only the first item checked gives {1}.
std::vector<int> CheckedRows(const QTreeWidget& list) {
  std::vector<int> rows;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    if (list.topLevelItem(i)->checkState(0) == Qt::Checked) rows.push_back(i + 1);
  return rows;
}

// Takes the same 1-based number as CheckedRows, so number 3 sets the check box of item index 2.
void SetChecked(QTreeWidget& list, int number, bool checked) {
  list.topLevelItem(number - 1)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

class TracksDialogTest : public test::WindowFixture {
 protected:
  // Builds a track source with a subtitle file beside it, adds one row for it by hand, and makes
  // row 0 the list's current index before any test opens the dialog.
  void SetUp() override {
    StartUp();
    source = test::MakeTrackSource("tracks-window");
    test::WriteSubtitleBeside(source, "film.en.srt");
    TFileListRow row;
    row.FileName = source;
    row.VideoSize = "320x180";
    row.Duration = "00:00:01";
    form1->FileList().AppendRow(row);
    form1->Ui().ListView1->setCurrentIndex(form1->FileList().index(0, 0));
  }

  // The EXPECT only records a failure and still returns the pointer, so each caller asserts on it
  // before use.
  TTracksDialog* OpenDialog() {
    form1->Ui().ActionTracks->trigger();
    TTracksDialog* dialog = form1->TracksDialog();
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }

  // Reads the tool tip of row 0's first cell, where the row's track choice is summed up; the tests
  // expect it to be empty for the usual choice.
  std::string Tooltip() {
    return form1->FileList()
        .data(form1->FileList().index(0, 0), Qt::ToolTipRole)
        .toString()
        .toStdString();
  }

  std::string source;
};

TEST_F(TracksDialogTest, TheDialogListsTheTracksAndTheRowKeepsTheChoice) {
  TTracksDialog* dialog = OpenDialog();
  ASSERT_TRUE(dialog);
  QTreeWidget& sound = *dialog->ListSound();
  QTreeWidget& subtitles = *dialog->ListSubtitles();
  EXPECT_EQ(Column(sound, 1), (std::vector<std::string>{"eng", "fra", ""}));
  EXPECT_EQ(Column(sound, 2), (std::vector<std::string>{"aac", "aac", "aac"}));
  EXPECT_EQ(Column(sound, 3), (std::vector<std::string>{"1", "1", "6"}));
  EXPECT_EQ(Column(sound, 4), (std::vector<std::string>{"", "", "Surround"}));
  EXPECT_EQ(Column(subtitles, 1), (std::vector<std::string>{"eng", "deu", "", "en"}));
  EXPECT_EQ(Column(subtitles, 2), (std::vector<std::string>{"text", "text", "picture", "text"}));
  EXPECT_EQ(Column(subtitles, 4), (std::vector<std::string>{"", "forced", "", ""}));
  EXPECT_EQ(Column(subtitles, 5), (std::vector<std::string>{"", "", "", "film.en.srt"}));
  EXPECT_EQ(dialog->ComboBurn()->count(), 5);
  // The format's own choice: the first sound track, no subtitles.
  EXPECT_EQ(CheckedRows(sound), std::vector<int>{1});
  EXPECT_TRUE(CheckedRows(subtitles).empty());

  // The choice becomes sound track 3 alone, with subtitle tracks 3 and 4.
  SetChecked(sound, 3, true);
  SetChecked(sound, 1, false);
  SetChecked(subtitles, 3, true);
  SetChecked(subtitles, 4, true);
  // A burned track is drawn, not kept beside the pictures as well.
  dialog->ComboBurn()->setCurrentIndex(3);
  // Burning subtitle 3 unchecks it and disables its item, leaving only track 4 kept as a stream.
  EXPECT_EQ(CheckedRows(subtitles), std::vector<int>{4});
  EXPECT_TRUE(subtitles.topLevelItem(2)->isDisabled());
  dialog->ButtonOk()->click();
  EXPECT_FALSE(dialog->isVisible());
  // Burn index 3 is kept as burned track 3, and index 0 goes with the usual choice. This is why
  // the combo holds five entries for four subtitle tracks.
  EXPECT_EQ(form1->FileList().Rows()[0].Tracks, (TTrackChoice{"3", "4", 3}));
  EXPECT_EQ(Tooltip(), "Sound 3; subtitles 4; subtitles burned in: 3");

  // Opened again it shows the row's choice; without a sound track OK waits.
  dialog = OpenDialog();
  EXPECT_EQ(CheckedRows(*dialog->ListSound()), std::vector<int>{3});
  EXPECT_EQ(dialog->ComboBurn()->currentIndex(), 3);
  // With no sound track checked, OK stays disabled until one is chosen.
  SetChecked(*dialog->ListSound(), 3, false);
  EXPECT_FALSE(dialog->ButtonOk()->isEnabled());
  // Cancel leaves the row as it was; the format's choice puts it back to the usual.
  dialog->ButtonCancel()->click();
  EXPECT_EQ(form1->FileList().Rows()[0].Tracks, (TTrackChoice{"3", "4", 3}));
  dialog = OpenDialog();
  // Usual puts back sound track 1 and burn index 0; after OK the row's choice is usual again and
  // its tool tip is empty.
  dialog->ButtonUsual()->click();
  EXPECT_EQ(CheckedRows(*dialog->ListSound()), std::vector<int>{1});
  EXPECT_EQ(dialog->ComboBurn()->currentIndex(), 0);
  dialog->ButtonOk()->click();
  EXPECT_TRUE(form1->FileList().Rows()[0].Tracks.IsUsual());
  EXPECT_EQ(Tooltip(), "");
}

TEST_F(TracksDialogTest, TheEstimatedSizeCountsEveryChosenSoundTrack) {
  // Serves events for 50 ms with a condition that never holds, so it always waits the full time.
  // It then reads row 0's estimated size cell as displayed.
  const auto estimate = [this] {
    // The estimates are shown once the events under way are served.
    ServeEventsUntil([] { return false; }, 50);
    TFileListModel& list = form1->FileList();
    return list.data(list.index(0, TFileListModel::colEstimatedSize), Qt::DisplayRole)
        .toString()
        .toStdString();
  };
  const std::string one = estimate();
  ASSERT_FALSE(one.empty());
  TTracksDialog* dialog = OpenDialog();
  ASSERT_TRUE(dialog);
  SetChecked(*dialog->ListSound(), 3, true);
  dialog->ButtonOk()->click();
  const TFileListRow& row = form1->FileList().Rows()[0];
  // The expected text comes from the same estimator, fed the row's cells and its new track choice.
  // The test checks that the cell follows the choice without fixing a byte count.
  const std::optional<std::int64_t> two = EstimateOutputBytes(
      form1->Model().Profile, SourceFactsOfCells(row.VideoSize, row.FrameRate, row.Duration, -1),
      row.Tracks);
  ASSERT_TRUE(two);
  EXPECT_EQ(estimate(), EstimatedSizeText(two));
  // Adding a third sound track must change the shown estimate.
  EXPECT_NE(estimate(), one);
}

TEST_F(TracksDialogTest, TheRowIsConvertedWithItsChoice) {
  QComboBox& formats = *form1->Ui().ComboOutputFormat;
  const int mp4 = formats.findText("MP4 - H.264, plays everywhere (*.mp4)");
  ASSERT_GE(mp4, 0);
  formats.setCurrentIndex(mp4);
  // setCurrentIndex does not emit activated, which Qt sends only for user picks, so the signal is
  // emitted as well.
  emit formats.activated(mp4);
  TTracksDialog* dialog = OpenDialog();
  ASSERT_TRUE(dialog);
  // Sound track 2 replaces track 1, and subtitle track 4, the file beside the source, is added;
  // the output's streams below reflect exactly this choice.
  SetChecked(*dialog->ListSound(), 1, false);
  SetChecked(*dialog->ListSound(), 2, true);
  SetChecked(*dialog->ListSubtitles(), 4, true);
  dialog->ButtonOk()->click();

  StartBatch();
  // Waits up to two minutes for the batch to end.
  ASSERT_TRUE(ServeEventsUntil([&] { return !form1->BatchBusy(); }, 120000));
  const TFileListRow& row = form1->FileList().Rows()[0];
  ASSERT_EQ(row.Outcome, TRowOutcome::Done) << row.Reason;
  EXPECT_EQ(test::StreamsOf(row.OutputFile),
            (std::vector<std::string>{"video h264", "audio aac 2 fra", "subtitle mov_text"}));
}

}  // namespace
}  // namespace trovenix
