// The size of every output before converting: the list's Estimated Size
// cells follow the format, the choices and the rows, and the status bar sums
// the checked rows; a file made to fit a size shows one row's progress over
// both of its passes.
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include "WindowFixture.h"
#include "profiles/OutputSizeEstimate.h"
#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

constexpr int FitH264Position = 52;

class EstimatedSizeTest : public WindowFixture {
 protected:
  void SetUp() override {
    StartUp();
    files.Answers.push_back({Clip("estimate-a.mp4", 2), Clip("estimate-b.mp4", 3)});
    form1->Ui().ButtonAddVideo->click();
    ServeEstimates();
  }

  static std::string Clip(const std::string& name, int seconds) {
    return MakeClip(name,
                    "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                    "sine=sample_rate=44100 -t " +
                        std::to_string(seconds) + " -c:v mpeg4 -c:a aac -shortest");
  }

  // The estimates are shown once the events under way are served.
  void ServeEstimates() {
    ServeEventsUntil([] { return false; }, 50);
  }

  std::string Cell(int row, int column) {
    TFileListModel& list = form1->FileList();
    return list.data(list.index(row, column), Qt::DisplayRole).toString().toStdString();
  }
  std::string Estimate(int row) { return Cell(row, TFileListModel::colEstimatedSize); }
  std::string Sum() { return form1->Ui().StatusPanels[1]->text().toStdString(); }

  void Pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
    ServeEstimates();
  }

  // What the list holds of a row, estimated as the window does.
  std::int64_t Bytes(int row) {
    const TFileListRow& kept = form1->FileList().Rows().at(static_cast<std::size_t>(row));
    return EstimateOutputBytes(form1->Model().Profile, *kept.Facts).value_or(-1);
  }
};

TEST_F(EstimatedSizeTest, CellsAndTheirSumFollowFormatChoicesAndChecks) {
  EXPECT_EQ(TFileListModel::ColumnCaption(TFileListModel::colEstimatedSize), "Estimated Size");
  ASSERT_EQ(form1->FileList().rowCount(), 2);
  // The first entry has bit rates: three seconds take half as much again as two.
  const std::int64_t a = Bytes(0), b = Bytes(1);
  ASSERT_GT(a, 0);
  EXPECT_NEAR(static_cast<double>(b) / a, 1.5, 0.05);
  EXPECT_EQ(Estimate(0), EstimatedSizeText(a));
  EXPECT_EQ(Estimate(1), EstimatedSizeText(b));
  EXPECT_EQ(Sum(), "Estimated Size : " + EstimatedSizeText(a + b));
  // A higher video bit rate makes both larger.
  QComboBox* rates = form1->Ui().ComboVideoBitrate;
  Pick(rates, rates->count() - 1);
  EXPECT_GT(Bytes(0), a);
  EXPECT_EQ(Estimate(0), EstimatedSizeText(Bytes(0)));
  // An unchecked row is not converted and not counted.
  form1->FileList().setData(form1->FileList().index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
  ServeEstimates();
  EXPECT_EQ(Sum(), "Estimated Size : " + EstimatedSizeText(Bytes(0)));

  // A fit entry: the planned share of the target, whatever the length.
  Pick(form1->Ui().ComboOutputFormat, FitH264Position);
  EXPECT_EQ(Estimate(0), "9.7 MB");
  EXPECT_EQ(Estimate(1), "9.7 MB");
  EXPECT_EQ(Sum(), "Estimated Size : 9.7 MB");
  Pick(form1->Ui().ComboVideoBitrate, 2);
  EXPECT_EQ(form1->Ui().ComboVideoBitrate->currentText(), "25 MB");
  EXPECT_EQ(Estimate(0), "24.2 MB");
  form1->FileList().setData(form1->FileList().index(1, 0), Qt::Checked, Qt::CheckStateRole);
  ServeEstimates();
  EXPECT_EQ(Sum(), "Estimated Size : 48.5 MB");

  // A quality entry cannot tell: blank cells, nothing to sum.
  Pick(form1->Ui().ComboOutputFormat, 34);
  EXPECT_EQ(Estimate(0), "");
  EXPECT_EQ(Sum(), "");
  // Rows that go take their share with them.
  Pick(form1->Ui().ComboOutputFormat, FitH264Position);
  form1->Ui().ButtonClearAll->click();
  ServeEstimates();
  EXPECT_EQ(Sum(), "");
}

TEST_F(EstimatedSizeTest, AFitConversionShowsOneRowFromStartToDone) {
  form1->FileList().RemoveRow(1);
  Pick(form1->Ui().ComboOutputFormat, FitH264Position);
  std::vector<int> percents;
  TFileListModel& list = form1->FileList();
  QObject::connect(&list, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from) {
    const std::string cell = Cell(0, TFileListModel::colProgress);
    if (from.column() == TFileListModel::colProgress && cell.ends_with("%"))
      percents.push_back(std::stoi(cell));
  });
  QTemporaryDir out;
  form1->Model().OutputFolder = out.path().toStdString();
  form1->Engine().SetProgressInterval(20);
  form1->Ui().ButtonConvertNow->click();
  ASSERT_TRUE(ServeEventsUntil([&] { return !form1->BatchBusy(); }));
  EXPECT_EQ(Cell(0, TFileListModel::colProgress), "Done");
  // The first pass fills the first half, the second the rest; the row never
  // goes back.
  ASSERT_FALSE(percents.empty());
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_LE(percents.front(), 50);
  EXPECT_GT(percents.back(), 50);
  EXPECT_NE(std::find_if(percents.begin(), percents.end(), [](int p) { return p > 0 && p < 50; }),
            percents.end());
  // The small clip fits at the standard quality, as the tooltip says.
  EXPECT_NE(list.data(list.index(0, TFileListModel::colProgress), Qt::ToolTipRole)
                .toString()
                .toStdString()
                .find("at the standard quality"),
            std::string::npos);
  EXPECT_TRUE(Informed("All Conversions Completed"));
}

}  // namespace
}  // namespace trovenix::test
