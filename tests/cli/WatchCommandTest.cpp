// trovenix-convert --watch: files that land in a watched folder are converted
// once each, after their writers are done, also across a restart; the
// program's own outputs there are never taken.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/Fixtures.h"

extern char** environ;

namespace fs = std::filesystem;

namespace trovenix {
namespace {

// A hang guard only: every wait ends as soon as the program has said what
// it waits for.
constexpr auto HangGuard = std::chrono::minutes(3);

// trovenix-convert running in the background, its standard output and error
// read through one pipe.
class TChild {
 public:
  TChild(const std::vector<std::string>& args, const std::string& stateHome) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TROVENIX_CONVERT));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"XDG_STATE_HOME=" + stateHome};
    for (char** e = environ; *e != nullptr; ++e)
      if (!std::string(*e).starts_with("XDG_STATE_HOME=")) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, TROVENIX_CONVERT, &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
  }
  ~TChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  bool Running() const { return pid_ > 0; }

  // Reads until the output holds text (true), the program ends or the guard
  // runs out (false).
  bool WaitFor(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + HangGuard;
    while (output_.find(text) == std::string::npos)
      if (std::chrono::steady_clock::now() > until || ReadSome(200) == TRead::End) return false;
    return true;
  }
  // What has come so far, without waiting.
  const std::string& Output() {
    while (ReadSome(0) == TRead::Some) {
    }
    return output_;
  }
  // Sends the signal and waits for the end; the exit status, -1 for none.
  int Stop(int signal) {
    ::kill(pid_, signal);
    const auto until = std::chrono::steady_clock::now() + HangGuard;
    while (ReadSome(200) != TRead::End && std::chrono::steady_clock::now() < until) {
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  enum class TRead { Some, Nothing, End };
  TRead ReadSome(int timeoutMs) {
    if (out_ < 0) return TRead::End;
    pollfd ready{out_, POLLIN, 0};
    if (::poll(&ready, 1, timeoutMs) <= 0) return TRead::Nothing;
    char buffer[4096];
    const ssize_t n = ::read(out_, buffer, sizeof buffer);
    if (n <= 0) {
      ::close(out_);
      out_ = -1;
      return TRead::End;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    return TRead::Some;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// A whole file appears at once, as a move within one file system makes it.
void Drop(const std::string& source, const std::string& target) {
  const std::string hidden = (fs::path(target).parent_path() / ".dropping").string();
  fs::copy_file(source, hidden, fs::copy_options::overwrite_existing);
  fs::rename(hidden, target);
}

TEST(WatchCommand, SlowCopyConvertsOnceAndNeitherOutputsNorARestartConvertAgain) {
  // Three seconds of sound: the output's length tells whether the whole file
  // was converted.
  const std::string clip = test::MakeClip(
      "cli-watch-3s.wav", "-f lavfi -i sine=sample_rate=44100:duration=3 -c:a pcm_s16le");
  const std::string marker = test::MakeClip(
      "cli-watch-marker.wav", "-f lavfi -i sine=sample_rate=44100:duration=0.2 -c:a pcm_s16le");
  const fs::path dir = fs::path(test::FixturePath("cli-watch"));
  fs::remove_all(dir);
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "state");
  const std::string in = fs::canonical(dir / "in").string();
  const std::string state = (dir / "state").string();
  // The outputs go into the watched folder itself.
  const std::vector<std::string> args = {"--watch", in,         "--output-dir",
                                         in,        "--format", "MP3 - Mpeg Layer3 Audio (*.mp3)"};

  {
    TChild watch(args, state);
    ASSERT_TRUE(watch.Running());
    ASSERT_TRUE(watch.WaitFor("watching " + in + "\n")) << watch.Output();
    // Half the file, a pause longer than the two quiet seconds, the rest.
    std::ifstream source(clip, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(source),
                            std::istreambuf_iterator<char>()};
    std::ofstream copy(in + "/clip.wav", std::ios::binary);
    copy.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2)).flush();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(watch.Output().find("new file"), std::string::npos) << watch.Output();
    copy.write(bytes.data() + bytes.size() / 2,
               static_cast<std::streamsize>(bytes.size() - bytes.size() / 2));
    copy.close();
    ASSERT_TRUE(watch.WaitFor("\tDone")) << watch.Output();
    EXPECT_NEAR(test::ProbeDurationSeconds(in + "/clip.mp3"), 3.0, 0.1);

    // A file dropped after the output was written is taken no earlier than
    // the output would have been: once it is done, the output was left alone.
    Drop(marker, in + "/zz-first.wav");
    ASSERT_TRUE(watch.WaitFor(in + "/zz-first.mp3\tDone")) << watch.Output();
    const std::string output = test::WithoutEstimates(watch.Output());
    EXPECT_EQ(Count(output, "new file "), 2) << output;
    EXPECT_EQ(Count(output, in + "/clip.wav\t" + in + "/clip.mp3\tDone\n"), 1) << output;
    EXPECT_EQ(Count(output, in + "/zz-first.wav\t" + in + "/zz-first.mp3\tDone\n"), 1) << output;
    // SIGTERM ends it; no row failed.
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Output();
  }

  // Started again, it takes only what is new.
  TChild again(args, state);
  ASSERT_TRUE(again.Running());
  ASSERT_TRUE(again.WaitFor("watching " + in + "\n")) << again.Output();
  Drop(marker, in + "/zz-second.wav");
  ASSERT_TRUE(again.WaitFor("\tDone")) << again.Output();
  EXPECT_EQ(again.Stop(SIGINT), 0) << again.Output();
  const std::string output = test::WithoutEstimates(again.Output());
  EXPECT_EQ(Count(output, "new file "), 1) << output;
  EXPECT_EQ(Count(output, in + "/zz-second.wav\t" + in + "/zz-second.mp3\tDone\n"), 1) << output;

  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(in))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"clip.mp3", "clip.wav", "zz-first.mp3", "zz-first.wav",
                                             "zz-second.mp3", "zz-second.wav"}));
}

