// Every entry of the catalogue counts the sound tracks of the container the
// media library chooses for its file ending, as the engine does.
#include <gtest/gtest.h>

#include "base/Text.h"
#include "engine/SoundTrackContainers.h"
#include "media/AVFormatStubs.h"
#include "profiles/FormatDefaults.h"
#include "profiles/OutputSoundTracks.h"
#include "profiles/TodayFormats.h"
#include "support/Fixtures.h"

namespace trovenix {
namespace {

TEST(SoundTrackContainers, EachEntryAsTheLibraryGuessesItsContainer) {
  test::LoadLibrariesOrFail();
  const auto check = [](const TheAVCodec& row) {
    SCOPED_TRACE(row.DisplayName);
    const std::optional<TProfileState> state = FormatWithDefaults(row.DisplayName);
    ASSERT_TRUE(state);
    const std::string name = "x." + Lower(state->OutputExtension);
    const AVOutputFormat* format = ff::av_guess_format(nullptr, name.c_str(), nullptr);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(EntryHoldsSeveralSoundTracks(*state), HoldsSeveralSoundTracks(format->name))
        << format->name;
  };
  for (const TheAVCodec& row : FormatTable) check(row);
  for (const TheAVCodec& row : TodayFormatTable) check(row);
}

}  // namespace
}  // namespace trovenix
