// A container that cannot hold a stream's codec is refused before anything is
// written, instead of a file whose stream no reader recognises; what a
// container holds in a way not every player reads is written with a warning.
#include <filesystem>
#include <fstream>

#include "TaskFixture.h"
#include "engine/ContainerCodecs.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

std::string VorbisClip() {
  return test::MakeClip("vorbis-1s.mkv", "-f lavfi -i sine=d=1:sample_rate=48000 -c:a libvorbis");
}

class ContainerCodecs : public test::TaskTest {};

TEST_F(ContainerCodecs, RefusedBeforeAnythingIsWritten) {
  const fs::path dir = fs::path(test::FixturePath("container-codecs"));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const struct {
    const char* file;
    const char* acodec;
    std::string error;  // empty: converts
  } cases[] = {
      {"copy.ts", "copy",
       "Codec vorbis cannot be stored in the mpegts container (output stream #0.0)"},
      {"encoded.ts", "libvorbis",
       "Codec vorbis cannot be stored in the mpegts container (output stream #0.0)"},
      {"copy.mov", "copy", ""},
      {"mp2.ts", "mp2", ""},
      {"copy.mka", "copy", ""},
  };
  for (const auto& c : cases) {
    const std::string output = (dir / c.file).string();
    if (!c.error.empty()) std::ofstream(output) << "precious";
    task.PrepareTask();
    ASSERT_TRUE(task.OpenInputFile(VorbisClip())) << task.LastError;
    task.ParseOption("acodec", c.acodec);
    ASSERT_GE(task.OpenOutputFile(output), 0) << task.LastError;
    task.Start(false);
    EXPECT_EQ(task.Failed, !c.error.empty()) << c.file << ": " << task.ErrorMessage;
    if (c.error.empty()) {
      EXPECT_TRUE(task.Finished) << c.file;
      EXPECT_NEAR(test::ProbeDurationSeconds(output), 1.0, 0.1) << c.file;
      continue;
    }
    EXPECT_EQ(task.ErrorMessage, c.error);
    std::ifstream kept(output);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious") << c.file;
  }
  // Only the finished outputs and the untouched files: no temporary file is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), static_cast<long>(std::size(cases)));
  // Vorbis in QuickTime is written, with a word that not every player reads it.
  EXPECT_TRUE(
      Logged("Codec vorbis is not a QuickTime codec: the mov container keeps it under its "
             "Windows tag, which not every player reads (output stream #0.0)"));
}

// What is refused could not be read back: each refused combination of a
// container and a codec, written by the ffmpeg program with its checks off,
// is either refused by the muxer as well or cannot be decoded. What is let
// through, with a warning or without, is refused by the muxer when the file
// is begun (a failed row) or reads back.
TEST(ContainerCodecsReadBack, RefusedIsWhatCannotBeRead) {
  test::LoadLibrariesOrFail();
  const fs::path dir = fs::path(test::FixturePath("container-codecs-read-back"));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* const containers[][2] = {{"mov", "mov"},   {"mp4", "mp4"},  {"avi", "avi"},
                                       {"mpegts", "ts"}, {"mpeg", "mpg"}, {"flv", "flv"},
                                       {"wav", "wav"}};
  const struct {
    const char* Encoder;
    const char* Input;  // how ffmpeg makes what it encodes
  } codecs[] = {
      {"aac", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"libmp3lame", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"mp2", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"ac3", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"libvorbis", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"libopus", "-f lavfi -i sine=d=0.2:sample_rate=48000 -ac 2"},
      {"flac", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"alac", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"pcm_s16le", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"adpcm_ms", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"wmav1", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"wmav2", "-f lavfi -i sine=d=0.2 -ac 2"},
      {"dfpwm", "-f lavfi -i sine=d=0.2:sample_rate=48000 -ac 1"},
      {"libx264", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10 -pix_fmt yuv420p"},
      {"libx265", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10 -pix_fmt yuv420p"},
      {"mpeg4", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"mpeg1video", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"mpeg2video", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"msmpeg4", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"wmv2", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"flv", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"h263p", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"libvpx", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"libtheora", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
      {"mjpeg", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10 -pix_fmt yuvj420p"},
      {"ffv1", "-f lavfi -i testsrc=d=0.2:s=64x48:r=10"},
  };
  int refused = 0, warned = 0;
  for (const auto& container : containers) {
    const AVOutputFormat* format = ff::av_guess_format(container[0], nullptr, nullptr);
    ASSERT_NE(format, nullptr) << container[0];
    for (const auto& codec : codecs) {
      const AVCodec* encoder = ff::avcodec_find_encoder_by_name(codec.Encoder);
      ASSERT_NE(encoder, nullptr) << codec.Encoder;
      const bool refuse = !ContainerRefusal(*format, encoder->id).empty();
      const bool warn = !ContainerWarning(*format, encoder->id).empty();
      SCOPED_TRACE(std::string(container[0]) + " " + codec.Encoder);
      EXPECT_FALSE(refuse && warn);
      refused += refuse;
      warned += warn;
      const std::string file = (dir / (std::string(codec.Encoder) + "." + container[1])).string();
      const std::string kind = encoder->type == AVMEDIA_TYPE_AUDIO ? "a" : "v";
      const auto write = [&](const std::string& muxer, const std::string& path) {
        return test::RunCommand("ffmpeg -nostdin -v quiet -y " + std::string(codec.Input) +
                                " -c:" + kind + " " + codec.Encoder + " -strict -2 -f " + muxer +
                                " " + test::ShellQuote(path) + " 2>&1")
                   .Status == 0;
      };
      const bool written = write(container[0], file);
      // A write that failed must have failed at the muxer, not at the encoder.
      if (!written) {
        EXPECT_TRUE(write("matroska", (dir / (std::string(codec.Encoder) + ".mkv")).string()));
      }
      // Decoded frames of the stream, one line each after the comment lines.
      const bool readable = written && [&] {
        const auto decoded =
            test::RunCommand("ffmpeg -nostdin -v quiet -xerror -i " + test::ShellQuote(file) +
                             " -map 0:" + kind + ":0 -f framecrc - 2>/dev/null");
        return decoded.Status == 0 && decoded.Output.find("\n0,") != std::string::npos;
      }();
      if (refuse)
        EXPECT_FALSE(readable) << (written ? "written" : "refused by the muxer");
      else if (written)
        EXPECT_TRUE(readable) << "written, and let through, but not readable";
      else
        EXPECT_FALSE(warn) << "warned of, but refused by the muxer";
    }
  }
  // The table reaches both sides.
  EXPECT_GT(refused, 10);
  EXPECT_GT(warned, 3);
}

}  // namespace
}  // namespace trovenix
