// The audio side of a re-encoded output stream: the decoded samples get the
// volume, are converted to what the encoder takes, kept in step with the
// input's time (silence in front, samples left out, the resampler nudged)
// and gathered into encoder frames, timed by the count of samples sent. The
// task hands the frames to the encoder and writes the packets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "media/MediaPtr.h"

extern "C" {
struct AVCodecContext;
struct AVFrame;
}

namespace trovenix {

class TAudioPath {
 public:
  struct TSettings {
    int Volume = 256;  // 256 leaves the samples as they are
    // 0: frames timed by the samples sent; 1: silence and cuts keep the
    // input's time; above 1, also the resampler's drift compensation of at
    // most that many samples per second.
    int SyncMethod = 0;
    float DriftThresholdSeconds = 0.1f;
    // Every buffer passes the resampler, also when its format matches.
    bool Resample = false;
    bool ExitOnError = false;
    int Verbose = 0;
  };
  // A notice with its engine log level.
  using TLog = std::function<void(const std::string& text, int level)>;

  // The encoder stays the caller's.
  TAudioPath(AVCodecContext& encoder, const TSettings& settings, TLog log);
  ~TAudioPath();
  TAudioPath(const TAudioPath&) = delete;
  TAudioPath& operator=(const TAudioPath&) = delete;

  // Leaves out the first samples, so that the encoder's own start-up delay
  // takes their place.
  void DropPriming(int samples) { primingToDrop_ = samples; }

  // One factor for the samples in place of the volume: the volume and the
  // gain that evens out the loudness together. Set before the first samples.
  void SetGain(double factor) { gain_ = factor; }

  // Takes decoded samples whose source time is inSeconds. inputIsStart is
  // the input's mark that no correction has been made yet; it is cleared by
  // the first one. Throws FFmpegException when the samples cannot be
  // converted or queued. False when nothing was queued (the samples were
  // left out or the converter kept them); the frames queued before wait.
  bool Push(const AVFrame& samples, double inSeconds, bool& inputIsStart);
  // The next encoder frame, timed in samples; with last also a short final
  // frame where the encoder takes one. None when the queue holds no frame.
  // Valid until the next call.
  AVFrame* NextFrame(bool last);

 private:
  // The samples with the volume applied, in a buffer of the path.
  const AVFrame& WithVolume(const AVFrame& samples);
  void MakeResampler(const AVFrame& samples);
  void Notice(const std::string& text, int level = 1) const;

  AVCodecContext& encoder_;
  const TSettings settings_;
  const TLog log_;
  bool resample_;
  bool timed_ = false;         // position_ took the input's time of the first samples
  std::int64_t position_ = 0;  // samples sent, in the encoder's time base
  // Samples at the start left out, so that the encoder's own start-up delay
  // takes their place in a container that cannot say to skip it.
  int primingToDrop_ = 0;
  double gain_ = -1.0;  // below 0: the volume of the settings applies
  ResamplerPtr resampler_;
  int resamplerInFormat_ = -1, resamplerInRate_ = 0, resamplerInChannels_ = 0;  // what it takes
  AudioFifoPtr fifo_;   // samples waiting for a full encoder frame, in the encoder's format
  FramePtr loud_;       // the samples with the volume applied, reused
  FramePtr converted_;  // resampler output, reused
  FramePtr frame_;      // one encoder frame, reused
};

}  // namespace trovenix
