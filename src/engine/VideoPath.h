// The video side of a re-encoded output stream: the pictures turned upright,
// cropped, scaled and padded into what the encoder takes, the frame-rate
// conversion that drops and repeats pictures, and the encoder's own thread.
// The task decides what to encode and writes the packets; this keeps the
// pictures and the count of frames sent.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/EncoderThread.h"
#include "engine/PictureRing.h"
#include "engine/PictureRotation.h"
#include "media/MediaPtr.h"

extern "C" {
struct AVCodecContext;
struct AVFrame;
}

namespace trovenix {

class TVideoPath {
 public:
  struct TSettings {
    // Clockwise quarter turns done here; 0 when the pictures are upright or
    // a filter graph turns them.
    int RotationDegrees = 0;
    // A filter graph has already cropped and scaled the pictures.
    bool Filtered = false;
    int CropTop = 0, CropBottom = 0, CropLeft = 0, CropRight = 0;
    int PadTop = 0, PadBottom = 0, PadLeft = 0, PadRight = 0;
    std::array<int, 3> PadColor{16, 128, 128};  // Y, U, V
    int ScalerFlags = 0;
    // -1 automatic, 0 pictures keep their times, 1 constant rate, 2 variable rate.
    int SyncMethod = -1;
    // The container takes pictures at any time (with the automatic method).
    bool VariableRateFormat = false;
    // The source as messages name it: "input stream #0.0".
    std::string SourceName;
  };

  // The source's pictures, as seen once turned upright, are inWidth by
  // inHeight in inFormat (what the stream's parameters say). The encoder
  // stays the caller's.
  TVideoPath(AVCodecContext& encoder, const TSettings& settings, int inWidth, int inHeight,
             int inFormat);
  ~TVideoPath();
  TVideoPath(const TVideoPath&) = delete;
  TVideoPath& operator=(const TVideoPath&) = delete;

  // Makes the first picture buffer and, when the source's format is known
  // (sourceKnown), the scaler; otherwise the scaler waits for the first
  // decoded picture. Throws FFmpegException when they cannot be made.
  void Prepare(bool sourceKnown);
  // A picture format was left to the first decoded picture and none came.
  bool AwaitsFirstPicture() const { return awaitsFirstPicture_; }

  // How many times a picture whose source time is inSeconds goes out to
  // keep the output's frame rate: 0 drops it, more than 1 repeats it. At a
  // constant rate the picture is kept for the end of the stream.
  // provenSeconds is how far the input shows that it goes besides this
  // stream (minus infinity when nothing shows it): a gap of more than a few
  // seconds is filled only that far.
  int Schedule(AVFrame& picture, double inSeconds, double provenSeconds);
  // At the end of the stream: the picture kept by Schedule (none when
  // nothing was kept), handed over once.
  FramePtr TakeLastPicture();
  // Frames missing until the output covers endSeconds of source time, a
  // long gap only as far as provenSeconds, as for Schedule.
  int CopiesUntil(double endSeconds, double provenSeconds) const;

  // The picture cropped, scaled and padded as the encoder takes it, in a
  // buffer of the path (or the picture itself when nothing is to be done);
  // none, with the reason in error, when a crop or pad view cannot be made.
  // Throws FFmpegException when no scaler or first buffer can be made.
  AVFrame* Format(AVFrame& picture, std::string& error);

  // Frame number of the next frame sent, in the encoder's time base.
  std::int64_t NextFrame() const { return nextFrame_; }
  void FrameSent() { nextFrame_ += 1; }

  // Runs the encoder on a thread of its own from now on.
  void StartEncoderThread();
  // None when the encoder runs on the task's thread.
  TEncoderThread* EncoderThread() const { return encoderThread_.get(); }
  // The sample aspect ratio the encoder takes from the next frame on.
  void SetSampleAspectRatio(int num, int den);

 private:
  // Makes (or remakes) the scaler for pictures of this size and format.
  void PrepareScaler(int width, int height, int format);

  AVCodecContext& encoder_;
  const TSettings settings_;
  const int inWidth_, inHeight_, inFormat_;
  bool crop_ = false, pad_ = false, resample_ = false;
  bool awaitsFirstPicture_ = false;
  std::int64_t nextFrame_ = 0;
  std::unique_ptr<TPictureRotation> rotation_;
  FramePtr cropView_;  // the decoded picture without its crop bands
  TPictureRing pictures_;
  ScalerPtr scaler_;
  int scalerWidth_ = 0, scalerHeight_ = 0, scalerFormat_ = -1;  // the pictures scaler_ takes
  // The last picture scheduled at a constant rate, repeated at the end of
  // the stream until its own time is covered.
  FramePtr lastPicture_;
  // Last, so that it ends before the pictures it may still read go.
  std::unique_ptr<TEncoderThread> encoderThread_;
};

}  // namespace trovenix
