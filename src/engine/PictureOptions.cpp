// Picture settings: frame size, rate and aspect ratio, pixel and sample
// formats, the fixed quantizer and the filter chain.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "engine/FFmpeg.h"
#include "engine/OptionValues.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

// A number that does not read counts as 0, which the aspect ratio rejects.
int IntOrZero(const std::string& text) {
  try {
    return ParseIntValue(text);
  } catch (const EConvertError&) {
    return 0;
  }
}

// Text that does not parse, or parses to an infinite or NaN value, becomes 0, which the aspect
// ratio then rejects.
double RealOrZero(const std::string& text) {
  try {
    const double value = ParseRealValue(text);
    return std::isfinite(value) ? value : 0.0;
  } catch (const EConvertError&) {
    return 0.0;
  }
}

// The library's description line of one format number, as a log line.
template <class Describe>
void LogFormatLine(const TCustomFFmpeg& task, Describe describe, int format) {
  // The buffer is zero-filled so it holds a terminated string even if the describer writes
  // nothing; a line longer than 127 characters is cut.
  std::array<char, 128> line{};
  describe(line.data(), static_cast<int>(line.size()), format);
  task.Log(Trim(line.data()));
}

}  // namespace

void TCustomFFmpeg::SetFrameSize(const std::string& text) {
  // Empty text keeps the current size; both values are assigned only after both checks pass.
  if (text.empty()) return;
  int width = 0;
  int height = 0;
  // The library accepts "WxH" as well as its named sizes such as "hd720".
  if (ff::av_parse_video_size(&width, &height, text.c_str()) < 0)
    throw FFmpegException("Incorrect frame size");
  // An odd size is rejected before it replaces the current one.
  if (width % 2 != 0 || height % 2 != 0)
    throw FFmpegException("Frame size must be a multiple of 2");
  FrameWidth = width;
  FrameHeight = height;
}

void TCustomFFmpeg::SetFrameRate(const std::string& text) {
  if (text.empty()) return;
  // The rate is stored only when the text parses, so a failed parse leaves the previous rate in
  // place.
  AVRational rate{0, 0};
  if (ff::av_parse_video_rate(&rate, text.c_str()) < 0)
    throw FFmpegException("Incorrect frame rate");
  FrameRate = rate;
}

// Shrinks the frame so that its shorter side has the given number of lines, keeping its shape. For
// example, 1920x1080 with "720" is landscape, shape 1920/1080 = 1.778, shorter 720, other 1280,
// longer lround(640)*2 = 1280, giving 1280x720.
void TCustomFFmpeg::FitFrameLines(const std::string& text) {
  const int lines = IntOrZero(text);
  // IntOrZero turns unreadable text into 0, so it is rejected here together with counts below 2.
  if (lines < 2) throw FFmpegException("Incorrect number of lines: " + text);
  if (FrameWidth <= 0 || FrameHeight <= 0) return;
  const bool portrait = FrameHeight > FrameWidth;
  // The size is never enlarged. A square frame counts as landscape, so its height is the side that
  // is compared.
  if ((portrait ? FrameWidth : FrameHeight) <= lines) return;
  // A set aspect ratio takes the place of the pixel ratio, so the new size keeps the display
  // shape.
  const double shape =
      FrameAspectRatio > 0.0f ? FrameAspectRatio : static_cast<double>(FrameWidth) / FrameHeight;
  // An odd count is rounded down: 481 gives 480.
  const int shorter = lines / 2 * 2;
  const double other = portrait ? shorter / shape : shorter * shape;
  // The other side is rounded to the nearest even number and is at least 2.
  const int longer = std::max(2, static_cast<int>(std::lround(other / 2.0)) * 2);
  FrameWidth = portrait ? shorter : longer;
  FrameHeight = portrait ? longer : shorter;
}

void TCustomFFmpeg::LimitFrameRate(const std::string& text) {
  AVRational limit{0, 0};
  if (ff::av_parse_video_rate(&limit, text.c_str()) < 0 || limit.num <= 0 || limit.den <= 0)
    throw FFmpegException("Incorrect frame rate");
  // A known rate at or below the limit is kept. An unknown rate, or a higher one, is replaced:
  // 60000/1001 with a limit of "30" becomes 30/1 and is marked as limited.
  if (FrameRate.num > 0 && FrameRate.den > 0 && av_cmp_q(FrameRate, limit) <= 0) return;
  FrameRate = limit;
  FrameRateLimited = true;
}

