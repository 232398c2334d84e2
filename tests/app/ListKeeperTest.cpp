// The file list kept on disk: the journal's text, its atomic writing and the
// recovery of an interrupted row; when the keeper writes (gathered changes at
// most every period, a row starting or ending at once and synced); the window
// that keeps every change, brings a list back after a run that did not close,
// and forgets it on a normal close.
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "WindowFixture.h"
#include "app/ListJournal.h"
#include "app/ListKeeper.h"
#include "app/ListWriteThrottle.h"
#include "engine/MediaFiles.h"
#include "support/Fixtures.h"
#include "support/RowOutcomePrint.h"

namespace trovenix::test {
namespace {

namespace fs = std::filesystem;

TFileListRow Row(const std::string& file, const std::string& progress) {
  TFileListRow row;
  row.FileName = file;
  row.VideoSize = "320x240";
  row.FrameRate = "25";
  row.Duration = "00:00:01";
  row.Output = "MP4";
  SetShownProgress(row, progress);
  return row;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

bool SameRow(const TFileListRow& a, const TFileListRow& b) {
  return a.FileName == b.FileName && a.Checked == b.Checked && a.VideoSize == b.VideoSize &&
         a.FrameRate == b.FrameRate && a.Duration == b.Duration && a.Output == b.Output &&
         a.Progress == b.Progress && a.Outcome == b.Outcome && a.Frames == b.Frames &&
         a.Reason == b.Reason && a.OutputFile == b.OutputFile && a.Converting == b.Converting &&
         a.Subfolder == b.Subfolder && a.WatchFormat == b.WatchFormat &&
         a.WatchOutputFolder == b.WatchOutputFolder && a.Tracks == b.Tracks;
}

TEST(ListJournalTest, RowsComeBackAsTheyWereAndDamagedTextsAreRefused) {
  std::vector<TFileListRow> rows = {Row("/v/plain.avi", "Done"),
                                    Row("/v/odd\tname\\with\nbreaks\r.avi", "Fail")};
  rows[1].Checked = false;
  rows[1].Reason = "Invalid value \"x\"\nfor s";
  rows[1].Frames = " ";
  rows[0].OutputFile = "/out/plain.mp4";
  rows[0].Converting = true;
  rows[1].Subfolder = "deeper/still\tdeeper";
  rows[1].WatchFormat = "MP3 - Mpeg Layer3 Audio (*.mp3)";
  rows[1].WatchOutputFolder = "/out/watched\tfolder";
  rows[1].Tracks = {"1,3", "2", 4};
  const std::string text = SerialiseList(rows);
  const auto back = ParseList(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(SameRow((*back)[i], rows[i])) << i;
  EXPECT_TRUE(ParseList(SerialiseList({}))->empty());

  const std::vector<std::string> damaged = {
      "",
      "some other file\n",
      text.substr(0, text.size() - 1),                        // cut short
      text.substr(0, text.size() / 2),                        // cut in a line
      "trovenix file list 1\n2\t0\t/a\t\t\t\t\t\t\t\t\n",     // a check box of 2
      "trovenix file list 1\n1\t0\t/a\t\t\t\t\t\t\t\n",       // a field short
      "trovenix file list 1\n1\t0\t/a\\q\t\t\t\t\t\t\t\t\n",  // a broken escape
      "trovenix file list 1\n1\t0\t\t\t\t\t\t\t\t\t\n",       // no path
  };
  for (const std::string& t : damaged) EXPECT_FALSE(ParseList(t)) << t;
}

// A list kept by an earlier version, whose rows held the Progress cell's
// words and no subfolder, loads with their outcomes and is written back as
// it was, with an empty subfolder.
TEST(ListJournalTest, AnEarlierListLoadsWithTheOutcomesOfItsWords) {
  const std::string text =
      "trovenix file list 1\n"
      "1\t0\t/v/a.avi\t320x240\t25\t00:00:01\tMP4\tDone\t25\t\t/out/a.mp4\n"
      "1\t0\t/v/b.avi\t320x240\t25\t00:00:01\tMP4\tFail\t\tInvalid value\t/out/b.mp4\n"
      "0\t0\t/v/c.avi\t320x240\t25\t00:00:01\tMP4\tAbort\t12\t\t/out/c.mp4\n"
      "1\t0\t/v/d.avi\t\t\t\t\tError\t\tInvalid data found\t\n"
      "1\t1\t/v/e.avi\t320x240\t25\t00:00:01\tMP4\t37%\t9\t\t/out/e.mp4\n"
      "1\t0\t/v/f.avi\t320x240\t25\t00:00:01\tMP4\t\t\t\t\n";
  const auto rows = ParseList(text);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 6u);
  const struct {
    TRowOutcome Outcome;
    std::string Progress;
  } expected[] = {{TRowOutcome::Done, ""},  {TRowOutcome::Fail, ""},    {TRowOutcome::Abort, ""},
                  {TRowOutcome::Error, ""}, {TRowOutcome::None, "37%"}, {TRowOutcome::None, ""}};
  for (std::size_t i = 0; i < rows->size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*rows)[i].Outcome, expected[i].Outcome);
    EXPECT_EQ((*rows)[i].Progress, expected[i].Progress);
  }
  EXPECT_EQ((*rows)[1].Reason, "Invalid value");
  EXPECT_TRUE((*rows)[4].Converting);
  std::string written = text;
  for (std::size_t at = written.find('\n', written.find('\n') + 1); at != std::string::npos;
       at = written.find('\n', at + 6))
    written.insert(at, "\t\t\t\t\t");
  EXPECT_EQ(SerialiseList(*rows), written);

