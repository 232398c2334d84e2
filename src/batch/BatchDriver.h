// The batch conversion driver: turns the checked rows of the source list into
// conversions, one row at a time per lane, in list order. The window runs as
// many lanes as its simultaneous conversions; the command line one lane per
// job. The lanes take the rows from one shared cursor, so that each row is
// converted once.
//
// Everything here runs on the user-interface thread (the IUiThread the
// components were made with). The engine's progress and terminate events are
// raised on task threads; they reach the handlers below on the
// user-interface thread, in the order they were raised.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/UiThread.h"
#include "batch/BatchEnd.h"
#include "batch/BatchEventInbox.h"
#include "batch/BatchSettings.h"
#include "batch/FitRun.h"
#include "batch/IBatchList.h"
#include "batch/IBatchView.h"
#include "batch/IMessageBoxes.h"
#include "batch/ITimer.h"
#include "batch/QualityChecker.h"
#include "engine/EngineComponent.h"

namespace trovenix {

class TBatchDriver {
 public:
  // One lane per component (at least one). The driver sets their OnProgress
  // and OnTerminate; the components must have been made with ui. The timer's
  // owner calls IdleTimerTick while it is enabled.
  TBatchDriver(const std::vector<TEngineComponent*>& lanes, IUiThread& ui, IBatchList& list,
               IBatchView& view, IMessageBoxes& messages, ITimer& timer);
  ~TBatchDriver();
  TBatchDriver(const TBatchDriver&) = delete;
  TBatchDriver& operator=(const TBatchDriver&) = delete;

  // The Convert button, with the settings as they are when it is pressed;
  // the batch converts every row with them.
  void ConvertClick(const TBatchSettings& settings);
  // The Stop button.
  void StopClick();
  // The components the next batch runs on, one lane each (at least one).
  // Refused (false) while a batch runs or a task of the last one has still
  // to end.
  bool SetLanes(const std::vector<TEngineComponent*>& lanes);
  int LaneCount() const { return static_cast<int>(lanes_.size()); }
  // Pause Conversions: every task under way pauses, and no row or pass
  // starts until Resume. Only while a batch runs; Stop works from the pause.
  void PauseClick();
  void ResumeClick();
  bool Paused() const { return paused_; }
  // One tick of the 100 ms idle timer.
  void IdleTimerTick();
  // One batch step of a lane: the next checked row is handed to the engine.
  void PrepareNextRow(int lane = 0);

  // --- run-time state ---
  // Some lane prepares a row or runs a task.
  bool Converting() const;
  bool UserAborted() const { return userAborted_; }
  int CurrentRow(int lane = 0) const {
    return lanes_.at(static_cast<std::size_t>(lane)).CurrentRow;
  }
  bool LastRowReached(int lane = 0) const {
    return lanes_.at(static_cast<std::size_t>(lane)).LastRowReached;
  }
  bool BatchFinished(int lane = 0) const {
    return lanes_.at(static_cast<std::size_t>(lane)).BatchFinished;
  }
  int IdleTicks(int lane = 0) const { return lanes_.at(static_cast<std::size_t>(lane)).IdleTicks; }
  // A batch is under way: from the Convert click until it ends (just before
  // "All Conversions Completed") or is stopped, also between two rows.
  bool Busy() const { return batchRunning_; }
  // A task some lane started has not yet reported that all its tasks ended.
  bool AwaitingEnds() const;

  // Quality checks of the batch queued or under way.
  int QualityChecksPending() const { return checker_->Pending(); }
  // Every row has ended and the batch waits only for its quality checks.
  bool OnlyCheckingQuality() const;
  // What the checks measure with (tests); only between batches.
  void SetQualityMeasure(TQualityChecker::TMeasure measure);

