// Decoded sound trimmed to a cut: 1024 samples at 48 kHz that begin at 1 s,
// packed and planar, with a start, an end or both inside them or not.
#include "engine/SoundTrim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "media/AVUtilStubs.h"
#include "media/MediaPtr.h"
#include "support/Fixtures.h"

namespace trovenix {
namespace {

constexpr int Rate = 48000;
constexpr int Count = 1024;
constexpr std::int64_t At = 1000000;
constexpr std::int64_t Open = std::numeric_limits<std::int64_t>::max();

// Microseconds from the frame's start to its sample i, rounded as a
// container's time would be.
constexpr std::int64_t Us(int i) {
  return (std::int64_t{i} * 1000000 + Rate / 2) / Rate;
}

// Sample i of channel c holds (i + 1) * (c + 1), negated on odd channels.
FramePtr Samples(AVSampleFormat format, int channels) {
  FramePtr frame(ff::av_frame_alloc());
  frame->format = format;
  frame->sample_rate = Rate;
  frame->nb_samples = Count;
  ff::av_channel_layout_default(&frame->ch_layout, channels);
  EXPECT_GE(ff::av_frame_get_buffer(frame.get(), 0), 0);
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < Count; ++i) {
      const int value = (i + 1) * (c + 1) * (c % 2 ? -1 : 1);
      if (format == AV_SAMPLE_FMT_S16)
        reinterpret_cast<std::int16_t*>(frame->data[0])[i * channels + c] =
            static_cast<std::int16_t>(value);
      else
        reinterpret_cast<float*>(frame->extended_data[c])[i] = static_cast<float>(value);
    }
  return frame;
}

// Which source sample channel c's sample i of the frame is, from its value.
int SourceSample(const AVFrame& frame, int c, int i) {
  const int channels = frame.ch_layout.nb_channels;
  const double value = frame.format == AV_SAMPLE_FMT_S16
                           ? reinterpret_cast<const std::int16_t*>(frame.data[0])[i * channels + c]
                           : reinterpret_cast<const float*>(frame.extended_data[c])[i];
  return static_cast<int>(value / ((c + 1) * (c % 2 ? -1 : 1))) - 1;
}

TEST(SoundTrim, KeepsTheSamplesOfTheCutAndMovesTheTimeToItsStart) {
  test::LoadLibrariesOrFail();
  const struct {
    const char* name;
    std::int64_t at, start, end;
    bool kept;
    int first, count;  // the source samples kept
    std::int64_t atAfter;
  } cases[] = {
      {"no cut", At, 0, Open, true, 0, Count, At},
      {"a start before the samples", At, At - 500000, Open, true, 0, Count, At},
      {"a start inside", At, At + Us(480), Open, true, 480, Count - 480, At + Us(480)},
      {"a start a hair's breadth after a sample", At, At + Us(100) + 1, Open, true, 100,
       Count - 100, At + Us(100) + 1},
      {"a start within half a sample of the first", At, At + 10, Open, true, 0, Count, At + 10},
      {"a start at the last sample", At, At + Us(Count - 1), Open, true, Count - 1, 1,
       At + Us(Count - 1)},
      {"a start after the samples", At, At + Us(Count), Open, false, 0, Count, At},
      {"an end inside", At, 0, At + Us(480), true, 0, 480, At},
      {"a start and an end inside", At, At + Us(240), At + Us(720), true, 240, 480, At + Us(240)},
      {"an end at the start", At, 0, At, false, 0, Count, At},
      {"an end within half a sample of the start", At, At + Us(300), At + Us(300) + 5, false, 0,
       Count, At},
      {"samples before the beginning, no end", -Us(Count), 0, Open, true, 0, Count, -Us(Count)},
  };
  const struct {
    AVSampleFormat format;
    int channels;
  } layouts[] = {{AV_SAMPLE_FMT_S16, 2}, {AV_SAMPLE_FMT_FLTP, 3}};
  for (const auto& layout : layouts)
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << layout.channels << " channels");
      FramePtr samples = Samples(layout.format, layout.channels);
      // Another holder of the decoded samples sees them unchanged.
      FramePtr shared(ff::av_frame_clone(samples.get()));
      std::int64_t at = c.at;
      EXPECT_EQ(TrimSoundToRange(*samples, at, c.start, c.end), c.kept);
      EXPECT_EQ(at, c.atAfter);
      ASSERT_EQ(samples->nb_samples, c.count);
      EXPECT_EQ(samples->sample_rate, Rate);
      EXPECT_EQ(samples->format, layout.format);
      for (int ch = 0; ch < layout.channels; ++ch) {
        EXPECT_EQ(SourceSample(*samples, ch, 0), c.first);
        EXPECT_EQ(SourceSample(*samples, ch, c.count - 1), c.first + c.count - 1);
        EXPECT_EQ(SourceSample(*shared, ch, 0), 0);
      }
      EXPECT_EQ(shared->nb_samples, Count);
    }
}

}  // namespace
}  // namespace trovenix