  // A list kept with subfolders, before rows could come from a watched
  // folder, keeps its subfolders.
  const auto withSubfolder = ParseList(
      "trovenix file list 1\n1\t0\t/v/a.avi\t320x240\t25\t00:00:01\tMP4\tDone\t25\t\t/out/"
      "a.mp4\tseason 1\n");
  ASSERT_TRUE(withSubfolder);
  EXPECT_EQ(withSubfolder->at(0).Subfolder, "season 1");
  EXPECT_TRUE(withSubfolder->at(0).WatchFormat.empty());

  // A choice of tracks this version cannot read leaves the row's tracks as
  // the format takes them; the row itself loads.
  const auto withTracks = ParseList(
      "trovenix file list 1\n"
      "1\t0\t/v/a.mkv\t\t\t\t\t\t\t\t\t\t\t\t\taudio=2;burn=1\n"
      "1\t0\t/v/b.mkv\t\t\t\t\t\t\t\t\t\t\t\t\tvideo=7\n");
  ASSERT_TRUE(withTracks);
  ASSERT_EQ(withTracks->size(), 2u);
  EXPECT_EQ(withTracks->at(0).Tracks, (TTrackChoice{"2", "", 1}));
  EXPECT_TRUE(withTracks->at(1).Tracks.IsUsual());
}

TEST(ListJournalTest, ARowsRangeIsKeptAndAListWithoutRangesLoads) {
  std::vector<TFileListRow> rows = {Row("/v/cut.avi", ""), Row("/v/whole.avi", "")};
  rows[0].Range = {2500, 6000};
  const auto back = ParseList(SerialiseList(rows));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->at(0).Range, (TCutRange{2500, 6000}));
  EXPECT_FALSE(back->at(1).Range.Set());

  // Written before rows had a range, or with one this version cannot read:
  // the rows load whole.
  const std::string row = "1\t0\t/v/a.avi\t320x240\t25\t00:00:10\tMP4\t\t\t\t\t\t\t";
  for (const char* range : {"", "\tsoon-later", "\t6.000-2.500"}) {
    const auto kept = ParseList("trovenix file list 1\n" + row + range + "\n");
    ASSERT_TRUE(kept) << range;
    EXPECT_FALSE(kept->at(0).Range.Set()) << range;
    EXPECT_EQ(kept->at(0).FileName, "/v/a.avi");
  }
}

TEST(ListJournalTest, WriteReplacesTheFileAndAnUnreadableFileIsMovedAside) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/state/trovenix/file-list";
  const TListJournal journal(path);
  EXPECT_FALSE(journal.Read());  // none yet
  ASSERT_TRUE(journal.Write({Row("/v/a.avi", "")}));
  ASSERT_TRUE(journal.Write({Row("/v/a.avi", "Done"), Row("/v/b.avi", "")}));
  auto rows = journal.Read();
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 2u);
  EXPECT_FALSE(fs::exists(path + ".new"));

  WriteAll(path, "trovenix file list 1\n1\t0\t/v/a.avi");  // cut short
  EXPECT_FALSE(journal.Read());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(ReadAll(path + ".unreadable"), "trovenix file list 1\n1\t0\t/v/a.avi");
  journal.Write({});
  journal.Remove();
  EXPECT_FALSE(fs::exists(path));

  // One claim at a time; the next once the first lets go.
  auto first = std::make_unique<TListJournal>(path);
  TListJournal second(path);
  EXPECT_TRUE(first->Claim());
  EXPECT_FALSE(second.Claim());
  first.reset();
  EXPECT_TRUE(second.Claim());
}

