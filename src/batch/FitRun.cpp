#include "batch/FitRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/Text.h"
#include "profiles/LoudnessChoice.h"
#include "profiles/OutputSoundTracks.h"

namespace trovenix {
namespace {

// Passes after the first: the second and at most two repeats.
constexpr int LastPassIndex = 3;
// The share of the target a repeat aims at, under the one the plan fills:
// the pass that went over will go over again by some part of its excess.
constexpr double RepeatShare = 0.95;
// What the standard quality takes with full settings, for each byte the
// first pass took with its fast ones.
constexpr double FirstPassShare = 1.1;

std::string MegabytesText(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

TFitRun::TFitRun(int profileCode, const TProfileState& state, const TFitSource& source,
                 std::string output, const TTrackChoice& tracks)
    : profileCode_(profileCode), state_(state), source_(source), output_(std::move(output)) {
  choices_ = FitChoicesOf(profileCode, state);
  choices_.SoundTracks = OutputSoundTracks(tracks, source, state);
  plan_ = PlanFit(source, choices_);
  if (!plan_.Fits) {
    reason_ = plan_.Reason;
    return;
  }
  // The first pass makes no sound: a track the source lacks would fail the
  // row only after it, as the engine does with the second.
  if (const int missing = MissingSoundTrack(tracks, source); missing > 0) {
    plan_.Fits = false;
    reason_ = "There is no sound track " + std::to_string(missing) + ": the source has " +
              std::to_string(source.SoundTracks);
    return;
  }
  std::error_code error;
  std::string pattern =
      (std::filesystem::temp_directory_path(error) / "trovenix-fit-XXXXXX").string();
  if (error || ::mkdtemp(pattern.data()) == nullptr) {
    plan_.Fits = false;
    reason_ = "Cannot make a folder for the first pass's statistics";
    return;
  }
  folder_ = pattern;
  pass_.Kind = TFitPassKind::fpFirst;
  pass_.VideoBitrate = plan_.VideoBitrate;
  pass_.StatsPrefix = folder_ + "/pass";
}

TFitRun::~TFitRun() {
  if (folder_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
}

std::string TFitRun::FirstPassFile() const {
  return folder_ + "/first-pass." + Lower(state_.OutputExtension);
}

std::string TFitRun::PassOutput() const {
  return passIndex_ > 0 ? output_ : FirstPassFile();
}

TOutputOptions TFitRun::PassOptions(const TOutputOptions& rowOptions) const {
  TOutputOptions options = rowOptions;
  BuildFitPassOptions(profileCode_, state_, plan_, pass_, options);
  // The pass's engine lines replace the row's: the loudness goes with the
  // passes that carry the sound.
  if (!options.DisableAudio) AddLoudnessOption(state_, options);
  return options;
}

std::int64_t TFitRun::SoundBytes() const {
  return static_cast<std::int64_t>(static_cast<double>(plan_.SoundBitrate) * plan_.SoundTracks *
                                   source_.DurationSeconds / 8.0);
}

TFitRun::TNext TFitRun::PassEnded(std::string& note) {
  note.clear();
  const std::int64_t target = choices_.TargetBytes;
  if (passIndex_ == 0) {
    passIndex_ = 1;
    pass_.Kind = TFitPassKind::fpBitrate;
    note = PlanNote();
    if (choices_.Codec == TFitCodec::fcH264) {
      // What the standard quality takes, with the sound and the container.
      const std::int64_t video = FileBytesOnDisk(FirstPassFile());
      std::error_code error;
      std::filesystem::remove(FirstPassFile(), error);
      // The first pass's fast settings may take a tenth less than the full ones.
      const double expected = (static_cast<double>(video) * FirstPassShare + SoundBytes()) * 1.01;
      if (video > 0 && expected <= static_cast<double>(plan_.ExpectedBytes)) {
        pass_.Kind = TFitPassKind::fpQuality;
        note = "The file fits into " + MegabytesText(target) + " at the standard quality (about " +
               MegabytesText(static_cast<std::int64_t>(expected)) +
               "); it is made at that quality, without filling the target";
      }
    }
    return TNext::RunPass;
  }
  const std::int64_t made = FileBytesOnDisk(output_);
  if (made < 0) {
    reason_ = "The output file " + output_ + " cannot be read";
    return TNext::Fail;
  }
  if (made <= target) return TNext::Done;
  if (passIndex_ >= LastPassIndex) {
    reason_ = "The output came out at " + MegabytesText(made) + ", over the target of " +
              MegabytesText(target);
    return TNext::Fail;
  }
  ++passIndex_;
  if (pass_.Kind == TFitPassKind::fpQuality) {
    // The standard quality took more than the first pass measured.
    pass_.Kind = TFitPassKind::fpBitrate;
    note = "At the standard quality the file came out at " + MegabytesText(made) +
           "; it is made again at " + std::to_string(pass_.VideoBitrate / 1000) + " kb/s";
    return TNext::RunPass;
  }
  // Lower the bit rate by the excess over the share a repeat aims at.
  const double excessBits =
      (static_cast<double>(made) - RepeatShare * static_cast<double>(target)) * 8.0;
  const double lowered = pass_.VideoBitrate - excessBits / source_.DurationSeconds;
  pass_.VideoBitrate = std::max(1000, static_cast<int>(std::lround(lowered)));
  note = "The file came out at " + MegabytesText(made) + ", over " + MegabytesText(target) +
         "; it is made again at " + std::to_string(pass_.VideoBitrate / 1000) + " kb/s";
  return TNext::RunPass;
}

std::string TFitRun::PlanNote() const {
  std::string note =
      "The file is made at " + std::to_string(pass_.VideoBitrate / 1000) + " kb/s of video";
  const std::string soundRate = std::to_string(plan_.SoundBitrate / 1000) + " kb/s";
  if (plan_.SoundBitrate > 0 && plan_.SoundTracks > 1)
    note += " and " + std::to_string(plan_.SoundBitrate / 1000 * plan_.SoundTracks) +
            " kb/s of sound (" + std::to_string(plan_.SoundTracks) + " tracks of " + soundRate +
            ")";
  else if (plan_.SoundBitrate > 0)
    note += " and " + soundRate + " of sound";
  if (plan_.Lines > 0) note += ", " + std::to_string(plan_.Lines) + " lines";
  if (plan_.FrameRate > 0)
    note += ", at most " + std::to_string(plan_.FrameRate) + " pictures a second";
  return note;
}

std::int64_t TFitRun::RowPercent(std::int64_t passPercent) const {
  const std::int64_t percent = std::clamp<std::int64_t>(passPercent, 0, 100);
  return passIndex_ == 0 ? percent / 2 : 50 + percent / 2;
}

int TFitRun::RowMediaMs(int passMs, int totalMs) const {
  const int total = std::max(totalMs, 0);
  const int half = std::clamp(passMs, 0, total) / 2;
  return passIndex_ == 0 ? half : total / 2 + half;
}

}  // namespace trovenix
