#include "engine/AudioPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Text.h"
#include "engine/AudioVolume.h"
#include "engine/FFmpegException.h"
#include "media/AVCodecStubs.h"
#include "media/AVUtilStubs.h"
#include "media/SwResampleStubs.h"

namespace trovenix {
namespace {

// The most silence one buffer may carry in front of its samples, as bytes of
// 16-bit samples of the encoder's channels.
constexpr int MaxSilenceBytes = 131072;

constexpr const char* FifoFailedText = "av_fifo_realloc2() failed";

bool SameFormat(const AVFrame& frame, const AVCodecContext& enc) {
  return frame.format == enc.sample_fmt && frame.sample_rate == enc.sample_rate &&
         ff::av_channel_layout_compare(&frame.ch_layout, &enc.ch_layout) == 0;
}

// Room for the frame's samples as its format, count and layout say.
void AllocateSamples(AVFrame& frame) {
  if (ff::av_frame_get_buffer(&frame, 0) < 0) throw FFmpegException("av_malloc failed");
}

}  // namespace

TAudioPath::TAudioPath(AVCodecContext& encoder, const TSettings& settings, TLog log)
    : encoder_(encoder), settings_(settings), log_(std::move(log)), resample_(settings.Resample) {}

TAudioPath::~TAudioPath() = default;

void TAudioPath::Notice(const std::string& text, int level) const {
  if (log_) log_(text, level);
}

const AVFrame& TAudioPath::WithVolume(const AVFrame& samples) {
  if (settings_.Volume == 256 && gain_ < 0) return samples;
  // The decoded samples may feed other outputs too: the volume goes into a
  // copy of this path's own.
  if (!loud_) loud_.reset(ff::av_frame_alloc());
  AVFrame& loud = *loud_;
  if (loud.format != samples.format || loud.nb_samples != samples.nb_samples ||
      ff::av_channel_layout_compare(&loud.ch_layout, &samples.ch_layout) != 0 ||
      ff::av_frame_make_writable(&loud) < 0) {
    ff::av_frame_unref(&loud);
    loud.format = samples.format;
    loud.nb_samples = samples.nb_samples;
    ff::av_channel_layout_copy(&loud.ch_layout, &samples.ch_layout);
    AllocateSamples(loud);
  }
  if (ff::av_frame_copy(&loud, &samples) < 0) throw FFmpegException("av_malloc failed");
  loud.sample_rate = samples.sample_rate;
  const int planar = ff::av_sample_fmt_is_planar(static_cast<AVSampleFormat>(loud.format));
  const int channels = loud.ch_layout.nb_channels;
  const int planes = planar ? channels : 1;
  const int perPlane = planar ? loud.nb_samples : loud.nb_samples * channels;
  for (int p = 0; p < planes; ++p) {
    if (gain_ >= 0)
      ApplyGain(loud.extended_data[p], perPlane, loud.format, gain_);
    else
      ApplyVolume(loud.extended_data[p], perPlane, loud.format, settings_.Volume);
  }
  return loud;
}

void TAudioPath::MakeResampler(const AVFrame& samples) {
  AVCodecContext* enc = &encoder_;
  AVChannelLayout in{};
  if (samples.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    ff::av_channel_layout_default(&in, samples.ch_layout.nb_channels);
  else
    ff::av_channel_layout_copy(&in, &samples.ch_layout);
  SwrContext* resampler = nullptr;
  const int made = ff::swr_alloc_set_opts2(
      &resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &in,
      static_cast<AVSampleFormat>(samples.format), samples.sample_rate, 0, nullptr);
  ff::av_channel_layout_uninit(&in);
  resampler_.reset(resampler);
  if (made < 0 || ff::swr_init(resampler) < 0) {
    resampler_.reset();
    throw FFmpegException(Printf("Can not resample %d channels @ %d Hz to %d channels @ %d Hz",
                                 samples.ch_layout.nb_channels, samples.sample_rate,
                                 enc->ch_layout.nb_channels, enc->sample_rate));
  }
  resamplerInFormat_ = samples.format;
  resamplerInRate_ = samples.sample_rate;
  resamplerInChannels_ = samples.ch_layout.nb_channels;
}

bool TAudioPath::Push(const AVFrame& decoded, double inSeconds, bool& inputIsStart) {
  AVCodecContext* enc = &encoder_;
  // Damaged data may decode as samples of another format, rate or channel
  // count half way; the converter must be made for what arrives, and
  // samples without a format cannot be converted at all.
  if (decoded.sample_rate <= 0 || decoded.ch_layout.nb_channels <= 0 ||
      ff::av_get_bytes_per_sample(static_cast<AVSampleFormat>(decoded.format)) <= 0)
    return false;
  const AVFrame& samples = WithVolume(decoded);
  if (resampler_ &&
      (samples.format != resamplerInFormat_ || samples.sample_rate != resamplerInRate_ ||
       samples.ch_layout.nb_channels != resamplerInChannels_))
    resampler_.reset();
  // A resampler is made on the first buffer that needs one and kept while
  // the samples keep their format.
  if (!resampler_ && (resample_ || !SameFormat(samples, *enc))) MakeResampler(samples);
  if (!fifo_) {
    fifo_.reset(ff::av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, 4096));
    if (!fifo_) throw FFmpegException(FifoFailedText);
  }

  // Which input samples to take, and how much silence goes first.
  int offset = 0;
  int count = samples.nb_samples;
  int silence = 0;
  const int queued = ff::av_audio_fifo_size(fifo_.get());
  const int method = settings_.SyncMethod;
  if (method == 0) {
    // Frames are timed by the samples sent. Decoded chunks carry times that
    // are rounded to the container's time base and, with codecs whose blocks
    // overlap (Vorbis), off by part of a block; following them frame by frame
    // makes times that stand still or go back, which muxers refuse. The input
    // moves the count only at its first samples and across a real gap, and
    // never backwards: times already written stay behind.
    const std::int64_t inputAt = std::llrint(inSeconds * enc->sample_rate) - queued;
    if (!timed_) {
      position_ = inputAt;
      timed_ = true;
    } else if (static_cast<double>(inputAt - position_) >
               settings_.DriftThresholdSeconds * enc->sample_rate) {
      position_ = inputAt;
    }
  } else {
    const double delta = inSeconds * enc->sample_rate - static_cast<double>(position_) - queued;
    if (std::fabs(delta) > 50) {
      if (inputIsStart || std::fabs(delta) > settings_.DriftThresholdSeconds * enc->sample_rate) {
        const double inputDelta = delta * samples.sample_rate / enc->sample_rate;
        if (inputDelta < 0) {
          const int drop = std::min(static_cast<int>(-inputDelta), count);
          offset = drop;
          count -= drop;
          if (settings_.Verbose > 2)
            Notice(Printf("discarding %d audio samples", static_cast<int>(-delta)));
          if (count == 0) return false;
          inputIsStart = false;
        } else {
          const int frameBytes = 2 * enc->ch_layout.nb_channels;
          silence = static_cast<int>(delta);
          if ((silence + count) * frameBytes <= MaxSilenceBytes)
            inputIsStart = false;
          else
            silence = std::max(0, MaxSilenceBytes / frameBytes - count);
          if (settings_.Verbose > 2)
            Notice(Printf("adding %d audio samples of silence", static_cast<int>(delta)));
        }
      } else if (method > 1 && resampler_) {
        const int compensation = std::clamp(static_cast<int>(delta), -method, method);
        if (settings_.Verbose > 2)
          Notice(Printf("compensating audio timestamp drift:%.2f compensation:%d in:%d", delta,
                        compensation, enc->sample_rate));
        ff::swr_set_compensation(resampler_.get(), compensation, enc->sample_rate);
      }
    }
  }

  if (silence > 0) {
    FramePtr quiet(ff::av_frame_alloc());
    quiet->format = enc->sample_fmt;
    quiet->nb_samples = silence;
    ff::av_channel_layout_copy(&quiet->ch_layout, &enc->ch_layout);
    AllocateSamples(*quiet);
    ff::av_samples_set_silence(quiet->extended_data, 0, silence, enc->ch_layout.nb_channels,
                               enc->sample_fmt);
    ff::av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(quiet->extended_data), silence);
  }

