/*
 * Keeps a queue of immediate calls and a list of timers sorted by due time, both under one mutex.
 * Other threads add to them and notify the condition variable. The owner thread drains them
 * through ProcessPending or RunUntil, running the calls outside the lock so that they may post
 * more work.
 */
#include "base/EventLoop.h"

#include <algorithm>
#include <future>

#include "base/ThreadId.h"

namespace trovenix {

TEventLoop::TEventLoop() : owner_(std::this_thread::get_id()), threadId_(CurrentThreadId()) {}

bool TEventLoop::IsCurrent() const {
  return std::this_thread::get_id() == owner_;
}

void TEventLoop::Invoke(const std::function<void()>& call) {
  if (IsCurrent()) {
    call();
    return;
  }
  std::packaged_task<void()> task(call);
  std::future<void> done = task.get_future();
  {
    std::lock_guard<std::mutex> guard(lock_);
    // The queued call refers to the task in this stack frame. The frame stays alive because this
    // thread waits in done.get() until the owner has run it.
    calls_.emplace_back([&task] { task(); });
  }
  changed_.notify_all();
  done.get();  // rethrows what the call threw
}

void TEventLoop::PostDelayed(std::function<void()> call, int delayMs) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    // Kept in the order they fall due; equal times keep the order of posting.
    const auto due = TClock::now() + std::chrono::milliseconds(delayMs);
    const auto later =
        std::upper_bound(timers_.begin(), timers_.end(), due,
                         [](TClock::time_point at, const TTimer& t) { return at < t.Due; });
    timers_.insert(later, {due, std::move(call)});
  }
  changed_.notify_all();
}

std::vector<std::function<void()>> TEventLoop::TakeDue() {
  std::vector<std::function<void()>> due;
  // Immediate calls come first, then the timers due by now. The list is sorted, so the first timer
  // not yet due ends the scan.
  while (!calls_.empty()) {
    due.push_back(std::move(calls_.front()));
    calls_.pop_front();
  }
  const auto now = TClock::now();
  auto firstLater = timers_.begin();
  while (firstLater != timers_.end() && firstLater->Due <= now) ++firstLater;
  for (auto it = timers_.begin(); it != firstLater; ++it) due.push_back(std::move(it->Call));
  timers_.erase(timers_.begin(), firstLater);
  return due;
}

void TEventLoop::ProcessPending() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> guard(lock_);
    due = TakeDue();
  }
  // Work posted by these calls waits for the next pass.
  for (auto& call : due) call();
}

bool TEventLoop::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = TClock::now() + timeout;
  while (!done()) {
    const auto now = TClock::now();
    // At the deadline done() is asked once more, so a condition met at the last moment still
    // counts.
    if (now >= end) return done();
    {
      std::unique_lock<std::mutex> guard(lock_);
      // The wait ends at the deadline, after 20 ms, or when the first timer falls due, whichever
      // is earliest. There is no wait at all if calls are already queued.
      auto wake = std::min(end, now + std::chrono::milliseconds(20));
      if (!timers_.empty()) wake = std::min(wake, timers_.front().Due);
      if (calls_.empty()) changed_.wait_until(guard, wake);
    }
    ProcessPending();
  }
  return true;
}

void TEventLoop::Wake() {
  changed_.notify_all();
}

}  // namespace trovenix
