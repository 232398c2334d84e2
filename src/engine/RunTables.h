// State of one run of a task: input files and streams, output streams.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/AudioPath.h"
#include "engine/SubtitleBurner.h"
#include "engine/VideoPath.h"
#include "media/MediaPtr.h"

extern "C" {
#include <libavutil/avutil.h>
struct AVStream;
struct AVCodecContext;
struct AVFilterContext;
}

namespace trovenix {

struct TOutputStreamConfig;
class TOutputFile;

struct TInputFileState {
  bool EofReached = false;
  int FirstStream = 0;  // input stream index of the file's stream 0
  int StreamCount = 0;  // streams when the run started; later ones are ignored
  // Packets read ahead while the run was set up, handed on before any other
  // from ReadAheadNext on.
  std::vector<PacketPtr> ReadAhead;
  std::size_t ReadAheadNext = 0;
};

struct TInputStreamState {
  int FileIndex = 0;
  int StreamIndex = 0;
  AVStream* Stream = nullptr;
  bool Discard = true;  // no output takes its data
  bool DecodingNeeded = false;
  std::int64_t WallStart = 0;             // microseconds, with rate emulation
  std::int64_t NextPts = AV_NOPTS_VALUE;  // microseconds
  std::int64_t Pts = 0;                   // microseconds
  bool IsStart = true;
  // Correction of broken packet times in a container without discontinuities.
  std::int64_t DamageOffsetUs = 0;
  std::int64_t LastPacketUs = AV_NOPTS_VALUE;  // corrected time of the last packet kept
  std::int64_t LastPacketDurationUs = 0;
  CodecContextPtr Decoder;
  FramePtr Frame;  // last decoded picture or samples
  // Video filter chain: pictures go in at the source, come out at the sink.
  FilterGraphPtr FilterGraph;
  AVFilterContext* FilterSource = nullptr;
  AVFilterContext* FilterSink = nullptr;
  FramePtr FilteredPicture;
  // Subtitles drawn into this video stream's pictures as they are decoded,
  // and the picture they were drawn on.
  std::unique_ptr<TSubtitleBurner> Burner;
  FramePtr BurnedPicture;
  // A picture subtitle stream: the video stream its subtitles are drawn into.
  TInputStreamState* BurnInto = nullptr;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct TOutputStreamState {
  int FileIndex = 0;
  int StreamIndex = 0;
  int SourceIndex = 0;
  AVStream* Stream = nullptr;
  TOutputStreamConfig* Config = nullptr;
  AVCodecContext* Codec = nullptr;  // Config->Codec
  bool EncodingNeeded = false;
  int FrameNumber = 0;  // video frames encoded, or packets copied
  TInputStreamState* SyncInput = nullptr;
  // End of the last packet written, in the stream's time base; AV_NOPTS_VALUE before.
  std::int64_t LastEnd = AV_NOPTS_VALUE;
  std::vector<BitstreamFilterPtr> BitstreamFilters;
  // Quality and per-plane errors of the last encoded picture, for the reports.
  double Quality = 0.0;
  std::array<std::uint64_t, 3> LastError{};
  int PictureType = 0;        // AVPictureType of the last encoded picture
  PacketPtr Packet;           // encoded packet, reused
  CFilePtr LogFile;           // first-pass statistics
  bool StatsWritten = false;  // some packet brought statistics for LogFile
  AvMemoryPtr<char> StatsIn;  // second-pass statistics handed to the encoder

  // The video or the audio side of a re-encoded stream; neither for a
  // copied stream or subtitles. Last, so that a video path's encoder thread
  // ends before the rest of the stream goes.
  std::unique_ptr<TAudioPath> Audio;
  std::unique_ptr<TVideoPath> Video;
};

struct TRunTables {
  std::vector<TInputFileState> Files;
  std::vector<std::unique_ptr<TInputStreamState>> InputStreams;
  std::vector<std::unique_ptr<TOutputStreamState>> OutputStreams;
};

}  // namespace trovenix
