/*
 * Tests TAVProbe, which either loads a media file or takes an already opened format context, then
 * reports stream counts, the first stream of each kind, and information per stream and per file.
 * Clips are built on demand with MakeClip, and LogCapture collects the log lines together with
 * their levels. When nothing is loaded, each count reads -1 and the info getters set their fields
 * to -1 and log a message. The libraries are loaded in SetUp, and the last test unloads them to
 * check that the probe refuses to work without them.
 */
#include "media/AVProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "support/Fixtures.h"
#include "support/LogCapture.h"

namespace trovenix {
namespace {

using test::MakeClip;

// A 720x576 picture at 25 per second, with a 16/15 sample aspect and title and artist tags.
std::string PalClip() {
  return MakeClip("pal-16x15.mp4",
                  "-f lavfi -i testsrc=size=720x576:rate=25 -t 0.4 -vf setsar=16/15 -c:v mpeg4 "
                  "-metadata title=Testcard -metadata artist=Trovenix");
}
// Sample aspect 0 marks the aspect as unknown, and raw video in NUT keeps that value.
std::string UnknownAspectClip() {
  return MakeClip("unknown-sar.nut",
                  "-f lavfi -i testsrc=size=160x120:rate=25 -t 0.2 -vf setsar=0 -c:v rawvideo "
                  "-pix_fmt yuv420p");
}
// A 1.5 s MP2 tone with no video.
std::string AudioClip() {
  return MakeClip("tone.mp2", "-f lavfi -i sine=frequency=440:duration=1.5 -c:a mp2");
}

class AVProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { test::LoadLibrariesOrFail(); }
  TAVProbe probe;
};

TEST_F(AVProbeTest, EmptyProbeKnowsNothing) {
  EXPECT_EQ(probe.FormatContext(), nullptr);
  // Each of the eight queries gives -1 before anything is loaded.
  for (int count : {probe.StreamCount(), probe.ProgramCount(), probe.AudioStreamCount(),
                    probe.VideoStreamCount(), probe.SubtitleStreamCount(), probe.FirstAudioStream(),
                    probe.FirstVideoStream(), probe.FirstSubtitleStream()})
    EXPECT_EQ(count, -1);

  test::LogCapture log;
  TFileStreamInfo file;
  // Fields are set to 99 first, so the test can see the getters reset them to -1.
  file.Duration = 99;
  probe.GetFileStreamInfo(file);
  EXPECT_EQ(file.Duration, -1);
  TVideoStreamInfo video;
  video.Width = 99;
  probe.GetVideoStreamInfo(-1, video);
  EXPECT_EQ(video.Width, -1);
  EXPECT_EQ(video.AspectRatio, -1.0f);
  // Each of the two getters writes its own log line.
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_TRUE(log.Contains(1, "file not loaded.\n"));
}

TEST_F(AVProbeTest, VideoFileWithSampleAspect) {
  const std::string path = PalClip();
  ASSERT_TRUE(probe.LoadFile(path)) << probe.LastError();
  EXPECT_TRUE(probe.OwnsContext());
  EXPECT_EQ(probe.StreamCount(), 1);
  EXPECT_EQ(probe.VideoStreamCount(), 1);
  EXPECT_EQ(probe.AudioStreamCount(), 0);
  EXPECT_EQ(probe.FirstVideoStream(), 0);
  EXPECT_EQ(probe.FirstAudioStream(), -1);

  TVideoStreamInfo video;
  probe.GetVideoStreamInfo(-1, video);
  EXPECT_EQ(video.Width, 720);
  EXPECT_EQ(video.Height, 576);
  // 720 × 16/15 = 768, and 768/576 = 4/3, which as a float is exactly 1.3333334f.
  EXPECT_EQ(video.AspectRatio, 1.3333334f);
  EXPECT_EQ(video.FrameRateNum, 25);
  EXPECT_EQ(video.FrameRateDen, 1);
  EXPECT_EQ(video.PixFmt, AV_PIX_FMT_YUV420P);
  EXPECT_EQ(video.CodecName.rfind("mpeg4(", 0), 0u) << video.CodecName;
  EXPECT_EQ(video.StartTimeUs, 0);
  EXPECT_NEAR(static_cast<double>(video.DurationUs), 400000.0, 1000.0);

  TFileStreamInfo file;
  probe.GetFileStreamInfo(file);
  EXPECT_NEAR(static_cast<double>(file.Duration), 400000.0, 1000.0);
  EXPECT_EQ(file.StartTime, 0);
  EXPECT_GT(file.BitRate, 0);
  EXPECT_EQ(file.Title, "Testcard");
  EXPECT_EQ(file.Author, "Trovenix");
  EXPECT_EQ(file.Album, "");
}

// An unknown sample aspect gives 0 instead of falling back to width over height.
TEST_F(AVProbeTest, UnknownSampleAspectGivesZeroAspectRatio) {
  ASSERT_TRUE(probe.LoadFile(UnknownAspectClip())) << probe.LastError();
  TVideoStreamInfo video;
  probe.GetVideoStreamInfo(0, video);
  EXPECT_EQ(video.Width, 160);
  EXPECT_EQ(video.AspectRatio, 0.0f);
}

// A phone's display matrix: the size and aspect are of the picture as seen.
TEST_F(AVProbeTest, DisplayRotationGivesTheSizeAsSeen) {
  const std::string plain =
      MakeClip("landscape-2x1.mp4",
               "-f lavfi -i testsrc=size=160x80:rate=25 -t 0.2 -vf setsar=1 -c:v mpeg4");
  // The rotate tags 90 and 270 come back as 270 and 90 degrees, with width and height swapped. A
  // 160x80 picture at aspect 2 then reads 80x160 at aspect 0.5.
  const struct {
    int Rotate;  // the "rotate" tag the muxer turns into a display matrix
    int Degrees, Width, Height;
    float Aspect;
  } cases[] = {
      {0, 0, 160, 80, 2.0f},
      {90, 270, 80, 160, 0.5f},
      {180, 180, 160, 80, 2.0f},
      {270, 90, 80, 160, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Rotate);
    // Remuxes the plain clip without re-encoding and adds only the rotate tag on the first video
    // stream.
    const std::string path =
        MakeClip("rotated-" + std::to_string(c.Rotate) + ".mp4",
                 "-i " + test::ShellQuote(plain) +
                     " -c copy -metadata:s:v:0 rotate=" + std::to_string(c.Rotate));
    ASSERT_TRUE(probe.LoadFile(path)) << probe.LastError();
    TVideoStreamInfo video;
    probe.GetVideoStreamInfo(-1, video);
    EXPECT_EQ(video.Rotation, c.Degrees);
    EXPECT_EQ(video.Width, c.Width);
    EXPECT_EQ(video.Height, c.Height);
    EXPECT_FLOAT_EQ(video.AspectRatio, c.Aspect);
  }
}

TEST_F(AVProbeTest, AudioOnlyFileHasNoVideo) {
  ASSERT_TRUE(probe.LoadFile(AudioClip())) << probe.LastError();
  EXPECT_EQ(probe.VideoStreamCount(), 0);
  EXPECT_EQ(probe.AudioStreamCount(), 1);
  EXPECT_EQ(probe.FirstVideoStream(), -1);
  EXPECT_EQ(probe.FirstAudioStream(), 0);

  test::LogCapture log;
  TVideoStreamInfo video;
  // The info calls below log at level 0 for no video stream, for a non-video index and for an
  // index past the end, and Width stays -1.
  probe.GetVideoStreamInfo(-1, video);
  EXPECT_EQ(video.Width, -1);
  EXPECT_EQ(video.Height, -1);
  EXPECT_TRUE(log.Contains(0, "no video stream.\n"));

  probe.GetVideoStreamInfo(0, video);
  EXPECT_TRUE(log.Contains(0, "stream #0 is not video stream.\n"));
  probe.GetVideoStreamInfo(probe.StreamCount(), video);
  EXPECT_TRUE(log.Contains(0, "stream index #1 is invalid.\n"));
  EXPECT_EQ(video.Width, -1);

  TFileStreamInfo file;
  probe.GetFileStreamInfo(file);
  EXPECT_NEAR(static_cast<double>(file.Duration), 1500000.0, 60000.0);
}

// A picture attached as cover art counts as a stream but not as a video stream.
TEST_F(AVProbeTest, CoverArtIsNotCountedAsVideo) {
  const std::string cover = MakeClip("cover.png", "-f lavfi -i testsrc=size=64x64 -frames:v 1");
  const std::string song =
      MakeClip("with-cover.mp3",
               "-f lavfi -i sine=duration=0.5 -i " + test::ShellQuote(cover) +
                   " -map 0:a -map 1:v -c:a libmp3lame -c:v copy -disposition:v attached_pic");
  ASSERT_TRUE(probe.LoadFile(song)) << probe.LastError();
  EXPECT_EQ(probe.StreamCount(), 2);
  EXPECT_EQ(probe.AudioStreamCount(), 1);
  EXPECT_EQ(probe.VideoStreamCount(), 0);
  EXPECT_EQ(probe.FirstVideoStream(), -1);
}

TEST_F(AVProbeTest, BadInputGivesTheMatchingText) {
  namespace fs = std::filesystem;
  const std::string full =
      MakeClip("whole.mp4", "-f lavfi -i testsrc=size=160x120:rate=25 -t 1 -c:v mpeg4");
  // Takes the first 4000 bytes of a whole MP4 so that reading its header fails.
  std::string head(4000, '\0');
  std::ifstream(full, std::ios::binary)
      .read(head.data(), static_cast<std::streamsize>(head.size()));
  const std::string folder = test::FixturePath("a-folder.mp4");
  fs::create_directories(folder);
  const struct {
    std::string path;
    std::string text;
  } cases[] = {
      {test::FixturePath("missing.avi"), ": no such file or directory"},
      {folder, ": Error while opening file"},
      {test::WriteFixture("empty.mp4", ""), ": Unknown format"},
      {test::WriteFixture("notes.txt", "Shopping list\nmilk\nbread\n"), ": Unknown format"},
      {test::WriteFixture("truncated.mp4", head), ": Error while parsing header"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(probe.LoadFile(c.path)) << c.path;
    // Each error text is the path followed by the reason, and a failed load leaves the probe
    // empty.
    EXPECT_EQ(probe.LastError(), c.path + c.text);
    EXPECT_EQ(probe.StreamCount(), -1);
    EXPECT_EQ(probe.FormatContext(), nullptr);
  }
}

TEST_F(AVProbeTest, ForcedFormat) {
  // An unknown forced format fails with its name in the text. Forcing "mp3" on the MP2 file loads,
  // and Close clears the format name.
  EXPECT_FALSE(probe.LoadFile(AudioClip(), "no-such-format"));
  EXPECT_EQ(probe.LastError(), "Unknown input format: no-such-format");

  ASSERT_TRUE(probe.LoadFile(AudioClip(), "mp3")) << probe.LastError();
  EXPECT_EQ(probe.FormatName(), "mp3");
  probe.Close();
  EXPECT_EQ(probe.FormatName(), "");
}

// The test opens the context itself and owns it through InputContextPtr. The probe only borrows
// it, so Close drops it from the probe and a packet can still be read from it afterwards.
TEST_F(AVProbeTest, AttachedContextStaysOpenAfterClose) {
  AVFormatContext* context = nullptr;
  ASSERT_EQ(ff::avformat_open_input(&context, AudioClip().c_str(), nullptr, nullptr), 0);
  InputContextPtr opened(context);
  ASSERT_EQ(ff::avformat_find_stream_info(context, nullptr), 0);

  probe.SetFormatContext(context);
  EXPECT_FALSE(probe.OwnsContext());
  EXPECT_EQ(probe.AudioStreamCount(), 1);
  probe.Close();
  EXPECT_EQ(probe.StreamCount(), -1);

  // Still usable: the probe did not close it.
  PacketPtr packet(ff::av_packet_alloc());
  EXPECT_EQ(ff::av_read_frame(context, packet.get()), 0);
}

// A plain TEST without SetUp. With the engine libraries unloaded, LoadFile throws before touching
// the file. After loading only avcodec, avformat and avutil, SetFormatContext still throws, and
// CheckLibraries names swscale as missing.
TEST(AVProbeLibraries, ProbeRefusesToWorkWithoutLibraries) {
  TFFmpegLoader& loader = FFLoader();
  loader.UnloadLibrarySet(EngineLibraries);
  TAVProbe probe;
  try {
    probe.LoadFile("any.avi");
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "LibAVCodec not loaded.");
  }
  loader.SetLibraryPath("");
  ASSERT_TRUE(loader.LoadLibrarySet({liAVCodec, liAVFormat, liAVUtil}));
  EXPECT_THROW(probe.SetFormatContext(nullptr), std::runtime_error);
  try {
    TCustomAVProbe::CheckLibraries();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "LibSwScale not loaded.");
  }
}

}  // namespace
}  // namespace trovenix
