// Sound and subtitle tracks chosen by number, subtitle files beside the
// source, and a subtitle track drawn into the pictures.
#include <algorithm>
#include <string>
#include <utility>

#include "base/Text.h"
#include "engine/CodecNames.h"
#include "engine/ContainerCodecs.h"
#include "engine/FFmpeg.h"
#include "engine/TrackNumbers.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/DisplayRotation.h"

namespace trovenix {
namespace {

// The output settings the opening of a further input would use up or
// change, put back as they were when the holder goes.
class TOutputSettingsKeeper {
 public:
  // Saves the three codec names, the output format, the start time and the video channel, emptying
  // all but the channel, so the further input opens with none of the output's settings; the
  // destructor writes all six back, also when OpenInputFile returns false or throws.
  explicit TOutputSettingsKeeper(TOptionState& state)
      : state_(state),
        video_(std::exchange(state.VideoCodecName, {})),
        audio_(std::exchange(state.AudioCodecName, {})),
        subtitle_(std::exchange(state.SubtitleCodecName, {})),
        output_(std::exchange(state.OutputFormat, nullptr)),
        start_(std::exchange(state.StartTime, 0)),
        channel_(state.VideoChannel) {}
  ~TOutputSettingsKeeper() {
    state_.VideoCodecName = video_;
    state_.AudioCodecName = audio_;
    state_.SubtitleCodecName = subtitle_;
    state_.OutputFormat = output_;
    state_.StartTime = start_;
    state_.VideoChannel = channel_;
  }
  TOutputSettingsKeeper(const TOutputSettingsKeeper&) = delete;
  TOutputSettingsKeeper& operator=(const TOutputSettingsKeeper&) = delete;

