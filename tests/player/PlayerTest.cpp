// The player on SDL's dummy video driver and its "disk" audio driver, which
// writes what the audio callback produced into a file in real time. Clips are
// short; waits are generous and checks measure the player's clocks, not wall
// time, so that a loaded machine does not fail them.
#include "player/FFPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/EventLoop.h"
#include "media/BmpFile.h"
#include "player/PlayerMath.h"
#include "support/Fixtures.h"

namespace trovenix {
namespace {

using namespace std::chrono_literals;

constexpr int ToneHz = 440;
constexpr int Rate = 44100;
// A sanitizer slows the player's own threads several times over; its builds
// check the threads, the plain build checks the timing.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr double SyncSlack = 3.0;
#else
constexpr double SyncSlack = 1.0;
#endif

std::string ToneClip() {
  return test::MakeClip("player-tone-5s-30fps-gop30.mp4",
                        "-f lavfi -i testsrc2=size=320x240:rate=30:duration=5 -f lavfi -i "
                        "sine=frequency=440:sample_rate=44100:duration=5 -c:v libx264 -preset "
                        "ultrafast -g 30 -pix_fmt yuv420p -c:a aac -b:a 96k -shortest");
}

// A picture that changes slowly, so one frame more or less looks the same.
std::string SlowClip() {
  return test::MakeClip("player-slow-3s.mp4",
                        "-f lavfi -i gradients=size=320x240:rate=25:duration=3:speed=0.002 -f "
                        "lavfi -i sine=frequency=440:sample_rate=44100:duration=3 -c:v libx264 "
                        "-preset ultrafast -qp 10 -pix_fmt yuv420p -c:a aac -shortest");
}

std::string AudioOnlyClip() {
  return test::MakeClip("player-tone-2s.m4a",
                        "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a aac");
}

std::string SubtitleOnlyFile() {
  const std::string srt = test::WriteFixture(
      "player-only-text.srt", "1\n00:00:00,000 --> 00:00:02,000\nNo picture, no sound\n\n");
  return test::MakeClip("player-only-text.mkv", "-i " + test::ShellQuote(srt) + " -c:s srt");
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto limit = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class PlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    // The disk driver's default pause between buffers is the buffer's duration.
    test::LoadLibrariesOrFail(PlayerLibraries);
  }

