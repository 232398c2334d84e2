// "Even out loudness": its items and the engine line a row gets from it.
#include <gtest/gtest.h>

#include "ProfileSteps.h"
#include "profiles/LoudnessChoice.h"
#include "profiles/RowOptions.h"

namespace trovenix {
namespace {

// Sets up a row's state as the program does after start-up and a format change, then looks up the
// entry by its shown name. If the name resolves to nothing, the expectation fails with the
// lookup's message and position 0 is selected, so the test carries on with a known entry.
TProfileState Entry(const std::string& format) {
  TProfileState state = MakeStartUpState();
  ComboOutputFormatChange(state);
  std::string error;
  const auto position = ResolveFormatArgument(state, format, error);
  EXPECT_TRUE(position) << error;
  SelectFormat(state, position.value_or(0));
  return state;
}

// The engine lines of the options, one by one.
std::vector<std::string> Lines(const TOutputOptions& options) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits ExtOptions at each newline and drops empty pieces, so an empty string gives no lines.
  // For "a\nb", the first pass takes "a" and moves to 2; the second finds no newline, takes "b"
  // and moves to 4, past the size 3, which ends the loop.
  while (start <= options.ExtOptions.size()) {
    std::size_t end = options.ExtOptions.find('\n', start);
    if (end == std::string::npos) end = options.ExtOptions.size();
    if (end > start) lines.push_back(options.ExtOptions.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(LoudnessChoice, OffAtStartUpAndEachItemGivesItsTarget) {
  const TProfileState state = MakeStartUpState();
  EXPECT_EQ(state.ComboLoudness.Items,
            (std::vector<std::string>{"Off", "-23 LUFS (broadcast)", "-16 LUFS (phones and web)",
                                      "-14 LUFS (music apps)"}));
  EXPECT_EQ(state.ComboLoudness.Text(), "Off");

  const struct {
    std::string Item;
    int Target;
  } cases[] = {{"Off", 0},
               {"-23 LUFS (broadcast)", -23},
               {"-16 LUFS (phones and web)", -16},
               {"-14 LUFS (music apps)", -14}};
  for (const auto& c : cases) {
    // Each case copies the start-up control, so a selection left by one case cannot carry into the
    // next.
    TChoiceControl control = state.ComboLoudness;
    control.SelectItem(c.Item);
    EXPECT_EQ(SelectedLoudnessTarget(control), c.Target) << c.Item;
    // A default-constructed control shows that the target alone decides which item is picked.
    TChoiceControl other;
    SelectLoudnessTarget(other, c.Target);
    EXPECT_EQ(other.Text(), c.Item);
    EXPECT_EQ(IsLoudnessTarget(c.Target), c.Target != 0);
  }
  // A stored number that is no target reads as off.
  for (const int unknown : {-15, 5, -70}) {
    TChoiceControl control = state.ComboLoudness;
    // Selecting -14 first means the unknown number has to move the selection back to Off, rather
    // than just leave it as it was.
    SelectLoudnessTarget(control, -14);
    SelectLoudnessTarget(control, unknown);
    EXPECT_EQ(control.Text(), "Off") << unknown;
    EXPECT_FALSE(IsLoudnessTarget(unknown));
  }
}

TEST(LoudnessChoice, ARowAsksTheEngineForTheTargetBesideItsOwnLines) {
  const struct {
    std::string Format;
    std::vector<std::string> Before;  // lines the entry gives of itself, in order
  } cases[] = {
      {"iPod (*.mp4)", {}},
      {"MP4 - H.264, plays everywhere (*.mp4)",
       Lines(RowOutputOptions(Entry("MP4 - H.264, plays everywhere (*.mp4)"), "1920x1080",
                              "00:01:00"))},
      // A copy of every stream hears of it, and says that its sound stays.
      {"MKV - Copy all streams, no re-encoding (*.mkv)",
       Lines(RowOutputOptions(Entry("MKV - Copy all streams, no re-encoding (*.mkv)"), "1920x1080",
                              "00:01:00"))},
  };
  for (const auto& c : cases) {
    // The entry starts with loudness off, so this first check requires that off adds no line.
    TProfileState state = Entry(c.Format);
    EXPECT_EQ(Lines(RowOutputOptions(state, "1920x1080", "00:01:00")), c.Before) << c.Format;
    state.ComboLoudness.SelectItem("-16 LUFS (phones and web)");
    std::vector<std::string> expected = c.Before;
    expected.push_back("loudness=-16");
    EXPECT_EQ(Lines(RowOutputOptions(state, "1920x1080", "00:01:00")), expected) << c.Format;
  }
}

}  // namespace
}  // namespace trovenix
