#include "engine/ContainerCodecs.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"

namespace trovenix {
namespace {

// The codecs for which MPEG-TS has a stream type. Its muxer does not answer
// the library's question and carries anything else as private data, which
// readers show as an unknown data stream.
constexpr AVCodecID TransportStreamCodecs[] = {
    AV_CODEC_ID_MPEG1VIDEO,
    AV_CODEC_ID_MPEG2VIDEO,
    AV_CODEC_ID_MPEG4,
    AV_CODEC_ID_H264,
    AV_CODEC_ID_HEVC,
    AV_CODEC_ID_CAVS,
    AV_CODEC_ID_AVS2,
    AV_CODEC_ID_AVS3,
    AV_CODEC_ID_DIRAC,
    AV_CODEC_ID_VC1,
    AV_CODEC_ID_MP1,
    AV_CODEC_ID_MP2,
    AV_CODEC_ID_MP3,
    AV_CODEC_ID_AAC,
    AV_CODEC_ID_AAC_LATM,
    AV_CODEC_ID_AC3,
    AV_CODEC_ID_EAC3,
    AV_CODEC_ID_DTS,
    AV_CODEC_ID_TRUEHD,
    AV_CODEC_ID_OPUS,
    AV_CODEC_ID_S302M,
    AV_CODEC_ID_PCM_BLURAY,
    AV_CODEC_ID_DVB_SUBTITLE,
    AV_CODEC_ID_DVB_TELETEXT,
    AV_CODEC_ID_HDMV_PGS_SUBTITLE,
    AV_CODEC_ID_SMPTE_KLV,
    AV_CODEC_ID_TIMED_ID3,
};

// Audio that the QuickTime muxer stores under its Windows tag without the
// block size its decoder needs: the file is written, but no stream of it
// can be decoded.
constexpr AVCodecID BlocklessInQuickTime[] = {
    AV_CODEC_ID_WMAV1,    AV_CODEC_ID_WMAV2,       AV_CODEC_ID_WMAPRO,
    AV_CODEC_ID_WMAVOICE, AV_CODEC_ID_WMALOSSLESS, AV_CODEC_ID_DFPWM,
};

// The MPEG program stream muxer writes any video as an MPEG video stream;
// readers tell its kind from the bytes, which only these codecs' elementary
// streams show. Anything else is written but read back as nothing.
constexpr AVCodecID ProgramStreamVideoCodecs[] = {
    AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MPEG4, AV_CODEC_ID_H264,
    AV_CODEC_ID_HEVC,       AV_CODEC_ID_CAVS,       AV_CODEC_ID_DIRAC, AV_CODEC_ID_VC1,
};

// Codecs a muxer's tag table names but that its file cannot hand back to a
// decoder: FLV's MPEG-4 tag, and AVI and WAV without the headers or block
// size these decoders need.
struct TUnreadableTag {
  const char* Format;
  AVCodecID Codec;
};
constexpr TUnreadableTag UnreadableTags[] = {
    {"flv", AV_CODEC_ID_MPEG4}, {"avi", AV_CODEC_ID_FLAC},   {"avi", AV_CODEC_ID_DFPWM},
    {"wav", AV_CODEC_ID_AAC},   {"wav", AV_CODEC_ID_VORBIS},
};

template <std::size_t N>
bool Listed(const AVCodecID (&list)[N], AVCodecID codec) {
  return std::find(std::begin(list), std::end(list), codec) != std::end(list);
}

// The library answers for QuickTime from its own tag tables only, but its
// muxer also stores any codec that has a Windows (RIFF) tag, under that tag,
// and readers built on the library read it back.
bool QuickTimeStoresByWindowsTag(const AVOutputFormat& format, AVCodecID codec) {
  if (std::strcmp(format.name, "mov") != 0 || Listed(BlocklessInQuickTime, codec)) return false;
  const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(codec);
  if (!descriptor) return false;
  const AVCodecTag* const audio[] = {ff::avformat_get_riff_audio_tags(), nullptr};
  const AVCodecTag* const video[] = {ff::avformat_get_riff_video_tags(), nullptr};
  if (descriptor->type == AVMEDIA_TYPE_AUDIO) return ff::av_codec_get_tag(audio, codec) != 0;
  if (descriptor->type == AVMEDIA_TYPE_VIDEO) return ff::av_codec_get_tag(video, codec) != 0;
  return false;
}

// The library's answer at its most permissive level: refused is only what
// the container cannot hold by any means its muxer knows (Matroska, say,
// takes any audio through its compatibility mapping). 1 yes, 0 no, negative
// when the muxer does not say.
int HoldsByTagTables(const AVOutputFormat& format, AVCodecID codec) {
  return ff::avformat_query_codec(&format, codec, FF_COMPLIANCE_EXPERIMENTAL);
}

bool IsProgramStream(const AVOutputFormat& format) {
  for (const char* name : {"mpeg", "vob", "dvd", "svcd", "vcd"})
    if (std::strcmp(format.name, name) == 0) return true;
  return false;
}

// Written without complaint, yet nothing of the stream can be decoded.
bool WrittenButUnreadable(const AVOutputFormat& format, AVCodecID codec) {
  if (IsProgramStream(format)) {
    const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(codec);
    return descriptor && descriptor->type == AVMEDIA_TYPE_VIDEO &&
           !Listed(ProgramStreamVideoCodecs, codec);
  }
  return std::any_of(std::begin(UnreadableTags), std::end(UnreadableTags),
                     [&](const TUnreadableTag& tag) {
                       return tag.Codec == codec && std::strcmp(tag.Format, format.name) == 0;
                     });
}

std::string CodecName(AVCodecID codec) {
  const AVCodecDescriptor* descriptor = ff::avcodec_descriptor_get(codec);
  return descriptor ? descriptor->name : "unknown";
}

}  // namespace

std::string ContainerRefusal(const AVOutputFormat& format, AVCodecID codec) {
  if (codec == AV_CODEC_ID_NONE) return {};
  int holds = HoldsByTagTables(format, codec);
  if (holds < 0 && std::strcmp(format.name, "mpegts") == 0)
    holds = Listed(TransportStreamCodecs, codec) ? 1 : 0;
  if ((holds != 0 && !WrittenButUnreadable(format, codec)) ||
      QuickTimeStoresByWindowsTag(format, codec))
    return {};
  return "Codec " + CodecName(codec) + " cannot be stored in the " + format.name + " container";
}

std::string ContainerWarning(const AVOutputFormat& format, AVCodecID codec) {
  if (codec == AV_CODEC_ID_NONE || HoldsByTagTables(format, codec) != 0 ||
      !QuickTimeStoresByWindowsTag(format, codec))
    return {};
  return "Codec " + CodecName(codec) + " is not a QuickTime codec: the " + format.name +
         " container keeps it under its Windows tag, which not every player reads";
}

}  // namespace trovenix
