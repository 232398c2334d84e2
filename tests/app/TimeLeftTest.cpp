// The status bar's time left during a batch: the figure for the whole batch,
// read once most of the first row is done, against the time the batch then
// takes.
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <vector>

#include "WindowFixture.h"
#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

// Clips that take a few seconds each to convert to the PS3 720P format (H.264),
// long enough that the figure's whole seconds do not decide the test.
std::string Clip(int seconds) {
  const std::string s = std::to_string(seconds);
  return MakeClip("timeleft-1280x720-" + s + "s.mp4",
                  "-f lavfi -i testsrc=size=1280x720:rate=25 -f lavfi -i sine=frequency=440 -t " +
                      s + " -c:v libx264 -preset ultrafast -c:a aac");
}

// "Left 00:05, all 00:18": the batch's figure in ms; -1 without one.
std::int64_t BatchFigureMs(const QString& text) {
  static const std::regex pattern("^Left [0-9:-]+, all (?:([0-9]+):)?([0-9]+):([0-9]+)$");
  std::smatch m;
  const std::string s = text.toStdString();
  if (!std::regex_match(s, m, pattern)) return -1;
  const long hours = m[1].matched ? std::stol(m[1]) : 0;
  return ((hours * 60 + std::stol(m[2])) * 60 + std::stol(m[3])) * 1000;
}

class TimeLeftTest : public WindowFixture {
 protected:
  void SetUp() override { StartUp(); }

  struct TBatch {
    QString Shown;  // the status panel's text the estimate was read from
    std::int64_t EstimateMs = -1;
    std::int64_t TakenMs = -1;
    bool Near() const {
      return EstimateMs > 0 && std::abs(EstimateMs - TakenMs) <= TakenMs / 4;
    }
  };

  // Converts the list into a fresh folder: the figure of the report that
  // first showed the first row 60 % done, and the time the batch took from
  // there.
  TBatch ConvertOnce() {
    TBatch batch;
    auto out = std::make_unique<QTemporaryDir>();
    form1->Model().OutputFolder = out->path().toStdString();
    messages.Informations.clear();
    form1->Ui().ButtonConvertNow->click();
    const auto& rows = form1->FileList().Rows();
    const auto mostlyDone = [&] {
      const std::string& cell = rows[0].Progress;
      return cell.ends_with("%") && std::stoi(cell) >= 60;
    };
    EXPECT_TRUE(ServeEventsUntil(mostlyDone, 60000));
    batch.Shown = form1->Ui().StatusPanels[0]->text();
    batch.EstimateMs = BatchFigureMs(batch.Shown);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(ServeEventsUntil([&] { return Informed("All Conversions Completed"); }, 120000));
    batch.TakenMs = clock.elapsed();
    EXPECT_EQ(ShownProgress(rows[0]), "Done");
    EXPECT_EQ(ShownProgress(rows[1]), "Done");
    EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Ready");
    std::printf("batch time left: estimated %lld ms, took %lld ms\n",
                static_cast<long long>(batch.EstimateMs), static_cast<long long>(batch.TakenMs));
    outputs.push_back(std::move(out));
    return batch;
  }

  std::vector<std::unique_ptr<QTemporaryDir>> outputs;
};

TEST_F(TimeLeftTest, TheBatchFigureShownDuringTheFirstRowIsNearTheTimeTheBatchTakes) {
  const std::string first = Clip(10);
  const std::string second = Clip(20);
  emit form1->Ui().ComboOutputFormat->activated(18);  // PS3 Video(720P)
  ASSERT_TRUE(form1->Ui().ComboOutputFormat->currentText().startsWith("PS3 Video(720P)"))
      << form1->Ui().ComboOutputFormat->currentText().toStdString();
  files.Answers.push_back({first, second});
  form1->Ui().ButtonAddVideo->click();
  ASSERT_EQ(form1->FileList().Rows().size(), 2u);
  EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Ready");

  // The figure assumes the machine keeps the speed it showed, and this one
  // changes its own speed by a third now and then: a batch caught in such a
  // change is taken again, up to three in all. An estimate that is wrong
  // misses every time.
  std::vector<TBatch> batches;
  for (int attempt = 0; attempt < 3; ++attempt) {
    batches.push_back(ConvertOnce());
    // A batch that did not come to its end, or showed no figure, is no
    // measurement to take again.
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(batches.back().EstimateMs, 0) << batches.back().Shown.toStdString();
    if (batches.back().Near()) break;
  }
  const TBatch& last = batches.back();
  EXPECT_TRUE(last.Near()) << "estimated " << last.EstimateMs << " ms, took " << last.TakenMs
                           << " ms, in each of " << batches.size() << " batches";
}

}  // namespace
}  // namespace trovenix::test
