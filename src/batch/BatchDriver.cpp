#include "batch/BatchDriver.h"

#include <filesystem>
#include <set>
#include <stdexcept>
#include <system_error>

#include "base/Text.h"
#include "batch/BatchMessages.h"
#include "batch/QualityTexts.h"
#include "engine/OptionValues.h"
#include "media/AVProbe.h"
#include "profiles/BatchRules.h"
#include "profiles/FormatDefaults.h"
#include "profiles/FormatTable.h"
#include "profiles/ProfileState.h"
#include "profiles/RowOptions.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

TBatchDriver::TBatchDriver(const std::vector<TEngineComponent*>& lanes, IUiThread& ui,
                           IBatchList& list, IBatchView& view, IMessageBoxes& messages,
                           ITimer& timer)
    : ui_(ui), list_(list), view_(view), messages_(messages), timer_(timer) {
  AttachLanes(lanes);
  checker_ = MakeChecker({});
}

std::unique_ptr<TQualityChecker> TBatchDriver::MakeChecker(TQualityChecker::TMeasure measure) {
  return std::make_unique<TQualityChecker>(
      ui_,
      [this](int row, const TQualityScore& score) {
        Guarded([this, row, score] { HandleQuality(row, score); });
      },
      std::move(measure));
}

void TBatchDriver::SetQualityMeasure(TQualityChecker::TMeasure measure) {
  if (busy_ || batchRunning_) return;
  checker_ = MakeChecker(std::move(measure));
}

bool TBatchDriver::OnlyCheckingQuality() const {
  return batchRunning_ && checker_->Pending() > 0 && AllLanesFinished();
}

bool TBatchDriver::SetLanes(const std::vector<TEngineComponent*>& lanes) {
  if (busy_ || batchRunning_ || AwaitingEnds()) return false;
  AttachLanes(lanes);
  return true;
}

void TBatchDriver::AttachLanes(const std::vector<TEngineComponent*>& lanes) {
  if (lanes.empty()) throw std::invalid_argument("the batch driver needs an engine component");
  // Events still queued for the lanes before are void.
  if (inbox_) inbox_->Close();
  lanes_.clear();
  inbox_ =
      TBatchEventInbox::Create(ui_, static_cast<int>(lanes.size()), [this] { DeliverEvents(); });
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    TLane lane;
    lane.Component = lanes[i];
    lanes_.push_back(std::move(lane));
    // The handlers hold the inbox, not the driver: a task that ends after the
    // driver is gone queues into a closed inbox.
    const int laneIndex = static_cast<int>(i);
    const std::shared_ptr<TBatchEventInbox> inbox = inbox_;
    lanes[i]->OnProgress = [inbox, laneIndex](int index, int frame, int fps, int currentMs, float,
                                              float, std::int64_t size, int totalMs) {
      TBatchEvent event;
      event.Kind = TBatchEvent::TKind::Progress;
      event.Lane = laneIndex;
      event.Index = index;
      event.FrameNumber = frame;
      event.FramesPerSecond = fps;
      event.CurrentDurationMs = currentMs;
      event.CurrentSize = size;
      event.TotalDurationMs = totalMs;
      inbox->Push(std::move(event));
    };
    lanes[i]->OnTerminate = [inbox, laneIndex](int index, bool finished, bool exception,
                                               const std::string& message) {
      TBatchEvent event;
      event.Kind = TBatchEvent::TKind::Terminate;
      event.Lane = laneIndex;
      event.Index = index;
      event.Finished = finished;
      event.Exception = exception;
      event.Message = message;
      inbox->Push(std::move(event));
    };
  }
}

TBatchDriver::~TBatchDriver() {
  // A check under way stops; its result is not told.
  checker_.reset();
  inbox_->Close();
  if (batchRunning_) timer_.SetEnabled(false);
}

bool TBatchDriver::Converting() const {
  for (const TLane& lane : lanes_)
    if (lane.Converting) return true;
  return false;
}

bool TBatchDriver::AwaitingEnds() const {
  for (const TLane& lane : lanes_)
    if (lane.AwaitingEnd) return true;
  return false;
}

// The engine serves pending calls of this thread while it waits for a task to
// let go (ClearTaskList), and a window serves its events while a message box
// is open; an entry point reached then would act on a half-done step. It runs
// once the entry point in progress has returned instead, in the order asked.
void TBatchDriver::Guarded(const std::function<void()>& action) {
  if (busy_) {
    deferred_.push_back(action);
    return;
  }
  busy_ = true;
  struct TRelease {
    bool& Busy;
    ~TRelease() { Busy = false; }
  } release{busy_};
  action();
  while (!deferred_.empty()) {
    const std::function<void()> next = std::move(deferred_.front());
    deferred_.pop_front();
    next();
  }
}

