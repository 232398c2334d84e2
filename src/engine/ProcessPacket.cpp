// One packet of an input stream: decoded or passed through, then handed to
// every output stream it feeds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/FFmpeg.h"
#include "engine/SoundTrim.h"
#include "media/AVCodecStubs.h"
#include "media/AVFilterStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/ProbeTexts.h"

namespace trovenix {
namespace {

// Input stream clocks (Pts, NextPts) are kept in microseconds.
constexpr AVRational MicrosecondBase{1, 1000000};

// Length of a packet or frame of an input stream in microseconds, when known.
std::int64_t PacketDurationUs(const TInputStreamState& input, std::int64_t duration) {
  const AVStream* stream = input.Stream;
  // A stated duration in the stream's time base comes first. Otherwise a video stream uses one
  // frame at r_frame_rate (25/1 gives 40000), and audio uses frame_size/sample_rate (1024 at 48000
  // gives 21333). Otherwise the result is 0, so the clock does not move.
  if (duration > 0) return ff::av_rescale_q(duration, stream->time_base, MicrosecondBase);
  const AVCodecParameters* par = stream->codecpar;
  if (par->codec_type == AVMEDIA_TYPE_VIDEO && stream->r_frame_rate.num > 0)
    return ff::av_rescale_q(1, av_inv_q(stream->r_frame_rate), MicrosecondBase);
  if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->sample_rate > 0 && par->frame_size > 0)
    return static_cast<std::int64_t>(par->frame_size) * 1000000 / par->sample_rate;
  return 0;
}

}  // namespace

// A null packet marks the end of the input: it drains the decoder and the filter and flushes the
// encoders fed by this input. The result is -1 when decoding fails and 0 otherwise.
int TCustomFFmpeg::ProcessPacket(TInputStreamState& input, int inputIndex, const AVPacket* packet) {
  // On the first call NextPts is unknown and starts from Pts.
  if (input.NextPts == AV_NOPTS_VALUE) input.NextPts = input.Pts;
  // A packet's decoding time resets both clocks, so the clock follows the container rather than
  // the sum of the durations.
  if (packet && packet->dts != AV_NOPTS_VALUE)
    input.Pts = input.NextPts =
        ff::av_rescale_q(packet->dts, input.Stream->time_base, MicrosecondBase);

  // For a copied stream, each packet moves the clock on by its own length; there is nothing to
  // flush at the end.
  if (!input.DecodingNeeded) {
    if (!packet) return 0;
    input.Pts = input.NextPts;
    input.NextPts += PacketDurationUs(input, packet->duration);
    RateEmulation(input);
    // Packets are copied only inside the cut, to every output that this input feeds.
    if (CopyStarted(input, *packet) && !PastCutEnd(input))
      for (auto& output : Run.OutputStreams)
        if (output->SourceIndex == inputIndex) CopyPacket(*output, input, *packet);
    return 0;
  }

  AVCodecContext* decoder = input.Decoder.get();
  // The packet's own pts is kept because subtitle cues are timed from it.
  const std::int64_t packetPts = packet ? packet->pts : AV_NOPTS_VALUE;
  if (decoder->codec_type == AVMEDIA_TYPE_SUBTITLE) {
    if (!packet) return 0;
    AVSubtitle subtitle{};
    int got = 0;
    if (ff::avcodec_decode_subtitle2(decoder, &subtitle, &got, const_cast<AVPacket*>(packet)) < 0)
      return -1;
    if (got) {
      // Release frees the subtitle on every way out of this block, including exceptions thrown by
      // the burner or the encoders.
      struct Release {
        AVSubtitle* s;
        ~Release() { ff::avsubtitle_free(s); }
      } release{&subtitle};
      input.Pts = input.NextPts;
      // The burner gets the subtitle before the cut check, so it also receives subtitles outside
      // the cut.
      if (input.BurnInto) input.BurnInto->Burner->AddSubtitle(subtitle);
      if ((StartTime == 0 || input.Pts >= StartTime) && !PastCutEnd(input))
        DeliverDecoded(input, inputIndex, nullptr, &subtitle, packetPts);
    }
    return 0;
  }

  // A null packet puts the decoder into draining; EOF from sending means it is already draining
  // and is not a failure.
  const int sent = ff::avcodec_send_packet(decoder, packet);
  if (sent < 0 && sent != AVERROR_EOF) return -1;
  AVFrame* frame = input.Frame.get();
  // Frames are received until the decoder wants more input (EAGAIN) or is fully drained (EOF).
  for (;;) {
    const int received = ff::avcodec_receive_frame(decoder, frame);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) return -1;
    // A timestamp of 90000 in a 1/90000 base gives 1000000 microseconds; without one, the picture
    // takes the predicted NextPts.
    input.Pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                    ? ff::av_rescale_q(frame->best_effort_timestamp, input.Stream->time_base,
                                       MicrosecondBase)
                    : input.NextPts;
    // The length of audio comes from its samples: 1024 at 44100 gives 23219 microseconds.
    const std::int64_t lengthUs =
        decoder->codec_type == AVMEDIA_TYPE_AUDIO && frame->sample_rate > 0
            ? static_cast<std::int64_t>(frame->nb_samples) * 1000000 / frame->sample_rate
            : PacketDurationUs(input, frame->pkt_duration);
    input.NextPts = input.Pts + lengthUs;
    // Sound is cut at the samples where a cut starts and ends. Samples that
    // straddle the start then begin at it, so the output neither waits for
    // the next ones nor gets silence in their place.
    const bool inCut = decoder->codec_type != AVMEDIA_TYPE_AUDIO ||
                       TrimSoundToRange(*frame, input.Pts, StartTime, EndTime);
    // Each frame is preprocessed and has subtitles burned in before rate emulation and before it
    // is filtered or delivered.
    if (decoder->codec_type == AVMEDIA_TYPE_VIDEO) PreprocessVideoFrame(input, *frame);
    if (input.Burner) BurnSubtitles(input, *frame);
    RateEmulation(input);
    // Every frame enters the filter graph whatever the cut, with its pts on the microsecond clock;
    // FilterPicture checks the cut on what comes out and reads that pts back as the input clock.
    if (input.FilterSource) {
      frame->pts = input.Pts;
      FilterPicture(input, inputIndex, frame);
    } else if (inCut && (StartTime == 0 || input.Pts >= StartTime) && !PastCutEnd(input)) {
      DeliverDecoded(input, inputIndex, frame, nullptr, packetPts);
    }
    // The frame is reused, so it is released before the next receive.
    ff::av_frame_unref(frame);
  }
  // A null frame tells the filter source that input has ended, so the graph's last pictures come
  // out.
  if (!packet && input.FilterSource) FilterPicture(input, inputIndex, nullptr);
  if (!packet)
    for (auto& output : Run.OutputStreams)
      if (output->SourceIndex == inputIndex && output->EncodingNeeded) {
        // Video sync is finished before the encoder is flushed.
        if (output->Codec->codec_type == AVMEDIA_TYPE_VIDEO) FinishVideoSync(*output, input);
        FlushEncoder(*output);
      }
  return 0;
}

