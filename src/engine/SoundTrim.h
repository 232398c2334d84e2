// Decoded sound cut to the part of the source a conversion takes, to the
// sample: the run and the loudness measure trim alike.
#pragma once

#include <cstdint>

extern "C" {
struct AVFrame;
}

namespace trovenix {

// How long before a cut's start sound is read when the source is sought:
// a decoder gives the first frames after a jump in full only once it has
// the ones before them (the bit reservoir of MP3 reaches back several
// frames, the transforms of AAC and Opus overlap).
inline constexpr std::int64_t SoundPrerollUs = 250000;

// Keeps of the decoded samples that begin at atUs (microseconds) those from
// startUs on and before endUs. When the samples begin before startUs, the
// ones in front are left out and atUs becomes startUs; when they run on past
// endUs, they are shortened. A start of 0 or less takes the samples from the
// beginning. False when none of the samples lie in the range: they are left
// as they are, for the caller to skip. Throws FFmpegException when there is
// no memory for the samples kept.
bool TrimSoundToRange(AVFrame& samples, std::int64_t& atUs, std::int64_t startUs,
                      std::int64_t endUs);

}  // namespace trovenix