void TBatchDriver::ConvertClick(const TBatchSettings& settings) {
  Guarded([this, settings] { DoConvertClick(settings); });
}

void TBatchDriver::StopClick() {
  Guarded([this] { DoStopClick(); });
}

void TBatchDriver::PauseClick() {
  Guarded([this] { DoPauseClick(); });
}

void TBatchDriver::ResumeClick() {
  Guarded([this] { DoResumeClick(); });
}

void TBatchDriver::IdleTimerTick() {
  // A tick that comes while another entry point runs is dropped, as a busy
  // window drops timer ticks: the next one counts.
  if (busy_) return;
  Guarded([this] { DoIdleTimerTick(); });
}

void TBatchDriver::PrepareNextRow(int lane) {
  TLane& chosen = lanes_.at(static_cast<std::size_t>(lane));
  Guarded([this, &chosen] { DoPrepareNextRow(chosen); });
}

void TBatchDriver::DeliverEvents() {
  Guarded([this] { inbox_->Deliver([this](const TBatchEvent& event) { HandleEvent(event); }); });
}

void TBatchDriver::DoConvertClick(const TBatchSettings& settings) {
  // The button is locked while a batch runs; a second batch would take the
  // rows from under the first.
  if (batchRunning_) return;
  // A stopped batch's tasks may still be ending: their ends are told before
  // anything of the new batch happens, so they land on their own rows.
  for (TLane& lane : lanes_) lane.Component->ClearTaskList();
  inbox_->Deliver([this](const TBatchEvent& event) { HandleEvent(event); });

  for (int row = 0; row < list_.RowCount(); ++row) {
    if (settings.OnlyWaitingRows && !list_.RowWaiting(row)) continue;
    list_.SetProgressCell(row, "");
    list_.SetFramesCell(row, "");
  }
  if (!settings.OnlyWaitingRows) {
    if (list_.RowCount() == 0 && !settings.WaitForRows) {
      messages_.Information(AddFilesFirstText);
      return;
    }
    const std::string& folder = settings.OutputFolder;
    if (folder.empty()) {
      messages_.Information(SelectOutputFolderText);
      view_.OpenFolderPicker();
      return;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(Trim(folder), ec)) {
      messages_.Information(MissingFolderText(folder));
      view_.OpenFolderPicker();
      return;
    }
  }

  settings_ = settings;
  checksShown_ = -1;
  rowProfiles_.clear();
  view_.ClosePreviewPlayer();
  for (TLane& lane : lanes_) lane.Converting = true;
  batchRunning_ = true;
  timer_.SetEnabled(true);
  userAborted_ = false;
  view_.DisableControls();
  view_.BatchStarted();
  nextRow_ = 0;
  for (TLane& lane : lanes_) {
    lane.Component->ClearTaskList();
    lane.CurrentRow = -1;
    lane.LastRowReached = false;
    lane.BatchFinished = false;
    lane.IdleTicks = 0;
    lane.Output.clear();
    lane.Fit.reset();
    lane.PassDue = false;
  }
  // Each lane takes its first row; lanes left without one wait for the timer.
  for (TLane& lane : lanes_) {
    if (!batchRunning_) break;
    lane.Converting = true;
    DoPrepareNextRow(lane);
  }
}

int TBatchDriver::TakeRow() {
  const int count = list_.RowCount();
  if (nextRow_ >= count) return -1;
  int row = nextRow_;
  while (!Takes(row) && row < count - 1) ++row;
  nextRow_ = row + 1;
  return row;
}

bool TBatchDriver::Takes(int row) const {
  return list_.Checked(row) && (!settings_.OnlyWaitingRows || list_.RowWaiting(row));
}

const TProfileState* TBatchDriver::RowProfile(int row) {
  const std::string format = list_.RowFormat(row);
  if (format.empty()) return &settings_.Profile;
  auto found = rowProfiles_.find(format);
  if (found == rowProfiles_.end()) {
    std::optional<TProfileState> made = FormatWithDefaults(format);
    if (!made) return nullptr;
    found = rowProfiles_.emplace(format, std::move(*made)).first;
  }
  return &found->second;
}