  void SetUp() override {
    audioFile_ =
        test::FixturePath(std::string("player-audio-") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
    std::filesystem::remove(audioFile_);
    setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
    TFFPlayer probe;
    ASSERT_TRUE(probe.LoadLibraries("")) << probe.LastError();
  }

  std::vector<std::int16_t> WrittenAudio() const {
    std::ifstream in(audioFile_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  std::string audioFile_;
};

struct TEvents {
  std::mutex Lock;
  std::vector<TPlayState> States;
  std::vector<std::int64_t> Positions;
  bool Has(TPlayState state) {
    std::lock_guard lock(Lock);
    for (TPlayState s : States)
      if (s == state) return true;
    return false;
  }
  std::int64_t LastPosition() {
    std::lock_guard lock(Lock);
    return Positions.empty() ? -1 : Positions.back();
  }
  void Attach(TFFPlayer& player) {
    player.OnState = [this](TCustomPlayer&, TPlayState state) {
      std::lock_guard lock(Lock);
      States.push_back(state);
    };
    player.OnPosition = [this](TCustomPlayer&, std::int64_t position) {
      std::lock_guard lock(Lock);
      Positions.push_back(position);
    };
  }
};

TEST_F(PlayerTest, AToneClipPlaysToItsEndInSyncAndWritesTheWholeTone) {
  const std::string clip = ToneClip();
  TFFPlayer player;
  TEvents events;
  events.Attach(player);
  std::int64_t duration = 0;
  player.OnFileOpen = [&](TCustomPlayer&, std::int64_t d, int w, int h, int&, int&) {
    duration = d;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
  };
  ASSERT_TRUE(player.Open(clip, 0)) << player.LastError();
  EXPECT_NEAR(duration, 5000000, 100000);

  ASSERT_TRUE(WaitFor([&] { return events.Has(TPlayState::psEnd); }, 60s));
  player.Close(true);
  EXPECT_TRUE(events.Has(TPlayState::psPlay));
  EXPECT_TRUE(events.Has(TPlayState::psStop));
  EXPECT_NEAR(static_cast<double>(events.LastPosition()), 5e6, 300000);

  // Each picture against the audio clock at the moment the player showed it
  // (positive: the picture behind the sound), as the player recorded them.
  // Pictures of the first second are shown however late, so that playback
  // starts; after it, a picture more than a frame period behind is skipped
  // unless none was shown for half a second (a stalled machine), when it is
  // held up instead. Those are the player's own rules, which no load changes.
  const std::vector<TShownPicture> shown = player.ShownPictures();
  EXPECT_EQ(shown.size(), static_cast<std::size_t>(player.PicturesShown()));
  constexpr double Frame = 1.0 / 30;
  std::vector<double> diffs;
  for (std::size_t i = 1; i < shown.size(); ++i) {
    EXPECT_GT(shown[i].Pts, shown[i - 1].Pts) << "pictures are shown in order";
    const double lag = shown[i].AudioClock - shown[i].Pts;
    const bool held = shown[i].ShownAt - shown[i - 1].ShownAt >= playermath::MaxPictureHold - 0.001;
    if (shown[i].Pts <= 1.0 || held) continue;
    EXPECT_LE(lag, Frame + 0.002) << "picture " << shown[i].Pts << " shown " << lag << " s late";
    if (shown[i].Pts < 4.5) diffs.push_back(std::fabs(lag));
  }
  // Most of the 105 pictures in that span are shown, not skipped.
  ASSERT_GT(diffs.size(), 30u);
  std::sort(diffs.begin(), diffs.end());
  std::printf(
      "picture against sound: %zu pictures, median %.1f ms, 90 %% within %.1f ms, most %.1f ms\n",
      diffs.size(), diffs[diffs.size() / 2] * 1000, diffs[diffs.size() * 90 / 100] * 1000,
      diffs.back() * 1000);
  // The refresh corrects the picture only once it stands a whole frame
  // period off the audio clock, so the two may keep any offset below that.
  // The disk driver's clock is paced by a thread of its own, which a busy
  // machine holds back now and then while the picture runs on: one picture
  // in ten may stand up to two frame periods off.
  EXPECT_LT(diffs[diffs.size() / 2], SyncSlack * Frame);
  EXPECT_LT(diffs[diffs.size() * 90 / 100], SyncSlack * 2 * Frame);

  // The written audio holds the whole tone. A device that ran dry on a busy
  // machine wrote silence between its parts, which does not count.
  const std::vector<std::int16_t> samples = WrittenAudio();
  ASSERT_FALSE(samples.empty());
  const int channels = 1;  // a mono tone plays on a mono device
  std::size_t first = 0, last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (std::abs(samples[i]) > 500) {
      if (first == 0) first = i;
      last = i;
    }
  // Runs of exact zeros longer than a millisecond are gaps; the tone itself
  // crosses zero in a sample or two.
  std::size_t gaps = 0, zeros = 0;
  for (std::size_t i = first; i <= last; ++i) {
    zeros = samples[i] == 0 ? zeros + 1 : 0;
    if (zeros == 45)
      gaps += 45;
    else if (zeros > 45)
      ++gaps;
  }
  const double seconds = static_cast<double>(last - first - gaps) / (Rate * channels);
  EXPECT_NEAR(seconds, 5.0, 0.1);
  int crossings = 0;
  for (std::size_t i = first + 1; i <= last; ++i)
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  EXPECT_NEAR(crossings / 2.0 / seconds, ToneHz, ToneHz * 0.02);
}

double Psnr(const TBitmap& a, const TBitmap& b) {
  double sum = 0;
  std::size_t n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width() * 3; ++x) {
      const double d = a.Row(y)[x] - b.Row(y)[x];
      sum += d * d;
      ++n;
    }
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(n)));
}

TEST_F(PlayerTest, PauseStopsBothClocksAndTheSnapshotIsTheSourcePicture) {
  const std::string clip = SlowClip();
  TFFPlayer player;
  TEvents events;
  events.Attach(player);
  ASSERT_TRUE(player.Open(clip, 0)) << player.LastError();
  ASSERT_TRUE(WaitFor([&] { return player.VideoClockSeconds() > 1.0; }, 10s));
  player.TogglePause();
  EXPECT_TRUE(player.Paused());
  EXPECT_TRUE(events.Has(TPlayState::psPause));
  // The video clock stands at once; the audio clock once the sound handed
  // to the device before the pause has played, which the second silent
  // callback from here shows: callbacks run one after another, so that one
  // began after the pause. Neither moves after that.
  const std::int64_t silentAtPause = player.SilentAudioCallbacks();
  ASSERT_TRUE(WaitFor([&] { return player.SilentAudioCallbacks() >= silentAtPause + 2; }, 10s));
  double video = -1, audio = -1;
  ASSERT_TRUE(WaitFor(
      [&] {
        std::this_thread::sleep_for(100ms);
        const double v = player.VideoClockSeconds();
        const double a = player.AudioClockSeconds();
        const bool standing = v == video && a == audio;
        video = v;
        audio = a;
        return standing;
      },
      10s));
  std::this_thread::sleep_for(1s);
  EXPECT_DOUBLE_EQ(player.VideoClockSeconds(), video);
  EXPECT_DOUBLE_EQ(player.AudioClockSeconds(), audio);

  // The picture on screen against the source picture at that time.
  const TBitmap frame = player.CurrentFrame();
  ASSERT_EQ(frame.Width(), 320);
  ASSERT_EQ(frame.Height(), 240);
  const std::string snapshot = test::FixturePath("player-snapshot.bmp");
  ASSERT_TRUE(SaveBitmapToBmp(frame, snapshot));
  const std::string reference = test::FixturePath("player-reference.bmp");
  const auto extracted = test::RunCommand(
      "ffmpeg -v error -y -i " + test::ShellQuote(clip) + " -ss " + std::to_string(video) +
      " -frames:v 1 -pix_fmt bgr24 " + test::ShellQuote(reference));
  ASSERT_EQ(extracted.Status, 0);
  const auto saved = LoadBitmapFromBmp(snapshot);
  const auto source = LoadBitmapFromBmp(reference);
  ASSERT_TRUE(saved && source);
  ASSERT_EQ(source->Width(), 320);
  EXPECT_GE(Psnr(*saved, *source), 30.0);

  const std::size_t shownBefore = player.ShownPictures().size();
  player.TogglePause();
  EXPECT_FALSE(player.Paused());
  EXPECT_TRUE(events.Has(TPlayState::psResume));
  ASSERT_TRUE(WaitFor([&] { return player.VideoClockSeconds() > video + 0.2; }, 10s));
  EXPECT_GT(player.AudioClockSeconds(), audio);
  player.Close(true);
  // Continues from where it stopped, not from where the wall clock is: the
  // pause took more than a second, and the first picture shown after it
  // (late ones are skipped for at most half a second) comes from where the
  // picture and the sound stood.
  const std::vector<TShownPicture> shown = player.ShownPictures();
  ASSERT_GT(shown.size(), shownBefore);
  EXPECT_GT(shown[shownBefore].Pts, video - 0.001);
  EXPECT_LT(shown[shownBefore].Pts, video + 0.6);
  EXPECT_NEAR(shown[shownBefore].AudioClock, audio, 0.6);
}

double MeanByte(const TBitmap& bitmap) {
  double sum = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width() * 3; ++x) sum += bitmap.Row(y)[x];
  return sum / (3.0 * bitmap.Width() * bitmap.Height());
}

