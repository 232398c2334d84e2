/*
 * Reads what a media file holds through libavformat. TCustomAVProbe either opens a file or takes a
 * context from the caller. It counts the audio, video and subtitle streams and notes the first
 * stream of each kind. It then fills file-level and per-video-stream records from the container's
 * fields and metadata. LoadFile and SetFormatContext both check the libraries and Close any
 * previous input first, and every path that changes formatContext_ ends in Recount, so the
 * counters always match the current context. Only a context opened by LoadFile is held in owned_;
 * one given to SetFormatContext is only referenced.
 */
#include "media/AVProbe.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/DisplayRotation.h"
#include "media/FFmpegLoader.h"
#include "media/OpenInput.h"
#include "media/ProbeTexts.h"

namespace trovenix {
namespace {

// Target time base for av_rescale_q, so stream times come out in microseconds. For example, a
// start_time of 90000 at time_base 1/90000 gives 1000000.
constexpr AVRational MicrosecondBase{1, 1000000};

// Saturates rather than wraps. A bit rate of 5000000000 becomes 2147483647, and anything below the
// int32 minimum becomes that minimum.
std::int32_t ClampToInt32(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// Leading decimal number of a metadata value ("2009-05-01" gives 2009, "3/12"
// gives 3); 0 when the value is absent or does not start with a number.
std::int32_t LeadingNumber(const AVDictionary* metadata, const char* key) {
  const std::string text = MetadataValue(metadata, key);
  // strtoll skips leading whitespace and accepts a sign, so " -5x" gives -5. It returns 0 for an
  // empty string, and values outside int32 are clamped.
  return ClampToInt32(std::strtoll(text.c_str(), nullptr, 10));
}

// Cover art inside an audio file is not a video stream to the user.
bool IsVideoStream(const AVStream* stream) {
  return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
         !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

}  // namespace

TCustomAVProbe::TCustomAVProbe() = default;

// Destruction goes through Close, so an owned context is dropped via owned_.
TCustomAVProbe::~TCustomAVProbe() {
  Close();
}

// Throws on the first library found unloaded, checking them in this order. libswscale is required
// as well as the three libraries whose entry points this file calls.
void TCustomAVProbe::CheckLibraries() {
  const TFFmpegLoader& loader = FFLoader();
  if (!loader.IsLibraryLoaded(liAVCodec)) throw std::runtime_error("LibAVCodec not loaded.");
  if (!loader.IsLibraryLoaded(liAVFormat)) throw std::runtime_error("LibAVFormat not loaded.");
  if (!loader.IsLibraryLoaded(liAVUtil)) throw std::runtime_error("LibAVUtil not loaded.");
  if (!loader.IsLibraryLoaded(liSwScale)) throw std::runtime_error("LibSwScale not loaded.");
}

// Throws only from CheckLibraries; every other failure returns false with lastError_ set. Because
// Close runs first, a failed load leaves the probe empty, with every counter at -1.
bool TCustomAVProbe::LoadFile(const std::string& fileName, const std::string& formatName) {
  CheckLibraries();
  Close();
  const AVInputFormat* format = nullptr;
  // An empty formatName lets libavformat probe the format itself. A named format that libavformat
  // does not know fails before the file is opened.
  if (!formatName.empty()) {
    format = ff::av_find_input_format(formatName.c_str());
    if (format == nullptr) {
      lastError_ = UnknownInputFormatText(formatName);
      return false;
    }
  }
  AVFormatContext* context = nullptr;
  // On failure, libavformat frees the context it was given and sets it to null, so there is
  // nothing to release here.
  int result = ff::avformat_open_input(&context, fileName.c_str(), format, nullptr);
  if (result < 0) {
    lastError_ = OpenErrorText(fileName, RefineOpenError(fileName, format, result));
    return false;
  }
  // The context goes into the smart pointer at once, so the early return after a failed
  // stream-info read disposes of it through the pointer's deleter.
  InputContextPtr opened(context);
  if (ff::avformat_find_stream_info(opened.get(), nullptr) < 0) {
    lastError_ = StreamInfoErrorText(fileName);
    return false;
  }
  // The probe takes the context only after both steps succeed. formatName_ records the requested
  // name, which is empty when the format was probed.
  owned_ = std::move(opened);
  formatContext_ = owned_.get();
  Recount();
  formatName_ = formatName;
  return true;
}

// owned_ stays empty here, so the caller must keep the context alive until Close or the next load.
// formatName_ stays empty.
void TCustomAVProbe::SetFormatContext(AVFormatContext* context) {
  CheckLibraries();
  Close();
  formatContext_ = context;
  Recount();
}

// Calling this twice changes nothing the second time. The final Recount sees a null context and
// leaves every counter at -1.
void TCustomAVProbe::Close() {
  formatName_.clear();
  formatContext_ = nullptr;
  owned_.reset();
  Recount();
}

// -1 means "no file" for the counts and "none" for the first indexes. With a file, counts start at
// 0, and first indexes stay -1 for kinds that are absent. For example, streams [audio, video,
// audio] give 2 audio streams with the first at 0, and 1 video stream at 1.
void TCustomAVProbe::Recount() {
  streamCount_ = programCount_ = -1;
  audioStreamCount_ = videoStreamCount_ = subtitleStreamCount_ = -1;
  firstAudioStream_ = firstVideoStream_ = firstSubtitleStream_ = -1;
  if (formatContext_ == nullptr) return;
  streamCount_ = static_cast<int>(formatContext_->nb_streams);
  programCount_ = static_cast<int>(formatContext_->nb_programs);
  audioStreamCount_ = videoStreamCount_ = subtitleStreamCount_ = 0;
  for (int i = 0; i < streamCount_; ++i) {
    const AVStream* stream = formatContext_->streams[i];
    // An attached picture fails IsVideoStream and also fails the audio and subtitle tests below,
    // so it is counted under no kind.
    if (IsVideoStream(stream)) {
      // The post-increment compares the old count, so only the first stream of each kind records
      // its index.
      if (videoStreamCount_++ == 0) firstVideoStream_ = i;
    } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
      if (audioStreamCount_++ == 0) firstAudioStream_ = i;
    } else if (stream->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      if (subtitleStreamCount_++ == 0) firstSubtitleStream_ = i;
    }
  }
}

// info is reset first, so with no file loaded the caller gets default values plus a log line.
void TCustomAVProbe::GetFileStreamInfo(TFileStreamInfo& info) const {
  info = TFileStreamInfo{};
  if (formatContext_ == nullptr) {
    ff::av_log(nullptr, 1, "file not loaded.\n");
    return;
  }
  const AVFormatContext* fc = formatContext_;
  const AVDictionary* metadata = fc->metadata;
  // When a time is AV_NOPTS_VALUE, the default from TFileStreamInfo{} stays in place.
  if (fc->start_time != AV_NOPTS_VALUE) info.StartTime = fc->start_time;
  if (fc->duration != AV_NOPTS_VALUE) info.Duration = fc->duration;
  info.BitRate = ClampToInt32(fc->bit_rate);
  info.Timestamp = 0;
  const std::string created = MetadataValue(metadata, "creation_time");
  if (!created.empty()) ff::av_parse_time(&info.Timestamp, created.c_str(), 0);
  // The "date" tag is preferred. "year" is read only when "date" is absent or does not start with
  // a non-zero number.
  info.Year = LeadingNumber(metadata, "date");
  if (info.Year == 0) info.Year = LeadingNumber(metadata, "year");
  info.Track = LeadingNumber(metadata, "track");
  info.Title = MetadataValue(metadata, "title");
  info.Author = MetadataValue(metadata, "author", MetadataValue(metadata, "artist"));
  info.Copyright = MetadataValue(metadata, "copyright");
  info.Comment = MetadataValue(metadata, "comment");
  info.Album = MetadataValue(metadata, "album");
  info.Genre = MetadataValue(metadata, "genre");
}

// A negative streamIndex selects the first video stream found by Recount. An explicit index is
// checked only against codec_type, so unlike the default choice it can name an attached-picture
// stream.
void TCustomAVProbe::GetVideoStreamInfo(int streamIndex, TVideoStreamInfo& info) const {
  info = TVideoStreamInfo{};
  if (formatContext_ == nullptr) {
    ff::av_log(nullptr, 1, "file not loaded.\n");
    return;
  }
  if (streamIndex < 0) {
    streamIndex = firstVideoStream_;
    if (streamIndex == -1) {
      ff::av_log(nullptr, 0, "no video stream.\n");
      return;
    }
  }
  // Only the upper bound needs checking, since negative indexes were replaced above.
  if (streamIndex >= streamCount_) {
    ff::av_log(nullptr, 0, "stream index #%d is invalid.\n", streamIndex);
    return;
  }
  const AVStream* stream = formatContext_->streams[streamIndex];
  const AVCodecParameters* par = stream->codecpar;
  if (par->codec_type != AVMEDIA_TYPE_VIDEO) {
    ff::av_log(nullptr, 0, "stream #%d is not video stream.\n", streamIndex);
    return;
  }
  info.Language = MetadataValue(stream->metadata, "language");
  info.CodecName = CodecDescription(par, false);
  // The raw values stay in the stream's time_base units. The microsecond fields are filled only
  // when the value is known and otherwise keep their defaults.
  info.StartTime = stream->start_time;
  if (stream->start_time != AV_NOPTS_VALUE)
    info.StartTimeUs = ff::av_rescale_q(stream->start_time, stream->time_base, MicrosecondBase);
  info.Duration = stream->duration;
  if (stream->duration != AV_NOPTS_VALUE)
    info.DurationUs = ff::av_rescale_q(stream->duration, stream->time_base, MicrosecondBase);
  info.BitRate = ClampToInt32(par->bit_rate);
  // The size as the picture is seen: a phone's quarter turn swaps the sides.
  info.Rotation = DisplayRotationDegrees(*stream);
  // When SwapsSides reports that the rotation exchanges the sides, width and height trade places
  // and the aspect ratio is inverted.
  const bool swapped = SwapsSides(info.Rotation);
  info.Height = swapped ? par->width : par->height;
  info.Width = swapped ? par->height : par->width;
  const AVRational sar = par->sample_aspect_ratio;
  // Display aspect is width × SAR / height. For example, 720x576 with SAR 16/15 gives
  // 720×16/15/576 ≈ 1.333, or 0.75 when swapped. It is 0 when the height or the SAR denominator is
  // 0, and 0 stays 0 instead of being inverted.
  const double aspect = (par->height > 0 && sar.den != 0)
                            ? static_cast<double>(par->width) * sar.num / sar.den / par->height
                            : 0.0;
  info.AspectRatio = static_cast<float>(swapped && aspect != 0.0 ? 1.0 / aspect : aspect);
  info.PixFmt = par->format;
  // The frame rate is kept as the stream's numerator and denominator.
  info.FrameRateNum = stream->r_frame_rate.num;
  info.FrameRateDen = stream->r_frame_rate.den;
}

}  // namespace trovenix
