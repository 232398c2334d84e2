/*
 * Measures what a cut of the telling clip kept by decoding files to raw bytes with the ffmpeg
 * program. Pictures are scaled to 64 by 48 gray bytes, so the output's first picture can be
 * matched against every source picture by summed byte difference. Sound is decoded as mono 16-bit
 * little-endian samples, to find when it first gets loud and how long it lasts.
 */
#include "support/CutMeasures.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "support/Fixtures.h"

namespace trovenix::test {
namespace {

constexpr int Side = 64;  // pictures are compared at 64 x 48
// Bytes in one decoded picture, one gray byte per pixel: 64 * 48 = 3072.
constexpr int Picture = Side * 48;

// The raw output of an ffmpeg decode of file, read back.
std::string Decoded(const std::string& file, const std::string& args) {
  // The process id in the name keeps concurrent test processes off each other's scratch file,
  // which is removed once it has been read.
  const std::string raw = FixturePath("decoded-" + std::to_string(getpid()) + ".raw");
  RunCommand("ffmpeg -nostdin -v error -y -i " + ShellQuote(file) + " " + args + " " +
             ShellQuote(raw) + " 2>&1");
  std::ifstream in(raw, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(raw);
  return bytes;
}

std::string GrayPictures(const std::string& file, int count) {
  // A count of 0 or less decodes every picture.
  return Decoded(file, (count > 0 ? "-frames:v " + std::to_string(count) + " " : std::string()) +
                           "-an -vf scale=64:48 -f rawvideo -pix_fmt gray");
}

// The first sound stream as 16-bit samples of one channel at rate.
std::string Sound(const std::string& file, int rate) {
  return Decoded(file, "-vn -ac 1 -ar " + std::to_string(rate) + " -f s16le");
}

}  // namespace

std::string TellingClip() {
  return MakeClip("telling-10s.mp4",
                  "-f lavfi -i testsrc2=size=160x120:rate=20:duration=10 -f lavfi "
                  "-i 'aevalsrc=if(gte(t\\,4)\\,0.5*sin(2*PI*440*t)\\,0):s=44100:d=10' "
                  "-c:v libx264 -preset ultrafast -g 20 -sc_threshold 0 -pix_fmt yuv420p "
                  "-c:a aac -shortest");
}

int FirstPictureOf(const std::string& source, const std::string& output) {
  const std::string all = GrayPictures(source, 0);
  const std::string first = GrayPictures(output, 1);
  // An output whose first picture is not exactly one picture's bytes, or a source shorter than one
  // picture, counts as undecodable.
  if (first.size() != Picture || all.size() < Picture) return -1;
  int best = -1;
  long bestDistance = std::numeric_limits<long>::max();
  // Steps through the source one picture at a time; the smallest sum of absolute gray differences
  // wins, and on a tie the earlier picture stays, since only a strictly smaller distance replaces
  // it.
  for (std::size_t at = 0; at + Picture <= all.size(); at += Picture) {
    long distance = 0;
    for (int i = 0; i < Picture; ++i)
      distance += std::labs(static_cast<long>(static_cast<unsigned char>(all[at + i])) -
                            static_cast<unsigned char>(first[i]));
    if (distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(at / Picture);
    }
  }
  return best;
}

int PictureCount(const std::string& file) {
  return static_cast<int>(GrayPictures(file, 0).size() / Picture);
}

double SoundOnsetSeconds(const std::string& file, int rate) {
  const std::string samples = Sound(file, rate);
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    // Low byte first, then the high byte shifted up, read as a signed sample.
    const auto value = static_cast<std::int16_t>(static_cast<unsigned char>(samples[i]) |
                                                 static_cast<unsigned char>(samples[i + 1]) << 8);
    // 4000 is the loudness threshold; the sample index i/2 over rate gives seconds, e.g. sample
    // 32000 at 8000 Hz is 4.0 s.
    if (std::abs(value) > 4000) return static_cast<double>(i / 2) / rate;
  }
  return -1;
}

double SoundSeconds(const std::string& file, int rate) {
  // Two bytes per sample, e.g. 160000 bytes at 8000 Hz give 80000 samples, 10 s.
  return static_cast<double>(Sound(file, rate).size() / 2) / rate;
}

}  // namespace trovenix::test
