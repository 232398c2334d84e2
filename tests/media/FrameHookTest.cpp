/*
 * Tests the frame-hook list: loading filter libraries with arguments, configuring each entry,
 * running Process and Release over every entry in order, and reporting failed adds by return code
 * and log line. The helper functions read the globals a loaded test hook exports through dlopen
 * with RTLD_NOLOAD and dlsym, so they work only after Add has loaded that library. TTagPicture
 * gives Process a text buffer as its first plane, so the order in which entries reached a picture
 * reads as a string. TTempFolder and TCurrentFolderBack undo the folder and working-directory
 * changes a test makes.
 */
#include "media/FrameHook.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/Fixtures.h"
#include "support/LogCapture.h"

namespace trovenix {
namespace {

namespace fs = std::filesystem;

// Paths to three builds of the test hook: complete, without Configure, and without Process.
const std::string Complete = FRAME_HOOK_COMPLETE;
const std::string WithoutConfigure = FRAME_HOOK_WITHOUT_CONFIGURE;
const std::string WithoutProcess = FRAME_HOOK_WITHOUT_PROCESS;

// Address of a trace the test hook exports. The library must already be
// loaded; the extra reference taken here is given back at once.
template <typename T>
T* HookSymbol(const std::string& library, const char* name) {
  // RTLD_NOLOAD returns null rather than loading, so a library that is not already loaded reads as
  // "<missing>" or -1 instead of a fresh copy with zeroed traces.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  T* symbol = static_cast<T*>(::dlsym(handle, name));
  ::dlclose(handle);
  return symbol;
}

std::string Text(const std::string& library, const char* name) {
  const char* text = HookSymbol<char>(library, name);
  return text ? text : "<missing>";
}

int Number(const std::string& library, const char* name) {
  const int* number = HookSymbol<int>(library, name);
  return number ? *number : -1;
}

// The hook libraries stay loaded between tests, so their traces still hold earlier tests' tags
// until cleared here.
void ResetTraces(const std::string& library) {
  if (char* trace = HookSymbol<char>(library, "HookReleaseTrace")) trace[0] = '\0';
  if (char* cwd = HookSymbol<char>(library, "HookConfigureCwd")) cwd[0] = '\0';
}

// A text buffer the test hook appends its tags to.
struct TTagPicture {
  // Starts as an empty string; the hook's Append stops at 31 tags, which leaves room for the
  // terminator.
  char Text[32] = {};
  TPicture Picture;
  TTagPicture() {
    // Only plane 0 is set, and its linesize tells the hook how many bytes it may fill.
    Picture.data[0] = reinterpret_cast<std::uint8_t*>(Text);
    Picture.linesize[0] = sizeof Text;
  }
};

class TTempFolder {
 public:
  // Process id plus a per-process counter keeps folders from colliding within one run and across
  // runs at the same time.
  TTempFolder()
      : path_(fs::temp_directory_path() /
              ("trovenix-hook-" + std::to_string(::getpid()) + "-" + std::to_string(next_++))) {
    fs::create_directories(path_);
  }
  ~TTempFolder() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  static inline int next_ = 0;
  fs::path path_;
};

class TCurrentFolderBack {
 public:
  TCurrentFolderBack() : saved_(fs::current_path()) {}
  // Restores the working directory even when an ASSERT leaves the test early.
  ~TCurrentFolderBack() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

class FrameHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadLibrariesOrFail();
    // A new capture is constructed for each test.
    Log.emplace();
  }
  std::optional<test::LogCapture> Log;
};

TEST_F(FrameHookTest, AddWithoutArgumentsFails) {
  TFrameHookList hooks;
  EXPECT_EQ(hooks.Add({}), -2);
  EXPECT_TRUE(hooks.Empty());
}

TEST_F(FrameHookTest, SameLibraryTwiceIsLoadedOnceAndConfiguredTwice) {
  // A private copy, so that unloading it at the end touches no other test.
  TTempFolder folder;
  const std::string copy = (folder.Path() / "libcopiedhook.so").string();
  fs::copy_file(Complete, copy);

  TFrameHookList hooks;
  ASSERT_EQ(hooks.Add({copy, "a"}), 0);
  ASSERT_EQ(hooks.Add({copy, "b", "extra"}), 0);
  EXPECT_EQ(hooks.Count(), 2u);
  // One constructor run shows both adds shared a single load, while the second add's arguments
  // (file name, "b", "extra") give argc 3.
  EXPECT_EQ(Number(copy, "HookLoadCount"), 1);
  EXPECT_EQ(Number(copy, "HookLastArgc"), 3);
  EXPECT_EQ(Number(copy, "HookArgvTerminated"), 1);
  EXPECT_EQ(Text(copy, "HookLastArgv0"), copy);

  TTagPicture picture;
  hooks.Process(picture.Picture, 0, 2, 2, 0);
  EXPECT_STREQ(picture.Text, "ab");  // each entry kept the context it configured
  hooks.Release();
  EXPECT_EQ(Text(copy, "HookReleaseTrace"), "ab");

  // The loader holds exactly one reference: dropping it together with the one
  // taken here unloads the library.
  void* handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  ::dlclose(handle);
  ::dlclose(handle);
  handle = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(handle, nullptr) << "the library was loaded more than once";
  if (handle) ::dlclose(handle);
}

TEST_F(FrameHookTest, ProcessAndReleaseReachEveryEntryInOrder) {
  TFrameHookList hooks;
  ASSERT_EQ(hooks.Add({Complete, "x"}), 0);
  ASSERT_EQ(hooks.Add({WithoutConfigure}), 0);  // only the file name: no Configure needed
  ASSERT_EQ(hooks.Add({Complete, "y"}), 0);
  ResetTraces(Complete);
  ResetTraces(WithoutConfigure);

  TTagPicture picture;
  // x, then '0' from the entry that has no Configure and so a null context, then y.
  hooks.Process(picture.Picture, 3, 640, 480, 1234567);
  EXPECT_STREQ(picture.Text, "x0y");
  EXPECT_EQ(Number(Complete, "HookLastFormat"), 3);
  EXPECT_EQ(Number(Complete, "HookLastWidth"), 640);
  EXPECT_EQ(Number(Complete, "HookLastHeight"), 480);
  EXPECT_EQ(*HookSymbol<std::int64_t>(Complete, "HookLastPts"), 1234567);
  EXPECT_EQ(*HookSymbol<void*>(WithoutConfigure, "HookLastContext"), nullptr);

  hooks.Release();
  EXPECT_TRUE(hooks.Empty());
  EXPECT_EQ(Text(Complete, "HookReleaseTrace"), "xy");
  // Release was still called once for the entry without a context.
  EXPECT_EQ(Text(WithoutConfigure, "HookReleaseTrace"), "0");

  // After Release the list is empty, so Process appends nothing and the text stays "x0y".
  hooks.Process(picture.Picture, 3, 640, 480, 0);
  EXPECT_STREQ(picture.Text, "x0y");
}

TEST_F(FrameHookTest, FailedAddsReturnTheirCodeAndLogTheirText) {
  const std::string missing = "/nonexistent-trovenix-folder/libnohook.so";
  // Confirms the path really fails to load and takes the loader's own error text, which Add is
  // expected to log with a newline.
  ASSERT_EQ(::dlopen(missing.c_str(), RTLD_NOW), nullptr);
  const std::string missingText = std::string(::dlerror()) + "\n";

  struct Case {
    std::vector<std::string> Args;
    int Code;
    std::string Line;
  };
  // -1 when the library does not load, -2 for a missing entry point (Configure only when arguments
  // follow the name), -22 when Configure returns nonzero.
  const Case cases[] = {
      {{missing}, -1, missingText},
      {{WithoutConfigure, "x"},
       -2,
       "Failed to find Configure entrypoint in " + WithoutConfigure + "\n"},
      {{WithoutProcess}, -2, "Failed to find Process entrypoint in " + WithoutProcess + "\n"},
      {{Complete, "fail"}, -22, "Failed to Configure " + Complete + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TFrameHookList hooks;
    EXPECT_EQ(hooks.Add(c.Args), c.Code);
    EXPECT_TRUE(hooks.Empty());
    EXPECT_TRUE(Log->Contains(0, c.Line));
  }
}

TEST_F(FrameHookTest, LibraryFolderIsCurrentDuringAddAndRestoredAfter) {
  const fs::path before = fs::current_path();
  // Canonical, because the hook's getcwd reports the resolved folder.
  const std::string hookFolder = fs::canonical(fs::path(Complete).parent_path()).string();
  TFrameHookList hooks;

  ASSERT_EQ(hooks.Add({Complete, "c"}), 0);
  EXPECT_EQ(Text(Complete, "HookConfigureCwd"), hookFolder);
  EXPECT_EQ(fs::current_path(), before);

  EXPECT_EQ(hooks.Add({Complete, "fail"}), -22);
  EXPECT_EQ(fs::current_path(), before);

  TTempFolder empty;
  EXPECT_EQ(hooks.Add({(empty.Path() / "libmissing.so").string()}), -1);
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(FrameHookTest, RelativeNameWithFolderIsFoundFromTheCallersFolder) {
  const fs::path library = fs::canonical(Complete);
  // The library's parent folder name joined with its file name, resolved from the grandparent
  // folder made current below.
  const fs::path relative = library.parent_path().filename() / library.filename();
  TCurrentFolderBack back;
  fs::current_path(library.parent_path().parent_path());

  TFrameHookList hooks;
  ASSERT_EQ(hooks.Add({relative.string(), "r"}), 0);
  // Configure ran in the library's own folder even though the name was relative to the caller's
  // folder.
  EXPECT_EQ(Text(Complete, "HookConfigureCwd"), library.parent_path().string());
  EXPECT_EQ(fs::current_path(), library.parent_path().parent_path());
}

TEST_F(FrameHookTest, ListsOnSeveralThreadsAddAtOnce) {
  const fs::path before = fs::current_path();
  constexpr int Threads = 8;
  std::vector<TFrameHookList> lists(Threads);
  // Starting at 1 makes a worker that never stored its result count as a failure.
  std::vector<int> results(Threads, 1);
  {
    // The jthreads join when this block ends, before any result is read.
    std::vector<std::jthread> workers;
    for (int i = 0; i < Threads; ++i)
      workers.emplace_back([&, i] {
        const std::string tag(1, static_cast<char>('a' + i));
        // The bitwise OR is zero only when both adds returned zero.
        results[i] = lists[i].Add({WithoutConfigure}) | lists[i].Add({Complete, tag});
      });
  }
  for (int i = 0; i < Threads; ++i) {
    EXPECT_EQ(results[i], 0);
    TTagPicture picture;
    lists[i].Process(picture.Picture, 0, 1, 1, 0);
    // Not "0" + std::string(...): GCC 12 at -O3 warns about it (-Wrestrict).
    std::string expected = "0";
    expected += static_cast<char>('a' + i);
    EXPECT_EQ(picture.Text, expected);
  }
  // Each concurrent Add changes and restores the working directory, and the process is left where
  // it started.
  EXPECT_EQ(fs::current_path(), before);
}

}  // namespace
}  // namespace trovenix
