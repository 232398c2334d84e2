// The start of a cut: the source is sought to the key picture at or before
// the output start time instead of being decoded from its beginning.
#include <algorithm>
#include <climits>

#include "base/Text.h"
#include "engine/FFmpeg.h"
#include "engine/SoundTrim.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

constexpr AVRational MicrosecondBase{1, 1000000};
// Packets read after the seek while looking for the key picture.
constexpr int KeyPacketLimit = 2000;

std::string Seconds(std::int64_t us) {
  return Printf("%.3f s", static_cast<double>(us) / 1000000.0);
}

// The first video stream that is no cover picture, else -1.
int PictureStream(const AVFormatContext& file) {
  for (unsigned i = 0; i < file.nb_streams; ++i) {
    const AVStream* stream = file.streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void TCustomFFmpeg::SetCutStart(const std::string& value) {
  if (value == "exact")
    CutStart = csExact;
  else if (value == "key")
    CutStart = csKey;
  else
    throw FFmpegException("Invalid cut_ss: " + value + " (exact or key)");
}

void TCustomFFmpeg::SeekToCutStart() {
  if (InputFiles.empty()) return;
  AVFormatContext* file = InputFiles.front().get();
  const std::int64_t fileStart = file->start_time == AV_NOPTS_VALUE ? 0 : file->start_time;
  const bool cutEnd = EndTime != std::numeric_limits<std::int64_t>::max();
  if (cutEnd && EndTime <= StartTime)
    throw FFmpegException("The range ends at " + Seconds(EndTime) + ", not after its start (" +
                          Seconds(StartTime) + ")");
  if (StartTime > 0 && file->duration != AV_NOPTS_VALUE && file->duration > 0 &&
      StartTime >= file->duration)
    throw FFmpegException("The range starts at " + Seconds(StartTime) +
                          ", at or after the end of the source (" + Seconds(file->duration) + ")");
  if (CutStart == csDecodeAll || StartTime <= 0) return;

  const std::int64_t target = fileStart + StartTime;
  if (ff::av_seek_frame(file, -1, target, AVSEEK_FLAG_BACKWARD) < 0) return;
  // Where the seek landed: the first key picture read (any first packet of a
  // file without pictures).
  const int pictures = PictureStream(*file);
  std::int64_t key = AV_NOPTS_VALUE;
  PacketPtr packet(ff::av_packet_alloc());
  for (int n = 0; packet && n < KeyPacketLimit && ff::av_read_frame(file, packet.get()) >= 0; ++n) {
    const bool found =
        pictures < 0 || (packet->stream_index == pictures && (packet->flags & AV_PKT_FLAG_KEY));
    if (found) {
      const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (time != AV_NOPTS_VALUE)
        key = ff::av_rescale_q(time, file->streams[packet->stream_index]->time_base,
                               MicrosecondBase) -
              fileStart;
      ff::av_packet_unref(packet.get());
      break;
    }
    ff::av_packet_unref(packet.get());
  }
  if (key == AV_NOPTS_VALUE || key > StartTime) {
    // The container sought past the start or told nothing: everything is
    // decoded from the beginning, as without the seek.
    ff::av_seek_frame(file, -1, fileStart, AVSEEK_FLAG_BACKWARD);
    Log("The source could not be sought to the start of the range; it is read from its beginning.",
        1);
    return;
  }
  // Sound alone is read from a little before the start, so that its first
  // samples decode whole; what lies before the start is left out later.
  // Pictures are read from their key picture as it is: the sound with them
  // starts there too, mostly before the start.
  ff::av_seek_frame(file, -1, pictures < 0 ? std::max(fileStart, target - SoundPrerollUs) : target,
                    AVSEEK_FLAG_BACKWARD);
  if (CutStart == csKey && key < StartTime) {
    Log("Copied pictures start at the key picture at " + Seconds(key) + ", " +
            Seconds(StartTime - key) + " before the start of the range (" + Seconds(StartTime) +
            ")",
        0);
    StartTime = std::max<std::int64_t>(0, key);
  }
}

bool TCustomFFmpeg::AllPastCutEnd() const {
  bool any = false;
  for (const auto& output : Run.OutputStreams) {
    const AVMediaType type = output->Codec->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
    const TInputStreamState& input = *Run.InputStreams[output->SourceIndex];
    if (Run.Files[input.FileIndex].EofReached) continue;
    if (!PastCutEnd(input)) return false;
    any = true;
  }
  return any;
}

bool TCustomFFmpeg::CopyStarted(const TInputStreamState& input, const AVPacket& packet) const {
  if (StartTime == 0) return true;
  if (CutStart == csKey && packet.pts != AV_NOPTS_VALUE)
    return ff::av_rescale_q(packet.pts, input.Stream->time_base, MicrosecondBase) >= StartTime;
  return input.Pts >= StartTime;
}

}  // namespace trovenix
