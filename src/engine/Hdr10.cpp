/*
 * Turns the library's mastering-display and content-light metadata into x265-params text, rounding
 * each fraction to the integer units x265 expects.
 */
#include "engine/Hdr10.h"

#include <cmath>

namespace trovenix {
namespace {

// A fraction in x265's units (chromaticity 1/50000, luminance 1/10000 cd/m2).
long long Units(AVRational value, int per) {
  // A zero denominator gives 0 instead of a division by zero.
  if (value.den == 0) return 0;
  // E.g. a chromaticity of 17/100 with per 50000 gives 8500; a luminance of 1000/1 with per 10000
  // gives 10000000.
  return std::llround(static_cast<double>(value.num) * per / value.den);
}

std::string Point(const char* name, const AVRational (&xy)[2]) {
  return std::string(name) + "(" + std::to_string(Units(xy[0], 50000)) + "," +
         std::to_string(Units(xy[1], 50000)) + ")";
}

}  // namespace

std::string X265Hdr10Params(const AVMasteringDisplayMetadata* display,
                            const AVContentLightMetadata* light) {
  std::string params;
  if (display && display->has_primaries && display->has_luminance) {
    // The library lists the primaries red, green, blue; x265 wants G, B, R.
    params = "master-display=" + Point("G", display->display_primaries[1]) +
             Point("B", display->display_primaries[2]) + Point("R", display->display_primaries[0]) +
             Point("WP", display->white_point) + "L(" +
             std::to_string(Units(display->max_luminance, 10000)) + "," +
             std::to_string(Units(display->min_luminance, 10000)) + ")";
  }
  // MaxCLL and MaxFALL are written as given; when both are 0, the light part is left out.
  if (light && (light->MaxCLL > 0 || light->MaxFALL > 0)) {
    if (!params.empty()) params += ':';
    params += "max-cll=" + std::to_string(light->MaxCLL) + "," + std::to_string(light->MaxFALL);
  }
  return params;
}

}  // namespace trovenix
