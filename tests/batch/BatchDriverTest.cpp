// The batch driver's state machine with real conversions: the Convert click's
// checks, the rows it visits, the idle timer's two ticks, names, the records
// it hands to the engine, failures and Stop.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "batch/BatchDriverFixture.h"

namespace fs = std::filesystem;

namespace trovenix::test {
namespace {

const std::string AllDone = "All Conversions Completed";

// The checks before anything converts; the cells are cleared first in every case.
TEST_F(BatchDriverTest, ConvertClickRefusesWithTheExactMessages) {
  const std::string missing = settings.OutputFolder + "/gone";
  const struct {
    std::string What;
    int Rows;
    std::string Folder;
    std::string Message;  // empty: the batch starts
    int Pickers;
  } cases[] = {
      {"empty list", 0, settings.OutputFolder, "Please Add Files To Convert!", 0},
      {"no output folder", 1, "", "Please select an output folder!", 1},
      {"missing folder", 1, missing,
       "The output folder \"" + missing +
           "\"\n\rdoes not exist or has been deleted!\n\rPlease choose a new output folder.",
       1},
      {"missing folder, blanks kept as typed", 1, "  " + missing + " ",
       "The output folder \"  " + missing +
           " \"\n\rdoes not exist or has been deleted!\n\rPlease choose a new output folder.",
       1},
      {"folder with blanks around it", 1, " " + settings.OutputFolder + " ", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    list.Rows.clear();
    AddRows(std::vector<bool>(static_cast<std::size_t>(c.Rows), true));
    for (TFakeRow& row : list.Rows) row.Outcome = TRowOutcome::Error;
    messages.Infos.clear();
    view.Pickers = view.Disabled = 0;
    settings.OutputFolder = c.Folder;
    driver->ConvertClick(settings);
    for (const TFakeRow& row : list.Rows) EXPECT_EQ(row.Outcome, TRowOutcome::None);
    EXPECT_EQ(view.Pickers, c.Pickers);
    if (c.Message.empty()) {
      EXPECT_TRUE(messages.Infos.empty());
      EXPECT_EQ(view.Disabled, 1);
      EXPECT_EQ(view.PreviewCloses, 1);
      EXPECT_TRUE(timer.On);
      RunBatch();
      EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Done);
    } else {
      EXPECT_EQ(messages.Infos, std::vector<std::string>{c.Message});
      EXPECT_EQ(view.Disabled, 0);
      EXPECT_FALSE(timer.On);
      EXPECT_FALSE(driver->Converting());
      EXPECT_FALSE(driver->Busy());
    }
  }
  EXPECT_EQ(view.PreviewCloses, 1);
}

// The settings of the click hold for the whole batch: a change made while it
// runs reaches the next batch only.
TEST_F(BatchDriverTest, EveryRowConvertsWithTheSettingsOfTheClick) {
  AddRows({true, true});
  const std::string first = settings.OutputFolder;
  driver->ConvertClick(settings);
  settings.OutputFolder = Folder("later");
  SelectFormat(settings.Profile, 28);  // MPEG-1 (*.mpg)
  RunBatch();
  EXPECT_EQ(DoneRows(), (std::vector<std::string>{"0=Done", "1=Done"}));
  for (const TFakeRow& row : list.Rows) {
    EXPECT_EQ(fs::path(row.Output).parent_path(), fs::path(first));
    EXPECT_EQ(fs::path(row.Output).extension(), ".mp4");
  }
  driver->ConvertClick(settings);
  RunBatch();
  for (const TFakeRow& row : list.Rows) {
    EXPECT_EQ(fs::path(row.Output).parent_path(), fs::path(settings.OutputFolder));
    EXPECT_EQ(fs::path(row.Output).extension(), ".mpg");
  }
}

// Rows are visited in list order; unchecked ones are skipped without a cell
// change; the message follows on the tick after the last row was handled.
TEST_F(BatchDriverTest, VisitsCheckedRowsInOrderAndEndsOnTheTickAfterTheLastRow) {
  const struct {
    std::string What;
    std::vector<bool> Checked;
    int TicksToMessage;  // after the last row that converted ended
  } cases[] = {
      {"checked rows only at the end", {false, false, true, true}, 1},
      // Two ticks to visit the unchecked last row, one more for the message.
      {"last row unchecked", {true, true, false}, 3},
      // Convert visits every row at once; the first tick ends the batch.
      {"no row checked", {false, false, false}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    list = TFakeList();
    AddRows(c.Checked);
    messages.Infos.clear();
    view.Ends.clear();
    view.Enabled = view.Disabled = 0;
    settings.OutputFolder = Folder(std::to_string(c.Checked.size()) + (c.Checked[0] ? "a" : "b") +
                                   (c.Checked.back() ? "a" : "b"));
    driver->ConvertClick(settings);
    EXPECT_EQ(RunBatch(), c.TicksToMessage);
    EXPECT_EQ(messages.Infos, std::vector<std::string>{AllDone});
    EXPECT_EQ(view.Ends, std::vector<TBatchEnd>{TBatchEnd::Completed});
    EXPECT_EQ(view.Disabled, 1);
    EXPECT_EQ(view.Enabled, 1);
    EXPECT_FALSE(timer.On);
    EXPECT_EQ(driver->CurrentRow(), static_cast<int>(c.Checked.size()) - 1);
    int outputs = 0;
    for (std::size_t r = 0; r < c.Checked.size(); ++r) {
      SCOPED_TRACE(r);
      if (c.Checked[r]) {
        EXPECT_EQ(list.Rows[r].Outcome, TRowOutcome::Done);
        EXPECT_TRUE(fs::exists(list.Rows[r].Output));
        ++outputs;
      } else {
        EXPECT_TRUE(list.WritesTo(static_cast<int>(r)).empty());
        EXPECT_EQ(list.Rows[r].Output, "");
      }
    }
    EXPECT_EQ(
        std::distance(fs::directory_iterator(settings.OutputFolder), fs::directory_iterator()),
        outputs);
  }
}

TEST_F(BatchDriverTest, OutputNamesSkipFilesAlreadyThere) {
  const std::string inputs = Folder("in");
  const std::string source = inputs + "/clip.avi";
  fs::copy_file(ShortClip(), source);
  const struct {
    bool Overwrite;
    std::string Name;
  } cases[] = {{false, "clip-2.mp4"}, {true, "clip.mp4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    settings.OutputFolder = Folder(c.Overwrite ? "over" : "keep");
    std::ofstream(settings.OutputFolder + "/clip.mp4") << "first";
    std::ofstream(settings.OutputFolder + "/clip-1.mp4") << "second";
    settings.Overwrite = c.Overwrite;
    list = TFakeList();
    AddRows({true}, source);
    driver->ConvertClick(settings);
    RunBatch();
    EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Done);
    EXPECT_EQ(list.Rows[0].Output, settings.OutputFolder + "/" + c.Name);
    EXPECT_GT(fs::file_size(settings.OutputFolder + "/" + c.Name), 100u);
    EXPECT_EQ(fs::file_size(settings.OutputFolder + "/clip-1.mp4"), 6u);
  }
}

// With KeepFolders each output goes into its row's subfolder, made when the
// row converts. A subfolder that would lead outside the output folder, or one
// that cannot be made, fails its row with the folder named; the batch goes
// on. Run again skipping what exists, the rows look in the same folders.
TEST_F(BatchDriverTest, KeptFoldersAreMadeBelowTheOutputFolderAndNeverOutsideIt) {
  const std::string top = Folder("top");
  const std::string out = top + "/out";
  fs::create_directories(out);
  std::ofstream(out + "/blocked") << "a file";
  settings.OutputFolder = out;
  settings.KeepFolders = true;
  const std::string outside = " would lie outside the output folder";
  const struct {
    std::string Subfolder;
    TRowOutcome Outcome;
    std::string Output;  // or the start of the failure's reason
    TRowOutcome Again;   // when converted again, skipping what exists
  } cases[] = {
      {"", TRowOutcome::Done, out + "/batch-short.mp4", TRowOutcome::Skip},
      {"series/season 1", TRowOutcome::Done, out + "/series/season 1/batch-short.mp4",
       TRowOutcome::Skip},
      {"series/season 1", TRowOutcome::Done, out + "/series/season 1/batch-short-1.mp4",
       TRowOutcome::Skip},
      {"../escape", TRowOutcome::Fail, "The folder \"../escape\"" + outside, TRowOutcome::Fail},
      {top + "/absolute", TRowOutcome::Fail, "The folder \"" + top + "/absolute\"" + outside,
       TRowOutcome::Fail},
      {"blocked/inner", TRowOutcome::Fail,
       "Cannot make the folder \"" + out + "/blocked/inner\": ", TRowOutcome::Fail},
      // The last row fails before its task is made: the batch still ends.
      {"a/../../escape", TRowOutcome::Fail, "The folder \"a/../../escape\"" + outside,
       TRowOutcome::Fail},
  };
  for (const auto& c : cases) {
    AddRows({true});
    list.Rows.back().Subfolder = c.Subfolder;
  }
  driver->ConvertClick(settings);
  RunBatch();
  for (std::size_t r = 0; r < std::size(cases); ++r) {
    const auto& c = cases[r];
    const TFakeRow& row = list.Rows[r];
    SCOPED_TRACE(c.Subfolder);
    EXPECT_EQ(row.Outcome, c.Outcome);
    if (c.Outcome == TRowOutcome::Done) {
      EXPECT_EQ(row.Output, c.Output);
      EXPECT_GT(ProbeDurationSeconds(row.Output), 0.0);
    } else {
      EXPECT_TRUE(row.Failure.starts_with(c.Output)) << row.Failure;
    }
  }
  EXPECT_EQ(messages.Infos, std::vector<std::string>{AllDone});
  // Nothing beside the output folder, and no folder made for a failed row.
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(top))
    found.push_back(fs::relative(entry.path(), top).string());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (std::vector<std::string>{
                "out", "out/batch-short.mp4", "out/blocked", "out/series", "out/series/season 1",
                "out/series/season 1/batch-short-1.mp4", "out/series/season 1/batch-short.mp4"}));