// Only the temporary files of the interrupted row's own output go: the file
// at its final name, the temporary files of other names and other files stay.
TEST(ListJournalTest, TheInterruptedRowShowsAbortAndItsTemporaryOutputIsRemoved) {
  QTemporaryDir dir;
  const std::string out = dir.path().toStdString();
  const std::string final = out + "/clip.mp4";
  const std::string temporary = TemporaryOutputName(final, "0123456789ab");
  const std::vector<std::string> kept = {final,
                                         TemporaryOutputName(out + "/other.mp4", "0123456789ab"),
                                         out + "/.clip.mp4.trovenix-xyz.part", out + "/notes.txt"};
  for (const std::string& f : kept) WriteAll(f, "kept");
  WriteAll(temporary, "half written");
  EXPECT_TRUE(IsTemporaryOutputOf(final, temporary));
  EXPECT_FALSE(IsTemporaryOutputOf(final, kept[1]));
  EXPECT_FALSE(IsTemporaryOutputOf(final, kept[2]));

  std::vector<TFileListRow> rows = {Row("/v/a.avi", "Done"), Row("/v/clip.avi", "41%"),
                                    Row("/v/c.avi", "")};
  rows[1].OutputFile = final;
  rows[1].Converting = true;
  RecoverInterruptedRows(rows);
  EXPECT_EQ(ShownProgress(rows[0]), "Done");
  EXPECT_EQ(ShownProgress(rows[1]), "Abort");
  EXPECT_FALSE(rows[1].Converting);
  EXPECT_EQ(ShownProgress(rows[2]), "");
  EXPECT_FALSE(fs::exists(temporary));
  for (const std::string& f : kept) EXPECT_EQ(ReadAll(f), "kept") << f;
}

// Times in milliseconds of a clock the test holds.
TEST(ListWriteThrottleTest, ChangesWaitForThePeriodSinceTheLastWrite) {
  TListWriteThrottle throttle;
  using Delay = std::optional<std::int64_t>;
  // The first change after a quiet spell is written at once; those after it
  // join the write that waits.
  EXPECT_EQ(throttle.Changed(1000), Delay(0));
  EXPECT_EQ(throttle.Changed(1000), Delay());
  EXPECT_EQ(throttle.Changed(1400), Delay());
  EXPECT_TRUE(throttle.Waiting());
  throttle.Written(1001);
  EXPECT_FALSE(throttle.Waiting());
  // The next waits for the rest of the period, however many follow.
  EXPECT_EQ(throttle.Changed(1050), Delay(ListWriteEveryMs - 49));
  for (std::int64_t t = 1051; t < 1100; ++t) EXPECT_EQ(throttle.Changed(t), Delay()) << t;
  throttle.Written(1251);
  // A write made at once starts the period again.
  EXPECT_EQ(throttle.Changed(1300), Delay(ListWriteEveryMs - 49));
  throttle.Written(1310);
  EXPECT_EQ(throttle.Changed(1311), Delay(ListWriteEveryMs - 1));
  throttle.Written(1560);
  // After a quiet period, at once; a clock that went back waits no longer
  // than one period.
  EXPECT_EQ(throttle.Changed(1560 + ListWriteEveryMs), Delay(0));
  throttle.Written(2000);
  EXPECT_EQ(throttle.Changed(500), Delay(ListWriteEveryMs));
}

