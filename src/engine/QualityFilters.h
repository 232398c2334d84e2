// The filter graph that compares pairs of pictures with libavfilter's ssim
// and psnr filters: an output picture and the source picture it was made
// from, the latter turned and scaled to the former's picture first.
#pragma once

#include <cstdint>
#include <string>

#include "engine/QualityScore.h"
#include "media/MediaPtr.h"

extern "C" {
struct AVFilterContext;
struct AVFrame;
}

namespace trovenix {

class TQualityFilters {
 public:
  // The graph for pictures like the two given, each turned upright by its
  // degrees clockwise; the source's picture is then scaled to the size and
  // format of the output's. False with error set when it cannot be made.
  bool Build(const AVFrame& output, int outputDegrees, const AVFrame& source, int sourceDegrees,
             std::string& error);
  // One pair of pictures; false with error set when the filters refuse it
  // (a picture of another size or format than the first).
  bool Compare(const AVFrame& output, const AVFrame& source, std::string& error);
  // No more pairs: the filters hand over what they still hold.
  bool Finish(std::string& error);
  // The figures over all pairs compared so far and handed over.
  TQualityScore Score() const;

 private:
  // The size and format a side's pictures must keep.
  struct TShape {
    int Width = 0, Height = 0, Format = -1;
    bool Fits(const AVFrame& picture) const;
  };

  bool Push(AVFilterContext* into, const AVFrame& picture);
  bool Drain(std::string& error);

  FilterGraphPtr graph_;
  AVFilterContext* output_ = nullptr;
  AVFilterContext* source_ = nullptr;
  AVFilterContext* sink_ = nullptr;
  FramePtr copy_, compared_;
  TShape outputShape_, sourceShape_;
  std::int64_t pairs_ = 0;
  int pictures_ = 0;
  double ssimSum_ = 0.0;
  double squaredErrorSum_ = 0.0;
  double peak_ = 255.0;  // the largest sample value of the compared pictures
};

}  // namespace trovenix
