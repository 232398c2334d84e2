// The size of a row's output before it is converted, from the selected entry
// and what the list knows of the source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "profiles/ProfileState.h"
#include "profiles/SourceFacts.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

// The bytes the selected entry makes of the source with the row's choice of
// tracks: from the bit rates of an entry that has them (every sound track
// the output carries at the sound rate), the plan of an entry that fits a
// size, the source's size for a copy. None for an entry that encodes by
// quality (its size follows the pictures), for a lossless one, and when the
// source's length is not known.
std::optional<std::int64_t> EstimateOutputBytes(const TProfileState& state,
                                                const TSourceFacts& source,
                                                const TTrackChoice& tracks = {});

// "9.7 MB", "850 kB", "1.25 GB"; empty for none.
std::string EstimatedSizeText(std::optional<std::int64_t> bytes);

// The status bar's text for the sum of the checked rows' estimates:
// "Estimated Size : 19.4 MB"; empty when no row has an estimate.
std::string EstimatedSumStatusText(std::optional<std::int64_t> bytes);

}  // namespace trovenix
