/*
 * Builds texts for the user about opened media: an error message chosen by an FFmpeg open error
 * code, a metadata lookup with a default, and a codec description. The description falls back from
 * the coder's short and long names, to the codec descriptor's name, to the raw codec tag. Both
 * CodecDescription overloads that take a context or parameters pass their id and tag to the first
 * one.
 */
#include "media/ProbeTexts.h"
#include "base/Text.h"

#include <cerrno>
#include <cstdio>

#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

// Replaces each "%s" with the file name and copies every other character as it is, so the "%d" and
// "%03d" in the image-name advice stay as literal text. A lone '%' at the end is copied, because
// p[1] is then the terminator.
std::string Format(const char* pattern, const std::string& fileName) {
  std::string text;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      text += fileName;
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace

int UnknownFormatError() {
  return AVERROR_DEMUXER_NOT_FOUND;
}

std::string UnknownInputFormatText(const std::string& name) {
  return "Unknown input format: " + name;
}

std::string OpenErrorText(const std::string& fileName, int code) {
  const char* pattern = "%s: Error while opening file";
  // A code not listed keeps the generic "Error while opening file" text.
  switch (code) {
    case AVERROR_DEMUXER_NOT_FOUND:
      pattern = "%s: Unknown format";
      break;
    case AVERROR(EDOM):
      pattern =
          "%s: Incorrect image filename syntax.\r\n"
          "Use '%d' to specify the image number:\r\n"
          "  for img1.jpg, img2.jpg, ..., use 'img%d.jpg';\r\n"
          "  for img001.jpg, img002.jpg, ..., use 'img%03d.jpg'.";
      break;
    case AVERROR_INVALIDDATA:
    case AVERROR(EINVAL):
      pattern = "%s: Error while parsing header";
      break;
    case AVERROR(ENOMEM):
      pattern = "%s: memory allocation error occurred";
      break;
    case AVERROR(EIO):
    case AVERROR_EOF:
      pattern =
          "%s: I/O error occurred\r\n"
          "Usually that means that input file is truncated and/or corrupted.";
      break;
    case AVERROR(ENOENT):
      pattern = "%s: no such file or directory";
      break;
    default:
      break;
  }
  return Format(pattern, fileName);
}

std::string MetadataValue(const AVDictionary* metadata, const char* key,
                          const std::string& defaultValue) {
  // With flags 0, av_dict_get matches the key without regard to case and returns the first match;
  // a null dictionary or an absent key gives defaultValue.
  const AVDictionaryEntry* entry = ff::av_dict_get(metadata, key, nullptr, 0);
  return entry ? std::string(entry->value) : defaultValue;
}

std::string CodecDescription(int codecId, std::uint32_t codecTag, bool encoder) {
  const auto id = static_cast<AVCodecID>(codecId);
  const AVCodec* codec = encoder ? ff::avcodec_find_encoder(id) : ff::avcodec_find_decoder(id);
  if (codec) {
    // For example, a coder named "h264" with a long name gives "h264(" followed by the trimmed
    // long name and ")"; a long name that is blank after trimming gives just "h264".
    const std::string longName = Trim(codec->long_name);
    return longName.empty() ? std::string(codec->name)
                            : std::string(codec->name) + "(" + longName + ")";
  }
  if (id == AV_CODEC_ID_MPEG2TS) return "mpeg2ts";
  // A codec the library knows by id but has no coder for in this build.
  if (const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(id)) {
    const std::string name = Trim(descriptor->name);
    if (!name.empty()) return name;
  }
  // The tag's bytes are taken low byte first, the order in which a four-character code is spelled.
  // For example, tag 0x34363248 has bytes 'H','2','6','4' and prints "H264 / 0x34363248", which
  // fits easily in 32 characters.
  char text[32];
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(codecTag & 0xFF), static_cast<unsigned char>(codecTag >> 8),
      static_cast<unsigned char>(codecTag >> 16), static_cast<unsigned char>(codecTag >> 24)};
  bool printable = true;
  // Any byte outside printable ASCII 32..126 makes the whole tag print as hex only.
  for (unsigned char b : bytes) printable = printable && b >= 32 && b <= 126;
  if (printable) {
    std::snprintf(text, sizeof text, "%c%c%c%c / 0x%04X", bytes[0], bytes[1], bytes[2], bytes[3],
                  codecTag);
  } else {
    // The hex is lowercase here and uppercase in the printable form; tag 0 prints "0x0000".
    std::snprintf(text, sizeof text, "0x%04x", codecTag);
  }
  return text;
}

std::string CodecDescription(const AVCodecContext* context, bool encoder) {
  return CodecDescription(context->codec_id, context->codec_tag, encoder);
}

std::string CodecDescription(const AVCodecParameters* parameters, bool encoder) {
  return CodecDescription(parameters->codec_id, parameters->codec_tag, encoder);
}

}  // namespace trovenix
