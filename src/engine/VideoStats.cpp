// The video statistics file: one line per encoded frame.
#include <locale.h>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>

#include "engine/FFmpeg.h"
#include "media/AVUtilStubs.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace trovenix {
namespace {

// Numbers in the file read the same whatever locale the program runs in
// (the window's toolkit adopts the user's).
class TCNumericScope {
 public:
  // Only this thread's numeric locale switches to C. If newlocale fails, nothing changes and
  // numbers follow the current locale.
  TCNumericScope() : locale_(newlocale(LC_NUMERIC_MASK, "C", nullptr)) {
    if (locale_) previous_ = uselocale(locale_);
  }
  ~TCNumericScope() {
    if (!locale_) return;
    // The previous locale is restored before this one is freed, because a locale still in use must
    // not be freed.
    uselocale(previous_);
    freelocale(locale_);
  }
  // A copy would free the same locale twice.
  TCNumericScope(const TCNumericScope&) = delete;
  TCNumericScope& operator=(const TCNumericScope&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = nullptr;
};

}  // namespace

void TCustomFFmpeg::WriteVideoStats(const TOutputStreamState& output, int frameSize) {
  if (!VstatsFile) {
    // The file is opened, and truncated, on the first call only.
    VstatsFile.reset(std::fopen(VstatsFileName.c_str(), "w"));
    if (!VstatsFile) throw FFmpegException("fopen fail: " + VstatsFileName);
  }
  const AVCodecContext* enc = output.Codec;
  if (enc->codec_type != AVMEDIA_TYPE_VIDEO) return;
  const TCNumericScope numbers;
  std::FILE* file = VstatsFile.get();
  std::fprintf(file, "frame= %5d q= %2.1f ", output.FrameNumber, output.Quality / FF_QP2LAMBDA);
  if (enc->flags & AV_CODEC_FLAG_PSNR) {
    const double peak = static_cast<double>(enc->width) * enc->height * 255.0 * 255.0;
    std::fprintf(file, "PSNR= %6.2f ",
                 -10.0 * std::log10(static_cast<double>(output.LastError[0]) / peak));
  }
  std::fprintf(file, "f_size= %6d ", frameSize);
  const double tb = av_q2d(enc->time_base);
  // Clamped at 0.01 s so that avg_br never divides by zero.
  const double ti = std::max(static_cast<double>(output.Video->NextFrame()) * tb, 0.01);
  // br is this frame's bits per second of frame time: 5000 bytes with a time base of 0.04 give
  // 1000.0 kbits/s.
  std::fprintf(file, "s_size= %8.0fkB time= %0.3f br= %7.1fkbits/s avg_br= %7.1fkbits/s ",
               static_cast<double>(VideoSize) / 1024.0, ti, frameSize * 8.0 / tb / 1000.0,
               static_cast<double>(VideoSize) * 8.0 / ti / 1000.0);
  std::fprintf(file, "type= %c\n",
               ff::av_get_picture_type_char(static_cast<AVPictureType>(output.PictureType)));
}

}  // namespace trovenix