void TCustomFFmpeg::FilterPicture(TInputStreamState& input, int inputIndex, AVFrame* picture) {
  // With KEEP_REF the graph takes its own reference and the caller still owns the frame; a frame
  // that cannot be added is skipped without notice.
  if (ff::av_buffersrc_add_frame_flags(input.FilterSource, picture, AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
    return;
  AVFrame* filtered = input.FilteredPicture.get();
  // Every picture the graph has ready is taken out.
  while (ff::av_buffersink_get_frame(input.FilterSink, filtered) >= 0) {
    if (filtered->pts != AV_NOPTS_VALUE) input.Pts = filtered->pts;
    if ((StartTime == 0 || input.Pts >= StartTime) && !PastCutEnd(input)) {
      for (auto& output : Run.OutputStreams)
        if (output->SourceIndex == inputIndex && filtered->sample_aspect_ratio.num != 0) {
          if (output->Video)
            output->Video->SetSampleAspectRatio(filtered->sample_aspect_ratio.num,
                                                filtered->sample_aspect_ratio.den);
          else
            output->Codec->sample_aspect_ratio = filtered->sample_aspect_ratio;
        }
      // A filtered picture has no packet, so no packet pts is passed on.
      DeliverDecoded(input, inputIndex, filtered, nullptr, AV_NOPTS_VALUE);
    }
    ff::av_frame_unref(filtered);
  }
}

void TCustomFFmpeg::BurnSubtitles(TInputStreamState& input, AVFrame& picture) {
  // The frame for the burned picture is allocated once and reused.
  if (!input.BurnedPicture) input.BurnedPicture.reset(ff::av_frame_alloc());
  AVFrame* burned = input.BurnedPicture.get();
  if (!burned) throw FFmpegException("av_malloc fail");
  // When Run returns false, the decoded picture goes on unchanged.
  if (!input.Burner->Run(picture, input.Pts, *burned)) return;
  // The outputs take the picture with the subtitles, with the decoded one's times.
  ff::av_frame_copy_props(burned, &picture);
  // The picture then refers to the burned data and burned is released for the next use; when the
  // reference fails, the error is thrown after that release.
  ff::av_frame_unref(&picture);
  const int referenced = ff::av_frame_ref(&picture, burned);
  ff::av_frame_unref(burned);
  if (referenced < 0) throw FFmpegException("av_malloc fail");
}

void TCustomFFmpeg::RateEmulation(const TInputStreamState& input) const {
  if (!RateEmu) return;
  // Both sides are in microseconds: the input time against the wall time elapsed since WallStart.
  // The thread sleeps only when it is more than 1 ms ahead, so 250000 ahead sleeps 250 ms.
  const std::int64_t ahead = input.Pts - (ff::av_gettime() - input.WallStart);
  if (ahead > 1000) std::this_thread::sleep_for(std::chrono::milliseconds(ahead / 1000));
}

void TCustomFFmpeg::DeliverDecoded(TInputStreamState& input, int inputIndex, AVFrame* frame,
                                   const AVSubtitle* subtitle, std::int64_t packetPts) {
  for (auto& output : Run.OutputStreams) {
    // Outputs of other inputs, and copied outputs, are skipped.
    if (output->SourceIndex != inputIndex || !output->EncodingNeeded) continue;
    switch (output->Codec->codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        if (frame) EncodeVideo(*output, *frame);
        break;
      case AVMEDIA_TYPE_AUDIO:
        if (frame) EncodeAudio(*output, input, *frame);
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        if (subtitle) EncodeSubtitle(*output, input, *subtitle, packetPts);
        break;
      default:
        // An encoded output of any other codec type throws.
        throw FFmpegException("invalid codec_type");
    }
  }
}

void TCustomFFmpeg::CopyPacket(TOutputStreamState& output, TInputStreamState& input,
                               const AVPacket& packet) {
  const bool key = packet.flags & AV_PKT_FLAG_KEY;
  // While nothing has been written yet (FrameNumber 0), a copy starts at a key packet unless
  // CopyInitialNonKeyframes is set.
  if (output.FrameNumber == 0 && !key && CopyInitialNonKeyframes == 0) return;
  const AVMediaType type = output.Codec->codec_type;
  // These counts are the stream data used in the summary's overhead figure.
  if (type == AVMEDIA_TYPE_AUDIO) AudioSize += packet.size;
  if (type == AVMEDIA_TYPE_VIDEO) VideoSize += packet.size;
  PacketPtr copy(ff::av_packet_alloc());
  if (ff::av_packet_ref(copy.get(), &packet) < 0) throw FFmpegException("av_malloc fail");
  const AVRational from = input.Stream->time_base;
  const AVRational to = output.Stream->time_base;
  copy->stream_index = output.StreamIndex;
  // A pts of 3600 rescaled from 1/90000 to 1/1000 becomes 40.
  copy->pts =
      packet.pts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : ff::av_rescale_q(packet.pts, from, to);
  // Pictures sent out of order whose container states no decoding time (the
  // first ones of a Matroska stream with B-frames): the muxer derives it from
  // the presentation times and the stream's reorder depth, which a time
  // counted on from the previous packet would contradict.
  const bool reordered = type == AVMEDIA_TYPE_VIDEO && output.Stream->codecpar->video_delay > 0 &&
                         packet.pts != AV_NOPTS_VALUE;
  // Without a stated decoding time, a packet that is not reordered takes the input clock converted
  // from microseconds.
  if (packet.dts != AV_NOPTS_VALUE)
    copy->dts = ff::av_rescale_q(packet.dts, from, to);
  else
    copy->dts = reordered ? AV_NOPTS_VALUE : ff::av_rescale_q(input.Pts, MicrosecondBase, to);
  copy->duration = ff::av_rescale_q(packet.duration, from, to);
  // A copied stream starts where the encoded ones do: at the start time.
  if (StartTime > 0) {
    // A start time of 2 s with an output base of 1/1000 subtracts 2000.
    const std::int64_t shift = ff::av_rescale_q(StartTime, MicrosecondBase, to);
    if (copy->pts != AV_NOPTS_VALUE) copy->pts -= shift;
    if (copy->dts != AV_NOPTS_VALUE) copy->dts -= shift;
  }
  // -1 marks the byte position as unknown.
  copy->pos = -1;
  WriteFrame(output, *copy);
  // FrameNumber counts the packets written, which the key-packet check above relies on.
  output.FrameNumber += 1;
}

void TCustomFFmpeg::EncodeSubtitle(TOutputStreamState& output, TInputStreamState& input,
                                   const AVSubtitle& subtitle, std::int64_t pts) {
  if (pts == AV_NOPTS_VALUE) {
    static constexpr const char* NoPts = "Subtitle packets must have a pts";
    if (ExitOnError) throw FFmpegException(NoPts);
    Log(NoPts, 0);
    return;
  }
  // The 64 KiB buffer is allocated once, with the first subtitle.
  if (SubtitleBuffer.empty()) SubtitleBuffer.resize(65536);
  const bool dvb = output.Codec->codec_id == AV_CODEC_ID_DVB_SUBTITLE;
  // A DVB subtitle is written twice, one packet to show it and one to clear it, offset by the
  // start and the end display times.
  for (int i = 0; i < (dvb ? 2 : 1); ++i) {
    const int size = ff::avcodec_encode_subtitle(
        output.Codec, SubtitleBuffer.data(), static_cast<int>(SubtitleBuffer.size()), &subtitle);
    if (size < 0) throw FFmpegException("Subtitle encoding failed");
    PacketPtr packet(ff::av_packet_alloc());
    if (ff::av_new_packet(packet.get(), size) < 0) throw FFmpegException("av_malloc fail");
    std::memcpy(packet->data, SubtitleBuffer.data(), static_cast<std::size_t>(size));
    packet->stream_index = output.StreamIndex;
    // Here pts is in the input stream's time base, not in microseconds.
    packet->pts = ff::av_rescale_q(pts, input.Stream->time_base, output.Stream->time_base);
    // Cues are timed as the pictures are: from the start time.
    if (StartTime > 0)
      packet->pts -= ff::av_rescale_q(StartTime, MicrosecondBase, output.Stream->time_base);
    if (dvb) {
      const std::uint32_t display =
          i == 0 ? subtitle.start_display_time : subtitle.end_display_time;
      // Display times are in milliseconds; 90 times that is in 1/90000 ticks, so 500 ms becomes
      // 45000 ticks before it is rescaled.
      packet->pts += ff::av_rescale_q(90 * static_cast<std::int64_t>(display), AVRational{1, 90000},
                                      output.Stream->time_base);
    }
    packet->dts = packet->pts;
    // A text cue lasts as long as it is shown.
    if (!dvb && subtitle.end_display_time > subtitle.start_display_time)
      packet->duration = ff::av_rescale_q(
          static_cast<std::int64_t>(subtitle.end_display_time - subtitle.start_display_time),
          AVRational{1, 1000}, output.Stream->time_base);
    WriteFrame(output, *packet);
  }
}

void TCustomFFmpeg::WriteFrame(TOutputStreamState& output, AVPacket& packet) {
  PacketPtr filtered;
  AVPacket* current = &packet;
  // Filters run in order; each one gets a new reference to the current packet, and its output
  // becomes the input of the next.
  for (auto& filter : output.BitstreamFilters) {
    PacketPtr in(ff::av_packet_alloc());
    ff::av_packet_ref(in.get(), current);
    int result = ff::av_bsf_send_packet(filter.get(), in.get());
    PacketPtr out(ff::av_packet_alloc());
    if (result >= 0) result = ff::av_bsf_receive_packet(filter.get(), out.get());
    // EAGAIN means the filter needs more input; nothing is written for this packet.
    if (result == AVERROR(EAGAIN)) return;  // the filter holds the packet back
    if (result < 0) {
      char what[256];
      std::snprintf(what, sizeof what, "%s failed for stream %d, codec %s", filter->filter->name,
                    current->stream_index,
                    output.Codec->codec ? output.Codec->codec->name : "copy");
      const std::string text = OpenErrorText(what, result);
      if (ExitOnError) throw FFmpegException(text);
      Log(text, 0);
      // With ExitOnError off, the failing filter is skipped and the current packet goes on to the
      // next filter.
      continue;  // the packet is written unfiltered
    }
    filtered = std::move(out);
    current = filtered.get();
  }
  // LastEnd holds the furthest end written, in the output stream's time base: pts 1000 with
  // duration 40 gives 1040. A packet with no time and no duration leaves it unchanged.
  if (current->duration > 0 || current->pts != AV_NOPTS_VALUE || current->dts != AV_NOPTS_VALUE) {
    const std::int64_t start = current->pts != AV_NOPTS_VALUE ? current->pts : current->dts;
    const std::int64_t end = start + std::max<std::int64_t>(current->duration, 0);
    if (output.LastEnd == AV_NOPTS_VALUE || end > output.LastEnd) output.LastEnd = end;
  }
  const int result =
      ff::av_interleaved_write_frame(OutputFiles[output.FileIndex]->Context.get(), current);
  // A failed write always throws, whatever ExitOnError says.
  if (result < 0) throw FFmpegException(OpenErrorText("av_interleaved_write_frame()", result));
}

}  // namespace trovenix
