// The status bar as a screen reader sees it: each panel is named by the text
// it shows (the desktop test hears the change announced over the bus, which
// the offscreen platform has not); a report that comes after Stop does not
// bring back the time left.
#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <thread>

#include "WindowFixture.h"

namespace trovenix::test {
namespace {

class StatusBarTest : public WindowFixture {
 protected:
  void SetUp() override { StartUp(); }

  QLabel* Panel(int i) { return form1->Ui().StatusPanels[i]; }
};

QString AccessibleText(QWidget* widget, QAccessible::Text kind) {
  return QAccessible::queryAccessibleInterface(widget)->text(kind);
}

TEST_F(StatusBarTest, EachPanelIsNamedByItsText) {
  EXPECT_EQ(AccessibleText(Panel(0), QAccessible::Name), "Ready");
  EXPECT_EQ(AccessibleText(Panel(0), QAccessible::Description), "Status");
  EXPECT_EQ(AccessibleText(Panel(1), QAccessible::Name), "");
  EXPECT_EQ(AccessibleText(Panel(1), QAccessible::Description), "Output Size");

  IBatchView& view = form1->BatchView();
  view.BatchStarted();
  EXPECT_EQ(AccessibleText(Panel(0), QAccessible::Name), "Left --:--, all --:--");
  view.SetStatusText("File Size : 120 KBytes");
  view.BatchEnded(TBatchEnd::Completed);
  EXPECT_EQ(AccessibleText(Panel(0), QAccessible::Name), "Ready");
  EXPECT_EQ(AccessibleText(Panel(1), QAccessible::Name), "File Size : 120 KBytes");
}

TEST_F(StatusBarTest, AReportAfterStopLeavesTheStatusPanelReady) {
  StartBatch();
  EXPECT_TRUE(Panel(0)->text().startsWith("Left ")) << Panel(0)->text().toStdString();
  messages.Answer = true;
  form1->StopClick();
  ASSERT_FALSE(form1->BatchBusy());
  // The task's last report, on its way when Stop was confirmed.
  std::thread([this] { form1->Engine().OnProgress(0, 25, 25, 1000, 0, 0, 4096, 2000); }).join();
  ASSERT_TRUE(ServeEventsUntil([&] { return !form1->Driver()->AwaitingEnds(); }));
  EXPECT_EQ(Panel(0)->text(), "Ready");
  EXPECT_EQ(AccessibleText(Panel(0), QAccessible::Name), "Ready");
  EXPECT_EQ(form1->Ui().ProgressBar1->value(), 0);
}

}  // namespace
}  // namespace trovenix::test
