#include "profiles/TodayFormats.h"

namespace trovenix {

const std::array<TheAVCodec, 4> TodayFormatTable = {{
    {"MP4 - H.264, plays everywhere (*.mp4)", "MP4", 100},
    {"MP4 - H.265/HEVC, half the size (*.mp4)", "MP4", 101},
    {"MKV - AV1, smallest files (*.mkv)", "MKV", 102},
    {"WebM - VP9 for the web (*.webm)", "WEBM", 103},
}};

const std::array<std::size_t, 0> TodaySeparatorsAfter = {};

}  // namespace trovenix
