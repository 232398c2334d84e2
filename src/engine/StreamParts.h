// Pieces every maker of output streams uses.
#pragma once

#include "engine/FFmpeg.h"

namespace trovenix {

// A codec context of a kind for an encoder (or none, for a copied stream).
CodecContextPtr NewCodecContext(const AVCodec* encoder, AVMediaType type);
// A stream added to the container; throws when there is no memory.
AVStream* NewStream(AVFormatContext* context);

}  // namespace trovenix
