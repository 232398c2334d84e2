// The quality check of a converted file: its pictures compared with the
// source's, as libavfilter's ssim and psnr filters compare them.
#pragma once

#include <atomic>
#include <string>

#include "engine/QualityScore.h"

namespace trovenix {

// Compares every picture of the output's first video stream with the
// source picture it was made from. The source is read from the range's start
// and turned as it is shown, then scaled to the output's upright picture
// size and format.
//
// Pictures are paired by time, counted from the first picture on each side
// (the first source picture at or after the range's start): each output
// picture is compared with the source picture nearest to its time, the
// earlier of two equally near. So an output of half the source's frame rate
// is compared with every other source picture, and one of twice the rate
// with each source picture twice. Source pictures of the range after the
// output's last picture are compared with that last picture, as the filters
// do with a longer second input.
//
// Runs on the calling thread until the output's pictures end or abort is set
// (looked at between pictures). Never throws; an output without pictures
// gives NoPictures, a file that cannot be read Failed with the reason. Needs
// the engine's libraries loaded.
TQualityScore MeasureQuality(const std::string& source, const std::string& output,
                             const TQualityRange& range, const std::atomic<bool>& abort);

}  // namespace trovenix