void TCustomFFmpeg::SetFramePixFmtByDepth(const std::string& list) {
  std::vector<std::pair<AVPixelFormat, int>> formats;  // with their depths
  std::size_t start = 0;
  // Using <= also parses the field after the last comma, so an empty entry is looked up like any
  // other name and, being unknown, throws.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string name = Trim(list.substr(start, comma - start));
    start = comma + 1;
    const AVPixelFormat format = ff::av_get_pix_fmt(name.c_str());
    const AVPixFmtDescriptor* description = ff::av_pix_fmt_desc_get(format);
    if (!description) throw FFmpegException("Unknown pixel format: " + name);
    formats.emplace_back(format, description->comp[0].depth);
  }
  const AVPixFmtDescriptor* source =
      FramePixFmt >= 0 ? ff::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(FramePixFmt)) : nullptr;
  // An unset or unknown current format counts as 8 bits deep.
  const int depth = source ? source->comp[0].depth : 8;
  // The first listed format that is at least as deep as the current one wins, otherwise the last
  // one. With "yuv420p,yuv420p10le", an 8-bit source gets yuv420p, and a 10-bit or 12-bit source
  // gets yuv420p10le.
  const auto deep = std::find_if(formats.begin(), formats.end(),
                                 [depth](const auto& format) { return format.second >= depth; });
  FramePixFmt = (deep != formats.end() ? *deep : formats.back()).first;
}

void TCustomFFmpeg::SetFrameAspectRatio(const std::string& text) {
  if (text.empty()) return;
  double ratio = 0.0;
  const auto colon = text.find(':');
  if (colon != std::string::npos) {
    const int across = IntOrZero(text.substr(0, colon));
    const int down = IntOrZero(text.substr(colon + 1));
    // "16:9" gives 1.778. "4:0" leaves the ratio at 0, so it throws below.
    if (down > 0) ratio = static_cast<double>(across) / down;
  } else {
    ratio = RealOrZero(text);
  }
  if (ratio == 0.0) throw FFmpegException("Incorrect aspect ratio specification.");
  FrameAspectRatio = static_cast<float>(ratio);
}

void TCustomFFmpeg::SetFramePixFmt(const std::string& text) {
  if (text != "list") {
    // An unknown name stores the library's "none" value (-1), which SetFramePixFmtByDepth treats
    // as no known depth.
    FramePixFmt = ff::av_get_pix_fmt(text.c_str());
    return;
  }
  // The list goes only to the log callback; without one, nothing happens and the format is left
  // unchanged.
  if (!LogCallback) return;
  auto describe = [](char* buffer, int size, int format) {
    ff::av_get_pix_fmt_string(buffer, size, static_cast<AVPixelFormat>(format));
  };
  LogFormatLine(*this, describe, -1);  // the heading
  // Only format numbers that have a descriptor are listed.
  for (int format = 0; format < AV_PIX_FMT_NB; ++format)
    if (ff::av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format)))
      LogFormatLine(*this, describe, format);
}

void TCustomFFmpeg::SetAudioSampleFmt(const std::string& text) {
  if (text != "list") {
    AudioSampleFmt = ff::av_get_sample_fmt(text.c_str());
    return;
  }
  if (!LogCallback) return;
  auto describe = [](char* buffer, int size, int format) {
    ff::av_get_sample_fmt_string(buffer, size, static_cast<AVSampleFormat>(format));
  };
  // Starting at -1 logs the heading first, then every sample format number.
  for (int format = -1; format < AV_SAMPLE_FMT_NB; ++format) LogFormatLine(*this, describe, format);
}

void TCustomFFmpeg::SetQScale(float q) {
  // The negated test also rejects NaN.
  if (!(q > 0.0f && q <= 255.0f)) throw FFmpegException("qscale must be > 0.0 and <= 255");
  VideoQScale = q;
}

void TCustomFFmpeg::SetVideoFilters(const std::string& filters) {
  VideoFilters = filters;
}

}  // namespace trovenix