void TBatchDriver::DoPrepareNextRow(TLane& lane) {
  TEngineComponent& component = *lane.Component;
  component.ClearTaskList();
  // Whatever the old task still had queued is void from here on.
  lane.Step = inbox_->NextStep(static_cast<int>(&lane - lanes_.data()));
  lane.AwaitingEnd = false;
  lane.PrepareError.clear();
  lane.OutputSize = 0;
  view_.SetProgressBar(0);
  lane.LastRowReached = false;
  lane.BatchFinished = false;

  const int row = TakeRow();
  if (row < 0) {
    // Another lane took the last row: this one has nothing left to do, or
    // waits for rows still to come.
    lane.Output.clear();
    lane.Converting = false;
    lane.BatchFinished = !settings_.WaitForRows;
    lane.IdleTicks = 0;
    return;
  }
  lane.CurrentRow = row;
  lane.LastRowReached = row == list_.RowCount() - 1;
  // A batch that waits for more rows has no last one.
  const bool lastRow = lane.LastRowReached && !settings_.WaitForRows;

  const TProfileState* rowProfile = Takes(row) ? RowProfile(row) : nullptr;
  if (!Takes(row)) {
    lane.Converting = false;
  } else if (rowProfile == nullptr) {
    view_.RowStarted(row);
    RowFailedBeforeTask(lane, UnknownFormatText(list_.RowFormat(row)));
    return;
  } else if (const std::string existing = ExistingOutput(row, *rowProfile); !existing.empty()) {
    list_.RowOutputChosen(row, existing);
    view_.RowStarted(row);
    EndRow(row, TRowOutcome::Skip, SkippedText(existing));
    lane.Converting = false;
  } else {
    try {
      const std::string source = Trim(list_.Caption(row));
      const std::optional<std::string> folder = RowOutputFolder(row);
      if (!folder) {
        view_.RowStarted(row);
        RowFailedBeforeTask(lane, SubfolderOutsideText(list_.RowSubfolder(row)));
        return;
      }
      // Outputs of rows other lanes convert now exist only once they finish.
      std::set<std::string> reserved;
      for (const TLane& other : lanes_)
        if (&other != &lane && !other.Output.empty()) reserved.insert(other.Output);
      const TProfileState& profile = *rowProfile;
      lane.Output =
          OutputFileName(*folder, source, profile.OutputExtension, settings_.Overwrite, reserved);
      list_.RowOutputChosen(row, lane.Output);
      view_.RowStarted(row);
      TInputOptions input = RowInputOptions(source);
      const int index = component.CreateTask(source, &input);
      if (index < 0) {
        RowFailedBeforeTask(lane, component.LastErrorText());
        return;
      }
      const TCutRange range = list_.RowRange(row);
      TOutputOptions output =
          RowOutputOptions(profile, list_.VideoSizeCell(row), list_.DurationCell(row), range);
      AddTrackOptions(list_.RowTracks(row), source, output);
      std::string outputFile = lane.Output;
      lane.Fit.reset();
      lane.FitNotes.clear();
      const TheAVCodec* entry = FindFormatRow(profile.ComboOutputFormat.Text());
      if (entry != nullptr && range.Set() && range.StartMs > 0 &&
          CopiesPictures(entry->ProfileCode))
        lane.FitNotes = KeyStartNote(range);
      if (entry != nullptr && IsFitProfileCode(entry->ProfileCode)) {
        // The plan needs the exact length and picture of the source.
        TAVProbe probe;
        TFitSource fitSource;
        if (probe.LoadFile(source)) fitSource = SourceFactsOf(probe, -1);
        probe.Close();
        // The plan is made for the part of the source that is converted.
        if (range.Set()) fitSource.DurationSeconds = CutSeconds(range, fitSource.DurationSeconds);
        lane.Fit = std::make_unique<TFitRun>(entry->ProfileCode, profile, fitSource, lane.Output,
                                             list_.RowTracks(row));
        lane.FitRowOptions = output;
        if (lane.Fit->Fits()) {
          output = FitPassOptions(lane, source);
          outputFile = lane.Fit->PassOutput();
        }
      }
      // A subfolder is made only for a row that got as far as converting,
      // so a source that cannot be read leaves no empty folder behind.
      std::string failure;
      bool failed = false;
      if (lane.Fit && !lane.Fit->Fits()) {
        failed = true;
        failure = lane.Fit->Reason();
      } else if (*folder != settings_.OutputFolder || !list_.RowOutputFolder(row).empty()) {
        std::error_code made, there;
        std::filesystem::create_directories(*folder, made);
        if (!std::filesystem::is_directory(*folder, there)) {
          failed = true;
          std::string named = *folder;
          while (named.size() > 1 && named.back() == '/') named.pop_back();
          failure = FolderNotMadeText(named, made    ? made.message()
                                             : there ? there.message()
                                                     : "a file of that name is in the way");
        }
      }
      if (!failed && !component.SetTaskOutput(index, outputFile, &output)) {
        failed = true;
        failure = component.LastErrorText();
      }
      if (failed) {
        EndRow(row, TRowOutcome::Fail, failure);
        lane.Fit.reset();
        component.DeleteTask(index);
        lane.Output.clear();
        lane.IdleTicks = 0;
        lane.Converting = false;
      }
    } catch (const std::exception& e) {
      // The task, if made, has no output and fails when started; its end
      // tells the row, with this reason.
      lane.PrepareError = e.what();
      messages_.Information(PrepareFailedText);
    }
  }

  try {
    lane.AwaitingEnd = component.TaskCount() > 0;
    component.StartTasks(1);
  } catch (const std::exception&) {
    component.StopTasks();
    view_.EnableControls();
  }
  if (lastRow) lane.BatchFinished = true;
}

