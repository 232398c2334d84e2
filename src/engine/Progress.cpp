// Progress reports and the summary at the end of a run.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/FFmpeg.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

// Quality divided by this gives the quantizer: 2950 gives 25.
constexpr double QualityScale = 118.0;  // the library's quality per quantizer step

// Counts of frames per quantizer, over every task of the process.
std::array<std::atomic<int>, 52> QpHistogram{};

// Appends printf-style text within the status buffer's 1024 bytes.
void Append(std::string& text, const char* format, ...) {
  // vsnprintf writes at most 1023 characters and a terminator.
  char piece[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  // Text stops growing at 1023 characters: with 1000 already there, only 23 of a 40-character
  // piece are added.
  text.append(piece, std::min(std::strlen(piece),
                              std::size_t{1023} - std::min<std::size_t>(text.size(), 1023)));
}

float StreamQuality(const TOutputStreamState& output) {
  // A copied stream reports a quality of -1.
  if (!output.EncodingNeeded) return -1.0f;
  return static_cast<float>(output.Quality / QualityScale);
}

}  // namespace

void TCustomFFmpeg::ReportProgress(bool last) {
  // The size reported is that of the first output file only.
  std::int64_t totalSize = OutputFiles.empty() ? 0 : OutputFiles[0]->Size();
  std::string text;
  // 1e10 stands for "no stream has a time yet".
  double time = 1e10;
  TProgressInfo info;
  info.TotalDurationMs = TotalDurationMs;
  bool videoSeen = false;
  for (const auto& output : Run.OutputStreams) {
    const AVCodecContext* enc = output->Codec;
    if (enc->codec_type == AVMEDIA_TYPE_VIDEO) {
      const float quality = StreamQuality(*output);
      // The first video output gives the frame count, rate, quality and extras; each later video
      // output adds only its own q.
      if (videoSeen) {
        Append(text, "q=%2.1f ", quality);
      } else {
        videoSeen = true;
        const float seconds = static_cast<float>(ff::av_gettime() - TimerStart) / 1000000.0f;
        info.FrameNumber = output->FrameNumber;
        // This return also skips the end-of-run summary.
        if (info.FrameNumber < 1) return;  // nothing to tell before the first picture
        info.FramesPerSecond =
            seconds > 1.0f ? static_cast<int>(std::trunc(info.FrameNumber / seconds + 0.5f)) : 0;
        info.Quality = quality;
        Append(text, "frame=%5d fps=%3d q=%3.1f ", info.FrameNumber, info.FramesPerSecond, quality);
        if (last) Append(text, "L");
        if (QpHist && output->EncodingNeeded) {
          const int qp = static_cast<int>(std::lrint(quality));
          // Only quantizers 0 to 51 are counted. Each of the first 32 slots is shown as one hex
          // digit, log2(count+1) rounded: 100 gives log2(101) = 6.66, shown as 7.
          if (qp >= 0 && qp < static_cast<int>(QpHistogram.size())) QpHistogram[qp] += 1;
          for (int j = 0; j < 32; ++j)
            Append(text, "%X", static_cast<int>(std::lrint(std::log2(QpHistogram[j] + 1))));
        }
        if (output->EncodingNeeded && (enc->flags & AV_CODEC_FLAG_PSNR))
          AppendPsnr(text, *output, last);
      }
    }
    // The time reported is the smallest positive stream end over all outputs, in seconds.
    if (output->LastEnd != AV_NOPTS_VALUE) {
      const double streamTime =
          static_cast<double>(output->LastEnd) * av_q2d(output->Stream->time_base);
      if (streamTime < time && streamTime > 0) time = streamTime;
    }
  }
  // The floor of 0.01 s keeps the bit rate finite before any stream has moved.
  time = std::max(time, 0.01);
  if (ProgressCallback || Verbose > 0 || last) {
    // Bytes times 8, divided by seconds and by 1000: 1000000 bytes over 8 s gives 1000 kbit/s.
    const double bitRate = static_cast<double>(totalSize) * 8 / time / 1000;
    Append(text, "size=%8.0fkB time=%0.2f bitrate=%6.1fkbits/s", totalSize / 1024.0, time, bitRate);
    if (Verbose > 1) Append(text, " dup=%d drop=%d", FramesDuplicated, FramesDropped);
    // No stream has a time yet: report none rather than a time that does not fit.
    info.CurrentDurationMs = time >= 1e10 ? 0 : static_cast<int>(std::trunc(time * 1000));
    info.CurrentDurationMs = ProgressAfterMeasuring(info.CurrentDurationMs);
    info.BitRateKbps = static_cast<float>(bitRate);
    info.CurrentSize = totalSize;
    // A progress callback takes the place of the log line.
    if (ProgressCallback)
      ProgressCallback(info);
    else if (Verbose >= 0)
      Log(text);
  }
  if (last && Verbose >= 0) {
    const double raw = static_cast<double>(VideoSize + AudioSize + ExtraSize);
    // Overhead is the container's bytes beyond the stream data, as a percentage of that data:
    // 1050000 bytes total over 1000000 bytes of data gives 5%.
    const double overhead = raw > 0 ? 100.0 * (static_cast<double>(totalSize) - raw) / raw : 0.0;
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "video:%1.0fkB audio:%1.0fkB global headers:%1.0fkB muxing overhead %.2f%%\r\n",
                  VideoSize / 1024.0, AudioSize / 1024.0, ExtraSize / 1024.0, overhead);
    Log(summary);
  }
}

void TCustomFFmpeg::AppendPsnr(std::string& text, const TOutputStreamState& output,
                               bool last) const {
  const AVCodecContext* enc = output.Codec;
  double errorSum = 0, scaleSum = 0;
  Append(text, "PSNR=");
  for (int j = 0; j < 3; ++j) {
    // The final report uses the encoder's error summed over all frames, so the scale is multiplied
    // by the frame count; other reports use the last picture's error.
    const double error = static_cast<double>(last ? enc->error[j] : output.LastError[j]);
    double scale = static_cast<double>(enc->width) * enc->height * 255.0 * 255.0;
    if (last) scale *= output.FrameNumber;
    // Each chroma plane is counted as a quarter of the luma area.
    if (j > 0) scale /= 4;
    errorSum += error;
    scaleSum += scale;
    // The PSNR is -10*log10(error/scale), where scale is the sample count times 255 squared;
    // "YUV"[j] picks the plane's letter.
    Append(text, "%c:%2.2f ", "YUV"[j], -10.0 * std::log10(error / scale));
  }
  // The combined figure uses the summed errors against the summed scales of all three planes.
  Append(text, "*:%2.2f ", -10.0 * std::log10(errorSum / scaleSum));
}

}  // namespace trovenix