  settings.SkipExisting = true;
  messages.Infos.clear();
  driver->ConvertClick(settings);
  RunBatch();
  for (std::size_t r = 0; r < std::size(cases); ++r) {
    SCOPED_TRACE(cases[r].Subfolder);
    EXPECT_EQ(list.Rows[r].Outcome, cases[r].Again);
  }
  EXPECT_EQ(list.Rows[1].Failure,
            "The output exists already: " + out + "/series/season 1/batch-short.mp4");
  EXPECT_EQ(messages.Infos, std::vector<std::string>{AllDone});
}

// What the row's cells make of the record handed to the engine, and the
// percentage against the ten-hour limit.
TEST_F(BatchDriverTest, AspectRatioAndLengthLimitComeFromTheRowsCells) {
  const struct {
    std::string VideoSize, Duration, Aspect;
    int RecordingTimeMs;
  } cases[] = {
      {"720x576", "00:00:01", "1.25", -1},
      {"", "00:00:01", "1.3333", -1},   // a file the probe could not read
      {" ", "00:00:01", "1.3333", -1},  // audio only
      {"1280x720", "00:00:00", "1.7778", 36000000},
      {"640x480", "Unknown", "1.3333", 36000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.VideoSize + " " + c.Duration);
    list = TFakeList();
    AddRows({true});
    list.Rows[0].VideoSize = c.VideoSize;
    list.Rows[0].Duration = c.Duration;
    view.Reports.clear();
    driver->ConvertClick(settings);
    // The record the task was given; the task is let go once the batch ends.
    ASSERT_EQ(component.TaskCount(), 1);
    const TOutputOptions record = component.Task(0).OutputOptions;
    EXPECT_EQ(record.AspectRatio, c.Aspect);
    EXPECT_EQ(record.RecordingTime, c.RecordingTimeMs);
    EXPECT_EQ(record.Volume, settings.Profile.VolumeValue);
    ServeRow();
    ASSERT_FALSE(view.Reports.empty());
    if (c.RecordingTimeMs > 0) {
      EXPECT_EQ(view.Reports.back().TotalDurationMs, 36000000);
      EXPECT_NE(std::find(list.Writes.begin(), list.Writes.end(), "0:Progress=0%"),
                list.Writes.end());
    }
    EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Done);
    RunBatch();
  }
}