// The keeper on a bare model. Between a change and the check no event is
// served, so its timer cannot fire: what is written at once and what waits
// does not depend on the machine's speed.
TEST(ListKeeperWritesTest, ChangesAreGatheredAndARowStartingOrEndingIsSyncedAtOnce) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/trovenix/file-list";
  TFileListModel model;
  TListKeeper keeper(model, path);
  ASSERT_TRUE(keeper.Active());
  const auto written = [&] { return ServeEventsUntil([&] { return !keeper.WriteWaiting(); }); };

  // A thousand rows added in one go make one write.
  for (int i = 0; i < 1000; ++i) model.AppendRow(Row("/v/" + std::to_string(i) + ".avi", ""));
  EXPECT_EQ(keeper.Writes(), 0);
  EXPECT_TRUE(keeper.WriteWaiting());
  ASSERT_TRUE(written());
  EXPECT_EQ(keeper.Writes(), 1);
  EXPECT_EQ(keeper.SyncedWrites(), 0);
  EXPECT_EQ(ReadAll(path), SerialiseList(model.Rows()));

  struct Step {
    const char* What;
    std::function<void()> Change;
    bool AtOnce;  // written and synced before the call returns
  };
  const std::vector<Step> steps = {
      {"check boxes and cells",
       [&] {
         model.SetAllChecked(false);
         model.SetOutputColumn("AVI");
         model.RemoveRow(999);
       },
       false},
      {"a row starts converting", [&] { model.SetOutputFile(3, "/out/3.mp4"); }, true},
      {"its progress",
       [&] {
         model.SetProgress(3, "45%");
         model.SetFrames(3, "120");
       },
       false},
      {"it ends", [&] { model.SetOutcome(3, TRowOutcome::Done); }, true},
      {"a second batch", [&] { model.ClearProgressAndFrames(); }, false},
      {"a row removed while it converts",
       [&] {
         model.SetOutputFile(5, "/out/5.mp4");
         model.RemoveRow(5);
       },
       true},
      {"the list cleared while a row converts",
       [&] {
         model.SetOutputFile(7, "/out/7.mp4");
         model.Clear();
       },
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    const int writes = keeper.Writes();
    const int synced = keeper.SyncedWrites();
    step.Change();
    if (step.AtOnce) {
      EXPECT_GT(keeper.SyncedWrites(), synced);
      EXPECT_EQ(keeper.Writes() - writes, keeper.SyncedWrites() - synced);
      EXPECT_FALSE(keeper.WriteWaiting());
    } else {
      EXPECT_EQ(keeper.Writes(), writes);
      EXPECT_TRUE(keeper.WriteWaiting());
      ASSERT_TRUE(written());
      EXPECT_EQ(keeper.Writes(), writes + 1);
      EXPECT_EQ(keeper.SyncedWrites(), synced);
    }
    EXPECT_EQ(ReadAll(path), SerialiseList(model.Rows()));
  }
  EXPECT_FALSE(fs::exists(path + ".new"));

  // A keeper that goes with a change waiting writes it; after the end
  // nothing is written, nor does a waiting write come back.
  {
    TFileListModel other;
    const std::string otherPath = dir.path().toStdString() + "/other/file-list";
    {
      TListKeeper otherKeeper(other, otherPath);
      other.AppendRow(Row("/v/last.avi", ""));
      EXPECT_TRUE(otherKeeper.WriteWaiting());
    }
    EXPECT_EQ(ReadAll(otherPath), SerialiseList(other.Rows()));
  }
  model.AppendRow(Row("/v/late.avi", ""));
  keeper.Finish();
  QCoreApplication::processEvents();
  EXPECT_FALSE(fs::exists(path));
  model.SetOutputFile(0, "/out/late.mp4");
  EXPECT_FALSE(fs::exists(path));
}

class ListKeeperTest : public WindowFixture {
 protected:
  ListKeeperTest() { listJournalPath = state.path().toStdString() + "/trovenix/file-list"; }

  std::optional<std::vector<TFileListRow>> Kept() { return TListJournal(listJournalPath).Read(); }
  // Serves events until the keeper has written what waits.
  bool WrittenOut() {
    return ServeEventsUntil([&] { return !form1->Keeper()->WriteWaiting(); });
  }

  QTemporaryDir state;
};

