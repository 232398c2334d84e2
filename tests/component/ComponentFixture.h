// An engine component on a small event loop standing in for the window's,
// with every event it raises recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "base/EventLoop.h"
#include "base/ThreadId.h"
#include "engine/EngineComponent.h"
#include "support/Fixtures.h"

namespace trovenix::test {

// One recorded OnTerminate call. Index is -1 for the all-ended event. Thread and At tell which
// thread raised the event and when, so tests can check the thread and the spacing between ends.
struct TEndEvent {
  int Index;
  bool Finished, Exception;
  std::string Message;
  std::uint32_t Thread;
  std::chrono::steady_clock::time_point At;
};

class ComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLibrariesOrFail();
    ASSERT_TRUE(component.LoadLibraries("")) << component.LastErrorText();
    component.SetLogLevel(TLogLevel::llQuiet);
    // OnTerminate can be raised off the loop's thread, so each record is appended under the lock.
    // The loop is then woken so RunUntil can check its condition again.
    component.OnTerminate = [this](int index, bool finished, bool exception,
                                   const std::string& message) {
      std::lock_guard<std::mutex> guard(lock);
      ends.push_back({index, finished, exception, message, CurrentThreadId(),
                      std::chrono::steady_clock::now()});
      loop.Wake();
    };
  }
  // Empties the component's task list before the fixture's members are destroyed.
  void TearDown() override { component.ClearTaskList(); }

  // Hands back a copy taken under the lock, so callers can read it while events still arrive.
  std::vector<TEndEvent> Ends() {
    std::lock_guard<std::mutex> guard(lock);
    return ends;
  }
  // The all-ended event comes last with index -1. An empty list counts as not ended.
  bool AllEnded() {
    std::lock_guard<std::mutex> guard(lock);
    return !ends.empty() && ends.back().Index == -1;
  }
  // Serves the loop until the all-ended event or the timeout.
  bool RunToAllEnded(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    return loop.RunUntil([this] { return AllEnded(); }, timeout);
  }
  // A task from a fixture clip copied into the given output; its index.
  int AddCopyTask(const std::string& input, const std::string& output,
                  const std::string& inputOptions = {}) {
    TInputOptions in;
    // Extra input options, such as "re" for reading at the clip's own rate.
    in.ExtOptions = inputOptions;
    const int index = component.CreateTask(input, &in);
    EXPECT_GE(index, 0) << component.LastErrorText();
    TOutputOptions out;
    out.VideoCodec = "copy";
    out.AudioCodec = "copy";
    EXPECT_TRUE(component.SetTaskOutput(index, output, &out)) << component.LastErrorText();
    return index;
  }
  static std::string Clip() {
    return MakeClip("component-1s.mp4",
                    "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=sample_rate=44100 "
                    "-t 1 -c:v mpeg4 -c:a aac -shortest");
  }
  // Outputs are fixture paths prefixed "component-", kept apart from the clips' own names.
  std::string Output(const std::string& name) { return FixturePath("component-" + name); }

  // The loop must stay declared before the component: members are built in declaration order, and
  // component{loop} needs a built loop.
  TEventLoop loop;
  TEngineComponent component{loop};
  std::mutex lock;
  std::vector<TEndEvent> ends;
};

}  // namespace trovenix::test
