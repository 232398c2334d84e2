/*
 * Looks up encoders or decoders by name, mapping a few old names onto current codecs first, and
 * reads a codec's text-subtitle flag and short name from its library descriptor.
 */
#include "engine/CodecNames.h"

#include "media/AVCodecStubs.h"

namespace trovenix {
namespace {

// The flag picks the encoder or decoder table; a name missing from it yields null.
const AVCodec* LookUp(const std::string& name, bool encoder) {
  return encoder ? ff::avcodec_find_encoder_by_name(name.c_str())
                 : ff::avcodec_find_decoder_by_name(name.c_str());
}

}  // namespace

const AVCodec* FindCodecByName(const std::string& name, bool encoder, std::string* warning) {
  if (name == "libfaac" || name == "mpeg4aac") return LookUp("aac", encoder);
  if (name == "libamr_nb") {
    // Only this fallback writes to warning, and only when a pointer is given.
    if (const AVCodec* amr = LookUp("libopencore_amrnb", encoder)) return amr;
    // Builds without the OpenCORE library have no AMR-NB encoder; the output
    // profiles that ask for it still play with AAC.
    if (warning)
      *warning = std::string("AMR-NB ") + (encoder ? "encoder" : "decoder") +
                 " libopencore_amrnb not available, using aac";
    return LookUp("aac", encoder);
  }
  // Any other name goes to the library as it stands, without a warning.
  return LookUp(name, encoder);
}

bool IsTextSubtitle(AVCodecID codec) {
  const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(codec);
  // A codec id with no descriptor counts as not a text subtitle.
  return descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
}

std::string CodecNameOf(AVCodecID codec) {
  const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(codec);
  return descriptor ? descriptor->name : "unknown";
}

}  // namespace trovenix
