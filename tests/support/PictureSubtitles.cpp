/*
 * Writes a Matroska file holding one DVD subtitle stream by calling the media libraries directly.
 * It opens a subtitle encoder, creates the output with a single stream, encodes the same bitmap
 * bar for each cue and writes each result as a key packet timed in milliseconds.
 * MakePictureSubtitles loads the libraries first, writes under a per-process name and renames the
 * result into place, reusing a file that already exists.
 */
#include "support/PictureSubtitles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/MediaPtr.h"
#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix::test {
namespace {

struct TCue {
  int StartMs, EndMs;
};
// Cue times in milliseconds; both cues show the same picture.
constexpr TCue Cues[] = {{200, 600}, {1000, 1400}};

// Encodes the cues and writes them to path; false when a step fails.
bool WriteSubtitles(const std::string& path, int width, int height) {
  const AVCodec* encoder = ff::avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
  if (!encoder) return false;
  CodecContextPtr codec(ff::avcodec_alloc_context3(encoder));
  codec->width = width;
  codec->height = height;
  codec->time_base = {1, 1000};
  if (ff::avcodec_open2(codec.get(), encoder, nullptr) < 0) return false;

  AVFormatContext* made = nullptr;
  ff::avformat_alloc_output_context2(&made, nullptr, "matroska", path.c_str());
  OutputContextPtr output(made);
  if (!output) return false;
  AVStream* stream = ff::avformat_new_stream(output.get(), nullptr);
  if (!stream || ff::avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
    return false;
  // Packet times below are rescaled from milliseconds to the stream's time base, which the muxer
  // may set anew when the header is written.
  stream->time_base = {1, 1000};
  if (ff::avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (ff::avformat_write_header(output.get(), nullptr) < 0) return false;

  // A white bar with a black border in the lower part of the picture.
  const int barWidth = width / 2, barHeight = 32;
  // Index 1 fills the bar and the top and bottom rows are set to 2, the border; e.g. a 320-wide
  // picture gives a bar of 160 by 32 bytes.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(barWidth * barHeight), 1);
  for (int x = 0; x < barWidth; ++x) indices[x] = indices[(barHeight - 1) * barWidth + x] = 2;
  std::array<std::uint32_t, 4> palette = {0x00000000u, 0xffffffffu, 0xff000000u, 0xff808080u};
  AVSubtitleRect rect{};
  rect.x = width / 4;
  // A quarter of the width in from the left and 16 rows above the bottom, e.g. y = 180 - 32 - 16 =
  // 132 for a picture 180 high.
  rect.y = height - barHeight - 16;
  rect.w = barWidth;
  rect.h = barHeight;
  rect.nb_colors = 4;
  rect.type = SUBTITLE_BITMAP;
  rect.data[0] = indices.data();
  rect.linesize[0] = barWidth;
  rect.data[1] = reinterpret_cast<std::uint8_t*>(palette.data());
  rect.linesize[1] = 4;
  AVSubtitleRect* rects[] = {&rect};

  // One megabyte of scratch space for each encoded subtitle.
  std::vector<std::uint8_t> buffer(1 << 20);
  for (const TCue& cue : Cues) {
    AVSubtitle subtitle{};
    // Display times count from pts, which is in microseconds here; the end is the cue's length,
    // 400 ms for both cues.
    subtitle.start_display_time = 0;
    subtitle.end_display_time = static_cast<std::uint32_t>(cue.EndMs - cue.StartMs);
    subtitle.num_rects = 1;
    subtitle.rects = rects;
    subtitle.pts = static_cast<std::int64_t>(cue.StartMs) * 1000;
    const int size = ff::avcodec_encode_subtitle(codec.get(), buffer.data(),
                                                 static_cast<int>(buffer.size()), &subtitle);
    if (size <= 0) return false;
    PacketPtr packet(ff::av_packet_alloc());
    if (ff::av_new_packet(packet.get(), size) < 0) return false;
    // The encoded bytes are copied into a packet of exactly their size.
    std::copy_n(buffer.data(), size, packet->data);
    packet->stream_index = 0;
    packet->pts = packet->dts =
        ff::av_rescale_q(cue.StartMs, AVRational{1, 1000}, stream->time_base);
    packet->duration =
        ff::av_rescale_q(cue.EndMs - cue.StartMs, AVRational{1, 1000}, stream->time_base);
    packet->flags |= AV_PKT_FLAG_KEY;
    if (ff::av_interleaved_write_frame(output.get(), packet.get()) < 0) return false;
  }
  const bool ended = ff::av_write_trailer(output.get()) >= 0;
  // The output is closed even when the trailer fails; the result reports only the trailer.
  ff::avio_closep(&output->pb);
  return ended;
}

}  // namespace

std::string MakePictureSubtitles(const std::string& name, int width, int height) {
  const std::string path = FixturePath(name);
  if (fs::exists(path)) return path;
  // The libraries are needed because the encoder runs in this process, not through the ffmpeg
  // program.
  LoadLibrariesOrFail();
  // Written under a private name, then renamed, as MakeClip does.
  const std::string temp = FixturePath("tmp" + std::to_string(getpid()) + "-" + name);
  if (!WriteSubtitles(temp, width, height)) {
    ADD_FAILURE() << "could not make the picture subtitles " << name;
    // The partial file is removed, and the final path is returned even though nothing exists
    // there.
    fs::remove(temp);
    return path;
  }
  fs::rename(temp, path);
  return path;
}

}  // namespace trovenix::test
