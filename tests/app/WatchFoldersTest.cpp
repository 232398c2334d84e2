// Options > Watch Folders and the watch at work in the window: new files of
// a watched folder become rows converted with the folder's format into its
// output folder, once, and the user's own rows are left alone.
#include <QApplication>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "WindowFixture.h"
#include "app/ListJournal.h"
#include "app/WatchFoldersDialog.h"
#include "app/WindowWatch.h"
#include "batch/WatchStore.h"
#include "profiles/FormatTable.h"
#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* Mp3Format = "MP3 - Mpeg Layer3 Audio (*.mp3)";
constexpr const char* MovFormat = "MOV - QuickTime Video (*.mov)";
// Polls after which a file that stays as it is would surely have been
// taken: twice the settling time.
constexpr int SettledPolls = 2 * 2000 / TWindowWatch::PollMs;

std::string Clip() {
  return MakeClip("watch-64x48-1s.mp4",
                  "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=sample_rate=44100 "
                  "-t 1 -c:v mpeg4 -c:a aac -shortest");
}

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class WatchFoldersTest : public WindowFixture {
 protected:
  void SetUp() override {
    watchStorePath = (fs::path(state.path().toStdString()) / "watched-files").string();
    StartUp();
  }

  // Serves events until the watch has looked n more times.
  bool ServePolls(int n) {
    int seen = 0;
    const auto counting =
        QObject::connect(&form1->FolderWatch()->Timer(), &QTimer::timeout, [&seen] { ++seen; });
    const bool served = ServeEventsUntil([&] { return seen >= n; });
    QObject::disconnect(counting);
    return served;
  }

  const std::vector<TFileListRow>& Rows() { return form1->FileList().Rows(); }

  // The rows whose source is name.
  std::vector<TFileListRow> RowsOf(const std::string& name) {
    std::vector<TFileListRow> found;
    for (const TFileListRow& row : Rows())
      if (fs::path(row.FileName).filename() == name) found.push_back(row);
    return found;
  }

  bool RowOfEnded(const std::string& name) {
    for (const TFileListRow& row : RowsOf(name))
      if (row.Outcome != TRowOutcome::None && !form1->BatchBusy()) return true;
    return false;
  }

  QTemporaryDir state;
  QTemporaryDir watched;
};

TEST_F(WatchFoldersTest, TheDialogAddsChangesAndRemovesFoldersAndTheSettingsKeepThem) {
  const QString mp3 = QString::fromLatin1(Mp3Format);
  emit form1->Ui().ComboOutputFormat->activated(form1->Ui().ComboOutputFormat->findText(mp3));
  form1->Model().OutputFolder = "/srv/converted";
  form1->Ui().ActionWatchFolders->trigger();
  TWatchFoldersDialog* dialog = form1->WatchFoldersDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  for (QWidget* control : dialog->findChildren<QWidget*>()) {
    if (control->parentWidget() == dialog) {
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->metaObject()->className();
    }
  }

  folders.Answers = {"/srv/in/a", "/srv/in/b", "/srv/in/a", std::nullopt, "/srv/out/b"};
  dialog->ButtonAdd()->click();
  dialog->ButtonAdd()->click();
  // A folder listed already is not listed twice; a cancelled pick adds none.
  dialog->ButtonAdd()->click();
  dialog->ButtonAdd()->click();
  EXPECT_EQ(folders.Headlines.front(), WatchFolderHeadline);
  ASSERT_EQ(dialog->Folders(),
            (std::vector<TFolderToWatch>{{"/srv/in/a", Mp3Format, "/srv/converted"},
                                         {"/srv/in/b", Mp3Format, "/srv/converted"}}));
  EXPECT_EQ(dialog->ListFolders()->topLevelItem(1)->text(1), mp3);

  // The second folder gets a format and an output folder of its own.
  dialog->ListFolders()->setCurrentItem(dialog->ListFolders()->topLevelItem(1));
  EXPECT_EQ(dialog->ComboFormat()->currentText(), mp3);
  emit dialog->ComboFormat()->activated(
      dialog->ComboFormat()->findText(QString::fromLatin1(MovFormat)));
  dialog->ButtonBrowse()->click();
  EXPECT_EQ(dialog->EditOutputFolder()->text(), "/srv/out/b");
  // A separator is no format.
  int separator = 0;
  while (!dialog->ComboFormat()->itemText(separator).contains(
      QString::fromLatin1(FormatSeparatorMark)))
    ++separator;
  emit dialog->ComboFormat()->activated(separator);
  EXPECT_EQ(dialog->ComboFormat()->currentText(), QString::fromLatin1(MovFormat));

  dialog->ListFolders()->setCurrentItem(dialog->ListFolders()->topLevelItem(0));
  dialog->ButtonRemove()->click();
  const std::vector<TFolderToWatch> kept{{"/srv/in/b", MovFormat, "/srv/out/b"}};
  ASSERT_EQ(dialog->Folders(), kept);

  dialog->ButtonDone()->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(form1->Model().WatchFolders, kept);
  EXPECT_TRUE(form1->FolderWatch()->Watching());
  // Kept at once, not only when the window closes.
  EXPECT_EQ(Stored(SettingWatchFolders).toString().toStdString(), FoldersToWatchText(kept));

  // A new start reads them back, and a store rewritten for a missing older
  // value keeps them.
  form4.reset();
  form1.reset();
  Store().WriteString(SettingWatchFolders, FoldersToWatchText(kept));
  QSettings(QStringLiteral("Qelvar"), QStringLiteral("Marlune")).remove(SettingOverwrite);
  store.reset();
  StartUp();
  EXPECT_EQ(form1->Model().WatchFolders, kept);
  EXPECT_EQ(Stored(SettingWatchFolders).toString().toStdString(), FoldersToWatchText(kept));
}

