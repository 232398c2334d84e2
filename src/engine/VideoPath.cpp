/*
 * Turns each decoded picture into what the encoder takes and decides how often it goes out. The
 * constructor compares the source, after crop and pad, with the encoder and records which steps
 * are needed. Prepare then makes the first buffer and the scaler, or leaves the scaler to the
 * first picture. Schedule measures the picture's time against nextFrame_ to drop or repeat it; at
 * a constant rate it keeps a reference, from which TakeLastPicture and CopiesUntil give the
 * repeats at the end. The caller advances nextFrame_ with FrameSent once per frame sent, and
 * Format rotates, crops, scales or copies, and pads each picture into a buffer from pictures_.
 */
#include "engine/VideoPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Text.h"
#include "engine/FFmpegException.h"
#include "engine/PicturePad.h"
#include "engine/PictureScaler.h"
#include "engine/VideoGapFill.h"
#include "media/AVCodecStubs.h"
#include "media/AVUtilStubs.h"
#include "media/SwScaleStubs.h"

namespace trovenix {

TVideoPath::TVideoPath(AVCodecContext& encoder, const TSettings& settings, int inWidth,
                       int inHeight, int inFormat)
    : encoder_(encoder),
      settings_(settings),
      inWidth_(inWidth),
      inHeight_(inHeight),
      inFormat_(inFormat) {
  const TSettings& s = settings_;
  if (s.RotationDegrees != 0) rotation_ = std::make_unique<TPictureRotation>(s.RotationDegrees);
  crop_ = s.CropTop + s.CropBottom + s.CropLeft + s.CropRight != 0;
  pad_ = s.PadTop + s.PadBottom + s.PadLeft + s.PadRight != 0;
  // resample_ holds when the cropped and padded source differs from the encoder in size or pixel
  // format. A 640-wide source with CropLeft and CropRight of 16 is 608 wide, so a 640-wide encoder
  // needs scaling.
  resample_ = !(inWidth - (s.CropLeft + s.CropRight) + s.PadLeft + s.PadRight == encoder.width &&
                inHeight - (s.CropTop + s.CropBottom) + s.PadTop + s.PadBottom == encoder.height &&
                encoder.pix_fmt == inFormat);
}

TVideoPath::~TVideoPath() = default;

void TVideoPath::Prepare(bool sourceKnown) {
  // The encoder's size is final now: a filter chain may have changed it.
  if (pad_ || resample_) {
    // Taking a writable buffer now makes the first one, so a failed allocation stops setup before
    // any picture is encoded.
    if (!pictures_.Writable(encoder_.pix_fmt, encoder_.width, encoder_.height))
      throw FFmpegException(resample_ ? "Cannot allocate temp picture, check pix fmt"
                                      : "avpicture_alloc fail");
  }
  // A source whose picture format is not known yet gets its scaler from its
  // first decoded picture.
  if (resample_ && !settings_.Filtered) {
    const TSettings& s = settings_;
    // The scaler takes the picture after cropping, because Format crops before it scales.
    if (sourceKnown)
      PrepareScaler(inWidth_ - s.CropLeft - s.CropRight, inHeight_ - s.CropTop - s.CropBottom,
                    inFormat_);
    else
      awaitsFirstPicture_ = true;
  }
}

int TVideoPath::Schedule(AVFrame& picture, double inSeconds, double provenSeconds) {
  const int method = settings_.SyncMethod;
  const double tb = av_q2d(encoder_.time_base);
  int copies = 1;
  // Times are matched to frame numbers only when asked for, or automatically when the encoder's
  // time base is coarser than a millisecond, as 1/25 is.
  if (method > 0 || (method < 0 && tb > 0.001)) {
    // vdelta counts how many frames the picture lies ahead of the next frame number: at 2.0 s,
    // with a time base of 0.04 and nextFrame_ 47, it is 3.
    const double vdelta = inSeconds / tb - static_cast<double>(nextFrame_);
    const bool variableRate = method == 2 || (method < 0 && settings_.VariableRateFormat);
    if (vdelta < -1.1) {
      copies = 0;
    } else if (variableRate) {
      if (vdelta <= -0.6)
        copies = 0;
      else if (vdelta > 0.6)
        nextFrame_ = std::llrint(inSeconds / tb);
    } else if (vdelta > 1.1) {
      // A broken time may lie further on than frames can be counted.
      const auto wanted = std::min<long long>(std::llrint(vdelta), std::numeric_limits<int>::max());
      // The picture itself is the first copy, so only the rest count as gap repeats, starting at
      // nextFrame_'s time. In the example above wanted is 3, the 0.08 s gap is under the limit,
      // and 3 copies go out.
      copies = 1 + AllowedGapRepeats(static_cast<int>(wanted) - 1, tb,
                                     static_cast<double>(nextFrame_) * tb, provenSeconds);
    }
  } else {
    // Otherwise the frame number just follows the source time and the picture goes out once.
    nextFrame_ = std::llrint(inSeconds / tb);
  }
  const bool constantRate =
      method == 1 || (method < 0 && tb > 0.001 && !settings_.VariableRateFormat);
  if (constantRate) {
    // The kept picture is a fresh reference to the decoded buffers. The previous reference is
    // released first, so only the latest picture is held.
    if (!lastPicture_) lastPicture_.reset(ff::av_frame_alloc());
    ff::av_frame_unref(lastPicture_.get());
    ff::av_frame_ref(lastPicture_.get(), &picture);
  }
  return copies;
}

FramePtr TVideoPath::TakeLastPicture() {
  if (!lastPicture_ || !lastPicture_->buf[0]) return nullptr;
  return std::move(lastPicture_);
}

int TVideoPath::CopiesUntil(double endSeconds, double provenSeconds) const {
  const double tb = av_q2d(encoder_.time_base);
  // With endSeconds 10.0, a time base of 0.04 and nextFrame_ 240, 10 frames are missing. An output
  // already past the end gives a negative count, which AllowedGapRepeats turns into 0.
  const double missing = endSeconds / tb - static_cast<double>(nextFrame_);
  const auto wanted = std::min<long long>(std::llrint(missing), std::numeric_limits<int>::max());
  return AllowedGapRepeats(static_cast<int>(wanted), tb, static_cast<double>(nextFrame_) * tb,
                           provenSeconds);
}

AVFrame* TVideoPath::Format(AVFrame& picture, std::string& error) {
  const TSettings& s = settings_;
  AVFrame* source = rotation_ ? rotation_->Turn(picture) : &picture;
  if (crop_ && !s.Filtered) {
    if (!cropView_) cropView_.reset(ff::av_frame_alloc());
    AVFrame* view = cropView_.get();
    ff::av_frame_unref(view);
    // The crop view references the same buffers. av_frame_apply_cropping moves its data pointers
    // and shrinks its size, so no pixels are copied.
    ff::av_frame_ref(view, source);
    view->crop_top = static_cast<std::size_t>(s.CropTop);
    view->crop_bottom = static_cast<std::size_t>(s.CropBottom);
    view->crop_left = static_cast<std::size_t>(s.CropLeft);
    view->crop_right = static_cast<std::size_t>(s.CropRight);
    if (ff::av_frame_apply_cropping(view, AV_FRAME_CROP_UNALIGNED) < 0) {
      error = "error cropping picture";
      return nullptr;
    }
    source = view;
  }
  // A filter graph has already scaled the picture. Otherwise any picture
  // that differs from what the encoder takes is scaled, also when the
  // stream's parameters promised otherwise (a damaged stream may change its
  // size half way).
  const bool scale = !s.Filtered && (resample_ || source->format != encoder_.pix_fmt ||
                                     source->width != encoder_.width - s.PadLeft - s.PadRight ||
                                     source->height != encoder_.height - s.PadTop - s.PadBottom);
  awaitsFirstPicture_ = false;
  if (!scale && !pad_) return source;
  // PrepareScaler keeps the current scaler while the size and format stay the same, so only a
  // change in the middle of the stream rebuilds it.
  if (scale) PrepareScaler(source->width, source->height, source->format);

  // The encoder may still hold the previous pictures; never write into one
  // of them. The whole picture is drawn anew, so no copy of the old is needed.
  const bool first = pictures_.Empty();
  AVFrame* target = pictures_.Writable(encoder_.pix_fmt, encoder_.width, encoder_.height);
  if (!target) {
    // Only a failure to make the very first buffer is fatal; a later failure skips this picture
    // and reports the error.
    if (first) throw FFmpegException("Cannot allocate temp picture, check pix fmt");
    error = "error padding picture";
    return nullptr;
  }
  std::uint8_t* inner[4];
  int innerLines[4];
  InnerArea(*target, s.PadTop, s.PadLeft, inner, innerLines);
  // Scaling or copying writes only into the area inside the borders, whose size is the encoder's
  // size minus the padding.
  if (scale) {
    ff::sws_scale(scaler_.get(), source->data, source->linesize, 0, source->height, inner,
                  innerLines);
  } else {
    const std::uint8_t* from[4] = {source->data[0], source->data[1], source->data[2],
                                   source->data[3]};
    ff::av_image_copy(inner, innerLines, from, source->linesize,
                      static_cast<AVPixelFormat>(target->format), source->width, source->height);
  }
  if (pad_) PaintBorders(*target, s.PadTop, s.PadBottom, s.PadLeft, s.PadRight, s.PadColor);
  return target;
}

void TVideoPath::PrepareScaler(int width, int height, int format) {
  if (scaler_ && scalerWidth_ == width && scalerHeight_ == height && scalerFormat_ == format)
    return;
  const std::string& name = settings_.SourceName;
  if (!KnownPixelFormat(format) || !ff::sws_isSupportedInput(static_cast<AVPixelFormat>(format)))
    throw FFmpegException("Cannot get resampling context: the picture format of " + name +
                          " is not known");
  if (!ValidPictureSize(width, height))
    throw FFmpegException(Printf("Cannot get resampling context: picture size %dx%d of %s", width,
                                 height, name.c_str()));
  if (!ff::sws_isSupportedOutput(encoder_.pix_fmt))
    throw FFmpegException(
        "Cannot get resampling context: the output's pixel format cannot be written");
  const TSettings& s = settings_;
  scaler_.reset(ff::sws_getContext(width, height, static_cast<AVPixelFormat>(format),
                                   encoder_.width - s.PadLeft - s.PadRight,
                                   encoder_.height - s.PadTop - s.PadBottom, encoder_.pix_fmt,
                                   s.ScalerFlags, nullptr, nullptr, nullptr));
  if (!scaler_) throw FFmpegException("Cannot get resampling context");
  scalerWidth_ = width;
  scalerHeight_ = height;
  scalerFormat_ = format;
}

void TVideoPath::StartEncoderThread() {
  // From now on SetSampleAspectRatio goes through this thread instead of writing to the encoder
  // context directly.
  encoderThread_ = std::make_unique<TEncoderThread>(&encoder_);
}

void TVideoPath::SetSampleAspectRatio(int num, int den) {
  // An encoder on its own thread may be using the context right now.
  if (encoderThread_)
    encoderThread_->SetSampleAspectRatio(num, den);
  else
    encoder_.sample_aspect_ratio = AVRational{num, den};
}

}  // namespace trovenix
