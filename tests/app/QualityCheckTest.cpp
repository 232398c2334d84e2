// "Check quality after converting": the option in Additional Options and in
// the store, and what a converted row shows of its check: the figures in the
// Progress cell's tooltip, and a warning sign in the cell when they are low.
#include <QIcon>
#include <QTemporaryDir>
#include <atomic>
#include <regex>
#include <thread>

#include "WindowFixture.h"
#include "app/Settings.h"
#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

class QualityCheckTest : public WindowFixture {
 protected:
  void SetUp() override { StartUp(); }

  QVariant CellData(int row, int role) {
    TFileListModel& list = form1->FileList();
    return list.data(list.index(row, TFileListModel::colProgress), role);
  }
  std::string Tooltip(int row) { return CellData(row, Qt::ToolTipRole).toString().toStdString(); }
  bool WarningSign(int row) {
    const QVariant sign = CellData(row, Qt::DecorationRole);
    return sign.isValid() && !sign.value<QIcon>().isNull();
  }

  std::atomic<bool> checkBegun{false};
};

TEST_F(QualityCheckTest, TheOptionIsOffUntilChosenAndIsKept) {
  EXPECT_FALSE(form4->CheckQuality()->isChecked());
  EXPECT_FALSE(form1->Model().Options.CheckQuality);
  form4->CheckQuality()->click();
  EXPECT_TRUE(form1->Model().Options.CheckQuality);
  SaveSettings(Store(), form1->SettingsSubject());
  EXPECT_EQ(Stored(SettingCheckQuality).toInt(), 1);

  // The next start reads it back.
  form4.reset();
  form1.reset();
  StartUp();
  EXPECT_TRUE(form1->Model().Options.CheckQuality);
  EXPECT_TRUE(form4->CheckQuality()->isChecked());
}

TEST_F(QualityCheckTest, ADoneRowShowsItsFiguresAndALowOneAWarningSign) {
  const std::string clean =
      MakeClip("quality-window-clean.avi",
               "-f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 -q:v 2 -pix_fmt yuv420p");
  // Noise that changes with every picture: the output's bit rate cannot keep it.
  const std::string noisy =
      MakeClip("quality-window-noisy.mkv",
               "-f lavfi -i testsrc=size=160x120:rate=25,noise=alls=100:allf=t+u -t 1 -c:v ffv1");
  const std::string sound =
      MakeClip("quality-window-sound.wav", "-f lavfi -i sine=frequency=440 -t 0.5");
  files.Answers.push_back({clean, noisy, sound});
  form1->Ui().ButtonAddVideo->click();
  ASSERT_EQ(form1->FileList().Rows().size(), 3u);

  form4->CheckQuality()->click();
  QTemporaryDir out;
  form1->Model().OutputFolder = out.path().toStdString();
  form1->Ui().ButtonConvertNow->click();
  ASSERT_TRUE(ServeEventsUntil([&] { return Informed("All Conversions Completed"); }, 120000));

  // The message came once every figure was in.
  const auto& rows = form1->FileList().Rows();
  for (const TFileListRow& row : rows) EXPECT_EQ(ShownProgress(row), "Done") << row.FileName;
  const std::regex figures("SSIM (0|1)[.][0-9]{3}, PSNR [0-9]+[.][0-9] dB");
  EXPECT_TRUE(std::regex_match(Tooltip(0), figures)) << Tooltip(0);
  EXPECT_FALSE(WarningSign(0));
  const std::string low = Tooltip(1);
  EXPECT_TRUE(std::regex_search(low, figures)) << low;
  EXPECT_NE(low.find("under SSIM 0.95"), std::string::npos) << low;
  EXPECT_TRUE(WarningSign(1));
  // Sound alone is not checked.
  EXPECT_EQ(Tooltip(2), "");
  EXPECT_FALSE(WarningSign(2));

  // A new batch starts without them.
  form4->CheckQuality()->click();
  form1->Ui().ButtonConvertNow->click();
  EXPECT_EQ(Tooltip(1), "");
  EXPECT_FALSE(WarningSign(1));
  messages.Informations.clear();
  ASSERT_TRUE(ServeEventsUntil([&] { return Informed("All Conversions Completed"); }, 120000));
  EXPECT_EQ(Tooltip(1), "");
}

// Every row has ended and the batch waits only for a check: closing the
// window stops it instead of being refused, and the row says so.
TEST_F(QualityCheckTest, ClosingTheWindowStopsTheChecksLeft) {
  form1->Driver()->SetQualityMeasure(
      [this](const TQualityChecker::TJob&, const std::atomic<bool>& abort) {
        checkBegun = true;
        while (!abort.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        TQualityScore score;
        score.Kind = TQualityScore::TKind::Aborted;
        return score;
      });
  files.Answers.push_back({MakeClip(
      "quality-window-clean.avi",
      "-f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4 -q:v 2 -pix_fmt yuv420p")});
  form1->Ui().ButtonAddVideo->click();
  form4->CheckQuality()->click();
  QTemporaryDir out;
  form1->Model().OutputFolder = out.path().toStdString();
  form1->Ui().ButtonConvertNow->click();
  ASSERT_TRUE(ServeEventsUntil(
      [&] { return checkBegun.load() && form1->Driver()->OnlyCheckingQuality(); }, 120000));
  EXPECT_EQ(Tooltip(0), "Checking quality...");

  EXPECT_TRUE(form1->close());
  EXPECT_FALSE(form1->Driver()->Busy());
  EXPECT_EQ(form1->Driver()->QualityChecksPending(), 0);
  EXPECT_EQ(Tooltip(0), "Quality check stopped");
  EXPECT_FALSE(Informed("All Conversions Completed"));
}

}  // namespace
}  // namespace trovenix::test
