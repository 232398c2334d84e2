#include "engine/SoundTrim.h"

#include "engine/FFmpegException.h"
#include "media/AVUtilStubs.h"
#include "media/MediaPtr.h"

namespace trovenix {
namespace {

// The samples in a span of time at a rate, to the nearest: the times are
// rounded to microseconds, the samples must not be.
std::int64_t SamplesIn(std::int64_t us, int rate) {
  return (us * rate + 500000) / 1000000;
}

// Leaves out the first count samples: the rest go into a buffer of their
// own, as the decoder's may be shared.
void DropLeadingSamples(AVFrame& samples, int count, int kept) {
  FramePtr rest(ff::av_frame_alloc());
  if (!rest) throw FFmpegException("av_malloc failed");
  rest->format = samples.format;
  rest->nb_samples = kept;
  rest->sample_rate = samples.sample_rate;
  if (ff::av_channel_layout_copy(&rest->ch_layout, &samples.ch_layout) < 0 ||
      ff::av_frame_get_buffer(rest.get(), 0) < 0 ||
      ff::av_frame_copy_props(rest.get(), &samples) < 0)
    throw FFmpegException("av_malloc failed");
  ff::av_samples_copy(rest->extended_data, samples.extended_data, 0, count, kept,
                      samples.ch_layout.nb_channels, static_cast<AVSampleFormat>(samples.format));
  ff::av_frame_unref(&samples);
  ff::av_frame_move_ref(&samples, rest.get());
}

}  // namespace

bool TrimSoundToRange(AVFrame& samples, std::int64_t& atUs, std::int64_t startUs,
                      std::int64_t endUs) {
  const int rate = samples.sample_rate;
  if (atUs >= endUs) return false;
  const bool early = startUs > 0 && atUs < startUs;
  if (rate <= 0 || samples.nb_samples <= 0) return !early;
  int first = 0;
  if (early) {
    const std::int64_t before = SamplesIn(startUs - atUs, rate);
    if (before >= samples.nb_samples) return false;
    first = static_cast<int>(before);
  }
  const std::int64_t from = early ? startUs : atUs;
  int kept = samples.nb_samples - first;
  // Compared as times first: an open end lies far beyond any sum.
  if (endUs <= from + std::int64_t{kept} * 1000000 / rate) {
    const std::int64_t upToEnd = SamplesIn(endUs - from, rate);
    if (upToEnd <= 0) return false;
    if (upToEnd < kept) kept = static_cast<int>(upToEnd);
  }
  if (first > 0)
    DropLeadingSamples(samples, first, kept);
  else
    samples.nb_samples = kept;
  atUs = from;
  return true;
}

}  // namespace trovenix
