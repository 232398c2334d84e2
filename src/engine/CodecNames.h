// Codec look-up by name, with the names of older library builds mapped onto
// the codecs that replace them.
#pragma once

#include <string>

extern "C" {
#include <libavcodec/codec_id.h>
struct AVCodec;
}

namespace trovenix {

// The encoder or decoder a name stands for, or none. Old names are mapped
// first ("libfaac", "mpeg4aac" -> "aac"; "libamr_nb" -> "libopencore_amrnb"
// when this build has it, else "aac"). A fallback that changes the kind of
// codec leaves a notice in warning.
const AVCodec* FindCodecByName(const std::string& name, bool encoder,
                               std::string* warning = nullptr);

// Whether the codec is a subtitle format of text (not of pictures).
bool IsTextSubtitle(AVCodecID codec);
// The codec's short name ("h264"); "unknown" for one the library lacks.
std::string CodecNameOf(AVCodecID codec);

}  // namespace trovenix
