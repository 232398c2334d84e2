// The status bar as a screen reader sees it: each panel is named by the text
// it shows (the desktop test hears the change announced over the bus, which
// the offscreen platform has not); a report that comes after Stop does not
// bring back the time left.
#include <QAccessible>
#include <QLabel>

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
  IBatchView& view = form1->BatchView();
  view.BatchStarted();
  EXPECT_TRUE(Panel(0)->text().startsWith("Left ")) << Panel(0)->text().toStdString();
  view.BatchEnded(TBatchEnd::Stopped);
  // The task's last report, on its way when Stop was confirmed.
  view.RowProgress(0, {25, 25, 1000, 4096, 20000});
  EXPECT_EQ(Panel(0)->text(), "Ready");
  EXPECT_EQ(AccessibleText(Panel(0), QAccessible::Name), "Ready");
}

}  // namespace
}  // namespace trovenix::test