// A stop in the middle of a row leaves the file to the next run, which
// converts it whole.
TEST(WatchCommand, ARowStoppedOnTheWayIsConvertedByTheNextRun) {
  const std::string clip = test::MakeClip(
      "cli-watch-30s.mp4",
      "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=sample_rate=44100 -t 30 "
      "-c:v mpeg4 -q:v 2 -c:a aac -shortest");
  const fs::path dir = fs::path(test::FixturePath("cli-watch-stop"));
  fs::remove_all(dir);
  for (const char* sub : {"in", "out", "state"}) fs::create_directories(dir / sub);
  const std::string in = fs::canonical(dir / "in").string();
  const std::string out = fs::canonical(dir / "out").string();
  const std::vector<std::string> args = {"--watch",  in, "--output-dir", out, "--overwrite",
                                         "--format", "0"};
  bool stopped = false;
  {
    TChild watch(args, (dir / "state").string());
    ASSERT_TRUE(watch.WaitFor("watching " + in + "\n")) << watch.Output();
    Drop(clip, in + "/long.mp4");
    ASSERT_TRUE(watch.WaitFor("new file " + in + "/long.mp4")) << watch.Output();
    // The row is under way once its output has been opened.
    const auto until = std::chrono::steady_clock::now() + HangGuard;
    while (fs::is_empty(out) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Stopped, not failed: the status says no row failed.
    EXPECT_EQ(watch.Stop(SIGTERM), 0) << watch.Output();
    // A machine fast enough to finish thirty seconds of pictures before the
    // signal lands has nothing to convert again.
    stopped = watch.Output().find("\tDone") == std::string::npos;
    if (stopped) {
      EXPECT_NE(watch.Output().find(in + "/long.mp4\t" + out + "/long.mp4\tAbort"),
                std::string::npos)
          << watch.Output();
    }
  }
  TChild again(args, (dir / "state").string());
  ASSERT_TRUE(again.WaitFor("watching " + in + "\n")) << again.Output();
  if (stopped) {
    ASSERT_TRUE(again.WaitFor(in + "/long.mp4\t" + out + "/long.mp4\tDone")) << again.Output();
    EXPECT_NEAR(test::ProbeDurationSeconds(out + "/long.mp4"), 30.0, 0.5);
  }
  // Something dropped later is taken after it; by then the stopped file's
  // fate is told.
  Drop(clip, in + "/zz-after.mp4");
  ASSERT_TRUE(again.WaitFor("new file " + in + "/zz-after.mp4")) << again.Output();
  EXPECT_EQ(again.Stop(SIGINT), 0);
  EXPECT_EQ(Count(again.Output(), "new file " + in + "/long.mp4"), stopped ? 1 : 0)
      << again.Output();
}

// With --recursive, subfolders made after watching began are watched too, and
// --keep-folders puts each output at its file's place below the output folder.
TEST(WatchCommand, SubfoldersAreWatchedAndKeptBelowTheOutputFolder) {
  const std::string marker = test::MakeClip(
      "cli-watch-marker.wav", "-f lavfi -i sine=sample_rate=44100:duration=0.2 -c:a pcm_s16le");
  const fs::path dir = fs::path(test::FixturePath("cli-watch-tree"));
  fs::remove_all(dir);
  for (const char* sub : {"in", "out", "state"}) fs::create_directories(dir / sub);
  const std::string in = fs::canonical(dir / "in").string();
  const std::string out = fs::canonical(dir / "out").string();
  TChild watch({"--watch", in, "--recursive", "--keep-folders", "--output-dir", out, "--format",
                "MP3 - Mpeg Layer3 Audio (*.mp3)"},
               (dir / "state").string());
  ASSERT_TRUE(watch.WaitFor("watching " + in + "\n")) << watch.Output();
  fs::create_directories(in + "/show one/season 2");
  Drop(marker, in + "/show one/season 2/episode.wav");
  ASSERT_TRUE(watch.WaitFor(out + "/show one/season 2/episode.mp3\tDone")) << watch.Output();
  EXPECT_TRUE(fs::is_regular_file(out + "/show one/season 2/episode.mp3"));
  // Today's containers too, though the open dialog's filter does not name them.
  const std::string mkv = test::MakeClip(
      "cli-watch-sound.mkv", "-f lavfi -i sine=sample_rate=44100:duration=0.2 -c:a pcm_s16le");
  Drop(mkv, in + "/extra.mkv");
  ASSERT_TRUE(watch.WaitFor(out + "/extra.mp3\tDone")) << watch.Output();
  EXPECT_EQ(watch.Stop(SIGTERM), 0);
}

}  // namespace
}  // namespace trovenix
