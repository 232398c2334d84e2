// The file list model: check boxes in the first column, texts centred but
// the path, the Output column rewritten for every row.
#include <gtest/gtest.h>

#include "app/FileListModel.h"
#include "profiles/OpenDialogFilter.h"

namespace trovenix::test {
namespace {

TEST(FileListModelTest, RowsShowTheirCellsAndCheckBoxes) {
  TFileListModel model;
  TFileListRow video;
  video.FileName = "/v/a.avi";
  video.VideoSize = "640x480";
  video.FrameRate = "25";
  video.Duration = "00:01:00";
  video.Output = "MP4";
  model.AppendRow(video);
  TFileListRow audio = video;
  audio.FileName = "/v/b.mp3";
  audio.VideoSize = audio.FrameRate = " ";
  audio.Duration = "00:03:00";
  model.AppendRow(audio);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "/v/a.avi");
  EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "640x480");
  EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::CheckStateRole).isValid());
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignLeft);
  EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);

  EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_FALSE(model.Rows()[1].Checked);
  EXPECT_FALSE(model.setData(model.index(1, 2), Qt::Unchecked, Qt::CheckStateRole));

  model.SetOutputColumn("WMV");
  for (int r = 0; r < 2; ++r)
    EXPECT_EQ(model.data(model.index(r, TFileListModel::colOutput), Qt::DisplayRole).toString(),
              "WMV");
}

// The Progress cell shows the percentage while a row converts and the word of
// its outcome once it ended; the tooltip tells why a row failed or could not
// be read.
TEST(FileListModelTest, TheProgressCellShowsThePercentageOrTheOutcomesWord) {
  TFileListModel model;
  TFileListRow row;
  row.FileName = "/v/a.avi";
  model.AppendRow(row);
  const QModelIndex cell = model.index(0, TFileListModel::colProgress);
  const auto shown = [&] { return model.data(cell, Qt::DisplayRole).toString().toStdString(); };
  const auto tip = [&] { return model.data(cell, Qt::ToolTipRole).toString().toStdString(); };
  const struct {
    TRowOutcome Outcome;
    std::string Text;
    bool Tooltip;
  } cases[] = {
      // A Done row tells what the conversion chose on its own (a size it fitted).
      {TRowOutcome::Done, "Done", true},
      {TRowOutcome::Fail, "Fail", true},
      {TRowOutcome::Abort, "Abort", false},
      {TRowOutcome::Error, "Error", true},
      // A skipped row names the output it found.
      {TRowOutcome::Skip, "Skip", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    model.SetOutputFile(0, "/out/a.mp4");
    model.SetReason(0, "why");
    model.SetProgress(0, "37%");
    EXPECT_EQ(shown(), "37%");
    EXPECT_TRUE(model.Rows()[0].Converting);
    model.SetOutcome(0, c.Outcome);
    EXPECT_EQ(shown(), c.Text);
    EXPECT_EQ(model.Rows()[0].Outcome, c.Outcome);
    EXPECT_FALSE(model.Rows()[0].Converting);
    EXPECT_EQ(tip(), c.Tooltip ? "why" : "");
  }
  model.ClearProgressAndFrames();
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(model.Rows()[0].Outcome, TRowOutcome::None);
}

TEST(OpenDialogFilterTest, EntriesBecomeNameFiltersWithTheirPatterns) {
  const auto filters = NameFilters(OpenDialogFilterText());
  ASSERT_EQ(filters.size(), 24u);
  EXPECT_TRUE(filters[0].starts_with("All Supported Files (*.avi *.mpeg *.mpg"));
  EXPECT_TRUE(filters[0].ends_with("*.swf *.flv)"));
  EXPECT_EQ(filters[1], "3GPP Files (*.3gp) (*.3gp)");
  EXPECT_EQ(filters[20], "QuickTime Files (*.mov, *.qt) (*.mov *.qt)");
  EXPECT_EQ(filters[23],
            "Windows Media Files(*.wma, *.wmv, *.asf, *.asx) (*.wma *.wmv *.asf *.asx)");
}

}  // namespace
}  // namespace trovenix::test
