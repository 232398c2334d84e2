// The video path of an output stream on its own: how often a picture goes
// out to keep the frame rate, the picture kept for the end, and crop and pad.
#include "engine/VideoPath.h"

#include <gtest/gtest.h>

#include <limits>

#include "media/AVCodecStubs.h"
#include "media/AVUtilStubs.h"
#include "support/Fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace trovenix {
namespace {

// One frame is 1/32 s, a time base without rounding in binary.
constexpr double Frame = 1.0 / 32.0;
// Nothing shows how far the input goes besides the stream.
constexpr double Unproven = -std::numeric_limits<double>::infinity();

class VideoPath : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadLibrariesOrFail();
    encoder_.reset(ff::avcodec_alloc_context3(nullptr));
    encoder_->time_base = AVRational{1, 32};
    encoder_->width = 64;
    encoder_->height = 48;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
  }

  // A grey picture whose left half has luma left and right half luma right.
  FramePtr Picture(int width, int height, int left = 100, int right = 100) {
    FramePtr picture(ff::av_frame_alloc());
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = width;
    picture->height = height;
    EXPECT_GE(ff::av_frame_get_buffer(picture.get(), 0), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        picture->data[0][y * picture->linesize[0] + x] =
            static_cast<std::uint8_t>(x < width / 2 ? left : right);
    for (int p = 1; p < 3; ++p)
      for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) picture->data[p][y * picture->linesize[p] + x] = 128;
    return picture;
  }

  std::unique_ptr<TVideoPath> Path(const TVideoPath::TSettings& settings, int inWidth = 64,
                                   int inHeight = 48) {
    auto path =
        std::make_unique<TVideoPath>(*encoder_, settings, inWidth, inHeight, AV_PIX_FMT_YUV420P);
    path->Prepare(true);
    return path;
  }

  CodecContextPtr encoder_;
};

TEST_F(VideoPath, AConstantRateDropsAndRepeatsPicturesByTheirDistanceToTheNextFrame) {
  // Frames between the picture's time and the next frame's: copies sent.
  const struct {
    double Delta;
    int Copies;
  } cases[] = {{0.0, 1}, {1.0, 1}, {-1.0, 1}, {3.0, 3},  {-2.0, 0},
               {2.5, 2}, {3.5, 4}, {1.1, 1},  {-1.2, 0}, {1.2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Delta);
    auto path = Path({});
    FramePtr picture = Picture(64, 48);
    EXPECT_EQ(path->Schedule(*picture, c.Delta * Frame, Unproven), c.Copies);
    EXPECT_EQ(path->NextFrame(), 0);
  }
}

TEST_F(VideoPath, AVariableRateMovesTheNextFrameToALatePicture) {
  TVideoPath::TSettings settings;
  settings.VariableRateFormat = true;
  auto path = Path(settings);
  FramePtr picture = Picture(64, 48);
  EXPECT_EQ(path->Schedule(*picture, -0.8 * Frame, Unproven), 0);
  EXPECT_EQ(path->Schedule(*picture, 5.0 * Frame, Unproven), 1);
  EXPECT_EQ(path->NextFrame(), 5);
  // Nothing is kept to fill the end at a variable rate.
  EXPECT_EQ(path->TakeLastPicture(), nullptr);

  settings.SyncMethod = 0;  // pictures keep their own times
  auto free = Path(settings);
  EXPECT_EQ(free->Schedule(*picture, 7.0 * Frame, Unproven), 1);
  EXPECT_EQ(free->NextFrame(), 7);
}

TEST_F(VideoPath, TheLastPictureFillsTheEndOnce) {
  auto path = Path({});
  FramePtr first = Picture(64, 48, 10, 10), second = Picture(64, 48, 20, 20);
  for (AVFrame* picture : {first.get(), second.get()}) {
    EXPECT_EQ(path->Schedule(*picture, static_cast<double>(path->NextFrame()) * Frame, Unproven),
              1);
    path->FrameSent();
  }
  EXPECT_EQ(path->CopiesUntil(6.0 * Frame, Unproven), 4);
  const FramePtr last = path->TakeLastPicture();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->data[0][0], 20);
  EXPECT_EQ(path->TakeLastPicture(), nullptr);
}