 private:
  struct TLane {
    TEngineComponent* Component = nullptr;
    std::uint64_t Step = 0;  // as the inbox stamps the lane's events
    int CurrentRow = -1;
    bool Converting = false;
    bool LastRowReached = false;
    bool BatchFinished = false;
    int IdleTicks = 0;
    bool AwaitingEnd = false;     // started a task whose all-ended event is still to come
    std::string Output;           // output file of the lane's row
    std::int64_t OutputSize = 0;  // bytes written into it so far
    std::string PrepareError;     // why the row's preparation broke off, if it did
    // A row that must fit a size runs several passes: their plan, the row's
    // own options the passes build on, and whether the next pass waits for
    // the last one's task to let go.
    std::unique_ptr<TFitRun> Fit;
    TOutputOptions FitRowOptions;
    bool PassDue = false;
    std::string FitNotes;  // what the passes chose and why, for the row's end
  };

  // Runs an entry point; one reached again while another runs (the engine
  // serves pending calls while it waits for a task) waits for it to return.
  void Guarded(const std::function<void()>& action);
  void DoConvertClick(const TBatchSettings& settings);
  void DoStopClick();
  void DoPauseClick();
  void DoResumeClick();
  // Each lane's engine events reach the driver through the inbox.
  void AttachLanes(const std::vector<TEngineComponent*>& lanes);
  void DoIdleTimerTick();
  void DoPrepareNextRow(TLane& lane);
  void DeliverEvents();
  void HandleEvent(const TBatchEvent& event);
  void HandleProgress(TLane& lane, const TBatchEvent& event);
  void HandleTerminate(TLane& lane, const TBatchEvent& event);
  // A pass of a fit row ended well: the next pass is due, or the row ends.
  // False when the row ended.
  bool FitPassEnded(TLane& lane);
  void StartFitPass(TLane& lane);
  // The options of the fit pass a lane runs now, for the row's source.
  TOutputOptions FitPassOptions(const TLane& lane, const std::string& source) const;
  // The row of a lane ended while it prepared or ran a pass.
  void EndLaneRow(TLane& lane, TRowOutcome outcome, std::string reason);
  // The row a lane takes next: the first checked one from the shared cursor
  // on, or the last row; -1 when the cursor is past the end.
  int TakeRow();
  // Whether the batch converts the row when it reaches it: checked, and
  // waiting when the batch takes only waiting rows.
  bool Takes(int row) const;
  // What the row is converted with: its own format with that entry's first
  // choices, or the batch's. Null for an own format the catalogue lacks.
  const TProfileState* RowProfile(int row);
  // The output a row would be converted into when it exists already and the
  // batch skips such rows; empty otherwise.
  std::string ExistingOutput(int row, const TProfileState& profile) const;
  // The folder a row's output goes into: the row's own output folder or the
  // batch's, or with KeepFolders the row's subfolder below it. Nothing when
  // that subfolder would lead outside the output folder.
  std::optional<std::string> RowOutputFolder(int row) const;
  // The row of a lane failed before its task could be made: the batch moves
  // on, or ends when this was the last row and no other lane converts.
  void RowFailedBeforeTask(TLane& lane, const std::string& reason);
  bool AllLanesFinished() const;
  // The one place a batch ends, for either reason.
  void EndBatch(TBatchEnd reason);
  // The one place a row ends: its outcome in the list, then the view told.
  void EndRow(int row, TRowOutcome outcome, const std::string& reason = {});
  // The lane's row ended Done: its output is checked behind the conversions.
  void QueueQualityCheck(const TLane& lane);
  void HandleQuality(int row, const TQualityScore& score);
  std::unique_ptr<TQualityChecker> MakeChecker(TQualityChecker::TMeasure measure);

  IUiThread& ui_;
  IBatchList& list_;
  IBatchView& view_;
  IMessageBoxes& messages_;
  ITimer& timer_;
  TBatchSettings settings_;  // of the batch under way or the last one
  // The rows' own formats with their first choices, by display name, made
  // when a batch first needs them.
  std::map<std::string, TProfileState> rowProfiles_;
  std::vector<TLane> lanes_;
  std::shared_ptr<TBatchEventInbox> inbox_;
  bool userAborted_ = false;
  bool batchRunning_ = false;
  bool paused_ = false;
  int nextRow_ = 0;  // the shared cursor
  bool busy_ = false;
  std::deque<std::function<void()>> deferred_;
  std::unique_ptr<TQualityChecker> checker_;
  int checksShown_ = -1;  // the checks left the status bar shows
};

}  // namespace trovenix