 private:
  TOptionState& state_;
  std::string video_, audio_, subtitle_;
  const AVOutputFormat* output_;
  std::int64_t start_;
  int channel_;
};

// Text that ParseTrackNumbers rejects becomes an empty TTrackNumbers rather than an error.
TTrackNumbers NumbersOf(const std::string& text) {
  const auto numbers = ParseTrackNumbers(text, true);
  return numbers ? *numbers : TTrackNumbers{};
}

// Numbers count from 1, so one equal to count is valid and only larger ones throw; for example
// list "3" with two sound tracks throws "There is no sound track 3: the source has 2".
void CheckNumbers(const TTrackNumbers& numbers, std::size_t count, const char* kind) {
  for (const int number : numbers.Numbers)
    if (number > static_cast<int>(count))
      throw FFmpegException(Printf("There is no %s track %d: the source has %d", kind, number,
                                   static_cast<int>(count)));
}

}  // namespace

bool TCustomFFmpeg::OpenSubtitleFiles() {
  // Resumes at SubtitleFilesOpened, so a later call opens only files added since.
  while (SubtitleFilesOpened < SubtitleFiles.size()) {
    if (InputFiles.empty()) {
      LastError = "A subtitle file needs a source first";
      return false;
    }
    const std::string& file = SubtitleFiles[SubtitleFilesOpened];
    {
      const TOutputSettingsKeeper keep(*this);
      if (!OpenInputFile(file)) return false;
    }
    // The file's times are those of the source as it is cut: its cues are
    // moved as the source's pictures are.
    const std::int64_t start = InputFiles.front()->start_time;
    // Times are in microseconds: a source offset of -2000000 and a start_time of 500000 give the
    // subtitle file -1500000; a source without a start time gives it the source's offset alone.
    InputTsOffsets.back() = InputTsOffsets.front() + (start == AV_NOPTS_VALUE ? 0 : start);
    ++SubtitleFilesOpened;
  }
  return true;
}

// Sound tracks are counted only among the first input's audio streams, in stream order.
std::vector<TCustomFFmpeg::TTrackSource> TCustomFFmpeg::SoundTracks() const {
  std::vector<TTrackSource> tracks;
  if (InputFiles.empty()) return tracks;
  const AVFormatContext* input = InputFiles.front().get();
  for (unsigned i = 0; i < input->nb_streams; ++i)
    if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
      tracks.push_back({0, static_cast<int>(i)});
  return tracks;
}

// Subtitle tracks run across all inputs in the order of InputFiles, so track number n is entry n -
// 1 here.
std::vector<TCustomFFmpeg::TTrackSource> TCustomFFmpeg::SubtitleTrackSources() const {
  std::vector<TTrackSource> tracks;
  for (std::size_t f = 0; f < InputFiles.size(); ++f)
    for (unsigned i = 0; i < InputFiles[f]->nb_streams; ++i)
      if (InputFiles[f]->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE)
        tracks.push_back({static_cast<int>(f), static_cast<int>(i)});
  return tracks;
}

bool TCustomFFmpeg::TakesSoundTrack(int number) const {
  // No list takes every sound track; a list is checked against the count on each call.
  if (AudioTracks.empty()) return true;
  const TTrackNumbers numbers = NumbersOf(AudioTracks);
  CheckNumbers(numbers, SoundTracks().size(), "sound");
  return numbers.Takes(number);
}

bool TCustomFFmpeg::TakesSubtitleTrack(int number) const {
  const std::size_t count = SubtitleTrackSources().size();
  if (BurnSubtitleTrack > static_cast<int>(count))
    throw FFmpegException(Printf("There is no subtitle track %d to burn in: the source has %d",
                                 BurnSubtitleTrack, static_cast<int>(count)));
  // The burned track is drawn, not kept beside the pictures as well.
  if (number == BurnSubtitleTrack) return false;
  // With no list, every track is kept when BurnSubtitleTrack is zero and none otherwise.
  if (SubtitleTracks.empty()) return BurnSubtitleTrack == 0;
  const TTrackNumbers numbers = NumbersOf(SubtitleTracks);
  CheckNumbers(numbers, count, "subtitle");
  return numbers.Takes(number);
}

void TCustomFFmpeg::NewChosenSubtitleStreams(TOutputFile& output) {
  const std::vector<TTrackSource> tracks = SubtitleTrackSources();
  for (std::size_t n = 0; n < tracks.size(); ++n)
    if (TakesSubtitleTrack(static_cast<int>(n + 1)))
      NewSubtitleStreamOfTrack(output, tracks[n], static_cast<int>(n + 1));
}

void TCustomFFmpeg::NewSubtitleStreamOfTrack(TOutputFile& output, const TTrackSource& track,
                                             int number) {
  const AVOutputFormat& format = *output.Context->oformat;
  const AVCodecParameters& par = *InputFiles[track.File]->streams[track.Stream]->codecpar;
  // The asked codec and copy flag are saved because they are set for this stream alone and
  // restored after NewSubtitleStream.
  const std::string asked = SubtitleCodecName;
  const int askedCopy = SubtitleStreamCopy;
  AVCodecID target = format.subtitle_codec;
  if (!asked.empty()) {
    if (const AVCodec* encoder = FindCodecByName(asked, true)) target = encoder->id;
  } else if (target == AV_CODEC_ID_NONE) {
    // A container without a subtitle format of its own may still hold one
    // of the text formats (MP4 its timed text).
    for (const AVCodecID text :
         {AV_CODEC_ID_MOV_TEXT, AV_CODEC_ID_ASS, AV_CODEC_ID_SUBRIP, AV_CODEC_ID_WEBVTT})
      if (ff::avformat_query_codec(&format, text, FF_COMPLIANCE_NORMAL) == 1 &&
          ff::avcodec_find_encoder(text)) {
        target = text;
        break;
      }
  }
  // An asked codec keeps its name as given; otherwise the target's name is used, or empty when no
  // target was found.
  const std::string targetName =
      target == AV_CODEC_ID_NONE || !asked.empty() ? asked : CodecNameOf(target);
  // Text goes into the container's own text format; what it holds as it is
  // (pictures, or text in a format it keeps) is copied.
  const bool convert = askedCopy == 0 && IsTextSubtitle(par.codec_id) && IsTextSubtitle(target);
  // What is not converted is copied only when ContainerRefusal gives no reason; otherwise the
  // track is logged at level 0 and left out.
  const bool copy = !convert && ContainerRefusal(format, par.codec_id).empty();
  if (!convert && !copy) {
    Log(Printf("Subtitle track %d (%s) cannot be kept in the %s container; it is left out", number,
               CodecNameOf(par.codec_id).c_str(), format.name),
        0);
    return;
  }
  SubtitleCodecName = copy ? std::string() : targetName;
  SubtitleStreamCopy = copy ? 1 : 0;
  NewSubtitleStream(output);
  SubtitleCodecName = asked;
  SubtitleStreamCopy = askedCopy;
  // The new stream, last in output.Streams, is tied to the track's file and stream.
  output.Streams.back().SourceFile = track.File;
  output.Streams.back().SourceStream = track.Stream;
}

void TCustomFFmpeg::SetUpBurning(TInputStreamState& video) {
  const std::vector<TTrackSource> tracks = SubtitleTrackSources();
  // Only numbers above the count are checked; the index below needs BurnSubtitleTrack to be at
  // least 1.
  if (BurnSubtitleTrack > static_cast<int>(tracks.size()))
    throw FFmpegException(Printf("There is no subtitle track %d to burn in: the source has %d",
                                 BurnSubtitleTrack, static_cast<int>(tracks.size())));
  const TTrackSource& track = tracks[static_cast<std::size_t>(BurnSubtitleTrack - 1)];
  const AVFormatContext* file = InputFiles[track.File].get();
  const AVCodecParameters& par = *file->streams[track.Stream]->codecpar;
  // Text or ASS tracks are rendered from the file at its URL; other kinds are decoded and drawn as
  // pictures.
  if (IsTextSubtitle(par.codec_id) || par.codec_id == AV_CODEC_ID_ASS) {
    // The renderer reads the file itself, counting only its subtitle streams.
    int index = 0;
    // For streams video, audio, subtitle, subtitle and track.Stream 3, index ends at 1: the file's
    // second subtitle stream.
    for (int i = 0; i < track.Stream; ++i)
      if (file->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) ++index;
    video.Burner = TSubtitleBurner::ForText(file->url, index, -InputTsOffsets[track.File],
                                            DisplayRotationDegrees(*video.Stream));
  } else {
    video.Burner = TSubtitleBurner::ForPictures(par.width, par.height);
    // The subtitle stream's global index is its file's first stream plus its place in the file; it
    // is switched to decoding with the video stream as target.
    TInputStreamState& subtitles = *Run.InputStreams[static_cast<std::size_t>(
        Run.Files[track.File].FirstStream + track.Stream)];
    subtitles.Discard = false;
    subtitles.DecodingNeeded = true;
    subtitles.BurnInto = &video;
  }
  Log(Printf("Subtitle track %d (%s) is burned into the pictures", BurnSubtitleTrack,
             CodecNameOf(par.codec_id).c_str()));
}

void TCustomFFmpeg::CheckBurning() const {
  if (BurnSubtitleTrack <= 0) return;
  bool burned = false;
  // Every video output except cover art gets the burned subtitles; one that is stream copied fails
  // the run, as copied pictures are never decoded to draw on.
  for (const auto& output : Run.OutputStreams) {
    if (output->Codec->codec_type != AVMEDIA_TYPE_VIDEO || output->Config->CoverArt) continue;
    if (output->Config->StreamCopy)
      throw FFmpegException(
          "Subtitles cannot be burned into pictures that are copied as they are: choose a format "
          "that converts the video");
    burned = true;
  }
  // With no video output left the burn is only logged at level 0.
  if (!burned) Log("The output has no pictures: no subtitles are burned in", 0);
}

}  // namespace trovenix