TEST_F(VideoPath, AGapOverFiveSecondsIsFilledOnlyAsFarAsTheInputShowsItGoesOn) {
  // 320 frames are 10 s: repeating the picture that far needs a sign that
  // the input goes on that long; 100 frames (3.1 s) are always filled.
  const struct {
    double Delta;
    double Proven;
    int Copies;
  } cases[] = {{100.0, Unproven, 100},
               {321.0, Unproven, 1},
               {321.0, 192.0 * Frame, 193},
               {321.0, 400.0 * Frame, 321},
               {321.0, -5.0, 1},
               // A broken time further on than frames can be counted, not
               // wrapped round to 100 frames.
               {4294967296.0 + 100.0, Unproven, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Delta);
    SCOPED_TRACE(c.Proven);
    auto path = Path({});
    FramePtr picture = Picture(64, 48);
    EXPECT_EQ(path->Schedule(*picture, c.Delta * Frame, c.Proven), c.Copies);
  }
  // The same at the end of the stream.
  auto path = Path({});
  FramePtr picture = Picture(64, 48);
  EXPECT_EQ(path->Schedule(*picture, 0.0, Unproven), 1);
  path->FrameSent();
  EXPECT_EQ(path->CopiesUntil(100.0 * Frame, Unproven), 99);
  EXPECT_EQ(path->CopiesUntil(321.0 * Frame, Unproven), 0);
  EXPECT_EQ(path->CopiesUntil(321.0 * Frame, 201.0 * Frame), 200);
  EXPECT_EQ(path->CopiesUntil(321.0 * Frame, 321.0 * Frame), 320);
}

TEST_F(VideoPath, CropCutsAndPadPaintsTheBorders) {
  // 64x48 cut by 16 columns on the left: the dark half goes, no scaling.
  TVideoPath::TSettings crop;
  crop.CropLeft = 16;
  encoder_->width = 48;
  auto cropping = Path(crop);
  FramePtr picture = Picture(64, 48, 0, 200);
  std::string error;
  AVFrame* cut = cropping->Format(*picture, error);
  ASSERT_NE(cut, nullptr) << error;
  EXPECT_EQ(cut->width, 48);
  EXPECT_EQ(cut->data[0][0], 0);  // the dark columns 16..31 stay
  EXPECT_EQ(cut->data[0][15], 0);
  EXPECT_EQ(cut->data[0][16], 200);
  EXPECT_EQ(cut->data[0][47], 200);

  // 64x48 into 64x64 with bands of 8 rows in black: copied into the middle.
  TVideoPath::TSettings pad;
  pad.PadTop = pad.PadBottom = 8;
  encoder_->width = 64;
  encoder_->height = 64;
  auto padding = Path(pad);
  FramePtr grey = Picture(64, 48, 150, 150);
  AVFrame* padded = padding->Format(*grey, error);
  ASSERT_NE(padded, nullptr) << error;
  ASSERT_NE(padded, grey.get());
  EXPECT_EQ(padded->height, 64);
  const auto luma = [&](int row) { return padded->data[0][row * padded->linesize[0] + 10]; };
  EXPECT_EQ(luma(0), 16);
  EXPECT_EQ(luma(7), 16);
  EXPECT_EQ(luma(8), 150);
  EXPECT_EQ(luma(55), 150);
  EXPECT_EQ(luma(56), 16);
  EXPECT_EQ(luma(63), 16);

  // A picture that is already what the encoder takes passes as it is.
  encoder_->height = 48;
  auto plain = Path({});
  FramePtr same = Picture(64, 48);
  EXPECT_EQ(plain->Format(*same, error), same.get());
}

}  // namespace
}  // namespace trovenix