// A row whose file the engine cannot open fails at once; the next row starts
// on the second tick. When it is the last row the batch ends at once.
TEST_F(BatchDriverTest, UnreadableRowFailsAndTheNextStartsOnTheSecondTick) {
  const std::string unreadable = WriteFixture("batch-unreadable.mp4", "not a movie");
  AddRows({true}, unreadable);
  AddRows({true, true});
  list.Rows[2].Caption = unreadable;

  driver->ConvertClick(settings);
  EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Fail);
  EXPECT_NE(list.Rows[0].Failure, "");
  EXPECT_FALSE(driver->Converting());
  EXPECT_EQ(component.TaskCount(), 0);
  driver->IdleTimerTick();
  EXPECT_EQ(driver->CurrentRow(), 0);
  EXPECT_EQ(driver->IdleTicks(), 1);
  driver->IdleTimerTick();
  EXPECT_EQ(driver->CurrentRow(), 1);
  EXPECT_TRUE(driver->Converting());
  ServeRow();
  EXPECT_EQ(list.Rows[1].Outcome, TRowOutcome::Done);

  // The last row fails when its step begins: the message comes without another tick.
  driver->IdleTimerTick();
  driver->IdleTimerTick();
  EXPECT_EQ(list.Rows[2].Outcome, TRowOutcome::Fail);
  EXPECT_EQ(messages.Infos, std::vector<std::string>{AllDone});
  EXPECT_EQ(view.Ends, std::vector<TBatchEnd>{TBatchEnd::Completed});
  EXPECT_FALSE(driver->Busy());
  EXPECT_FALSE(timer.On);
  EXPECT_EQ(view.Enabled, 1);
}

