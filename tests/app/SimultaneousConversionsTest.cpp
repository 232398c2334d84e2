// Several rows converting at the same time in the window, the pause of a
// batch, and rows moved to a new place in the list.
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "BatchClips.h"
#include "WindowFixture.h"
#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

// The percentage a Progress cell shows; -1 for anything else.
int Percent(const TFileListRow& row) {
  if (row.Outcome != TRowOutcome::None || row.Progress.empty() || row.Progress.back() != '%')
    return -1;
  return std::stoi(row.Progress);
}

class SimultaneousConversionsTest : public WindowFixture {
 protected:
  void SetUp() override {
    StartUp();
    emit form1->Ui().ComboOutputFormat->activated(18);  // PS3 Video(720P)
    form1->Model().OutputFolder = out.path().toStdString();
  }

  void Add(const std::vector<std::string>& paths) {
    files.Answers.push_back(paths);
    form1->Ui().ButtonAddVideo->click();
  }

  void ChooseSimultaneous(const QString& item) {
    QComboBox* box = form4->ComboSimultaneous();
    box->setCurrentIndex(box->findText(item));
  }

  const std::vector<TFileListRow>& Rows() { return form1->FileList().Rows(); }

  // Serves events until done(), noting each row's percentages as they come
  // and whether two rows showed one at the same time.
  bool Watch(const std::function<bool()>& done) {
    return ServeEventsUntil(
        [&] {
          int shown = 0;
          for (std::size_t i = 0; i < Rows().size(); ++i)
            if (const int percent = Percent(Rows()[i]); percent >= 0) {
              ++shown;
              if (percents[i].empty() || percents[i].back() != percent)
                percents[i].push_back(percent);
            }
          sideBySide = sideBySide || shown >= 2;
          bothFigures = bothFigures || ShowsBothFigures(form1->Ui().StatusPanels[0]->text());
          return done();
        },
        180000);
  }

  QTemporaryDir out;
  std::map<std::size_t, std::vector<int>> percents;
  bool sideBySide = false;
  bool bothFigures = false;
};

TEST_F(SimultaneousConversionsTest, TwoLanesConvertSideBySideEachRowWithItsOwnProgress) {
  ChooseSimultaneous("2");
  EXPECT_EQ(form1->Model().Options.Simultaneous, 2);
  Add({Clip720(4), Clip720(5), Clip720(3)});
  ASSERT_EQ(Rows().size(), 3u);
  form1->Ui().ButtonConvertNow->click();
  ASSERT_EQ(form1->Driver()->LaneCount(), 2);
  // Both lanes took a row at once.
  EXPECT_TRUE(Rows()[0].Converting);
  EXPECT_TRUE(Rows()[1].Converting);
  EXPECT_FALSE(Rows()[2].Converting);
  ASSERT_TRUE(Watch([&] { return Informed("All Conversions Completed"); }));
  EXPECT_EQ(std::count(messages.Informations.begin(), messages.Informations.end(),
                       "All Conversions Completed"),
            1);
  EXPECT_TRUE(sideBySide) << "no two rows showed their percentage at the same time";
  EXPECT_TRUE(bothFigures) << "no time left was shown";
  std::set<std::string> outputs;
  for (std::size_t i = 0; i < Rows().size(); ++i) {
    EXPECT_EQ(ShownProgress(Rows()[i]), "Done") << i;
    EXPECT_FALSE(percents[i].empty()) << "row " << i << " showed no percentage";
    outputs.insert(Rows()[i].OutputFile);
    EXPECT_TRUE(std::filesystem::file_size(Rows()[i].OutputFile) > 0) << i;
  }
  EXPECT_EQ(outputs.size(), 3u);
  EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Ready");
  EXPECT_EQ(form1->Ui().ProgressBar1->value(), 0);
}

// Pause holds every row where it is and starts none; Stop from the pause
// asks once and ends every converting row as Abort.
TEST_F(SimultaneousConversionsTest, PauseHoldsEveryLaneAndStopFromThePauseAbortsThemAll) {
  ChooseSimultaneous("2");
  Add({Clip720(4), Clip720(5), Clip720(3)});
  form1->Ui().ButtonConvertNow->click();
  ASSERT_TRUE(Watch([&] { return Percent(Rows()[0]) >= 1 && Percent(Rows()[1]) >= 1; }));
  QAction* pause = form1->Ui().ActionPauseConversions;
  EXPECT_TRUE(form1->Ui().MenuFile->menuAction()->isEnabled());
  EXPECT_TRUE(pause->isEnabled());
  EXPECT_FALSE(form1->Ui().ActionAddFiles->isEnabled());
  EXPECT_FALSE(form1->Ui().ActionExit->isEnabled());
  pause->trigger();
  EXPECT_TRUE(form1->Driver()->Paused());
  EXPECT_EQ(pause->text(), "Resume Conversions");
  EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Paused");
  // A lane in the middle of a step when the pause came may finish it and
  // report once more; after that nothing moves.
  std::set<std::string> seen[2];
  QElapsedTimer held;
  held.start();
  ServeEventsUntil([&] {
    for (int i = 0; i < 2; ++i) seen[i].insert(Rows()[static_cast<std::size_t>(i)].Progress);
    return held.elapsed() > 2000;
  });
  EXPECT_LE(seen[0].size(), 2u) << ::testing::PrintToString(seen[0]);
  EXPECT_LE(seen[1].size(), 2u) << ::testing::PrintToString(seen[1]);
  EXPECT_EQ(Rows()[0].Outcome, TRowOutcome::None);
  EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Paused");

  // "No" keeps the pause.
  messages.Answer = false;
  form1->StopClick();
  EXPECT_TRUE(form1->BatchBusy());
  EXPECT_TRUE(form1->Driver()->Paused());
  messages.Answer = true;
  form1->StopClick();
  EXPECT_EQ(messages.Confirmations.size(), 2u);
  EXPECT_FALSE(form1->BatchBusy());
  ASSERT_TRUE(ServeEventsUntil([&] { return !form1->Driver()->AwaitingEnds(); }));
  EXPECT_EQ(ShownProgress(Rows()[0]), "Abort");
  EXPECT_EQ(ShownProgress(Rows()[1]), "Abort");
  EXPECT_EQ(ShownProgress(Rows()[2]), "");
  EXPECT_EQ(pause->text(), "Pause Conversions");
  EXPECT_FALSE(pause->isEnabled());
  EXPECT_EQ(form1->Ui().StatusPanels[0]->text(), "Ready");
}

