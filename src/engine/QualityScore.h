// How closely a converted file's pictures match its source's, in the figures
// libavfilter's ssim and psnr filters give over a whole file.
#pragma once

#include <cstdint>
#include <string>

namespace trovenix {

// The part of the source an output was made of, in milliseconds from the
// source's start; an EndMs below zero runs to the source's end.
struct TQualityRange {
  std::int64_t StartMs = 0;
  std::int64_t EndMs = -1;
  // The output is a copy of the source's pictures cut at StartMs: it starts
  // at the key picture at or before StartMs, and its own last picture marks
  // its end.
  bool FromKeyPicture = false;
};

struct TQualityScore {
  enum class TKind {
    Measured,
    NoPictures,  // the output holds no pictures: there is nothing to compare
    Failed,      // the two files could not be compared; Reason says why
    Aborted,     // stopped before it ended
  };
  TKind Kind = TKind::Failed;
  // The mean over the compared pictures of their weighted SSIM of all planes
  // (the filter's "All"), 0 to 1.
  double Ssim = 0.0;
  // From the mean squared error over all compared pictures (the filter's
  // "average"); infinite when the pictures are identical.
  double PsnrDb = 0.0;
  int Pictures = 0;  // output pictures compared
  std::string Reason;
};

}  // namespace trovenix