  // The samples in the encoder's format.
  const int bytesPerSample =
      ff::av_get_bytes_per_sample(static_cast<AVSampleFormat>(samples.format));
  const int planar = ff::av_sample_fmt_is_planar(static_cast<AVSampleFormat>(samples.format));
  std::uint8_t* in[AV_NUM_DATA_POINTERS] = {};
  const int planes = planar ? samples.ch_layout.nb_channels : 1;
  for (int p = 0; p < planes && p < AV_NUM_DATA_POINTERS; ++p)
    in[p] = samples.extended_data[p] + static_cast<std::ptrdiff_t>(offset) * bytesPerSample *
                                           (planar ? 1 : samples.ch_layout.nb_channels);
  std::uint8_t** data = in;
  int converted = count;
  if (resampler_) {
    const int room = ff::swr_get_out_samples(resampler_.get(), count);
    FramePtr& buffer = converted_;
    if (!buffer || buffer->nb_samples < room) {
      buffer.reset(ff::av_frame_alloc());
      buffer->format = enc->sample_fmt;
      buffer->nb_samples = room;
      ff::av_channel_layout_copy(&buffer->ch_layout, &enc->ch_layout);
      AllocateSamples(*buffer);
    }
    converted = ff::swr_convert(resampler_.get(), buffer->extended_data, room,
                                const_cast<const std::uint8_t**>(in), count);
    if (converted < 0) {
      if (settings_.ExitOnError) throw FFmpegException("av_audio_convert() failed");
      Notice("av_audio_convert() failed", 0);
      return false;
    }
    data = buffer->extended_data;
  }
  if (converted <= 0) return false;
  if (ff::av_audio_fifo_write(fifo_.get(), reinterpret_cast<void**>(data), converted) < converted)
    throw FFmpegException(FifoFailedText);
  if (primingToDrop_ > 0) {
    // The FIFO's first sample stays at the time position_ names.
    const int dropped = std::min(primingToDrop_, ff::av_audio_fifo_size(fifo_.get()));
    ff::av_audio_fifo_drain(fifo_.get(), dropped);
    position_ += dropped;
    primingToDrop_ -= dropped;
  }
  return true;
}

AVFrame* TAudioPath::NextFrame(bool last) {
  if (!fifo_) return nullptr;
  AVCodecContext* enc = &encoder_;
  const bool anySize =
      enc->frame_size <= 1 || (enc->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
  const int queued = ff::av_audio_fifo_size(fifo_.get());
  int take = anySize ? queued : enc->frame_size;
  if (queued <= 0) return nullptr;
  if (queued < take) {
    // A short last frame goes out only where the encoder accepts one.
    if (!last || !(enc->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)) return nullptr;
    take = queued;
  }
  FramePtr& frame = frame_;
  if (!frame || frame->nb_samples < take || ff::av_frame_make_writable(frame.get()) < 0 ||
      frame->nb_samples != take) {
    frame.reset(ff::av_frame_alloc());
    frame->format = enc->sample_fmt;
    frame->nb_samples = take;
    frame->sample_rate = enc->sample_rate;
    ff::av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
    AllocateSamples(*frame);
  }
  ff::av_audio_fifo_read(fifo_.get(), reinterpret_cast<void**>(frame->extended_data), take);
  frame->pts = position_;
  position_ += take;
  return frame.get();
}

}  // namespace trovenix
