// Containers that keep several sound tracks side by side, which players let
// the listener choose between; the others take one sound track.
#pragma once

#include <string_view>

namespace trovenix {

// Whether the container of a muxer ("matroska", "mp4", "avi") holds several
// sound tracks.
bool HoldsSeveralSoundTracks(std::string_view format);

}  // namespace trovenix
