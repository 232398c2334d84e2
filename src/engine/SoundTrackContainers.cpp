/*
 * Looks the muxer name up in a fixed list of container names, so that any name not in the list,
 * "avi" among them, counts as holding one sound track.
 */
#include "engine/SoundTrackContainers.h"

#include <algorithm>
#include <iterator>

namespace trovenix {

bool HoldsSeveralSoundTracks(std::string_view format) {
  static constexpr std::string_view Several[] = {"matroska", "webm", "mp4",  "mov",    "ipod",
                                                 "3gp",      "3g2",  "ismv", "mpegts", "mpeg",
                                                 "vob",      "dvd",  "svcd", "nut",    "asf"};
  // The match is exact and case-sensitive, so a name with other letters or extra text is not
  // found.
  return std::find(std::begin(Several), std::end(Several), format) != std::end(Several);
}

}  // namespace trovenix
