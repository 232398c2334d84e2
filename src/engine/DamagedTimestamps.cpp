// Packet times that damage made: one broken time would otherwise have the
// video path repeat the last picture for hours, or the audio path fill hours
// with silence.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "base/Text.h"
#include "engine/FFmpeg.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

constexpr AVRational MicrosecondBase{1, 1000000};
// A stream that moves on by more than this from one packet to the next,
// ahead of every other stream of its file, has a broken time.
constexpr std::int64_t JumpUs = 5000000;
// The same in a container whose times may jump (MPEG-PS, MPEG-TS): smaller
// jumps are left to the discontinuity correction, which moves the whole
// file; a lone packet minutes ahead of every stream is damage.
constexpr std::int64_t DiscontinuousJumpUs = 60000000;
// A picture is shown at most this long after it is decoded (and never
// before): a packet whose two times lie further apart has one broken.
constexpr std::int64_t PresentationLeadUs = 5000000;
// How far beyond the file's known end a packet may still lie.
constexpr std::int64_t EndMarginUs = 500000;

bool TimedStream(const TInputStreamState& input) {
  const AVMediaType type = input.Stream->codecpar->codec_type;
  return type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO;
}

}  // namespace

std::int64_t TCustomFFmpeg::KnownInputEndUs(const TInputStreamState& input) const {
  const int fileIndex = input.FileIndex;
  const AVFormatContext* file = InputFiles[fileIndex].get();
  const bool scaled = fileIndex < MaxFiles && input.StreamIndex < MaxStreams &&
                      InputTsScale[fileIndex][input.StreamIndex] != 0.0;
  if (scaled || (file->iformat->flags & AVFMT_TS_DISCONT)) return AV_NOPTS_VALUE;
  // A length guessed from the bit rate (an MP3 without a frame count) may be
  // far off; only one the file states or its times show is taken.
  if (file->duration == AV_NOPTS_VALUE || file->duration <= 0 ||
      file->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
    return AV_NOPTS_VALUE;
  const std::int64_t start = file->start_time == AV_NOPTS_VALUE ? 0 : file->start_time;
  return start + file->duration + InputTsOffsets[fileIndex];
}

double TCustomFFmpeg::InputReachSeconds(const TInputStreamState& input) const {
  std::int64_t reach = AV_NOPTS_VALUE;
  for (const auto& other : Run.InputStreams)
    if (other.get() != &input && other->FileIndex == input.FileIndex &&
        other->LastPacketUs != AV_NOPTS_VALUE)
      reach = std::max(reach, other->LastPacketUs + other->LastPacketDurationUs);
  reach = std::max(reach, KnownInputEndUs(input));
  return reach == AV_NOPTS_VALUE ? -std::numeric_limits<double>::infinity()
                                 : static_cast<double>(reach - StartTime) / 1000000.0;
}

bool TCustomFFmpeg::AcceptPacketTime(TInputStreamState& input, AVPacket& packet) {
  // Sparse streams (subtitles) legitimately jump.
  if (CopyTs || !TimedStream(input)) return true;
  const AVRational base = input.Stream->time_base;
  if (packet.pts != AV_NOPTS_VALUE && packet.dts != AV_NOPTS_VALUE) {
    const std::int64_t ptsUs = ff::av_rescale_q(packet.pts, base, MicrosecondBase);
    const std::int64_t dtsUs = ff::av_rescale_q(packet.dts, base, MicrosecondBase);
    if (std::llabs(ptsUs - dtsUs) > PresentationLeadUs) {
      // One of the two is broken: the one further from where the stream is,
      // or at its first packet a presentation time far after decoding. The
      // decoder (or the muxer, for a copy) puts a time of its own in place.
      bool ptsBroken = ptsUs > dtsUs;
      if (input.LastPacketUs != AV_NOPTS_VALUE) {
        const std::int64_t expected =
            input.LastPacketUs + input.LastPacketDurationUs - input.DamageOffsetUs;
        ptsBroken = std::llabs(ptsUs - expected) > std::llabs(dtsUs - expected);
      }
      if (Verbose >= 0)
        Log(Printf("broken %s time %.3f s in stream #%d.%d dropped; %s time %.3f s kept",
                   ptsBroken ? "presentation" : "decoding",
                   static_cast<double>(ptsBroken ? ptsUs : dtsUs) / 1e6, input.FileIndex,
                   input.StreamIndex, ptsBroken ? "decoding" : "presentation",
                   static_cast<double>(ptsBroken ? dtsUs : ptsUs) / 1e6),
            0);
      (ptsBroken ? packet.pts : packet.dts) = AV_NOPTS_VALUE;
    }
  }
  const std::int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
  if (time == AV_NOPTS_VALUE) return true;
  const bool discontinuous = InputFiles[input.FileIndex]->iformat->flags & AVFMT_TS_DISCONT;
  const std::int64_t jump = discontinuous ? DiscontinuousJumpUs : JumpUs;
  const std::int64_t raw = ff::av_rescale_q(time, base, MicrosecondBase);
  const std::int64_t end = KnownInputEndUs(input);
  const bool knownEnd = end != AV_NOPTS_VALUE;
  std::int64_t offset = input.DamageOffsetUs;
  std::int64_t at = raw + offset;

  if (input.LastPacketUs != AV_NOPTS_VALUE) {
    const std::int64_t expected = input.LastPacketUs + input.LastPacketDurationUs;
    // Ahead of every other stream of the file that has a time: a stream with
    // a real gap (a still picture held for long) has the others go on meanwhile.
    bool othersKnown = false;
    std::int64_t front = 0;
    for (const auto& other : Run.InputStreams)
      if (other.get() != &input && other->FileIndex == input.FileIndex &&
          other->LastPacketUs != AV_NOPTS_VALUE) {
        front = othersKnown ? std::max(front, other->LastPacketUs) : other->LastPacketUs;
        othersKnown = true;
      }
    const bool aheadOfFile = othersKnown && at > front + jump;
    if (offset != 0 && std::llabs(raw - expected) <= JumpUs &&
        (!knownEnd || raw <= end + EndMarginUs)) {
      // The stream is back on its own times: the broken one was a single packet.
      offset = 0;
      at = raw;
    } else if ((at - expected > jump && aheadOfFile) ||
               (knownEnd && at > end + EndMarginUs && at - expected > EndMarginUs)) {
      offset -= at - expected;
      at = expected;
    }
  }
  if (knownEnd && at > end + EndMarginUs) {
    if (Verbose >= 0) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "packet of stream #%d.%d at %.3f s lies beyond the input's end; dropped",
                    input.FileIndex, input.StreamIndex, static_cast<double>(at) / 1000000.0);
      Log(text, 0);
    }
    return false;
  }
  if (offset != input.DamageOffsetUs && Verbose >= 0) {
    char text[160];
    std::snprintf(text, sizeof text, "broken timestamp in stream #%d.%d, new offset= %lld",
                  input.FileIndex, input.StreamIndex, static_cast<long long>(offset));
    Log(text, 0);
  }
  input.DamageOffsetUs = offset;
  if (offset != 0) {
    const std::int64_t shift = ff::av_rescale_q(offset, MicrosecondBase, base);
    if (packet.dts != AV_NOPTS_VALUE) packet.dts += shift;
    if (packet.pts != AV_NOPTS_VALUE) packet.pts += shift;
  }
  return true;
}

void TCustomFFmpeg::RememberPacketTime(TInputStreamState& input, const AVPacket& packet) {
  if (!TimedStream(input)) return;
  const std::int64_t time = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
  if (time == AV_NOPTS_VALUE) return;
  const AVRational base = input.Stream->time_base;
  input.LastPacketUs = ff::av_rescale_q(time, base, MicrosecondBase);
  input.LastPacketDurationUs =
      packet.duration > 0 ? ff::av_rescale_q(packet.duration, base, MicrosecondBase) : 0;
}

}  // namespace trovenix
