// The audio path of an output stream on its own, in front of an MP2 encoder
// (frames of 1152 samples, 16-bit stereo at 44.1 kHz): frames gathered and
// timed by samples, the volume, silence in front of late sound, priming.
#include "engine/AudioPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/AVCodecStubs.h"
#include "media/AVUtilStubs.h"
#include "support/Fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace trovenix {
namespace {

class AudioPath : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadLibrariesOrFail();
    const AVCodec* mp2 = ff::avcodec_find_encoder_by_name("mp2");
    ASSERT_NE(mp2, nullptr);
    encoder_.reset(ff::avcodec_alloc_context3(mp2));
    encoder_->sample_fmt = AV_SAMPLE_FMT_S16;
    encoder_->sample_rate = 44100;
    encoder_->bit_rate = 128000;
    ff::av_channel_layout_default(&encoder_->ch_layout, 2);
    ASSERT_GE(ff::avcodec_open2(encoder_.get(), mp2, nullptr), 0);
    ASSERT_EQ(encoder_->frame_size, 1152);
  }

  // count interleaved 16-bit stereo samples at 44.1 kHz: sample i is i + 1
  // on the left and -(i + 1) on the right.
  FramePtr Samples(int count) {
    FramePtr frame(ff::av_frame_alloc());
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 44100;
    frame->nb_samples = count;
    ff::av_channel_layout_default(&frame->ch_layout, 2);
    EXPECT_GE(ff::av_frame_get_buffer(frame.get(), 0), 0);
    auto* data = reinterpret_cast<std::int16_t*>(frame->data[0]);
    for (int i = 0; i < count; ++i) {
      data[2 * i] = static_cast<std::int16_t>(i + 1);
      data[2 * i + 1] = static_cast<std::int16_t>(-(i + 1));
    }
    return frame;
  }

  static std::int16_t Left(const AVFrame& frame, int i) {
    return reinterpret_cast<const std::int16_t*>(frame.data[0])[2 * i];
  }

  CodecContextPtr encoder_;
};

TEST_F(AudioPath, WholeFramesTimedBySamplesWithTheVolumeOnACopy) {
  TAudioPath::TSettings settings;
  settings.Volume = 512;
  TAudioPath path(*encoder_, settings, nullptr);
  FramePtr samples = Samples(3000);
  bool isStart = true;
  ASSERT_TRUE(path.Push(*samples, 0.0, isStart));
  // The decoded samples may feed another output: they stay as they were.
  EXPECT_EQ(Left(*samples, 10), 11);

  std::vector<std::int64_t> times;
  while (AVFrame* frame = path.NextFrame(false)) {
    ASSERT_EQ(frame->nb_samples, 1152);
    EXPECT_EQ(Left(*frame, 0), 2 * (frame->pts + 1));
    times.push_back(frame->pts);
  }
  EXPECT_EQ(times, (std::vector<std::int64_t>{0, 1152}));
}

TEST_F(AudioPath, LateSoundGetsSilenceInFrontUpToTheLimitOfOneBuffer) {
  TAudioPath::TSettings settings;
  settings.SyncMethod = 1;
  TAudioPath path(*encoder_, settings, nullptr);
  FramePtr samples = Samples(1152);
  bool isStart = true;
  // A second late: 44100 samples of silence would exceed 131072 bytes with
  // the samples, so 32768 - 1152 go in front and the input stays at its start.
  ASSERT_TRUE(path.Push(*samples, 1.0, isStart));
  EXPECT_TRUE(isStart);
  int frames = 0;
  int lastPts = 0;
  while (AVFrame* frame = path.NextFrame(false)) {
    if (frames == 0) {
      EXPECT_EQ(Left(*frame, 0), 0);
    }
    lastPts = static_cast<int>(frame->pts);
    ++frames;
  }
  EXPECT_EQ(frames, 32768 / 1152);
  EXPECT_EQ(lastPts, (32768 / 1152 - 1) * 1152);
}

TEST_F(AudioPath, PrimingLeavesOutTheFirstSamplesAndKeepsTheirTime) {
  TAudioPath path(*encoder_, {}, nullptr);
  path.DropPriming(100);
  FramePtr samples = Samples(2000);
  bool isStart = true;
  ASSERT_TRUE(path.Push(*samples, 0.0, isStart));
  AVFrame* frame = path.NextFrame(false);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->pts, 100);
  EXPECT_EQ(Left(*frame, 0), 101);
  EXPECT_EQ(path.NextFrame(false), nullptr);
}

}  // namespace
}  // namespace trovenix
