// The window's side of the batch driver, recorded for tests: a list, a view,
// message boxes that answer as told, and a timer ticked by hand.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "batch/IBatchList.h"
#include "batch/IBatchView.h"
#include "batch/IMessageBoxes.h"
#include "batch/ITimer.h"
#include "batch/QualityTexts.h"
#include "support/RowOutcomePrint.h"

namespace trovenix::test {

// One row of the list. Its defaults are a 64x48 video lasting one second, checked, with no outcome
// yet.
struct TFakeRow {
  std::string Caption;
  bool Checked = true;
  std::string VideoSize = "64x48";
  std::string Duration = "00:00:01";
  std::string Progress;  // the percentage
  TRowOutcome Outcome = TRowOutcome::None;
  std::string Frames;
  std::string Output;
  std::string Failure;
  std::string Subfolder;
  // A row of its own format and output folder, and whether it waits.
  std::string Format;
  std::string OwnOutputFolder;
  bool Waiting = false;
};

// Every getter uses at(), so asking for a row past the end throws std::out_of_range instead of
// reading garbage.
class TFakeList final : public IBatchList {
 public:
  std::vector<TFakeRow> Rows;
  // Every cell write as "row:Progress=text", "row:Frames=text" or
  // "row:Outcome=word", in order.
  std::vector<std::string> Writes;
  // The rows the driver scrolled to, in call order.
  std::vector<int> Scrolls;
  // Set when the driver called from a thread other than the one that made it.
  bool OffThread = false;

  int RowCount() const override { return static_cast<int>(Rows.size()); }
  bool Checked(int row) const override { return Rows.at(static_cast<std::size_t>(row)).Checked; }
  std::string Caption(int row) const override {
    return Rows.at(static_cast<std::size_t>(row)).Caption;
  }
  std::string VideoSizeCell(int row) const override {
    return Rows.at(static_cast<std::size_t>(row)).VideoSize;
  }
  std::string DurationCell(int row) const override {
    return Rows.at(static_cast<std::size_t>(row)).Duration;
  }
  // Writing progress also sets the outcome back to None, and SetOutcome clears the progress. A row
  // therefore never shows both at once.
  void SetProgressCell(int row, const std::string& text) override {
    Note();
    Rows.at(static_cast<std::size_t>(row)).Progress = text;
    Rows.at(static_cast<std::size_t>(row)).Outcome = TRowOutcome::None;
    Writes.push_back(std::to_string(row) + ":Progress=" + text);
  }
  void SetFramesCell(int row, const std::string& text) override {
    Note();
    Rows.at(static_cast<std::size_t>(row)).Frames = text;
    Writes.push_back(std::to_string(row) + ":Frames=" + text);
  }
  void ScrollToRow(int row) override {
    Note();
    Scrolls.push_back(row);
  }
  std::string RowSubfolder(int row) const override {
    return Rows.at(static_cast<std::size_t>(row)).Subfolder;
  }
  // Not passed through Note and not recorded in Writes. Choosing an output takes no part in the
  // thread check or in the write order.
  void RowOutputChosen(int row, const std::string& outputFile) override {
    Rows.at(static_cast<std::size_t>(row)).Output = outputFile;
    Rows.at(static_cast<std::size_t>(row)).Waiting = false;
  }
  std::string RowFormat(int row) const override {
    return Rows.at(static_cast<std::size_t>(row)).Format;
  }
  std::string RowOutputFolder(int row) const override {
    return Rows.at(static_cast<std::size_t>(row)).OwnOutputFolder;
  }
  bool RowWaiting(int row) const override { return Rows.at(static_cast<std::size_t>(row)).Waiting; }
  // The reason is kept in Failure whatever the outcome. A Done row can also carry a note there.
  void SetOutcome(int row, TRowOutcome outcome, const std::string& reason) override {
    Note();
    TFakeRow& kept = Rows.at(static_cast<std::size_t>(row));
    kept.Progress.clear();
    kept.Outcome = outcome;
    kept.Failure = reason;
    Writes.push_back(std::to_string(row) + ":Outcome=" + RowOutcomeText(outcome));
  }
  // The quality check: "row:QualityQueued" and "row:Quality=note".
  std::vector<TQualityScore> Scores;
  // Recorded in Writes with the cell writes, so tests can check where the quality check fell in
  // the order.
  void QualityCheckQueued(int row) override {
    Note();
    Writes.push_back(std::to_string(row) + ":QualityQueued");
  }
  void SetQuality(int row, const TQualityScore& score) override {
    Note();
    Scores.push_back(score);
    Writes.push_back(std::to_string(row) + ":Quality=" + QualityNoteText(score));
  }
  // Cell writes to a row after the Convert click cleared it.
  std::vector<std::string> WritesTo(int row) const {
    // Writing an empty Progress or Frames cell counts as clearing the row, so those entries are
    // left out. For row 1, "1:Progress=" is skipped and "1:Progress=5%" is kept. The rfind(prefix,
    // 0) == 0 test matches only at the start. Because the prefix ends in a colon, "10:Frames=3"
    // does not match row 1.
    std::vector<std::string> found;
    const std::string prefix = std::to_string(row) + ":";
    for (const std::string& w : Writes)
      if (w.rfind(prefix, 0) == 0 && w != prefix + "Progress=" && w != prefix + "Frames=")
        found.push_back(w);
    return found;
  }

 private:
  // OffThread is set on the first write from another thread and never cleared.
  void Note() {
    if (std::this_thread::get_id() != owner_) OffThread = true;
  }
  // Taken when the list is constructed, so the thread that built the fixture counts as the
  // user-interface thread.
  std::thread::id owner_ = std::this_thread::get_id();
};

// Counts each control call and keeps every bar position and progress report in order. Status holds
// only the latest text.
class TFakeView final : public IBatchView {
 public:
  int Disabled = 0, Enabled = 0, Pickers = 0, PreviewCloses = 0;
  std::vector<std::int64_t> Bar;
  std::string Status;
  std::vector<TRowProgress> Reports;
  std::vector<TBatchEnd> Ends;

  void DisableControls() override { ++Disabled; }
  void EnableControls() override { ++Enabled; }
  void OpenFolderPicker() override { ++Pickers; }
  void ClosePreviewPlayer() override { ++PreviewCloses; }
  void SetProgressBar(std::int64_t position) override { Bar.push_back(position); }
  void SetStatusText(const std::string& text) override { Status = text; }
  void RowProgress(int, const TRowProgress& report) override { Reports.push_back(report); }
  void BatchEnded(TBatchEnd reason) override { Ends.push_back(reason); }
};

// Confirm records the question and runs WhileAsking before it returns Answer. A test can therefore
// act while the question is open, for example let a row end. Answer starts as true.
class TFakeMessages final : public IMessageBoxes {
 public:
  std::vector<std::string> Infos;
  std::vector<std::string> Questions;
  bool Answer = true;
  std::function<void()> WhileAsking;  // runs while the question is open

  void Information(const std::string& text) override { Infos.push_back(text); }
  bool Confirm(const std::string& text) override {
    Questions.push_back(text);
    if (WhileAsking) WhileAsking();
    return Answer;
  }
};

// Never ticks by itself. It only records whether the driver turned it on; tests call IdleTimerTick
// themselves.
class TFakeTimer final : public ITimer {
 public:
  bool On = false;
  void SetEnabled(bool enabled) override { On = enabled; }
  bool Enabled() const override { return On; }
};

}  // namespace trovenix::test