std::string TBatchDriver::ExistingOutput(int row, const TProfileState& profile) const {
  if (!settings_.SkipExisting) return {};
  // A row whose folder is refused fails when it is prepared.
  const std::optional<std::string> folder = RowOutputFolder(row);
  if (!folder) return {};
  // The name the row's output has when nothing is in its way.
  const std::string output =
      OutputFileName(*folder, Trim(list_.Caption(row)), profile.OutputExtension, true, {});
  std::error_code error;
  return std::filesystem::exists(output, error) ? output : std::string();
}

std::optional<std::string> TBatchDriver::RowOutputFolder(int row) const {
  const std::string own = list_.RowOutputFolder(row);
  const std::string& top = own.empty() ? settings_.OutputFolder : own;
  if (!settings_.KeepFolders) return top;
  return KeptFolder(top, list_.RowSubfolder(row));
}

void TBatchDriver::RowFailedBeforeTask(TLane& lane, const std::string& reason) {
  EndRow(lane.CurrentRow, TRowOutcome::Fail, reason);
  lane.Output.clear();
  lane.Converting = false;
  // A batch that waits for more rows has no last one.
  if (!lane.LastRowReached || settings_.WaitForRows) {
    lane.IdleTicks = 0;
    return;
  }
  // The batch ends at once, unless other lanes still convert or quality
  // checks are still to end (the idle timer ends it then).
  lane.BatchFinished = true;
  if (AllLanesFinished() && checker_->Pending() == 0) EndBatch(TBatchEnd::Completed);
}

bool TBatchDriver::AllLanesFinished() const {
  for (const TLane& lane : lanes_)
    if (lane.Converting || !lane.BatchFinished) return false;
  return true;
}

void TBatchDriver::DoIdleTimerTick() {
  // A tick already on its way when the timer was switched off.
  if (!batchRunning_) return;
  if (AllLanesFinished()) {
    // The batch is complete once the figures of its rows are in: the list
    // stays as it is until then, and the message comes after the last.
    if (const int left = checker_->Pending(); left > 0) {
      if (left != checksShown_) view_.SetStatusText(QualityChecksLeftText(left));
      checksShown_ = left;
      return;
    }
    EndBatch(TBatchEnd::Completed);
    return;
  }
  if (paused_) return;
  for (TLane& lane : lanes_) {
    if (lane.Converting || lane.BatchFinished) continue;
    // A lane waiting for rows to be added counts its ticks from the first
    // one that came.
    if (settings_.WaitForRows && nextRow_ >= list_.RowCount()) {
      lane.IdleTicks = 0;
      continue;
    }
    if (++lane.IdleTicks < 2) continue;
    lane.IdleTicks = 0;
    lane.Converting = true;
    DoPrepareNextRow(lane);
    if (!batchRunning_) return;
  }
}