TEST_F(SimultaneousConversionsTest, AResumedBatchEndsDone) {
  Add({Clip720(4)});
  form1->Ui().ButtonConvertNow->click();
  ASSERT_TRUE(Watch([&] { return Percent(Rows()[0]) >= 1; }));
  form1->PauseClick();
  ASSERT_TRUE(form1->Driver()->Paused());
  form1->PauseClick();
  EXPECT_FALSE(form1->Driver()->Paused());
  ASSERT_TRUE(Watch([&] { return Informed("All Conversions Completed"); }));
  EXPECT_EQ(ShownProgress(Rows()[0]), "Done");
}

// Move Up and Move Down of the list's menu, and a row dragged onto another.
TEST_F(SimultaneousConversionsTest, RowsMoveByMenuAndByDragButNotDuringABatch) {
  for (const char* name : {"/a.avi", "/b.avi", "/c.avi"}) {
    TFileListRow row;
    row.FileName = name;
    form1->FileList().AppendRow(row);
  }
  auto names = [&] {
    std::string text;
    for (const TFileListRow& row : Rows()) text += row.FileName;
    return text;
  };
  QTreeView* list = form1->Ui().ListView1;
  list->setCurrentIndex(form1->FileList().index(0, 0));
  form1->Ui().ActionMoveDown->trigger();
  EXPECT_EQ(names(), "/b.avi/a.avi/c.avi");
  form1->Ui().ActionMoveDown->trigger();
  EXPECT_EQ(names(), "/b.avi/c.avi/a.avi");
  form1->Ui().ActionMoveDown->trigger();  // the last row stays last
  EXPECT_EQ(names(), "/b.avi/c.avi/a.avi");
  form1->Ui().ActionMoveUp->trigger();
  EXPECT_EQ(names(), "/b.avi/a.avi/c.avi");
  EXPECT_EQ(list->currentIndex().row(), 1);

  // The last row dragged onto the first takes its place.
  std::unique_ptr<QMimeData> dragged(form1->FileList().mimeData({form1->FileList().index(2, 0)}));
  ASSERT_TRUE(dragged);
  const QPoint onto = list->visualRect(form1->FileList().index(0, 1)).center();
  QDragEnterEvent enter(onto, Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(onto, Qt::MoveAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &drop);
  EXPECT_EQ(names(), "/c.avi/b.avi/a.avi");
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_FALSE(form1->FileList().removeRows(0, 1));  // a drag's end removes no row

  StartBatch();
  EXPECT_FALSE(form1->MoveRow(0, 1));
  list->setCurrentIndex(form1->FileList().index(0, 0));
  form1->Ui().ActionMoveDown->trigger();
  EXPECT_EQ(names(), "/c.avi/b.avi/a.avi");
  StopBatch();
}

// The two options are kept as values of their own; an older store has
// neither and reads as off and "Auto".
TEST_F(SimultaneousConversionsTest, TheOptionsAreKept) {
  EXPECT_EQ(form4->ComboSimultaneous()->currentText(), "Auto");
  EXPECT_FALSE(form4->CheckKeepFolders()->isChecked());
  ChooseSimultaneous("3");
  form4->CheckKeepFolders()->click();
  SaveSettings(Store(), form1->SettingsSubject());
  EXPECT_EQ(Stored("SimultaneousConversions").toInt(), 3);
  EXPECT_EQ(Stored("KeepFolderStructure").toInt(), 1);
  form4.reset();
  form1.reset();
  CreateWindows();
  EXPECT_EQ(form1->Model().Options.Simultaneous, 3);
  EXPECT_TRUE(form1->Model().Options.KeepFolders);
  EXPECT_EQ(form4->ComboSimultaneous()->currentText(), "3");
  EXPECT_TRUE(form4->CheckKeepFolders()->isChecked());
}

}  // namespace
}  // namespace trovenix::test
