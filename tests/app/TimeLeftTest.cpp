// The status bar's time left during a batch in the window: a figure for the
// row and the batch while it converts, "Ready" after. How near the figure
// comes is the estimator's matter, checked on recorded progress reports
// (tests/batch/BatchTimeLeftTest.cpp); this test does not depend on the
// machine's speed.
#include <QTemporaryDir>

#include "BatchClips.h"
#include "WindowFixture.h"
#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

class TimeLeftTest : public WindowFixture {
 protected:
  void SetUp() override { StartUp(); }
};

TEST_F(TimeLeftTest, TheStatusBarShowsTheTimeLeftDuringABatchAndReadyAfter) {
  emit form1->Ui().ComboOutputFormat->activated(18);  // PS3 Video(720P)
  ASSERT_TRUE(form1->Ui().ComboOutputFormat->currentText().startsWith("PS3 Video(720P)"))
      << form1->Ui().ComboOutputFormat->currentText().toStdString();
  files.Answers.push_back({Clip720(4), Clip720(6)});
  form1->Ui().ButtonAddVideo->click();
  ASSERT_EQ(form1->FileList().Rows().size(), 2u);
  EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Ready");

  QTemporaryDir out;
  form1->Model().OutputFolder = out.path().toStdString();
  form1->Ui().ButtonConvertNow->click();
  const auto& rows = form1->FileList().Rows();
  bool shown = false;
  EXPECT_TRUE(ServeEventsUntil(
      [&] {
        shown = shown || ShowsBothFigures(form1->Ui().StatusPanels[0]->text());
        return Informed("All Conversions Completed");
      },
      120000));
  EXPECT_TRUE(shown) << "no figure was shown while the batch converted";
  EXPECT_EQ(ShownProgress(rows[0]), "Done");
  EXPECT_EQ(ShownProgress(rows[1]), "Done");
  EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Ready");
}

}  // namespace
}  // namespace trovenix::test
