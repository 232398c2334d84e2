/*
 * Implements the player's timing and layout rules without any shared state: each result depends
 * only on the arguments. The refresh path chains FrameDelay, SyncDelay, SkipLatePicture,
 * NextFrameTimer and RefreshDelayMs for each queued picture, while FitPicture, TurnedTarget and
 * DisplayAspect place the picture and WaveformStart steadies the waveform trace.
 */
#include "player/PlayerMath.h"

#include <cmath>
#include <cstdlib>

namespace trovenix::playermath {
namespace {

// Serves both as the smallest sync threshold and as the shortest refresh wait (10 ms).
constexpr double SyncThreshold = 0.01;
constexpr double NoSyncThreshold = 10.0;
constexpr double LongestFrameDelay = 2.0;

// Rounds to nearest, then clears the lowest bit: 853.3 becomes 853, then 852.
int EvenRound(double value) {
  return static_cast<int>(std::nearbyint(value)) & ~1;
}

}  // namespace

// Example: aspect 2.35 in 1280 x 720 gives width 1692, which is too wide, so width becomes 1280
// and height 544.68 rounds to 544, centred at y = 88.
TRect FitPicture(double aspect, int areaX, int areaY, int areaW, int areaH) {
  if (!(aspect > 0.0)) aspect = 1.0;
  int height = areaH;
  int width = EvenRound(height * aspect);
  if (width > areaW) {
    width = areaW;
    height = EvenRound(width / aspect);
  }
  return {areaX + (areaW - width) / 2, areaY + (areaH - height) / 2, width, height};
}

TRect TurnedTarget(const TRect& fitted, int degrees) {
  if (degrees != 90 && degrees != 270) return fitted;
  // Doubled centres keep the half pixel of an odd size: {100, 0, 400, 300} gives {150, -50, 300,
  // 400}, which a quarter turn about its centre makes cover the fitted rectangle again.
  const int centreX2 = 2 * fitted.X + fitted.W, centreY2 = 2 * fitted.Y + fitted.H;
  return {(centreX2 - fitted.H) / 2, (centreY2 - fitted.W) / 2, fitted.H, fitted.W};
}

double DisplayAspect(double sampleAspect, int width, int height) {
  if (!(sampleAspect > 0.0)) sampleAspect = 1.0;
  if (width <= 0 || height <= 0) return sampleAspect;
  return sampleAspect * width / height;
}

double FrameDelay(double pictureTime, double previousPictureTime, double previousDelay) {
  const double delay = pictureTime - previousPictureTime;
  if (delay <= 0.0 || delay >= LongestFrameDelay) return previousDelay;
  return delay;
}

// diff is picture time minus master clock. With delay 0.04, a diff of -0.05 gives 0 (show now),
// 0.05 gives 0.08, and 0.02 leaves 0.04.
double SyncDelay(double delay, double diff) {
  if (std::fabs(diff) >= NoSyncThreshold) return delay;
  const double threshold = delay > SyncThreshold ? delay : SyncThreshold;
  if (diff <= -threshold) return 0.0;
  if (diff >= threshold) return 2 * delay;
  return delay;
}

bool SkipLatePicture(double lag, double frameDuration, double sinceLastShown) {
  return lag > frameDuration && sinceLastShown < MaxPictureHold;
}

double NextFrameTimer(double frameTimer, double delay, double now) {
  if (now - frameTimer > MaxTimerLag) frameTimer = now;
  return frameTimer + delay;
}

int RefreshDelayMs(double frameTimer, double now) {
  double actual = frameTimer - now;
  if (actual < SyncThreshold) actual = SyncThreshold;
  // 0.0123 s becomes 12.8, which rounds to 13 ms; the 0.01 s floor becomes 10.5, which rounds to
  // 10 ms under the default round-to-nearest-even mode.
  return static_cast<int>(std::nearbyint(actual * 1000.0 + 0.5));
}

std::int64_t PlayPosition(double clockSeconds, std::int64_t startUs, std::int64_t durationUs) {
  // Example: a clock of 12.5 s with a start of 2,000,000 us reports 10,500,000 us.
  std::int64_t position = std::llround(clockSeconds * 1000000.0) - startUs;
  if (position < 0) position = 0;
  if (durationUs > 0 && position >= durationUs) position = durationUs;
  return position;
}

int WaveformStart(const std::int16_t* ring, int ringSize, int start, int channels) {
  if (channels <= 0 || ringSize <= 0) return start;
  // The double modulo wraps negative indexes back into the ring.
  auto at = [&](int index) {
    return static_cast<int>(ring[((index % ringSize) + ringSize) % ringSize]);
  };
  int best = start;
  int bestScore = -1 << 30;
  bool found = false;
  for (int i = 0; i < 1000; i += channels) {
    const int pos = start - i;
    const int a = at(pos + 4 * channels);
    const int b = at(pos + 5 * channels);
    // A sign change between the samples 4 and 5 frames after pos marks a crossing; the score, the
    // drop over 9 frames, favours the steepest fall.
    if ((a ^ b) < 0 || (a < 0) != (b < 0)) {
      const int score = at(pos) - at(pos + 9 * channels);
      if (!found || score > bestScore) {
        bestScore = score;
        best = pos;
        found = true;
      }
    }
  }
  // With no crossing found, start itself comes back, normalised into the ring.
  return ((best % ringSize) + ringSize) % ringSize;
}

}  // namespace trovenix::playermath
