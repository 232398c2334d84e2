// Handing frames to encoders and their packets to the output.
#include <cstdio>
#include <cstring>

#include "engine/EncoderThread.h"
#include "engine/FFmpeg.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {

void TCustomFFmpeg::WriteEncoded(TOutputStreamState& output, AVPacket& packet, const char* stats) {
  AVCodecContext* enc = output.Codec;
  if (const std::uint8_t* quality =
          ff::av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, nullptr)) {
    std::int32_t value;
    std::memcpy(&value, quality, sizeof value);
    output.Quality = value;
    output.PictureType = quality[4];
    for (int j = 0; j < 3; ++j)
      std::memcpy(&output.LastError[j], quality + 8 + 8 * j, sizeof(std::uint64_t));
  }
  (enc->codec_type == AVMEDIA_TYPE_VIDEO ? VideoSize : AudioSize) += packet.size;
  // StatsWritten tells FlushEncoder that the statistics already went out packet by packet.
  if (output.LogFile && stats) {
    std::fputs(stats, output.LogFile.get());
    output.StatsWritten = true;
  }
  // Timestamps move from the encoder's time base to the stream's before the packet is written.
  ff::av_packet_rescale_ts(&packet, enc->time_base, output.Stream->time_base);
  packet.stream_index = output.StreamIndex;
  WriteFrame(output, packet);
}

int TCustomFFmpeg::SendToEncoder(TOutputStreamState& output, AVFrame* frame) {
  AVCodecContext* enc = output.Codec;
  const char* failed =
      enc->codec_type == AVMEDIA_TYPE_VIDEO ? "Video encoding failed" : "Audio encoding failed";
  int lastSize = 0;
  if (TEncoderThread* thread = output.Video ? output.Video->EncoderThread() : nullptr) {
    // Whatever the encoder's thread has finished so far is written now; at
    // the end, everything.
    std::vector<TEncoderThread::TEncoded> encoded;
    // Take waits for the drain only when frame is null, at the end of the stream; otherwise it
    // returns whatever is ready.
    if (!thread->Send(frame) || !thread->Take(encoded, frame == nullptr))
      throw FFmpegException(failed);
    for (auto& [packet, stats] : encoded) {
      // The result is the size of the last packet written, or 0 when none came out.
      lastSize = packet->size;
      WriteEncoded(output, *packet, stats.empty() ? nullptr : stats.c_str());
    }
    return lastSize;
  }
  const int sent = ff::avcodec_send_frame(enc, frame);
  // A null frame sent after the end was already sent gets AVERROR_EOF, which is not treated as a
  // failure.
  if (sent < 0 && !(sent == AVERROR_EOF && !frame)) throw FFmpegException(failed);
  // One packet per output is allocated once and reused; av_packet_unref empties it after each
  // write.
  if (!output.Packet) output.Packet.reset(ff::av_packet_alloc());
  AVPacket* packet = output.Packet.get();
  for (;;) {
    const int received = ff::avcodec_receive_packet(enc, packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) throw FFmpegException(failed);
    lastSize = packet->size;
    WriteEncoded(output, *packet, enc->stats_out);
    ff::av_packet_unref(packet);
  }
  return lastSize;
}

void TCustomFFmpeg::FlushEncoder(TOutputStreamState& output) {
  const AVMediaType type = output.Codec->codec_type;
  // Audio still held in the FIFO is encoded before the encoder is flushed.
  if (output.Audio) DrainAudioFifo(output, true);
  if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) SendToEncoder(output, nullptr);
  // Some encoders (VP8, VP9) hand out no packets in the first pass and their
  // whole statistics once they are drained.
  if (output.LogFile && !output.StatsWritten && output.Codec->stats_out)
    std::fputs(output.Codec->stats_out, output.LogFile.get());
}

}  // namespace trovenix
