#include <gtest/gtest.h>

#include "profiles/FormatCatalogue.h"
#include "profiles/SimultaneousConversions.h"

namespace trovenix {
namespace {

TEST(SimultaneousConversions, AChosenNumberHoldsAndAutoLeavesBusyEncodersAlone) {
  EXPECT_EQ(SimultaneousConversionItems(),
            (std::vector<std::string>{"Auto", "1", "2", "3", "4", "5", "6", "7", "8"}));
  TProfileState state = MakeStartUpState();
  ComboOutputFormatChange(state);
  struct TCase {
    int Format;
    const char* Choice;
    unsigned Cores;
    int Expected;
  };
  const TCase cases[] = {
      // A number is taken as it is, whatever the machine and the format.
      {34, "3", 2, 3},
      {26, "8", 1, 8},
      {26, "1", 16, 1},
      // Auto: two only with six cores or more and an encoder that leaves
      // cores idle (sound alone, the older video encoders, copies).
      {26, "Auto", 6, 2},  // MP3
      {26, "Auto", 4, 1},
      {24, "Auto", 8, 2},  // AVI, MPEG-4 part 2
      {44, "Auto", 8, 2},  // MKV copy
      {34, "Auto", 8, 1},  // H.264
      {35, "Auto", 8, 1},  // H.265
      {36, "Auto", 8, 1},  // AV1
      {37, "Auto", 8, 1},  // VP9
      {18, "Auto", 8, 1},  // PS3 720P, H.264
      // Anything else reads as Auto.
      {26, "9", 6, 2},
      {34, "", 6, 1},
  };
  for (const TCase& c : cases) {
    SelectFormat(state, c.Format);
    EXPECT_EQ(SimultaneousConversions(c.Choice, state, c.Cores), c.Expected)
        << "format " << c.Format << " (" << state.ComboVideoCodec.Text() << "), choice \""
        << c.Choice << "\", " << c.Cores << " cores";
  }
}

}  // namespace
}  // namespace trovenix