// Options the encoder refuses fail the conversion itself; the batch goes on.
TEST_F(BatchDriverTest, ConversionThatFailsMarksTheRowAndTheBatchGoesOn) {
  SelectFormat(settings.Profile, 28);  // MPEG-1: its audio knows no 54 kHz
  std::string error;
  ASSERT_TRUE(ChooseItem(settings.Profile, "ComboSamplingRate", "54000 Hz", error)) << error;
  AddRows({true, true});
  driver->ConvertClick(settings);
  RunBatch();
  EXPECT_EQ(DoneRows(), (std::vector<std::string>{"0=Fail", "1=Fail"}));
  EXPECT_NE(list.Rows[0].Failure.find("Error while opening codec"), std::string::npos)
      << list.Rows[0].Failure;
  EXPECT_EQ(messages.Infos, std::vector<std::string>{AllDone});
}

TEST_F(BatchDriverTest, StopAnsweredNoResumesTheSameTask) {
  AddRows({true}, LongClip());
  driver->ConvertClick(settings);
  ASSERT_EQ(component.TaskCount(), 1);
  const TFFmpeg* task = &component.Task(0);
  bool pausedWhileAsking = false;
  messages.Answer = false;
  messages.WhileAsking = [&] { pausedWhileAsking = component.Task(0).Paused(); };
  driver->StopClick();
  EXPECT_EQ(messages.Questions, std::vector<std::string>{"Stop all conversions?"});
  EXPECT_TRUE(pausedWhileAsking);
  ASSERT_EQ(component.TaskCount(), 1);
  EXPECT_EQ(&component.Task(0), task);
  EXPECT_FALSE(component.Task(0).Paused());
  EXPECT_TRUE(component.Task(0).Running);
  EXPECT_TRUE(driver->Converting());
  EXPECT_TRUE(driver->Busy());
  EXPECT_TRUE(timer.On);
  EXPECT_FALSE(driver->UserAborted());
  ServeRow();
  EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Done);
  EXPECT_EQ(view.Enabled, 0);
  RunBatch();
  EXPECT_EQ(list.Rows[0].Frames, "250");
  EXPECT_NEAR(ProbeDurationSeconds(list.Rows[0].Output), 10.0, 0.2);
}