// A file copied in slowly is taken only once its writer is done, becomes
// one row converted with the folder's format into the folder's output
// folder (here inside the watched folder), and neither its output nor a
// later window takes anything again.
TEST_F(WatchFoldersTest, AFileCopiedInSlowlyIsConvertedOnceIntoTheFoldersOutputFolder) {
  const fs::path top(watched.path().toStdString());
  fs::create_directories(top / "season 1");
  const std::string output = (top / "converted").string();
  form1->SetWatchFolders({{top.string(), Mp3Format, output}});

  const std::string bytes = Bytes(Clip());
  ASSERT_GT(bytes.size(), 1000u);
  {
    std::ofstream copy(top / "season 1" / "clip.mp4", std::ios::binary);
    copy.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    copy.flush();
    // Still open for writing: not taken, however long the pause.
    ASSERT_TRUE(ServePolls(SettledPolls));
    EXPECT_TRUE(Rows().empty());
    copy.write(bytes.data() + bytes.size() / 2,
               static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
  }
  ASSERT_TRUE(ServeEventsUntil([&] { return RowOfEnded("clip.mp4"); }, 120000));
  ASSERT_EQ(Rows().size(), 1u);
  const TFileListRow& row = Rows()[0];
  EXPECT_EQ(ShownProgress(row), "Done") << row.Reason;
  EXPECT_EQ(row.Output, "MP3");
  EXPECT_EQ(row.WatchFormat, Mp3Format);
  EXPECT_EQ(row.Subfolder, "season 1");
  EXPECT_EQ(fs::path(row.OutputFile), fs::path(output) / "clip.mp3");
  EXPECT_GT(fs::file_size(row.OutputFile), 0u);
  EXPECT_FALSE(row.Checked) << "a row done for good stays out of the next batch";
  EXPECT_TRUE(messages.Informations.empty());

  // The output settles inside the watched folder and is not taken.
  ASSERT_TRUE(ServePolls(SettledPolls));
  EXPECT_EQ(Rows().size(), 1u);

  // A new window watching the same folder leaves both alone.
  form1->close();
  form4.reset();
  form1.reset();
  StartUp();
  ASSERT_EQ(form1->Model().WatchFolders.size(), 1u);
  ASSERT_TRUE(ServePolls(SettledPolls));
  EXPECT_TRUE(Rows().empty());
  TWatchStore kept(watchStorePath);
  ASSERT_TRUE(kept.Load());
  TWatchedFile source, converted;
  ASSERT_TRUE(StatWatchedFile((top / "season 1" / "clip.mp4").string(), source));
  ASSERT_TRUE(StatWatchedFile((fs::path(output) / "clip.mp3").string(), converted));
  EXPECT_TRUE(kept.Contains(source));
  EXPECT_TRUE(kept.Contains(converted));
}

// The watch's batch converts its rows alone: the user's rows keep their
// check boxes and cells. While a dialog waits for an answer nothing is
// added; the file comes once it is closed.
TEST_F(WatchFoldersTest, TheUsersRowsAreLeftAloneAndADialogHoldsTheWatch) {
  for (const bool checked : {true, false}) {
    TFileListRow own;
    own.FileName = Clip();
    own.Checked = checked;
    own.Outcome = checked ? TRowOutcome::Done : TRowOutcome::Fail;
    own.Reason = checked ? "" : "what the user saw";
    form1->FileList().AppendRow(own);
  }
  const fs::path top(watched.path().toStdString());
  QTemporaryDir output;
  form1->SetWatchFolders({{top.string(), Mp3Format, output.path().toStdString()}});

  form1->Ui().ActionWatchFolders->trigger();
  ASSERT_EQ(QApplication::activeModalWidget(), form1->WatchFoldersDialog());
  fs::copy_file(Clip(), top / "dropped.mp4");
  ASSERT_TRUE(ServePolls(SettledPolls));
  EXPECT_EQ(Rows().size(), 2u);
  form1->WatchFoldersDialog()->ButtonDone()->click();

  ASSERT_TRUE(ServeEventsUntil([&] { return RowOfEnded("dropped.mp4"); }, 120000));
  ASSERT_EQ(Rows().size(), 3u);
  EXPECT_EQ(ShownProgress(Rows()[2]), "Done") << Rows()[2].Reason;
  EXPECT_EQ(fs::path(Rows()[2].OutputFile).parent_path(), output.path().toStdString());
  EXPECT_TRUE(Rows()[0].Checked);
  EXPECT_EQ(Rows()[0].Outcome, TRowOutcome::Done);
  EXPECT_TRUE(Rows()[0].OutputFile.empty());
  EXPECT_FALSE(Rows()[1].Checked);
  EXPECT_EQ(Rows()[1].Outcome, TRowOutcome::Fail);
  EXPECT_EQ(Rows()[1].Reason, "what the user saw");
  EXPECT_TRUE(messages.Informations.empty());
}

// Stop ends the watch's batch like any other: the row under way shows
// Abort, and the files still waiting stay in the list without a batch of
// their own starting behind the user's back.
TEST_F(WatchFoldersTest, StopEndsTheWatchsBatchAndTheRowsLeftWaitNoMore) {
  const fs::path top(watched.path().toStdString());
  QTemporaryDir output;
  // One row at a time, whatever the machine.
  form1->Model().Options.Simultaneous = 1;
  form1->SetWatchFolders({{top.string(), Mp3Format, output.path().toStdString()}});
  fs::copy_file(MakeClip("watch-64x48-20s.mp4",
                         "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i "
                         "sine=sample_rate=44100 -t 20 -c:v mpeg4 -c:a aac -shortest"),
                top / "a-long.mp4");
  fs::copy_file(Clip(), top / "b-short.mp4");
  ASSERT_TRUE(ServeEventsUntil([&] { return Rows().size() == 2 && Rows()[0].Converting; }));
  form1->StopClick();
  ASSERT_FALSE(form1->BatchBusy());
  ASSERT_TRUE(ServePolls(SettledPolls));
  EXPECT_FALSE(form1->BatchBusy());
  EXPECT_EQ(Rows()[0].Outcome, TRowOutcome::Abort);
  EXPECT_EQ(Rows()[1].Outcome, TRowOutcome::None);
  EXPECT_TRUE(Rows()[1].OutputFile.empty());
  EXPECT_FALSE(Rows()[1].WatchWaiting);
  EXPECT_TRUE(Rows()[1].Checked);
}

// A run that ended without closing while a watched file converted leaves
// its row in the kept list: the next window converts the file in that row,
// with the format and folder it kept, instead of adding it twice.
TEST_F(WatchFoldersTest, AWatchedRowBroughtBackFromAListLeftBehindIsConvertedInPlace) {
  form4.reset();
  form1.reset();
  const fs::path top(watched.path().toStdString());
  fs::copy_file(Clip(), top / "interrupted.mp4");
  QTemporaryDir output;
  TFileListRow left;
  left.FileName = (top / "interrupted.mp4").string();
  left.Converting = true;
  left.OutputFile = output.path().toStdString() + "/interrupted.mp3";
  left.WatchFormat = Mp3Format;
  left.WatchOutputFolder = output.path().toStdString();
  listJournalPath = (fs::path(state.path().toStdString()) / "file-list").string();
  ASSERT_TRUE(TListJournal(listJournalPath).Write({left}));
  Store().WriteString(SettingWatchFolders,
                      FoldersToWatchText({{top.string(), MovFormat, "/nowhere"}}));
  StartUp();
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0].Outcome, TRowOutcome::Abort);

  ASSERT_TRUE(ServeEventsUntil(
      [&] { return RowOfEnded("interrupted.mp4") && Rows()[0].Outcome != TRowOutcome::Abort; },
      120000));
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(ShownProgress(Rows()[0]), "Done") << Rows()[0].Reason;
  EXPECT_EQ(Rows()[0].OutputFile, left.OutputFile);
}

}  // namespace
}  // namespace trovenix::test