// A completed batch has nothing left in its task lists but ended tasks, which
// go; a stopped one has tasks still running, which are told to stop and end
// on their own threads (their ends reach the rows later). The message comes
// while the progress bar still shows where the last row got to.
void TBatchDriver::EndBatch(TBatchEnd reason) {
  timer_.SetEnabled(false);
  batchRunning_ = false;
  paused_ = false;
  for (TLane& lane : lanes_) {
    lane.Converting = false;
    lane.BatchFinished = true;
    // A fit row between two passes has no task to stop: it ends here.
    if (lane.PassDue) EndLaneRow(lane, TRowOutcome::Abort, {});
  }
  // Checks still queued or under way stop; their rows hear of it.
  for (const int row : checker_->AbortAll()) {
    TQualityScore stopped;
    stopped.Kind = TQualityScore::TKind::Aborted;
    if (row >= 0 && row < list_.RowCount()) list_.SetQuality(row, stopped);
  }
  for (TLane& lane : lanes_) {
    if (reason == TBatchEnd::Stopped)
      lane.Component->StopTasks();
    else
      lane.Component->ClearTaskList();
  }
  view_.BatchEnded(reason);
  if (reason == TBatchEnd::Completed && !settings_.OnlyWaitingRows)
    messages_.Information(AllCompletedText);
  view_.SetProgressBar(0);
  view_.EnableControls();
}

void TBatchDriver::DoStopClick() {
  if (Converting()) {
    for (TLane& lane : lanes_) lane.Component->PauseTasks();
    if (!messages_.Confirm(StopAllQuestionText)) {
      // A batch the user paused stays paused.
      if (!paused_)
        for (TLane& lane : lanes_) lane.Component->ResumeTasks();
      return;
    }
    userAborted_ = true;
  }
  EndBatch(TBatchEnd::Stopped);
}

void TBatchDriver::DoPauseClick() {
  if (!batchRunning_ || paused_) return;
  paused_ = true;
  for (TLane& lane : lanes_) lane.Component->PauseTasks();
  view_.BatchPaused(true);
}

void TBatchDriver::DoResumeClick() {
  if (!paused_) return;
  paused_ = false;
  for (TLane& lane : lanes_) lane.Component->ResumeTasks();
  view_.BatchPaused(false);
  // A fit row whose next pass came due during the pause starts it now.
  for (TLane& lane : lanes_)
    if (batchRunning_ && lane.PassDue && !lane.AwaitingEnd) StartFitPass(lane);
}

void TBatchDriver::HandleEvent(const TBatchEvent& event) {
  if (event.Lane < 0 || event.Lane >= static_cast<int>(lanes_.size())) return;
  TLane& lane = lanes_[static_cast<std::size_t>(event.Lane)];
  if (event.Step != lane.Step) return;
  if (event.Kind == TBatchEvent::TKind::Progress)
    HandleProgress(lane, event);
  else
    HandleTerminate(lane, event);
}

void TBatchDriver::HandleProgress(TLane& lane, const TBatchEvent& event) {
  // A stopped task's last reports may still be on their way; the batch has
  // ended and its bar, status and row stay as the end left them.
  if (!batchRunning_) return;
  const int row = lane.CurrentRow;
  if (row < 0 || row >= list_.RowCount()) return;
  list_.ScrollToRow(row);
  // A total of zero or less (not known yet) shows 0%.
  std::int64_t percent = ProgressPercent(event.CurrentDurationMs, event.TotalDurationMs);
  // The passes of a fit share the row's progress: the first half of the
  // bar and of the media time for the first, the second for the others.
  int currentMs = event.CurrentDurationMs;
  if (lane.Fit) {
    percent = lane.Fit->RowPercent(percent);
    currentMs = lane.Fit->RowMediaMs(event.CurrentDurationMs, event.TotalDurationMs);
  }
  list_.SetProgressCell(row, ProgressCellText(percent));
  // With several lanes the status bar shows what they write together.
  lane.OutputSize = event.CurrentSize;
  std::int64_t written = lane.OutputSize;
  for (const TLane& other : lanes_)
    if (&other != &lane && other.Converting) written += other.OutputSize;
  try {
    view_.SetStatusText(FileSizeStatusText(written));
  } catch (const std::exception&) {
    // The status text is a courtesy; the cells matter.
  }
  list_.SetFramesCell(row, FramesCellText(event.FrameNumber));
  view_.SetProgressBar(percent);
  view_.RowProgress(row, {event.FrameNumber, event.FramesPerSecond, currentMs, event.CurrentSize,
                          event.TotalDurationMs});
}

