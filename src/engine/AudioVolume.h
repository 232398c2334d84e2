// Volume of decoded sound: 256 leaves samples as they are, 512 doubles them.
#pragma once

#include <cstdint>

namespace trovenix {

// Scales count samples of a library sample format in place. 16-bit samples
// become (sample * volume + 128) >> 8, clipped; other formats get the same
// gain with the same clipping to their range.
void ApplyVolume(std::uint8_t* samples, int count, int sampleFormat, int volume);

// Scales count samples in place by a factor, rounded to the nearest step of
// an integer format and clipped to the format's range.
void ApplyGain(std::uint8_t* samples, int count, int sampleFormat, double factor);

}  // namespace trovenix
