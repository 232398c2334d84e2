/*
 * Keeps the list of conversion tasks and the settings they take, and turns their callbacks into
 * the component's events. CreateTask opens an input and appends the task, and SetTaskOutput opens
 * its output. StartTasks runs the list as a batch: each DoTerminate either starts the next task
 * through StartNextTask or, after the last one, reports index -1. tasksLock_ guards the list,
 * eventLock_ guards the batch counters and the event calls, and FreeTask keeps serving the
 * user-interface thread until a removed task has stopped.
 */
#include "engine/EngineComponent.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/LibraryLog.h"
#include "engine/TaskOptions.h"
#include "media/AVUtilStubs.h"
#include "media/FFmpegLoader.h"

namespace trovenix {
namespace {

// Below 0 is quiet and 3 or more is everything; 0, 1 and 2 map one enum value up, so 1 becomes
// llInfo.
TLogLevel EventLevel(int level) {
  if (level < 0) return TLogLevel::llQuiet;
  if (level >= 3) return TLogLevel::llAll;
  return static_cast<TLogLevel>(level + 1);
}

std::out_of_range ListIndexError(int index) {
  return std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace

TCustomEngineComponent::TCustomEngineComponent(IUiThread& ui) : ui_(ui) {
  RegisterLiveComponent(this);
}

TCustomEngineComponent::~TCustomEngineComponent() {
  UnregisterLiveComponent(this);
  // A handler still running on another thread finishes first.
  { std::lock_guard<std::recursive_mutex> wait(eventLock_); }
  // Every task is stopped and released while the members its callbacks reach are still alive.
  ClearTaskList();
}

void TCustomEngineComponent::SetLogLevel(TLogLevel level) {
  logLevel_ = level;
  // The level reaches the library only once its libraries are loaded; otherwise LoadLibraries
  // applies it later.
  if (FFLoader().LibrarySetLoaded(EngineLibraries)) ApplyLibraryLogLevel();
}

void TCustomEngineComponent::SetLibraryLogMapping(TLibraryLogMapping mapping) {
  libraryLogMapping_ = mapping;
  if (FFLoader().LibrarySetLoaded(EngineLibraries)) ApplyLibraryLogLevel();
}

int TCustomEngineComponent::LibraryLevel() const {
  if (libraryLogMapping_ == TLibraryLogMapping::lmSeverity) {
    // Only llDebug and llAll differ under the severity mapping; every other level falls back to
    // the engine's verbosity.
    if (logLevel_ == TLogLevel::llDebug) return AV_LOG_WARNING;
    if (logLevel_ == TLogLevel::llAll) return AV_LOG_VERBOSE;
  }
  return EngineLevel();
}

void TCustomEngineComponent::ApplyLibraryLogLevel() const {
  ff::av_log_set_level(LibraryLevel());
  // The level is read back, so the cached copy holds whatever the library actually keeps.
  LibraryLogLevel = ff::av_log_get_level();
}

void TCustomEngineComponent::SetProgressInterval(int ms) {
  // For example, 50 becomes 100 and 250 stays 250.
  progressIntervalMs_ = ms <= 100 ? 100 : ms;
}

void TCustomEngineComponent::SetPreview(bool on) {
  preview_ = on;
  ApplyPreviewFlags();
}

void TCustomEngineComponent::SetPreviewBitmap(bool on) {
  previewBitmap_ = on;
  ApplyPreviewFlags();
}

std::uint8_t TCustomEngineComponent::PreviewFlags() const {
  return static_cast<std::uint8_t>((preview_ ? 1 : 0) | (previewBitmap_ ? 2 : 0));
}

void TCustomEngineComponent::ApplyPreviewFlags() {
  std::lock_guard<std::mutex> guard(tasksLock_);
  // Tasks already listed get the new flags here; a task created later takes them in CreateTask.
  for (auto& task : tasks_) task->SetPreviewFlags(PreviewFlags());
}

bool TCustomEngineComponent::LoadLibraries(const std::string& folder) {
  TFFmpegLoader& loader = FFLoader();
  loader.SetLibraryPath(folder);
  if (!loader.LoadLibrarySet(EngineLibraries)) {
    lastErrorText_ = loader.GetLastLoadError();
    return false;
  }
  // The callback and level are set only after a successful load, since both calls go into the
  // loaded library.
  ff::av_log_set_callback(LibraryLogCallback);
  ApplyLibraryLogLevel();
  return true;
}

int TCustomEngineComponent::TaskCount() const {
  std::lock_guard<std::mutex> guard(tasksLock_);
  return static_cast<int>(tasks_.size());
}

TFFmpeg* TCustomEngineComponent::TaskAt(int index) {
  std::lock_guard<std::mutex> guard(tasksLock_);
  // An out-of-range index gives null, which the loops in StopTasks, PauseTasks and ResumeTasks use
  // as their end.
  if (index < 0 || index >= static_cast<int>(tasks_.size())) return nullptr;
  return tasks_[static_cast<std::size_t>(index)].get();
}

TFFmpeg& TCustomEngineComponent::Task(int index) {
  TFFmpeg* task = TaskAt(index);
  if (!task) throw ListIndexError(index);
  return *task;
}

int TCustomEngineComponent::CreateTask(const std::string& fileName, TInputOptions* options) {
  auto task = std::make_unique<TFFmpeg>();
  TFFmpeg* raw = task.get();
  // The callbacks capture the raw pointer, which stays valid after the unique_ptr moves into the
  // list.
  task->LogCallback = [this, raw](int level, const std::string& text) { DoLog(raw, level, text); };
  try {
    task->PrepareTask();
    task->SetVerbose(EngineLevel(), LibraryLevel());
    task->SetPreviewFlags(PreviewFlags());
    task->PreviewBitmapCallback = [this, raw](const TBitmap& bitmap, std::int64_t pts,
                                              std::int64_t frame) {
      DoPreviewBitmap(*raw, bitmap, pts, frame);
    };
    if (options) {
      // The caller's record is changed too: an empty FileName takes the file name before the
      // record is copied.
      if (options->FileName.empty()) options->FileName = fileName;
      task->InputOptions = *options;
      ApplyInputOptions(*task, *options);
    } else {
      task->InputOptions = TInputOptions{};
    }
    if (!task->OpenInputFile(fileName)) {
      // The task is released on return, with its log callback cleared first.
      task->LogCallback = nullptr;
      lastErrorText_ = task->LastError;
      return -1;
    }
    task->Probe.SetFormatContext(task->InputFiles.back().get());
    task->ProgressCallback = [this, raw](const TProgressInfo& info) { DoProgress(*raw, info); };
    task->TerminateCallback = [this, raw](TCustomFFmpeg&) { DoTerminate(raw); };
    std::lock_guard<std::mutex> guard(tasksLock_);
    // Index is the list size at append time, so it matches the task's position.
    task->Index = static_cast<int>(tasks_.size());
    tasks_.push_back(std::move(task));
    return raw->Index;
  } catch (const std::exception& e) {
    task->LogCallback = nullptr;
    lastErrorText_ = e.what();
    return -1;
  }
}

bool TCustomEngineComponent::SetTaskOutput(int index, const std::string& fileName,
                                           TOutputOptions* options) {
  // A bad index throws before the try, so std::out_of_range reaches the caller.
  TFFmpeg& task = Task(index);
  try {
    if (options) {
      if (options->FileName.empty()) options->FileName = fileName;
      task.OutputOptions = *options;
      ApplyOutputOptions(task, *options);
      // Only one kind of hook is set: CustomHook wins over BeforeHook, and time ranges apply only
      // when neither is on.
      if (options->CustomHook) {
        task.CustomHookCallback = [this, &task](TBitmap& bitmap, std::int64_t frame,
                                                std::int64_t pts, bool& update, bool& stop) {
          DoCustomHook(task, bitmap, static_cast<int>(frame), pts, update, stop);
        };
      } else if (options->BeforeHook) {
        task.BeforeHookCallback = [this, &task](std::int64_t pts, THookAction& action) {
          DoBeforeHook(task, pts, action);
        };
      } else {
        task.SetHookTimeRanges(ParseHookTimeRanges(options->HookTimeRanges));
      }
    } else {
      task.OutputOptions = TOutputOptions{};
    }
    const int opened = task.OpenOutputFile(fileName);
    if (opened < 0)
      lastErrorText_ = task.LastError;
    else if (options)
      ApplyExtOptions(task, options->ExtOptions, 1);
    return opened >= 0;
  } catch (const std::exception& e) {
    lastErrorText_ = e.what();
    return false;
  }
}

void TCustomEngineComponent::FreeTask(std::unique_ptr<TFFmpeg> task) {
  if (!task) return;
  // Only a running task is asked to stop: one that never ran is simply
  // released, without an end of its own reported for a task no longer listed.
  if (task->Running) task->RequestStop();
  // Resume lets a paused task go on to reach its stop.
  task->Resume();
  // The task's thread may wait for this thread (a preview picture), so this
  // thread keeps serving it until the task has ended.
  while (task->Running) {
    ui_.ProcessPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  task.reset();
}

void TCustomEngineComponent::DeleteTask(int index) {
  std::unique_ptr<TFFmpeg> removed;
  {
    std::lock_guard<std::mutex> guard(tasksLock_);
    if (index < 0 || index >= static_cast<int>(tasks_.size())) throw ListIndexError(index);
    removed = std::move(tasks_[static_cast<std::size_t>(index)]);
    tasks_.erase(tasks_.begin() + index);
    // Tasks after the removed one move down a place, so their Index is renumbered to match.
    for (std::size_t i = static_cast<std::size_t>(index); i < tasks_.size(); ++i)
      tasks_[i]->Index = static_cast<int>(i);
  }
  // The task is freed outside tasksLock_ because its thread may still take that lock, through
  // LogLibraryLine or DoTerminate, while it ends.
  FreeTask(std::move(removed));
}

void TCustomEngineComponent::ClearTaskList() {
  std::vector<std::unique_ptr<TFFmpeg>> removed;
  {
    std::lock_guard<std::mutex> guard(tasksLock_);
    // The swap empties the list at once under the lock; the tasks are then freed one by one
    // without holding it.
    removed.swap(tasks_);
  }
  for (auto& task : removed) FreeTask(std::move(task));
  lastErrorText_.clear();
  std::lock_guard<std::recursive_mutex> guard(eventLock_);
  threadCount_ = 0;
}

void TCustomEngineComponent::StartTasks(int threadCount) {
  ClearLogLines();
  {
    std::lock_guard<std::recursive_mutex> guard(eventLock_);
    nextTaskIndex_ = 0;
    terminatedCount_ = 0;
    threadCount_ = threadCount;
    // The whole current list forms one batch, started in order from index 0.
    tasksToStart_ = TaskCount();
  }
  // A threadCount of 0 or less still starts one task, and the tasks then run one after another on
  // the user-interface thread.
  const int atOnce = threadCount < 1 ? 1 : threadCount;
  for (int started = 0; started < atOnce; ++started) StartNextTask();
}

// The next task is taken under the event lock, but started outside it: a task
// that cannot start ends at once and reports that under the same lock.
void TCustomEngineComponent::StartNextTask() {
  int index;
  {
    std::lock_guard<std::recursive_mutex> guard(eventLock_);
    if (tasksToStart_ <= 0) return;
    --tasksToStart_;
    index = nextTaskIndex_++;
  }
  // Without worker threads, the run is posted to the user-interface thread after 100 ms rather
  // than nested in the caller, which may be a finishing task's DoTerminate.
  if (threadCount_ <= 0)
    ui_.PostDelayed([this, index] { RunTask(index); }, 100);
  else
    RunTask(index);
}

void TCustomEngineComponent::RunTask(int index) {
  TFFmpeg* task = TaskAt(index);
  if (!task) return;
  // Milliseconds become microseconds, so 500 ms gives 500000.
  task->ReportInterval = static_cast<std::int64_t>(progressIntervalMs_) * 1000;
  task->SetVerbose(EngineLevel(), LibraryLevel());
  if (threadCount_ <= 0) {
    // A task run on the user-interface thread takes that thread's id, so LogLibraryLine can match
    // library lines to it.
    task->ThreadID = ui_.ThreadId();
    task->Start(false, threadPriority_);
  } else {
    task->Start(true, threadPriority_);
  }
}

void TCustomEngineComponent::StopTasks() {
  {
    std::lock_guard<std::recursive_mutex> guard(eventLock_);
    // Zeroing the count keeps DoTerminate from starting any further task.
    tasksToStart_ = 0;
  }
  for (int i = 0; TFFmpeg* task = TaskAt(i); ++i) task->RequestStop();
}

void TCustomEngineComponent::PauseTasks() {
  for (int i = 0; TFFmpeg* task = TaskAt(i); ++i) task->Pause();
}

void TCustomEngineComponent::ResumeTasks() {
  for (int i = 0; TFFmpeg* task = TaskAt(i); ++i) task->Resume();
}

void TCustomEngineComponent::LogLibraryLine(std::uint32_t threadId, int level,
                                            const std::string& line) {
  TFFmpeg* owner = nullptr;
  {
    std::lock_guard<std::mutex> guard(tasksLock_);
    for (auto& task : tasks_)
      if (task->ThreadID == threadId) owner = task.get();
  }
  // Under the severity mapping the library's levels become the engine's:
  // errors and warnings 0, information 1, the rest 3.
  if (libraryLogMapping_ == TLibraryLogMapping::lmSeverity)
    level = level <= AV_LOG_WARNING ? 0 : level <= AV_LOG_INFO ? 1 : 3;
  DoLog(owner, level, line);
}

void TCustomEngineComponent::DoBeforeHook(TFFmpeg& task, std::int64_t ptsUs, THookAction& action) {
  if (OnBeforeHook) OnBeforeHook(task.Index, ptsUs, action);
}

void TCustomEngineComponent::DoCustomHook(TFFmpeg& task, TBitmap& bitmap, int frameNumber,
                                          std::int64_t ptsUs, bool& update, bool& stopHook) {
  if (OnCustomHook) OnCustomHook(task.Index, bitmap, frameNumber, ptsUs, update, stopHook);
}

void TCustomEngineComponent::DoLog(TFFmpeg* task, int level, const std::string& text) {
  std::lock_guard<std::recursive_mutex> guard(eventLock_);
  if (OnLog) OnLog(task ? task->Index.load() : -1, EventLevel(level), text);
}

void TCustomEngineComponent::DoPreviewBitmap(TFFmpeg& task, const TBitmap& bitmap,
                                             std::int64_t ptsUs, std::int64_t frameNumber) {
  if (!OnPreviewBitmap) return;
  // The lock is held across Invoke, so another task cannot overwrite the staged arguments while
  // they are in use; the bitmap is only borrowed from the caller.
  std::lock_guard<std::mutex> guard(previewStagingLock_);
  previewStaging_ = {task.Index, &bitmap, static_cast<int>(frameNumber), ptsUs};
  ui_.Invoke([this] {
    OnPreviewBitmap(previewStaging_.Index, *previewStaging_.Bitmap, previewStaging_.FrameNumber,
                    previewStaging_.PtsUs);
  });
}

void TCustomEngineComponent::DoProgress(TFFmpeg& task, const TProgressInfo& info) {
  std::lock_guard<std::recursive_mutex> guard(eventLock_);
  if (OnProgress)
    OnProgress(task.Index, info.FrameNumber, info.FramesPerSecond, info.CurrentDurationMs,
               info.Quality, info.BitRateKbps, info.CurrentSize, info.TotalDurationMs);
}

void TCustomEngineComponent::DoTerminate(TFFmpeg* task) {
  bool startNext = false;
  {
    std::lock_guard<std::recursive_mutex> guard(eventLock_);
    if (task) {
      if (OnTerminate) OnTerminate(task->Index, task->Finished, task->Failed, task->ErrorMessage);
      ++terminatedCount_;
      startNext = tasksToStart_ > 0;
      // With nothing left to start, each end returns here until every listed task has ended; the
      // last one falls through to the batch's end event.
      if (!startNext && terminatedCount_ < TaskCount()) return;
    }
    // Index -1 reports the end of all tasks; a null task reaches this line directly.
    if (!startNext && OnTerminate) OnTerminate(-1, true, false, std::string());
  }
  // Both take locks that come before the event lock.
  if (startNext)
    StartNextTask();
  else
    ClearLogLines();
}

}  // namespace trovenix