void TBatchDriver::HandleTerminate(TLane& lane, const TBatchEvent& event) {
  if (event.Index >= 0) {
    if (lane.Fit && !event.Exception && !userAborted_ && batchRunning_ && !FitPassEnded(lane))
      return;
    lane.Converting = false;
    if (event.Exception)
      EndLaneRow(lane, TRowOutcome::Fail,
                 lane.PrepareError.empty() ? event.Message : lane.PrepareError);
    else if (userAborted_)
      EndLaneRow(lane, TRowOutcome::Abort, {});
    else {
      QueueQualityCheck(lane);
      EndLaneRow(lane, TRowOutcome::Done, lane.FitNotes);
    }
    return;
  }
  lane.AwaitingEnd = false;
  // The task of the last pass has let go: the next one starts.
  if (lane.PassDue) {
    if (!paused_) StartFitPass(lane);
    return;
  }
  lane.Converting = false;
  if (lane.BatchFinished) {
    lane.Component->ClearTaskList();
    view_.SetProgressBar(0);
    lane.Converting = false;
  }
}

bool TBatchDriver::FitPassEnded(TLane& lane) {
  std::string note;
  const TFitRun::TNext next = lane.Fit->PassEnded(note);
  if (!note.empty()) lane.FitNotes += (lane.FitNotes.empty() ? "" : "; ") + note;
  switch (next) {
    case TFitRun::TNext::RunPass:
      lane.PassDue = true;
      return false;
    case TFitRun::TNext::Fail:
      lane.Converting = false;
      EndLaneRow(lane, TRowOutcome::Fail, lane.Fit->Reason());
      return false;
    case TFitRun::TNext::Done:
      break;
  }
  return true;
}

void TBatchDriver::StartFitPass(TLane& lane) {
  TEngineComponent& component = *lane.Component;
  component.ClearTaskList();
  lane.Step = inbox_->NextStep(static_cast<int>(&lane - lanes_.data()));
  lane.PassDue = false;
  std::string failure;
  try {
    const std::string source = Trim(list_.Caption(lane.CurrentRow));
    TInputOptions input = RowInputOptions(source);
    const int index = component.CreateTask(source, &input);
    TOutputOptions output = FitPassOptions(lane, source);
    if (index < 0 || !component.SetTaskOutput(index, lane.Fit->PassOutput(), &output))
      failure = component.LastErrorText();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure.empty()) {
    try {
      lane.AwaitingEnd = true;
      component.StartTasks(1);
      return;
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  component.ClearTaskList();
  lane.AwaitingEnd = false;
  lane.Converting = false;
  lane.IdleTicks = 0;
  EndLaneRow(lane, TRowOutcome::Fail, failure);
}

TOutputOptions TBatchDriver::FitPassOptions(const TLane& lane, const std::string& source) const {
  TOutputOptions output = lane.Fit->PassOptions(lane.FitRowOptions);
  // The pass's lines replace the row's: the chosen tracks and the cut are
  // the row's again in every pass.
  AddTrackOptions(list_.RowTracks(lane.CurrentRow), source, output);
  AddCutOptions(list_.RowRange(lane.CurrentRow), false, output);
  return output;
}

void TBatchDriver::EndLaneRow(TLane& lane, TRowOutcome outcome, std::string reason) {
  lane.Fit.reset();
  lane.PassDue = false;
  lane.FitNotes.clear();
  EndRow(lane.CurrentRow, outcome, reason);
}

void TBatchDriver::EndRow(int row, TRowOutcome outcome, const std::string& reason) {
  if (row < 0 || row >= list_.RowCount()) return;
  list_.SetOutcome(row, outcome, reason);
  view_.RowEnded(row, outcome);
}

void TBatchDriver::QueueQualityCheck(const TLane& lane) {
  const int row = lane.CurrentRow;
  if (!settings_.CheckQuality || lane.Output.empty() || row < 0 || row >= list_.RowCount()) return;
  // A source without pictures has nothing to compare.
  if (Trim(list_.VideoSizeCell(row)).empty()) return;
  // The output was made of the row's range; a copy of the pictures starts at
  // the key picture at or before the range's start.
  TQualityRange range;
  if (const TCutRange cut = list_.RowRange(row); cut.Set()) {
    range.StartMs = cut.StartMs;
    range.EndMs = cut.EndMs;
    const TProfileState* profile = RowProfile(row);
    const TheAVCodec* entry = profile ? FindFormatRow(profile->ComboOutputFormat.Text()) : nullptr;
    range.FromKeyPicture = entry != nullptr && CopiesPictures(entry->ProfileCode);
  }
  list_.QualityCheckQueued(row);
  checker_->Queue({row, Trim(list_.Caption(row)), lane.Output, range});
}

void TBatchDriver::HandleQuality(int row, const TQualityScore& score) {
  if (row >= 0 && row < list_.RowCount()) list_.SetQuality(row, score);
}

}  // namespace trovenix
