/*
 * Runs queued quality checks one at a time on a single worker thread and posts each score back to
 * the user-interface thread. The checker and its thread share a TShared block: the queue under its
 * mutex, the Abort flag the measure polls, and the generation that AbortAll bumps. pendingRows_
 * and generation_ belong to the user-interface side, and a posted score is delivered only while
 * its generation still matches and Owner still points at a checker.
 */
#include "batch/QualityChecker.h"

#include <exception>
#include <utility>

#include "engine/QualityMeasure.h"
#include "engine/ThreadPriority.h"

namespace trovenix {

TQualityChecker::TQualityChecker(IUiThread& ui, TResultHandler onResult, TMeasure measure)
    : ui_(ui),
      onResult_(std::move(onResult)),
      measure_(std::move(measure)),
      shared_(std::make_shared<TShared>()) {
  if (!measure_)
    measure_ = [](const TJob& job, const std::atomic<bool>& abort) {
      return MeasureQuality(job.Source, job.Output, job.Range, abort);
    };
  shared_->Owner = this;
}

TQualityChecker::~TQualityChecker() {
  // Cleared first, so a score already posted finds no checker to hand it to.
  shared_->Owner = nullptr;
  {
    std::lock_guard<std::mutex> guard(shared_->Lock);
    shared_->Closing = true;
    shared_->Jobs.clear();
    shared_->Abort = true;
  }
  shared_->Wake.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TQualityChecker::Queue(TJob job) {
  pendingRows_.push_back(job.Row);
  {
    std::lock_guard<std::mutex> guard(shared_->Lock);
    shared_->Jobs.push_back(std::move(job));
  }
  shared_->Wake.notify_all();
  // The thread comes with the first check, so that a batch without checks
  // has none.
  if (!thread_.joinable()) thread_ = std::thread(Work, shared_, std::ref(ui_), measure_);
}

std::vector<int> TQualityChecker::AbortAll() {
  {
    std::lock_guard<std::mutex> guard(shared_->Lock);
    shared_->Jobs.clear();
    // Bumping the generation voids the check under way even if its measure ends normally before it
    // sees Abort.
    ++shared_->Generation;
    shared_->Abort = true;
  }
  ++generation_;
  std::vector<int> rows(pendingRows_.begin(), pendingRows_.end());
  pendingRows_.clear();
  return rows;
}

void TQualityChecker::Work(std::shared_ptr<TShared> shared, IUiThread& ui, TMeasure measure) {
  // Below the conversions, whatever priority they run at.
  ApplyThreadPriority(TConvertPriority::tpIdle);
  for (;;) {
    TJob job;
    std::uint64_t generation = 0;
    {
      std::unique_lock<std::mutex> lock(shared->Lock);
      shared->Wake.wait(lock, [&] { return shared->Closing || !shared->Jobs.empty(); });
      if (shared->Closing) return;
      job = std::move(shared->Jobs.front());
      shared->Jobs.pop_front();
      generation = shared->Generation;
      // Abort is reset for each job, so the AbortAll that stopped the previous check does not also
      // stop this one.
      shared->Abort = false;
    }
    TQualityScore score;
    try {
      score = measure(job, shared->Abort);
    } catch (const std::exception& e) {
      score.Kind = TQualityScore::TKind::Failed;
      score.Reason = e.what();
    }
    // Only a weak reference travels with the posted call, so a score that arrives after the
    // checker's shared block is freed is dropped.
    const std::weak_ptr<TShared> weak = shared;
    ui.PostDelayed(
        [weak, generation, row = job.Row, score = std::move(score)] {
          const auto alive = weak.lock();
          if (alive && alive->Owner) alive->Owner->Deliver(generation, row, score);
        },
        0);
  }
}

void TQualityChecker::Deliver(std::uint64_t generation, int row, const TQualityScore& score) {
  // A check that was aborted, or ended just as it was.
  if (generation != generation_ || pendingRows_.empty()) return;
  pendingRows_.pop_front();
  if (onResult_) onResult_(row, score);
}

}  // namespace trovenix
