// The option vocabulary: each name either writes a field, calls a handler, or
// (when no row has it) goes to the library's option system.
#include <array>
#include <cmath>
#include <string_view>

#include "engine/FFmpeg.h"
#include "engine/OptionValues.h"
#include "engine/TrackNumbers.h"

namespace trovenix {
namespace {

using TApply = void (*)(TCustomFFmpeg& task, const std::string& name, const std::string& value);

// Name views a string literal, so every row's name lives for the whole program; Apply gets the
// task, the name as given and the raw value text.
struct TOptionRow {
  std::string_view Name;
  TApply Apply;
};

// Value forms of the table.
bool Flag(const std::string& value) {
  // Only the exact text "0" gives false; anything else, including "00", " 0" or an empty value,
  // gives true.
  return value != "0";
}
int Int(const std::string& value) {
  // ParseIntValue throws EConvertError unless the trimmed text is a whole integer: " 12 " and "+5"
  // pass, while "1.5", "12k" and "+-3" throw.
  return ParseIntValue(value);
}
float Real(const std::string& value) {
  // The double is narrowed to float, so a value such as "0.1" is stored with float precision.
  return static_cast<float>(ParseRealValue(value));
}

// Declared here because the table below names it before its definition near the end of the
// namespace.
void DoNothing(TCustomFFmpeg& task, const std::string& name, const std::string&);

// Track choices are checked when given, so that a wrong one fails the
// option and not the run.
std::string CheckedTrackList(const char* name, const std::string& value, bool allowNone) {
  // allowNone lets "none" through only for subtitle tracks; a null result means the text was not
  // understood.
  const std::optional<TTrackNumbers> numbers = ParseTrackNumbers(value, allowNone);
  if (!numbers)
    throw FFmpegException(std::string("Invalid value for ") + name + ": \"" + value + "\" (" +
                          (allowNone ? "all, none" : "all") + " or track numbers such as 1,3)");
  // The field receives TrackNumbersText of the parsed numbers, not the user's raw text.
  return TrackNumbersText(*numbers);
}
int CheckedTrackNumber(const char* name, const std::string& value) {
  // "0" is handled first because any result of 0 or less from ParseTrackNumber is rejected below;
  // "2" gives 2.
  if (value == "0") return 0;
  const int number = ParseTrackNumber(value);
  if (number <= 0)
    throw FFmpegException(std::string("Invalid value for ") + name + ": \"" + value +
                          "\" (a subtitle track number, or 0 for none)");
  return number;
}
void Unsupported(TCustomFFmpeg&, const std::string& name, const std::string&) {
  // The option has a row but no handling, so it fails with an FFmpegException that carries its
  // name rather than being passed on.
  throw FFmpegException("TODO: option - " + name);
}

// A captureless lambda converts to the TApply pointer; the (void) casts keep bodies that use only
// some of t, n and v free of unused-parameter warnings, and body must be a single expression.
#define ROW(name, body)                                                      \
  TOptionRow {                                                               \
    name, [](TCustomFFmpeg& t, const std::string& n, const std::string& v) { \
      (void)t;                                                               \
      (void)n;                                                               \
      (void)v;                                                               \
      body;                                                                  \
    }                                                                        \
  }

// Looked up in this order; the first equal name decides.
const std::array OptionTable{
    TOptionRow{"L", DoNothing},
    TOptionRow{"h", DoNothing},
    TOptionRow{"version", DoNothing},
    TOptionRow{"formats", DoNothing},
    ROW("f", t.SetFormat(v)),
    TOptionRow{"i", DoNothing},
    TOptionRow{"y", DoNothing},
    ROW("map", t.AddStreamMap(v)),
    ROW("map_meta_data", t.AddMetaDataMap(v)),
    ROW("map_chapters", t.ChaptersFrom = Int(v)),
    ROW("keep_color", t.KeepColor = Flag(v)),
    ROW("keep_timing", t.KeepTiming = Flag(v)),
    ROW("copy_all", t.CopyAllStreams = Flag(v)),
    ROW("every_track", t.EveryTrackChannels = Int(v)),
    ROW("surround_track", t.SurroundTrackCodec = v),
    ROW("to", t.EndTime = t.ParseTime("to", v, true)),
    ROW("cut_ss", t.SetCutStart(v)),
    ROW("audio_tracks", t.AudioTracks = CheckedTrackList("audio_tracks", v, false)),
    ROW("subtitle_tracks", t.SubtitleTracks = CheckedTrackList("subtitle_tracks", v, true)),
    ROW("subtitle_file", t.SubtitleFiles.push_back(v)),
    ROW("burn_subtitles", t.BurnSubtitleTrack = CheckedTrackNumber("burn_subtitles", v)),
    ROW("loudness", t.SetLoudnessTarget(v)),
    ROW("t", t.SetRecordingTime(t.ParseTime("t", v, true))),
    ROW("fs", t.LimitFilesize = ParseInt64Value(v)),
    ROW("ss", t.StartTime = t.ParseTime("ss", v, true)),
    ROW("itsoffset", t.InputTsOffset = t.ParseTime("itsoffset", v, true)),
    ROW("itsscale", t.SetInputTsScale(v)),
    ROW("timestamp", t.RecTimestamp = static_cast<std::int64_t>(std::nearbyint(
                         static_cast<double>(t.ParseTime("timestamp", v, false)) / 1000000.0))),
    ROW("metadata", t.AddMetadata(v)),
    ROW("dframes", t.MaxFrames[mkData] = Int(v)),
    TOptionRow{"benchmark", DoNothing},
    ROW("dump", t.PktDump = Flag(v)),
    ROW("hex", t.HexDump = Flag(v)),
    ROW("re", t.RateEmu = Flag(v)),
    ROW("loop_input", t.LoopInput = Flag(v)),
    ROW("loop_output", t.LoopOutput = Int(v)),
    ROW("v", t.SetVerbose(Int(v))),
    ROW("target", t.SetTarget(v)),
    TOptionRow{"threads", Unsupported},
    ROW("vsync", t.VideoSyncMethod = Int(v)),
    ROW("async", t.AudioSyncMethod = Int(v)),
    ROW("adrift_threshold", t.AudioDriftThreshold = Real(v)),
    ROW("vglobal", t.VideoGlobalHeader = Int(v)),
    ROW("copyts", t.CopyTs = true),
    ROW("shortest", t.Shortest = Flag(v)),
    ROW("dts_delta_threshold", t.DtsDeltaThreshold = Real(v)),
    ROW("programid", t.ProgramId = Int(v)),
    ROW("xerror", t.ExitOnError = true),
    ROW("copyinkf", t.CopyInitialNonKeyframes = Int(v)),
    ROW("b", t.SetBitRate(n, v)),
    ROW("vb", t.SetBitRate(n, v)),
    ROW("vframes", t.MaxFrames[mkVideo] = Int(v)),
    ROW("r", t.SetFrameRate(v)),
    ROW("s", t.SetFrameSize(v)),
    ROW("aspect", t.SetFrameAspectRatio(v)),
    ROW("pix_fmt", t.SetFramePixFmt(v)),
    ROW("pix_fmt_by_depth", t.SetFramePixFmtByDepth(v)),
    ROW("fit_lines", t.FitFrameLines(v)),
    ROW("max_r", t.LimitFrameRate(v)),
    ROW("croptop", t.SetCropTop(Int(v))),
    ROW("cropbottom", t.SetCropBottom(Int(v))),
    ROW("cropleft", t.SetCropLeft(Int(v))),
    ROW("cropright", t.SetCropRight(Int(v))),
    ROW("padtop", t.SetPadTop(Int(v))),
    ROW("padbottom", t.SetPadBottom(Int(v))),
    ROW("padleft", t.SetPadLeft(Int(v))),
    ROW("padright", t.SetPadRight(Int(v))),
    ROW("padcolor", t.SetPadColor(Int(v))),
    ROW("intra", t.IntraOnly = Flag(v)),
    ROW("vn", t.VideoDisable = Flag(v)),
    ROW("vdt", t.VideoDiscard = Int(v)),
    ROW("qscale", t.SetQScale(Real(v))),
    ROW("rc_override", t.RcOverride = v),
    ROW("vcodec", t.SetVideoCodec(v)),
    ROW("me_threshold", t.MeThreshold = Int(v)),
    ROW("sameq", t.SameQuality = Flag(v)),
    ROW("pass", t.SetPass(Int(v))),
    ROW("passlogfile", t.PassLogFilePrefix = v),
    ROW("deinterlace", t.Deinterlace = Flag(v)),
    ROW("psnr", t.Psnr = Flag(v)),
    ROW("vstats", t.SetVstats(true)),
    ROW("vstats_file", t.SetVstatsFile(v)),
    ROW("vhook", t.AddVideoHook(v)),
    ROW("vfilters", t.SetVideoFilters(v)),
    ROW("intra_matrix", t.SetIntraMatrix(v)),
    ROW("inter_matrix", t.SetInterMatrix(v)),
    ROW("top", t.TopFieldFirst = Int(v)),
    ROW("dc", t.IntraDcPrecision = Int(v)),
    ROW("vtag", t.SetVideoTag(v)),
    ROW("newvideo", t.AddVideoStream()),
    ROW("qphist", t.QpHist = Flag(v)),
    ROW("force_fps", t.ForceFps = Flag(v)),
    ROW("ab", t.SetBitRate(n, v)),
    ROW("aframes", t.MaxFrames[mkAudio] = Int(v)),
    ROW("aq", t.AudioQScale = Real(v)),
    ROW("ar", t.SetAudioRate(Int(v))),
    ROW("ac", t.SetAudioChannels(Int(v))),
    ROW("an", t.AudioDisable = Flag(v)),
    ROW("acodec", t.SetAudioCodec(v)),
    ROW("atag", t.SetAudioTag(v)),
    ROW("vol", t.AudioVolume = Int(v)),
    ROW("newaudio", t.AddAudioStream()),
    ROW("alang", t.AudioLanguage = v),
    ROW("sample_fmt", t.SetAudioSampleFmt(v)),
    ROW("sn", t.SubtitleDisable = Flag(v)),
    ROW("scodec", t.SetSubtitleCodec(v)),
    ROW("newsubtitle", t.AddSubtitleStream()),
    ROW("slang", t.SubtitleLanguage = v),
    ROW("vc", t.VideoChannel = Int(v)),
    ROW("tvstd", t.VideoStandard = v),
    ROW("isync", t.InputSync = Flag(v)),
    ROW("muxdelay", t.MuxMaxDelay = Real(v)),
    ROW("muxpreload", t.MuxPreload = Real(v)),
    ROW("absf", t.AddBitstreamFilter(n, v)),
    ROW("vbsf", t.AddBitstreamFilter(n, v)),
    ROW("sbsf", t.AddBitstreamFilter(n, v)),
    TOptionRow{"apre", DoNothing},
    TOptionRow{"vpre", DoNothing},
    TOptionRow{"spre", DoNothing},
};
#undef ROW

// "crf:v" is the option "crf" of the next video encoder, "movflags:f" one of
// the next output's muxer. No name of the table holds a colon.
bool StoreScopedOption(TOptionState& state, const std::string& name, const std::string& value) {
  // Only a colon that is not first and is followed by exactly one character counts: "crf:v" has
  // its colon at 3 with size 5, so 3 + 2 == 5; "a:vv" and ":v" return false.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 2 != name.size()) return false;
  std::string option = name.substr(0, colon);
  // An unknown suffix letter returns false, so the whole name, colon included, goes on to the
  // table and then to SetDefaultOption.
  switch (name.back()) {
    case 'v':
      // Entries are appended, so giving the same scoped option twice keeps both, in order.
      state.EncoderOptions[mkVideo].emplace_back(std::move(option), value);
      return true;
    case 'a':
      state.EncoderOptions[mkAudio].emplace_back(std::move(option), value);
      return true;
    case 's':
      state.EncoderOptions[mkSubtitle].emplace_back(std::move(option), value);
      return true;
    case 'f':
      // OpenOutputFile takes this list with std::exchange and leaves it empty, so muxer options
      // given before an output belong only to that output.
      state.MuxerOptions.emplace_back(std::move(option), value);
      return true;
    default:
      return false;
  }
}

void DoNothing(TCustomFFmpeg& task, const std::string& name, const std::string&) {
  // The value is ignored; the option is accepted and only logged by name.
  task.Log("Do nothing: option - " + name);
}

}  // namespace

void TCustomFFmpeg::ParseOption(const std::string& name, const std::string& value) {
  // No table name holds a colon, so checking scoped names first cannot shadow any row.
  if (StoreScopedOption(*this, name, value)) return;
  // A linear scan in table order; a second row with the same name would never be reached.
  for (const TOptionRow& row : OptionTable) {
    if (row.Name == name) {
      row.Apply(*this, name, value);
      return;
    }
  }
  // Names that match neither form are handed on unchanged.
  SetDefaultOption(name, value);
}

}  // namespace trovenix
