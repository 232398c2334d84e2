// The loudness of a sound as EBU R128 measures it: integrated loudness and
// true peak, by libavfilter's ebur128 filter. The samples are measured as an
// encoder of the given layout and rate would take them, so that a mixed-down
// or resampled output is measured as it will sound.
#pragma once

#include <cstdint>

#include "media/MediaPtr.h"

extern "C" {
#include <libavutil/channel_layout.h>
struct AVFilterContext;
struct AVFrame;
}

namespace trovenix {

struct TLoudness {
  bool Measured = false;          // some sound reached the meter
  double IntegratedLufs = -70.0;  // -70 and below: silence, nothing above the gate
  double TruePeakDbtp = -1000.0;  // the highest true peak; very low for silence
};

class TLoudnessMeter {
 public:
  TLoudnessMeter(const AVChannelLayout& layout, int sampleRate);
  ~TLoudnessMeter();
  TLoudnessMeter(const TLoudnessMeter&) = delete;
  TLoudnessMeter& operator=(const TLoudnessMeter&) = delete;

  // Takes decoded samples. The first ones fix the format the meter takes;
  // later samples of another format, rate or channel count (damaged data)
  // are left out. Throws FFmpegException when the meter cannot be made.
  void Push(const AVFrame& samples);
  // The end of the sound: the figures of everything pushed.
  TLoudness Finish();

 private:
  void Build(const AVFrame& first);
  void Send(AVFrame* samples);
  void Collect();

  AVChannelLayout layout_{};  // what the encoder takes
  int sampleRate_;
  FilterGraphPtr graph_;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  FramePtr in_, out_;
  AVChannelLayout inLayout_{};  // what the meter takes, fixed by the first samples
  int inFormat_ = -1, inRate_ = 0;
  std::int64_t nextPts_ = 0;  // in samples of the input's rate
  bool finished_ = false;
  TLoudness figures_;
  double peakLinear_ = 0.0;
};

}  // namespace trovenix
