// A clip whose pictures and sound tell their time, and what ffmpeg measures
// of a cut made from it.
#pragma once

#include <string>

namespace trovenix::test {

// 10 s, 20 pictures a second (each different), a key picture every second,
// silence until 4 s and a tone from then on.
std::string TellingClip();
inline constexpr double TellingClipRate = 20.0;
inline constexpr double TellingClipToneAt = 4.0;

// The number of the source picture the output's first picture shows (the
// closest of the source's); -1 when either cannot be decoded.
int FirstPictureOf(const std::string& source, const std::string& output);
// Pictures the output holds, as decoded.
int PictureCount(const std::string& file);
// When the output's sound first gets loud, in seconds; -1 when never. The
// sound is decoded at rate samples a second, one channel.
double SoundOnsetSeconds(const std::string& file, int rate = 8000);
// How long the output's sound lasts as decoded at rate, in seconds.
double SoundSeconds(const std::string& file, int rate);

}  // namespace trovenix::test
