// HDR10 metadata in x265's own words.
#include <gtest/gtest.h>

#include "engine/Hdr10.h"

namespace trovenix {
namespace {

// The mastering display of most HDR10 films: BT.2020 primaries, D65 white,
// 1000 to 0.0001 cd/m2 (in the library's fractions, as decoders give them).
AVMasteringDisplayMetadata Bt2020Display() {
  AVMasteringDisplayMetadata display{};
  display.display_primaries[0][0] = {34000, 50000};  // red
  display.display_primaries[0][1] = {16000, 50000};
  display.display_primaries[1][0] = {13250, 50000};  // green
  display.display_primaries[1][1] = {34500, 50000};
  display.display_primaries[2][0] = {7500, 50000};  // blue
  display.display_primaries[2][1] = {3000, 50000};
  display.white_point[0] = {15635, 50000};
  display.white_point[1] = {16450, 50000};
  display.max_luminance = {10000000, 10000};
  display.min_luminance = {1, 10000};
  display.has_primaries = display.has_luminance = 1;
  return display;
}

TEST(Hdr10, ParamsFromWhatTheSourceSays) {
  const AVMasteringDisplayMetadata display = Bt2020Display();
  AVMasteringDisplayMetadata noLuminance = display;
  noLuminance.has_luminance = 0;
  const AVContentLightMetadata light{1000, 400};
  const AVContentLightMetadata dark{0, 0};
  const std::string master =
      "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1)";
  const struct {
    const AVMasteringDisplayMetadata* Display;
    const AVContentLightMetadata* Light;
    std::string Params;
  } cases[] = {
      {&display, &light, master + ":max-cll=1000,400"},
      {&display, nullptr, master},
      {&display, &dark, master},
      {nullptr, &light, "max-cll=1000,400"},
      {&noLuminance, nullptr, ""},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(X265Hdr10Params(c.Display, c.Light), c.Params);
}

// Fractions in other units come out in x265's.
TEST(Hdr10, OtherFractionsAreScaled) {
  AVMasteringDisplayMetadata display = Bt2020Display();
  display.white_point[0] = {3127, 10000};
  display.white_point[1] = {329, 1000};
  display.max_luminance = {1000, 1};
  display.min_luminance = {5, 100000};
  EXPECT_EQ(X265Hdr10Params(&display, nullptr),
            "master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)"
            "L(10000000,1)");
}

}  // namespace
}  // namespace trovenix