TEST_F(BatchDriverTest, StopAnsweredYesAbortsTheRowAndEndsTheBatchWithoutTheMessage) {
  component.SetProgressInterval(100);
  AddRows({true}, LongClip());
  AddRows({true});
  driver->ConvertClick(settings);
  // Stopped once some of it is written.
  ASSERT_TRUE(
      Serve([this] { return !view.Reports.empty() && view.Reports.back().CurrentDurationMs > 0; }));
  ASSERT_TRUE(driver->Converting());
  messages.Answer = true;
  driver->StopClick();
  EXPECT_EQ(messages.Questions, std::vector<std::string>{"Stop all conversions?"});
  EXPECT_TRUE(driver->UserAborted());
  EXPECT_FALSE(driver->Converting());
  EXPECT_FALSE(driver->Busy());
  EXPECT_FALSE(timer.On);
  EXPECT_EQ(view.Enabled, 1);
  EXPECT_EQ(view.Bar.back(), 0);
  EXPECT_EQ(view.Ends, std::vector<TBatchEnd>{TBatchEnd::Stopped});
  // A report on its way when Stop was confirmed: the bar, the status and
  // the row stay as the end left them.
  const std::size_t reports = view.Reports.size();
  const std::string status = view.Status;
  list.Writes.clear();
  std::thread([this] { component.OnProgress(0, 25, 25, 1000, 0, 0, 4096, 2000); }).join();
  // The task ends on its own thread; its end reaches the row later.
  ASSERT_TRUE(Serve([this] { return !driver->AwaitingEnds(); }));
  EXPECT_EQ(view.Reports.size(), reports);
  EXPECT_EQ(view.Status, status);
  EXPECT_EQ(view.Bar.back(), 0);
  EXPECT_EQ(list.Writes, std::vector<std::string>{"0:Outcome=Abort"});
  EXPECT_EQ(list.Rows[0].Outcome, TRowOutcome::Abort);
  EXPECT_TRUE(list.WritesTo(1).empty());
  for (int i = 0; i < 5; ++i) driver->IdleTimerTick();
  Serve([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(messages.Infos.empty());
  EXPECT_EQ(component.TaskCount(), 0);
  // What was converted until the stop is a complete file.
  const double seconds = ProbeDurationSeconds(list.Rows[0].Output);
  EXPECT_GT(seconds, 0.0);
  EXPECT_LT(seconds, 10.0);
}

TEST_F(BatchDriverTest, StopBetweenRowsEndsTheBatchWithoutAsking) {
  AddRows({true, true});
  driver->ConvertClick(settings);
  ServeRow();
  ASSERT_EQ(list.Rows[0].Outcome, TRowOutcome::Done);
  driver->StopClick();
  EXPECT_TRUE(messages.Questions.empty());
  EXPECT_FALSE(driver->UserAborted());
  EXPECT_FALSE(driver->Busy());
  EXPECT_EQ(view.Enabled, 1);
  driver->IdleTimerTick();
  driver->IdleTimerTick();
  EXPECT_TRUE(list.WritesTo(1).empty());
  EXPECT_TRUE(messages.Infos.empty());
  EXPECT_EQ(view.Ends, std::vector<TBatchEnd>{TBatchEnd::Stopped});
}

// A new batch right after a Stop: the stopped task's end lands before the new
// batch begins, so it neither ends the new row early nor clears its task.
TEST_F(BatchDriverTest, ConvertRightAfterStopConvertsEveryRowAgain) {
  AddRows({true}, LongClip());
  AddRows({true});
  driver->ConvertClick(settings);
  driver->StopClick();
  const std::string stopped = list.Rows[0].Output;
  driver->ConvertClick(settings);
  RunBatch();
  EXPECT_EQ(DoneRows(), (std::vector<std::string>{"0=Done", "1=Done"}));
  EXPECT_NE(list.Rows[0].Output, stopped);
  EXPECT_NEAR(ProbeDurationSeconds(list.Rows[0].Output), 10.0, 0.2);
  EXPECT_EQ(messages.Infos, std::vector<std::string>{AllDone});
}

// A batch that waits for rows: it starts with none, converts each row added
// while it runs (also after it had run dry), and ends only with Stop.
TEST_F(BatchDriverTest, WaitingBatchTakesRowsAddedWhileItRunsUntilStop) {
  settings.WaitForRows = true;
  driver->ConvertClick(settings);
  EXPECT_TRUE(messages.Infos.empty());
  EXPECT_TRUE(driver->Busy());
  EXPECT_FALSE(driver->Converting());
  for (int round = 0; round < 2; ++round) {
    // Ticks while nothing is there change nothing.
    for (int tick = 0; tick < 5; ++tick) driver->IdleTimerTick();
    EXPECT_FALSE(driver->Converting());
    EXPECT_TRUE(driver->Busy());
    AddRows({true});
    driver->IdleTimerTick();
    EXPECT_FALSE(driver->Converting());  // the second tick starts it, as between rows
    driver->IdleTimerTick();
    EXPECT_TRUE(driver->Converting());
    ServeRow();
    EXPECT_FALSE(driver->BatchFinished());
  }
  EXPECT_EQ(DoneRows(), (std::vector<std::string>{"0=Done", "1=Done"}));
  EXPECT_NE(list.Rows[0].Output, list.Rows[1].Output);
  EXPECT_TRUE(driver->Busy());
  driver->StopClick();
  EXPECT_FALSE(driver->Busy());
  EXPECT_TRUE(messages.Questions.empty());
  EXPECT_TRUE(messages.Infos.empty());
  EXPECT_EQ(view.Ends, std::vector<TBatchEnd>{TBatchEnd::Stopped});
}

}  // namespace
}  // namespace trovenix::test
