/*
 * Checks two in-place scalings of raw sample buffers: ApplyVolume, with an integer volume where
 * 256 leaves samples unchanged and 512 doubles them, and ApplyGain, with a real factor. Both take
 * a count of sample values and clip results to the format's range, with unsigned bytes scaled
 * about 128.
 */
#include "engine/AudioVolume.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace trovenix {
namespace {

// The count passed is every 16-bit value in the vector, both channels together, not a byte count.
std::vector<std::int16_t> Scaled(std::vector<std::int16_t> samples, int volume) {
  ApplyVolume(reinterpret_cast<std::uint8_t*>(samples.data()), static_cast<int>(samples.size()),
              AV_SAMPLE_FMT_S16, volume);
  return samples;
}

TEST(AudioVolume, SixteenBitRule) {
  EXPECT_EQ(Scaled({1000, 20000, -20000, 0}, 512),
            (std::vector<std::int16_t>{2000, 32767, -32768, 0}));
  // Halves round upward: 3 * 128 / 256 = 1.5 gives 2, and -1.5 gives -1.
  EXPECT_EQ(Scaled({3, -3}, 128), (std::vector<std::int16_t>{2, -1}));
  const std::vector<std::int16_t> any{1, -1, 12345, -32768, 32767};
  EXPECT_EQ(Scaled(any, 256), any);
}

TEST(AudioVolume, OtherFormatsGetTheSameGainAndClipping) {
  std::vector<float> reals{0.25f, 0.75f, -0.75f};
  ApplyVolume(reinterpret_cast<std::uint8_t*>(reals.data()), 3, AV_SAMPLE_FMT_FLTP, 512);
  EXPECT_EQ(reals, (std::vector<float>{0.5f, 1.0f, -1.0f}));

  std::vector<std::int32_t> wide{1 << 20, 2000000000, -2000000000};
  ApplyVolume(reinterpret_cast<std::uint8_t*>(wide.data()), 3, AV_SAMPLE_FMT_S32, 512);
  EXPECT_EQ(wide, (std::vector<std::int32_t>{1 << 21, 2147483647, -2147483647 - 1}));

  // 192 lies 64 above silence, doubled to 256 and clipped to 255; 10 lies 118 below, doubled to
  // 128 - 236 = -108 and clipped to 0.
  std::vector<std::uint8_t> bytes{128, 192, 10};  // unsigned: 128 is silence
  ApplyVolume(bytes.data(), 3, AV_SAMPLE_FMT_U8, 512);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{128, 255, 0}));
}

TEST(AudioVolume, AGainRoundsAndClipsInEveryFormat) {
  std::vector<std::int16_t> narrow{1000, -1000, 3, 20000, -20000};
  ApplyGain(reinterpret_cast<std::uint8_t*>(narrow.data()), 5, AV_SAMPLE_FMT_S16P, 2.5);
  // 3 * 2.5 = 7.5 rounds to 8.
  EXPECT_EQ(narrow, (std::vector<std::int16_t>{2500, -2500, 8, 32767, -32768}));

  std::vector<float> reals{0.25f, -0.5f, 0.9f};
  ApplyGain(reinterpret_cast<std::uint8_t*>(reals.data()), 3, AV_SAMPLE_FMT_FLT, 0.5);
  EXPECT_EQ(reals, (std::vector<float>{0.125f, -0.25f, 0.45f}));
  ApplyGain(reinterpret_cast<std::uint8_t*>(reals.data()), 3, AV_SAMPLE_FMT_FLT, 4.0);
  // 0.45 * 4 = 1.8 clips to 1.0.
  EXPECT_EQ(reals, (std::vector<float>{0.5f, -1.0f, 1.0f}));

  std::vector<std::int64_t> widest{1000, INT64_MAX / 2, INT64_MIN / 2};
  ApplyGain(reinterpret_cast<std::uint8_t*>(widest.data()), 3, AV_SAMPLE_FMT_S64, 4.0);
  EXPECT_EQ(widest, (std::vector<std::int64_t>{4000, INT64_MAX, INT64_MIN}));

  std::vector<std::uint8_t> bytes{128, 160, 100};  // unsigned: 128 is silence
  ApplyGain(bytes.data(), 3, AV_SAMPLE_FMT_U8, 0.5);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{128, 144, 114}));
}

}  // namespace
}  // namespace trovenix
