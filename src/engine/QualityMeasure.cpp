#include "engine/QualityMeasure.h"

#include <cstdint>
#include <exception>
#include <limits>

#include "engine/PictureReader.h"
#include "engine/QualityFilters.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

// Source pictures this much before the range's start still count as in it:
// times of two files rarely agree to the microsecond.
constexpr std::int64_t StartSlackUs = 1000;

TQualityScore Ended(TQualityScore::TKind kind, std::string reason) {
  TQualityScore score;
  score.Kind = kind;
  score.Reason = std::move(reason);
  return score;
}

// The source's pictures within the range, with the one chosen last and the
// one after it at hand.
class TSourcePictures {
 public:
  TSourcePictures(TPictureReader& reader, const TQualityRange& range)
      : reader_(reader),
        startUs_(range.StartMs * 1000),
        endUs_(range.EndMs < 0 || range.FromKeyPicture ? std::numeric_limits<std::int64_t>::max()
                                                       : range.EndMs * 1000),
        fromKeyPicture_(range.FromKeyPicture) {
    if (fromKeyPicture_ && startUs_ > 0) startUs_ = KeyPictureAtOrBefore(startUs_);
    reader_.SeekTo(startUs_);
  }

  // The first picture of the range; false when there is none.
  bool Start() {
    if (!ReadAhead()) return false;
    Advance();
    firstUs_ = currentUs_;
    return true;
  }
  std::int64_t FirstUs() const { return firstUs_; }

  // The picture nearest to the time (from the range's first picture on),
  // the earlier of two equally near.
  const AVFrame& Nearest(std::int64_t sinceFirstUs) {
    const std::int64_t target = firstUs_ + sinceFirstUs;
    while ((ahead_ || ReadAhead()) && aheadUs_ <= target) Advance();
    aheadUsed_ = ahead_ && aheadUs_ - target < target - currentUs_;
    return aheadUsed_ ? *ahead_ : *current_;
  }

  // The pictures after the one Nearest gave last, one by one; null at the
  // end of the range.
  const AVFrame* Following() {
    if (aheadUsed_) Advance();
    aheadUsed_ = false;
    if (!ahead_ && !ReadAhead()) return nullptr;
    Advance();
    return current_.get();
  }

 private:
  // The time of the last key picture at or before the time (the time itself
  // when none is found before it).
  std::int64_t KeyPictureAtOrBefore(std::int64_t timeUs) {
    reader_.SeekTo(timeUs);
    std::int64_t key = timeUs;
    while (const AVFrame* picture = reader_.Next()) {
      const std::int64_t time = reader_.TimeUs();
      if (time > timeUs + StartSlackUs) break;
      if (picture->key_frame) key = time;
    }
    return key;
  }

  bool ReadAhead() {
    if (ended_) return false;
    while (const AVFrame* picture = reader_.Next()) {
      const std::int64_t time = reader_.TimeUs();
      if (time < startUs_ - StartSlackUs) continue;
      if (time >= endUs_) break;
      ahead_.reset(ff::av_frame_clone(picture));
      if (!ahead_) break;
      aheadUs_ = time;
      return true;
    }
    ended_ = true;
    return false;
  }
  void Advance() {
    current_ = std::move(ahead_);
    currentUs_ = aheadUs_;
  }

  TPictureReader& reader_;
  std::int64_t startUs_;
  const std::int64_t endUs_;
  const bool fromKeyPicture_;
  FramePtr current_, ahead_;
  std::int64_t currentUs_ = 0, aheadUs_ = 0, firstUs_ = 0;
  bool ended_ = false;
  bool aheadUsed_ = false;  // Nearest gave the picture after the current one
};

TQualityScore Measure(const std::string& sourceFile, const std::string& outputFile,
                      const TQualityRange& range, const std::atomic<bool>& abort) {
  using TKind = TQualityScore::TKind;
  TPictureReader output;
  if (!output.Open(outputFile)) return Ended(TKind::Failed, output.Error());
  if (!output.HasVideo()) return Ended(TKind::NoPictures, "the output has no pictures");
  const AVFrame* picture = output.Next();
  if (!picture)
    return output.Error().empty() ? Ended(TKind::NoPictures, "the output has no pictures")
                                  : Ended(TKind::Failed, output.Error());
  const std::int64_t outputFirstUs = output.TimeUs();

  TPictureReader sourceReader;
  if (!sourceReader.Open(sourceFile)) return Ended(TKind::Failed, sourceReader.Error());
  if (!sourceReader.HasVideo()) return Ended(TKind::Failed, "the source has no pictures");
  TSourcePictures source(sourceReader, range);
  if (!source.Start())
    return Ended(TKind::Failed, sourceReader.Error().empty()
                                    ? "the source has no pictures in the converted range"
                                    : sourceReader.Error());

  TQualityFilters filters;
  std::string error;
  const AVFrame* paired = &source.Nearest(0);
  if (!filters.Build(*picture, output.RotationDegrees(), *paired, sourceReader.RotationDegrees(),
                     error))
    return Ended(TKind::Failed, error);
  FramePtr last;
  for (; picture; picture = output.Next()) {
    if (abort.load()) return Ended(TKind::Aborted, {});
    paired = &source.Nearest(output.TimeUs() - outputFirstUs);
    if (!filters.Compare(*picture, *paired, error)) return Ended(TKind::Failed, error);
    last.reset(ff::av_frame_clone(picture));
    if (!last) return Ended(TKind::Failed, "out of memory");
  }
  // Source pictures of the range after the output's last one are compared
  // with that last one, as the filters do when their second input is the
  // longer: an output that ends early shows in the figures. A copy of the
  // pictures ends where the copy stopped, which its last picture tells.
  while (const AVFrame* following = range.FromKeyPicture ? nullptr : source.Following()) {
    if (abort.load()) return Ended(TKind::Aborted, {});
    if (!filters.Compare(*last, *following, error)) return Ended(TKind::Failed, error);
  }
  // A damaged end of the output costs its pictures, not the figures of those
  // before it.
  if (!filters.Finish(error)) return Ended(TKind::Failed, error);
  return filters.Score();
}

}  // namespace

TQualityScore MeasureQuality(const std::string& source, const std::string& output,
                             const TQualityRange& range, const std::atomic<bool>& abort) {
  try {
    return Measure(source, output, range, abort);
  } catch (const std::exception& e) {
    return Ended(TQualityScore::TKind::Failed, e.what());
  }
}

}  // namespace trovenix
