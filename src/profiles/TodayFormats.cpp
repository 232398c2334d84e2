/*
 * Holds the catalogue's second part as data: each row gives the list caption, the upper-case
 * extension tag and the profile code that TodayChoiceListPlan and BuildTodayOptions switch on.
 */
#include "profiles/TodayFormats.h"

namespace trovenix {

// Codes run from 100 up in row order, which IsTodayProfileCode relies on: a code below 100 would
// not count as part of this part.
const std::array<TheAVCodec, 16> TodayFormatTable = {{
    {"MP4 - H.264, plays everywhere (*.mp4)", "MP4", 100},
    {"MP4 - H.265/HEVC, half the size (*.mp4)", "MP4", 101},
    {"MKV - AV1, smallest files (*.mkv)", "MKV", 102},
    {"WebM - VP9 for the web (*.webm)", "WEBM", 103},
    {"Android Phone (*.mp4)", "MP4", 104},
    {"iPhone and iPad (*.mp4)", "MP4", 105},
    {"TV and Chromecast (*.mp4)", "MP4", 106},
    {"YouTube Upload (*.mp4)", "MP4", 107},
    {"MKV - Copy all streams, no re-encoding (*.mkv)", "MKV", 108},
    {"MP4 - Copy video, convert sound to AAC (*.mp4)", "MP4", 109},
    {"Opus Audio (*.opus)", "OPUS", 110},
    {"FLAC - Lossless Audio (*.flac)", "FLAC", 111},
    {"M4A - AAC Audio (*.m4a)", "M4A", 112},
    {"ALAC - Apple Lossless (*.m4a)", "M4A", 113},
    {"MP4 - Fit to a size, H.264 (*.mp4)", "MP4", 114},
    {"WebM - Fit to a size, VP9 (*.webm)", "WEBM", 115},
}};

// Codecs by quality, devices, copies, sound alone, files that fit a size.
const std::array<std::size_t, 4> TodaySeparatorsAfter = {3, 7, 9, 13};

}  // namespace trovenix