TEST_F(PlayerTest, TheFrameHookDrawsOnThePictureAndItsFailuresAreReported) {
  const std::string clip = SlowClip();
  TFFPlayer player;
  std::mutex lock;
  std::vector<std::string> messages;
  std::atomic<int> calls{0};
  std::atomic<bool> fail{false};
  player.Hook = true;
  player.OnHook = [&](TCustomPlayer&, TBitmap& bitmap, std::int64_t) {
    ++calls;
    if (fail) throw std::runtime_error("boom");
    for (int y = 0; y < bitmap.Height(); ++y)
      std::memset(bitmap.Row(y), 255, static_cast<std::size_t>(bitmap.Width()) * 3);
  };
  player.OnLog = [&](TCustomPlayer&, TLogType, const std::string& text) {
    std::lock_guard guard(lock);
    messages.push_back(text);
  };
  ASSERT_TRUE(player.Open(clip, 0)) << player.LastError();
  ASSERT_TRUE(WaitFor([&] { return player.VideoClockSeconds() > 0.5; }, 10s));
  const TBitmap white = player.CurrentFrame();
  ASSERT_EQ(white.Width(), 320);
  EXPECT_GE(MeanByte(white), 235);  // the hook's white, through YUV and back
  fail = true;
  const int before = calls;
  ASSERT_TRUE(WaitFor([&] { return calls > before + 3; }, 10s));
  // A failing hook leaves the source picture on screen: the next picture
  // shown is no longer white.
  EXPECT_TRUE(WaitFor([&] { return MeanByte(player.CurrentFrame()) < 200; }, 10s));
  player.Close(true);
  std::lock_guard guard(lock);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Error occurs OnHook: boom");
  EXPECT_EQ(player.LastError(), "");
}

