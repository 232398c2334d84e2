/*
 * Runs an event loop until a condition holds, turning Ctrl-C (and optionally SIGTERM) into one
 * call that stops the work. It also draws a progress line that rewrites itself on a terminal.
 * ElapsedMs measures from the start time that ServeUntil sets.
 */
#include "cli/TaskWatch.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>

namespace trovenix::cli {
namespace {

std::atomic<bool> Interrupted{false};
std::chrono::steady_clock::time_point Started;

void OnInterrupt(int) {
  // The handler only sets an atomic flag, and the loop's condition check does the stopping outside
  // the signal handler.
  Interrupted = true;
}

}  // namespace

bool ServeUntil(TEventLoop& loop, const std::function<void()>& start,
                const std::function<void()>& interrupt, const std::function<bool()>& done,
                bool alsoTerminate) {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  struct sigaction previous {};
  sigaction(SIGINT, &action, &previous);
  struct sigaction previousTerminate {};
  if (alsoTerminate) sigaction(SIGTERM, &action, &previousTerminate);
  Started = std::chrono::steady_clock::now();
  bool stopping = false;
  start();
  loop.RunUntil(
      [&] {
        // stopping makes interrupt run once, however many signals arrive.
        if (Interrupted && !stopping) {
          stopping = true;
          interrupt();
        }
        return done();
      },
      std::chrono::hours(24 * 365));
  // The previous handlers are restored, so the signals act as before once the loop ends.
  sigaction(SIGINT, &previous, nullptr);
  if (alsoTerminate) sigaction(SIGTERM, &previousTerminate, nullptr);
  return Interrupted;
}

bool RunTasksUntil(TEngineComponent& component, TEventLoop& loop, int threadCount,
                   const std::function<bool()>& done) {
  return ServeUntil(
      loop, [&] { component.StartTasks(threadCount); }, [&] { component.StopTasks(); }, done);
}

long long ElapsedMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               Started)
      .count();
}

TProgressDisplay::TProgressDisplay() : terminal_(isatty(STDOUT_FILENO) != 0) {}

void TProgressDisplay::Show(const std::string& line) {
  // Nothing is drawn when stdout is not a terminal, so piped output holds only the result lines.
  if (!terminal_) return;
  // Spaces cover the tail of a longer earlier line: after a 30-character line, a 25-character line
  // is followed by 5 spaces.
  std::cout << "\r" << line << std::string(shown_ > line.size() ? shown_ - line.size() : 0, ' ')
            << std::flush;
  shown_ = line.size();
}

void TProgressDisplay::Clear() {
  if (shown_ > 0) std::cout << "\r" << std::string(shown_, ' ') << "\r" << std::flush;
  shown_ = 0;
}

}  // namespace trovenix::cli
