// The quality checks of converted rows: one after another, on a thread of
// their own at the lowest scheduling priority, so that they take only what
// the conversions leave and never hold up the next row.
//
// Queue, Pending and AbortAll run on the user-interface thread; the results
// reach it there too, as posted calls, in the order the checks end.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/UiThread.h"
#include "engine/QualityScore.h"

namespace trovenix {

class TQualityChecker {
 public:
  struct TJob {
    int Row = -1;
    std::string Source;
    std::string Output;
    TQualityRange Range;  // the part of the source the output was made of
  };
  // Measures one job on the checking thread; returns early with Aborted once
  // abort is set.
  using TMeasure = std::function<TQualityScore(const TJob&, const std::atomic<bool>& abort)>;
  using TResultHandler = std::function<void(int row, const TQualityScore& score)>;

  // onResult is called on the user-interface thread. Without a measure the
  // engine's MeasureQuality runs.
  TQualityChecker(IUiThread& ui, TResultHandler onResult, TMeasure measure = {});
  // Stops the check under way and waits for its thread.
  ~TQualityChecker();
  TQualityChecker(const TQualityChecker&) = delete;
  TQualityChecker& operator=(const TQualityChecker&) = delete;

  // Checks the job after those queued before it.
  void Queue(TJob job);
  // Checks queued or under way whose result has not been handed over yet.
  int Pending() const { return static_cast<int>(pendingRows_.size()); }
  // Drops the queued checks and stops the one under way; none of them hands
  // over a result. Returns their rows, in the order they were queued.
  std::vector<int> AbortAll();

 private:
  // What the checking thread and the posted results share.
  struct TShared {
    std::mutex Lock;
    std::condition_variable Wake;
    std::deque<TJob> Jobs;
    std::uint64_t Generation = 0;  // counts AbortAll calls
    bool Closing = false;
    std::atomic<bool> Abort{false};
    // User-interface thread only: the checker results are handed to, null
    // once it is gone.
    TQualityChecker* Owner = nullptr;
  };

  static void Work(std::shared_ptr<TShared> shared, IUiThread& ui, TMeasure measure);
  void Deliver(std::uint64_t generation, int row, const TQualityScore& score);

  IUiThread& ui_;
  TResultHandler onResult_;
  TMeasure measure_;
  std::shared_ptr<TShared> shared_;
  std::thread thread_;
  std::uint64_t generation_ = 0;  // user-interface thread's copy
  std::deque<int> pendingRows_;
};

}  // namespace trovenix