TEST_F(PlayerTest, ASeekJumpsToItsTargetAndReportsAPositionThere) {
  const std::string clip = ToneClip();
  TFFPlayer player;
  TEvents events;
  events.Attach(player);
  player.OnFileOpen = [](TCustomPlayer&, std::int64_t, int, int, int&, int&) {};
  ASSERT_TRUE(player.Open(clip, 0)) << player.LastError();
  ASSERT_TRUE(WaitFor([&] { return events.LastPosition() > 300000; }, 10s));
  ASSERT_LT(events.LastPosition(), 3000000);  // far from the target
  player.Seek(4000000);
  // Pictures between the key frame and the sound are skipped as late; one
  // is shown once the picture has caught up, or after half a second.
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::vector<TShownPicture> shown = player.ShownPictures();
        return events.LastPosition() >= 3500000 && !shown.empty() && shown.back().Pts > 3.0;
      },
      10s));
  player.Close(true);
  // The pictures jump to the target instead of playing their way there (one
  // after another they are a frame, or half a second of skipped ones, apart),
  // and land on it: no further back than the clip's key-frame distance of
  // a second, no further on than half a second of skipped pictures.
  const std::vector<TShownPicture> shown = player.ShownPictures();
  auto jump = std::adjacent_find(shown.begin(), shown.end(),
                                 [](const auto& a, const auto& b) { return b.Pts - a.Pts > 1.0; });
  ASSERT_NE(jump, shown.end());
  EXPECT_LT(jump->Pts, 3.0);
  EXPECT_GT(std::next(jump)->Pts, 4.0 - 1.05);
  EXPECT_LT(std::next(jump)->Pts, 4.0 + 0.6);
  EXPECT_GE(events.LastPosition(), 3500000);
}

TEST_F(PlayerTest, AnAudioOnlyFileShowsTheWaveformAndHasNoPicture) {
  const std::string clip = AudioOnlyClip();
  TFFPlayer player;
  TEvents events;
  events.Attach(player);
  int frameWidth = 0;
  player.OnFileOpen = [&](TCustomPlayer&, std::int64_t, int w, int, int&, int&) { frameWidth = w; };
  ASSERT_TRUE(player.Open(clip, 0)) << player.LastError();
  EXPECT_EQ(frameWidth, -1);
  EXPECT_TRUE(player.WaveformShown());
  ASSERT_TRUE(WaitFor([&] { return player.AudioClockSeconds() > 0.3; }, 10s));
  const TBitmap& frame = player.CurrentFrame();
  EXPECT_EQ(frame.Width(), 0);
  EXPECT_EQ(frame.Height(), 0);
  const double before = player.AudioClockSeconds();
  ASSERT_TRUE(WaitFor([&] { return player.AudioClockSeconds() > before + 0.2; }, 10s));
  EXPECT_TRUE(player.Playing());
  EXPECT_FALSE(player.Paused());
  player.Close(true);
}

TEST_F(PlayerTest, AFileWithNeitherStreamFailsToOpen) {
  const std::string file = SubtitleOnlyFile();
  TFFPlayer player;
  EXPECT_FALSE(player.Open(file, 0));
  EXPECT_EQ(player.LastError(), file + ": could not open codecs, no stream to play.");
  EXPECT_FALSE(player.Playing());
  // A missing file fails with the opener's text, and the player stays usable.
  EXPECT_FALSE(player.Open(file + ".missing", 0));
  EXPECT_NE(player.LastError().find(file + ".missing"), std::string::npos);
}

TEST_F(PlayerTest, ClosingOnTheUserInterfaceThreadWhilePositionsArriveDoesNotHang) {
  const std::string clip = AudioOnlyClip();
  TEventLoop ui;
  TFFPlayer player(&ui);
  std::atomic<int> positions{0};
  std::atomic<bool> onUi{true};
  player.OnPosition = [&](TCustomPlayer&, std::int64_t) {
    if (!ui.IsCurrent()) onUi = false;
    ++positions;
  };
  ASSERT_TRUE(player.Open(clip, 0)) << player.LastError();
  ui.RunUntil([&] { return positions > 5; }, 10s);
  EXPECT_GT(positions, 5);
  player.Close(true);  // the player thread may be waiting in Invoke right now
  EXPECT_FALSE(player.Playing());
  EXPECT_TRUE(onUi);
}

TEST_F(PlayerTest, PlayWavAndWaitPlaysAShortSound) {
  // 0.1 s of a mono 8 kHz square wave in a WAV file.
  const int rate = 8000, count = 800;
  std::string wav = "RIFF";
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&](std::uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xff));
    wav.push_back(static_cast<char>(v >> 8));
  };
  put32(36 + count * 2);
  wav += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(rate * 2);
  put16(2);
  put16(16);
  wav += "data";
  put32(count * 2);
  for (int i = 0; i < count; ++i) put16(static_cast<std::uint16_t>((i / 10) % 2 ? 8000 : -8000));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(PlayWavAndWait(reinterpret_cast<const std::uint8_t*>(wav.data()), wav.size()));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 80ms);
  EXPECT_FALSE(PlayWavAndWait(reinterpret_cast<const std::uint8_t*>("RIFF"), 4));
}

}  // namespace
}  // namespace trovenix
