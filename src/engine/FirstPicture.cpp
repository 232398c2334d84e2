// What only the source's pictures tell: read ahead until the first one is
// decoded, keeping every packet read for the run.
#include <algorithm>

#include "engine/FFmpeg.h"
#include "engine/Hdr10.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"

namespace trovenix {
namespace {

// How far a source is read for its first picture.
constexpr std::size_t ReadAheadPacketLimit = 600;
// Whichever limit is reached first ends the look-ahead: 600 packets or 64 MiB of packet data.
// Packets of every stream count, not only those of the picture stream.
constexpr std::int64_t ReadAheadByteLimit = 64 << 20;

// Side data shorter than the struct it should hold is treated as absent, so the cast never reads
// past its end.
template <class T>
const T* StreamSideData(const AVStream& stream, AVPacketSideDataType type) {
  std::size_t size = 0;
  const std::uint8_t* data = ff::av_stream_get_side_data(&stream, type, &size);
  return data && size >= sizeof(T) ? reinterpret_cast<const T*>(data) : nullptr;
}

template <class T>
const T* FrameSideData(const AVFrame& frame, AVFrameSideDataType type) {
  const AVFrameSideData* data = ff::av_frame_get_side_data(&frame, type);
  return data && data->size >= sizeof(T) ? reinterpret_cast<const T*>(data->data) : nullptr;
}

// Merges into an existing option of that name, separated by ':', so parameters set earlier are
// kept; e.g. "crf=20" becomes "crf=20:max-cll=1000,400".
void AddEncoderParams(TNamedValues& options, const char* name, const std::string& params) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [&](const auto& option) { return option.first == name; });
  if (found == options.end())
    options.emplace_back(name, params);
  else
    found->second += ":" + params;
}

}  // namespace

FramePtr TCustomFFmpeg::ReadFirstPicture(TInputStreamState& source) {
  // The run's own decoder would fail alike: it says why, here and now.
  const CodecContextPtr decoder = NewDecoder(
      static_cast<std::size_t>(Run.Files[source.FileIndex].FirstStream + source.StreamIndex));
  FramePtr picture(ff::av_frame_alloc());
  // Without a frame, nothing is read and the file position is untouched.
  if (!picture) return nullptr;
  AVFormatContext* file = InputFiles[source.FileIndex].get();
  std::vector<PacketPtr>& readAhead = Run.Files[source.FileIndex].ReadAhead;
  std::int64_t bytes = 0;
  // Every packet read is kept in ReadAhead, whatever its stream, so the run can hand them on; a
  // read error or the end of the file ends the look without an error.
  while (readAhead.size() < ReadAheadPacketLimit && bytes < ReadAheadByteLimit) {
    PacketPtr packet(ff::av_packet_alloc());
    if (!packet || ff::av_read_frame(file, packet.get()) < 0) break;
    bytes += packet->size;
    readAhead.push_back(std::move(packet));
    const AVPacket& read = *readAhead.back();
    if (read.stream_index != source.StreamIndex) continue;
    // A packet the decoder refuses is skipped; an accepted one that yields no picture yet leads to
    // the next read.
    if (ff::avcodec_send_packet(decoder.get(), &read) < 0) continue;
    if (ff::avcodec_receive_frame(decoder.get(), picture.get()) >= 0) return picture;
  }
  return nullptr;
}

void TCustomFFmpeg::CarryHdr10(TOutputStreamState& output, TInputStreamState& source) {
  const AVStream& stream = *source.Stream;
  const auto* display =
      StreamSideData<AVMasteringDisplayMetadata>(stream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA);
  const auto* light =
      StreamSideData<AVContentLightMetadata>(stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL);
  // Holds the decoded picture so that the frame side-data pointers stay valid until the parameters
  // are built.
  FramePtr first;
  // Most files carry it only in the pictures themselves.
  if (!display && !light) {
    first = ReadFirstPicture(source);
    if (!first) return;
    display =
        FrameSideData<AVMasteringDisplayMetadata>(*first, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA);
    light = FrameSideData<AVContentLightMetadata>(*first, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL);
  }
  const std::string params = X265Hdr10Params(display, light);
  if (params.empty()) return;
  AddEncoderParams(output.Config->EncoderOptions, "x265-params", params);
  Log("HDR10 metadata of the source kept: " + params, 1);
}

}  // namespace trovenix
