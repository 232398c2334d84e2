/*
 * Turns the batch's simultaneity choice into a row count. The item list is built once. A numeric
 * item maps straight to its own position, and any other text falls back to an automatic count from
 * the core count and the selected video encoder.
 */
#include "profiles/SimultaneousConversions.h"

#include <algorithm>
#include <array>

namespace trovenix {

const std::vector<std::string>& SimultaneousConversionItems() {
  static const std::vector<std::string> items = [] {
    std::vector<std::string> all{SimultaneousAuto};
    for (int count = 1; count <= SimultaneousMost; ++count) all.push_back(std::to_string(count));
    return all;
  }();
  return items;
}

int SimultaneousConversions(const std::string& choice, const TProfileState& profile,
                            unsigned cores) {
  const std::vector<std::string>& items = SimultaneousConversionItems();
  // The search starts past "Auto", so a found position equals its number: "3" sits at index 3, and
  // "Auto" itself falls through to the automatic count.
  const auto found = std::find(items.begin() + 1, items.end(), choice);
  if (found != items.end()) return static_cast<int>(found - items.begin());
  constexpr std::array<const char*, 4> busyEncoders = {"H264", "H265", "VP9", "AV1"};
  const TChoiceControl& codec = profile.ComboVideoCodec;
  const bool busy = codec.Enabled && std::find(busyEncoders.begin(), busyEncoders.end(),
                                               codec.Text()) != busyEncoders.end();
  return cores >= 6 && !busy ? 2 : 1;
}

}  // namespace trovenix
