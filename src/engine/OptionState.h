// Everything the option vocabulary of a conversion task writes, with its
// defaults. A task is reset to these values when it is prepared.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Dictionary.h"
#include "engine/PreviewWindow.h"
#include "media/FrameHook.h"
#include "media/MediaPtr.h"

extern "C" {
#include <libavutil/rational.h>
}

struct AVInputFormat;
struct AVOutputFormat;

namespace trovenix {

inline constexpr int MaxStreamMaps = 400;
inline constexpr int MaxMetaDataMaps = 20;
inline constexpr int MaxFiles = 20;
inline constexpr int MaxStreams = 20;  // per input file, for the timestamp scales

// Index of MaxFrames and of the codec option contexts by media type.
enum TMediaKind : int { mkVideo = 0, mkAudio = 1, mkData = 2, mkSubtitle = 3, mkAttachment = 4 };
// How an output start time ("ss") is reached ("cut_ss").
enum TCutStart : int { csDecodeAll = 0, csExact = 1, csKey = 2 };

struct TStreamMap {
  int FileIndex = 0;
  int StreamIndex = 0;
  int SyncFileIndex = 0;
  int SyncStreamIndex = 0;
  bool operator==(const TStreamMap&) const = default;
};

struct TMetaDataMap {
  int OutFile = 0;
  int InFile = 0;
  bool operator==(const TMetaDataMap&) const = default;
};

struct THookRange {
  std::int64_t Start = 0;  // microseconds
  std::int64_t End = 0;
  bool operator==(const THookRange&) const = default;
};

using TQuantMatrix = std::array<std::uint16_t, 64>;

// Options handed to the media library's own option system: contexts that hold
// values only, and the names set so far in the order they were set.
struct TOptionContexts {
  std::vector<std::string> OptNames;
  std::array<CodecContextPtr, 5> CodecOpts;  // by TMediaKind
  OutputContextPtr FormatOpts;
  ScalerPtr SwsOpts;
};

// C texts of the option state are std::string here; an empty text means none.
struct TOptionState {
  const AVInputFormat* InputFormat = nullptr;
  const AVOutputFormat* OutputFormat = nullptr;
  int FrameWidth = 0;
  int FrameHeight = 0;
  float FrameAspectRatio = 0.0f;
  int FramePixFmt = -1;
  int AudioSampleFmt = -1;
  int PadTop = 0, PadBottom = 0, PadLeft = 0, PadRight = 0;
  std::array<int, 3> PadColor{16, 128, 128};  // Y, U, V
  int CropTop = 0, CropBottom = 0, CropLeft = 0, CropRight = 0;
  std::array<int, 4> MaxFrames{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                               std::numeric_limits<int>::max(), std::numeric_limits<int>::max()};
  AVRational FrameRate{0, 0};
  float VideoQScale = 0.0f;
  std::optional<TQuantMatrix> IntraMatrix;
  std::optional<TQuantMatrix> InterMatrix;
  std::string RcOverride;
  bool VideoDisable = false;
  int VideoDiscard = 0;
  std::string VideoCodecName;
  int VideoCodecTag = 0;
  bool SameQuality = false;
  bool Deinterlace = false;
  int TopFieldFirst = -1;
  int MeThreshold = 0;
  int IntraDcPrecision = 8;
  bool LoopInput = false;
  int LoopOutput = -1;
  bool QpHist = false;
  std::string VideoFilters;
  bool IntraOnly = false;
  int AudioSampleRate = 44100;
  std::int64_t ChannelLayout = 0;
  float AudioQScale = -99999.0f;
  bool AudioDisable = false;
  int AudioChannels = 2;
  std::string AudioCodecName;
  int AudioCodecTag = 0;
  std::string AudioLanguage;
  bool SubtitleDisable = false;
  std::string SubtitleCodecName;
  std::string SubtitleLanguage;
  float MuxPreload = 0.5f;
  float MuxMaxDelay = 0.7f;
  std::int64_t RecordingTime = std::numeric_limits<std::int64_t>::max();
  std::int64_t StartTime = 0;
  std::int64_t RecTimestamp = 0;  // seconds
  std::int64_t InputTsOffset = 0;
  std::vector<std::pair<std::string, std::string>> Metadata;  // key, value
  bool HexDump = false;
  bool PktDump = false;
  bool Psnr = false;
  int PassNumber = 0;
  std::string PassLogFilePrefix;
  int VideoStreamCopy = 0;
  int AudioStreamCopy = 0;
  int SubtitleStreamCopy = 0;
  int VideoSyncMethod = -1;
  int AudioSyncMethod = 0;
  float AudioDriftThreshold = 0.1f;
  bool CopyTs = false;
  bool Shortest = false;
  int VideoGlobalHeader = 0;
  std::string VstatsFileName;
  int ProgramId = 0;
  int CopyInitialNonKeyframes = 0;
  bool RateEmu = false;
  int VideoChannel = 0;
  std::string VideoStandard;
  int AudioVolume = 256;
  bool ExitOnError = false;
  bool UsingVhook = false;
  int Verbose = 1;
  // Codec threads handed to the library; 0 lets each codec choose.
  int ThreadCount = 0;
  bool InputSync = false;
  std::int64_t LimitFilesize = 0;
  bool ForceFps = false;
  int PgmyuvCompat = 0;
  float DtsDeltaThreshold = 10.0f;
  int SwsFlags = 4;  // bicubic
  std::vector<TStreamMap> StreamMaps;
  // Options named "NAME:v", "NAME:a" and "NAME:s" for the next encoder of
  // that kind, "NAME:f" for the next output's muxer: handed to the library
  // when the encoder is opened or the header written, where the options of
  // one codec or format (a rate factor, a preset, movflags) are known.
  std::array<TNamedValues, 5> EncoderOptions;  // by TMediaKind
  TNamedValues MuxerOptions;
  std::vector<TMetaDataMap> MetaDataMaps;
  // The input file whose chapters the first output gets; -1 none.
  int ChaptersFrom = -1;
  // Encoded pictures are tagged with the source's colour primaries, transfer
  // and matrix.
  bool KeepColor = false;
  // Instead of one stream of each kind, the output takes from the first
  // input every stream, attachments included, copied ("copy_all"); or its
  // first video, every sound track and every text subtitle ("every_track":
  // at most that many channels per track, 0 for each track's own).
  // Pictures keep the source's own times, a variable rate included, none
  // added or dropped, unless a rate limit lowered the rate ("keep_timing").
  bool KeepTiming = false;
  bool FrameRateLimited = false;
  bool CopyAllStreams = false;
  int EveryTrackChannels = -1;
  // An encoder that makes a second sound track of a surround source, with
  // its channels ("surround_track").
  std::string SurroundTrackCodec;
  // A cut of the source: "to" is the source position where writing ends
  // (nothing at or after it is written). "cut_ss" with an output start time:
  // "exact" seeks the source to the key picture at or before the start first
  // and drops what lies before the start; "key" makes every stream start at
  // that key picture, so that copied pictures begin decodable.
  std::int64_t EndTime = std::numeric_limits<std::int64_t>::max();
  int CutStart = 0;  // TCutStart
  // The integrated loudness, in LUFS, that re-encoded sound is evened out
  // to after a measuring pass over the source ("loudness"); 0: left alone.
  double LoudnessTargetLufs = 0.0;
  std::array<std::array<double, MaxStreams>, MaxFiles> InputTsScale{};
  // Bitstream filter names for the next stream of each type; their contexts
  // are made when that stream is set up.
  std::vector<std::string> VideoBitstreamFilters;
  std::vector<std::string> AudioBitstreamFilters;
  std::vector<std::string> SubtitleBitstreamFilters;
  TFrameHookList FrameHooks;
  std::vector<THookRange> HookRanges;  // sorted by End
  int HookRangeIndex = 0;
  std::uint8_t PreviewFlags = 0;  // bit 0 preview window, bit 1 preview bitmap events
  int TotalDurationMs = -1;
  std::string LastError;
  // Tracks chosen by their number among the sound or subtitle tracks
  // (counted from 1 in the order of the files): "all" or "1,3"
  // ("audio_tracks", "subtitle_tracks", "none" for no subtitles); empty
  // leaves the usual choice. Files whose subtitle tracks are counted after
  // the source's ("subtitle_file"), opened with the output; the subtitle
  // track drawn into the pictures ("burn_subtitles", 0 none).
  std::string AudioTracks;
  std::string SubtitleTracks;
  std::vector<std::string> SubtitleFiles;
  std::size_t SubtitleFilesOpened = 0;
  int BurnSubtitleTrack = 0;
  // A channel count or sample rate asked for by an option, which chosen
  // tracks take instead of their own.
  bool AudioChannelsAsked = false;
  bool AudioRateAsked = false;
};

}  // namespace trovenix
