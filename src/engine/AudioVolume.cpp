/*
 * Scales decoded samples in place for the sample formats the two switches name, the packed and
 * planar variant sharing one case since count samples are taken from one contiguous buffer; any
 * other format is left untouched. ApplyVolume takes a fixed-point volume with 256 as unity,
 * ApplyGain a real factor. Integer samples are widened, scaled, rounded and clipped to their
 * type's range, unsigned 8-bit ones around their midpoint 128; real samples are clipped to -1..1.
 * Each sample is copied out and back with memcpy, so the byte buffer needs no alignment for the
 * sample type.
 */
#include "engine/AudioVolume.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace trovenix {
namespace {

// Worked: an int16 sample 1000 at volume 384 gives (384000 + 128) >> 8 = 1500, and 30000 at 512
// gives 60000, clipped to 32767; for u8, bias 128 turns 200 into 72 before scaling, so the
// midpoint 128 stays put.
template <class Sample, class Wide>
void ScaleIntegers(std::uint8_t* bytes, int count, int volume, Wide bias = 0) {
  for (int i = 0; i < count; ++i) {
    Sample sample;
    std::memcpy(&sample, bytes + i * sizeof(Sample), sizeof(Sample));
    // Arithmetic shift: rounds toward minus infinity, as the volume rule wants.
    Wide value = ((static_cast<Wide>(sample) - bias) * volume + 128) >> 8;
    value = std::clamp<Wide>(value + bias, std::numeric_limits<Sample>::min(),
                             std::numeric_limits<Sample>::max());
    sample = static_cast<Sample>(value);
    std::memcpy(bytes + i * sizeof(Sample), &sample, sizeof(Sample));
  }
}

// Volume 384 makes a factor of 1.5; products beyond -1..1 are clipped.
template <class Sample>
void ScaleReals(std::uint8_t* bytes, int count, int volume) {
  const Sample gain = static_cast<Sample>(volume) / 256;
  for (int i = 0; i < count; ++i) {
    Sample sample;
    std::memcpy(&sample, bytes + i * sizeof(Sample), sizeof(Sample));
    sample = std::clamp<Sample>(sample * gain, -1, 1);
    std::memcpy(bytes + i * sizeof(Sample), &sample, sizeof(Sample));
  }
}

template <class Sample>
void GainIntegers(std::uint8_t* bytes, int count, double factor, double bias = 0) {
  // For 64-bit samples high rounds up to 2^63, so any value reaching it saturates to the maximum.
  constexpr double low = static_cast<double>(std::numeric_limits<Sample>::min());
  constexpr double high = static_cast<double>(std::numeric_limits<Sample>::max());
  for (int i = 0; i < count; ++i) {
    Sample sample;
    std::memcpy(&sample, bytes + i * sizeof(Sample), sizeof(Sample));
    // nearbyint uses the current rounding mode, by default to nearest with ties to even.
    const double value = std::nearbyint((static_cast<double>(sample) - bias) * factor) + bias;
    // Compared before the conversion, which is undefined out of range.
    sample = value <= low    ? std::numeric_limits<Sample>::min()
             : value >= high ? std::numeric_limits<Sample>::max()
                             : static_cast<Sample>(value);
    std::memcpy(bytes + i * sizeof(Sample), &sample, sizeof(Sample));
  }
}

template <class Sample>
void GainReals(std::uint8_t* bytes, int count, double factor) {
  for (int i = 0; i < count; ++i) {
    Sample sample;
    std::memcpy(&sample, bytes + i * sizeof(Sample), sizeof(Sample));
    // For float samples the product is computed in double and narrowed before clipping.
    sample = std::clamp<Sample>(static_cast<Sample>(sample * factor), -1, 1);
    std::memcpy(bytes + i * sizeof(Sample), &sample, sizeof(Sample));
  }
}

}  // namespace

void ApplyGain(std::uint8_t* samples, int count, int sampleFormat, double factor) {
  switch (sampleFormat) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
      GainIntegers<std::uint8_t>(samples, count, factor, 128);
      break;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
      GainIntegers<std::int16_t>(samples, count, factor);
      break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
      GainIntegers<std::int32_t>(samples, count, factor);
      break;
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_S64P:
      GainIntegers<std::int64_t>(samples, count, factor);
      break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
      GainReals<float>(samples, count, factor);
      break;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
      GainReals<double>(samples, count, factor);
      break;
    default:
      break;
  }
}

void ApplyVolume(std::uint8_t* samples, int count, int sampleFormat, int volume) {
  switch (sampleFormat) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
      ScaleIntegers<std::uint8_t, int>(samples, count, volume, 128);
      break;
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
      ScaleIntegers<std::int16_t, int>(samples, count, volume);
      break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
      ScaleIntegers<std::int32_t, std::int64_t>(samples, count, volume);
      break;
    case AV_SAMPLE_FMT_S64:
    case AV_SAMPLE_FMT_S64P:
      // 64-bit products could overflow: go through doubles.
      for (int i = 0; i < count; ++i) {
        std::int64_t sample;
        std::memcpy(&sample, samples + i * 8, 8);
        // The quotient is truncated toward zero; ±9.2e18 lies just inside the int64 range of about
        // ±9.22e18, so anything beyond saturates.
        const double scaled = static_cast<double>(sample) * volume / 256;
        sample = scaled >= 9.2e18    ? std::numeric_limits<std::int64_t>::max()
                 : scaled <= -9.2e18 ? std::numeric_limits<std::int64_t>::min()
                                     : static_cast<std::int64_t>(scaled);
        std::memcpy(samples + i * 8, &sample, 8);
      }
      break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
      ScaleReals<float>(samples, count, volume);
      break;
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
      ScaleReals<double>(samples, count, volume);
      break;
    default:
      break;
  }
}

}  // namespace trovenix