TEST_F(ListKeeperTest, EveryChangeIsWrittenAndANormalCloseForgetsTheList) {
  StartUp();
  const std::string clip =
      MakeClip("keeper-160x120-1s.avi", "-f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4");
  files.Answers.push_back({clip, clip});
  form1->Ui().ButtonAddVideo->click();
  ASSERT_TRUE(WrittenOut());
  auto kept = Kept();
  ASSERT_TRUE(kept);
  ASSERT_EQ(kept->size(), 2u);
  EXPECT_EQ((*kept)[0].FileName, clip);
  EXPECT_EQ((*kept)[0].Duration, "00:00:01");

  form1->FileList().setData(form1->FileList().index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
  ASSERT_TRUE(WrittenOut());
  EXPECT_FALSE(Kept()->at(1).Checked);

  QTemporaryDir out;
  form1->Model().OutputFolder = out.path().toStdString();
  form1->Ui().ButtonConvertNow->click();
  ASSERT_TRUE(ServeEventsUntil([&] { return Informed("All Conversions Completed"); }));
  // How the row ended is on the disk before anything else is served.
  kept = Kept();
  EXPECT_EQ(ShownProgress(kept->at(0)), "Done");
  EXPECT_FALSE(kept->at(0).Converting);
  EXPECT_EQ(ShownProgress(kept->at(1)), "");

  ASSERT_TRUE(form1->close());
  EXPECT_FALSE(fs::exists(listJournalPath));
  // Nothing written after the close brings it back.
  form1->FileList().SetAllChecked(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(fs::exists(listJournalPath));
}

TEST_F(ListKeeperTest, AListLeftBehindComesBackWithItsConvertingRowsAborted) {
  QTemporaryDir out;
  const std::string final = out.path().toStdString() + "/b.mp4";
  const std::string temporary = TemporaryOutputName(final, "00aa00bb00cc");
  WriteAll(temporary, "half");
  // Two rows converted side by side.
  std::vector<TFileListRow> rows = {Row("/v/a.avi", "Done"), Row("/v/b.avi", "57%"),
                                    Row("/v/c.avi", ""), Row("/v/d.avi", "12%")};
  rows[1].OutputFile = final;
  rows[1].Converting = true;
  rows[2].Checked = false;
  rows[3].OutputFile = out.path().toStdString() + "/d.mp4";
  rows[3].Converting = true;
  ASSERT_TRUE(TListJournal(listJournalPath).Write(rows));

  StartUp();
  const auto& shown = form1->FileList().Rows();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(ShownProgress(shown[0]), "Done");
  EXPECT_EQ(ShownProgress(shown[1]), "Abort");
  EXPECT_EQ(ShownProgress(shown[2]), "");
  EXPECT_EQ(ShownProgress(shown[3]), "Abort");
  EXPECT_FALSE(shown[2].Checked);
  EXPECT_FALSE(fs::exists(temporary));
  // What was recovered is on disk at once.
  EXPECT_EQ(ShownProgress(Kept()->at(1)), "Abort");
  EXPECT_TRUE(messages.Informations.empty());
}

// A second program started while the first runs finds the first's list: it
// is no list left behind, so the second keeps none and touches nothing.
TEST_F(ListKeeperTest, ASecondRunningWindowLeavesTheFirstsListAndOutputsAlone) {
  StartUp();
  ASSERT_TRUE(form1->Keeper()->Active());
  QTemporaryDir out;
  const std::string final = out.path().toStdString() + "/b.mp4";
  const std::string temporary = TemporaryOutputName(final, "00aa00bb00cc");
  WriteAll(temporary, "being written");
  std::vector<TFileListRow> rows = {Row("/v/b.avi", "12%")};
  rows[0].OutputFile = final;
  rows[0].Converting = true;
  ASSERT_TRUE(TListJournal(listJournalPath).Write(rows));

  TForm1Services services{dialogs, messages, folders, Store(), {}, {}, &files};
  services.ListJournalPath = listJournalPath;
  TForm1 second(std::move(services), ui);
  EXPECT_FALSE(second.Keeper()->Active());
  EXPECT_EQ(second.FileList().rowCount(), 0);
  EXPECT_EQ(ReadAll(temporary), "being written");
  EXPECT_EQ(ShownProgress(Kept()->at(0)), "12%");
  ASSERT_TRUE(second.close());
  EXPECT_TRUE(fs::exists(listJournalPath)) << "the first's list stays";
}

TEST_F(ListKeeperTest, AnUnreadableFileIsMovedAsideWithoutAMessage) {
  fs::create_directories(fs::path(listJournalPath).parent_path());
  WriteAll(listJournalPath, "\x01\x02 not a list");
  StartUp();
  EXPECT_EQ(form1->FileList().rowCount(), 0);
  EXPECT_TRUE(messages.Informations.empty());
  EXPECT_TRUE(fs::exists(listJournalPath + ".unreadable"));
}

}  // namespace
}  // namespace trovenix::test
