// Setting up a run: which input feeds which output, copy or re-encode,
// codecs opened, headers written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>

#include "base/Text.h"
#include "engine/ContainerCodecs.h"
#include "engine/Dictionary.h"
#include "engine/FFmpeg.h"
#include "engine/PictureScaler.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/CoverArt.h"
#include "media/DisplayRotation.h"
#include "media/FFmpegLoader.h"
#include "media/SwScaleStubs.h"

namespace trovenix {
namespace {

// The kind as the demuxer reports it, compared against the output codec's kind when sources are
// chosen.
AVMediaType TypeOf(const AVStream* stream) {
  return stream->codecpar->codec_type;
}

// Shown under the name asked for, not the temporary one it is written under.
void DumpOutput(TOutputFile& file, int index) {
  // The final 1 tells the library to describe the context as an output.
  ff::av_dump_format(file.Context.get(), index, file.FileName.c_str(), 1);
}

// Option flags of the library option store that fit a decoder of a kind.
int DecoderOptionMask(AVMediaType type) {
  switch (type) {
    case AVMEDIA_TYPE_VIDEO:
      return AV_OPT_FLAG_VIDEO_PARAM | AV_OPT_FLAG_DECODING_PARAM;
    case AVMEDIA_TYPE_AUDIO:
      return AV_OPT_FLAG_AUDIO_PARAM | AV_OPT_FLAG_DECODING_PARAM;
    case AVMEDIA_TYPE_SUBTITLE:
      return AV_OPT_FLAG_SUBTITLE_PARAM | AV_OPT_FLAG_DECODING_PARAM;
    default:
      // Data, attachment and unknown kinds get only the decoding flag.
      return AV_OPT_FLAG_DECODING_PARAM;
  }
}

// A copied picture stream is shown as its source was: the display matrix
// goes with it.
void CopyDisplayMatrix(const AVStream& from, AVStream& to) {
  std::size_t size = 0;
  const std::uint8_t* matrix = ff::av_stream_get_side_data(&from, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // A source without a display matrix leaves the output without one too.
  if (!matrix || size == 0) return;
  // The buffer belongs to the output stream; only the bytes are copied into it.
  std::uint8_t* copy = ff::av_stream_new_side_data(&to, AV_PKT_DATA_DISPLAYMATRIX, size);
  if (!copy) throw FFmpegException("Could not copy the display matrix");
  std::memcpy(copy, matrix, size);
}

// Containers whose readers skip an encoder's start-up delay: edit lists of
// the QuickTime family, the MP3 muxer's header, or a delay field of their own.
bool KeepsEncoderDelay(const AVOutputFormat& format) {
  static constexpr std::string_view Keeping[] = {"mov",  "mp4", "ipod",     "3gp",  "3g2",
                                                 "psp",  "mp3", "matroska", "webm", "ogg",
                                                 "opus", "f4v", "ismv"};
  // Matched exactly against the muxer's short name; any muxer not in the list is treated as unable
  // to skip the delay.
  const std::string_view name = format.name;
  return std::find(std::begin(Keeping), std::end(Keeping), name) != std::end(Keeping);
}

bool HasPictures(const TOutputFile& file) {
  return std::any_of(file.Streams.begin(), file.Streams.end(), [](const TOutputStreamConfig& s) {
    // Cover pictures do not count as pictures here. Every stream's Codec must be set, because it
    // is dereferenced without a check.
    return s.Codec->codec_type == AVMEDIA_TYPE_VIDEO && !s.CoverArt;
  });
}

// The decoder's styles as the encoder's own copy, which the encoder frees.
void CopySubtitleHeader(const AVCodecContext& decoder, AVCodecContext& encoder) {
  // An encoder that already has a header keeps it; a missing or empty decoder header leaves the
  // encoder untouched.
  if (!decoder.subtitle_header || decoder.subtitle_header_size <= 0 || encoder.subtitle_header)
    return;
  const auto size = static_cast<std::size_t>(decoder.subtitle_header_size);
  // One extra byte holds a terminating zero. The buffer comes from av_malloc so that the library
  // can free it along with the encoder context.
  auto* header = static_cast<std::uint8_t*>(ff::av_malloc(size + 1));
  if (!header) throw FFmpegException("Could not allocate the subtitle header");
  std::memcpy(header, decoder.subtitle_header, size);
  header[size] = 0;
  encoder.subtitle_header = header;
  // The size excludes the terminator, matching the decoder's count.
  encoder.subtitle_header_size = decoder.subtitle_header_size;
}

}  // namespace

// The steps run in a fixed order. Input tables come first, then the seek, duration, validation,
// source choice, stream configuration and dump. Encoders open before decoders, and headers are
// written last, because each step reads what the one before it set.
void TCustomFFmpeg::SetupTranscode() {
  // Starts from empty tables so nothing from an earlier setup remains.
  Run = TRunTables{};
  // Input files and streams.
  int streamTotal = 0;
  for (std::size_t f = 0; f < InputFiles.size(); ++f) {
    const int count = static_cast<int>(InputFiles[f]->nb_streams);
    TInputFileState& file = Run.Files.emplace_back();
    // Input streams of all files sit in one flat list, and FirstStream is where a file's streams
    // start. For example, with files of 2 and 3 streams, stream #1.1 is flat index 3.
    file.FirstStream = streamTotal;
    file.StreamCount = count;
    for (int s = 0; s < count; ++s) {
      auto input = std::make_unique<TInputStreamState>();
      input->FileIndex = static_cast<int>(f);
      input->StreamIndex = s;
      input->Stream = InputFiles[f]->streams[s];
      // Under rate emulation each stream remembers the wall clock at setup.
      if (RateEmu) input->WallStart = ff::av_gettime();
      Run.InputStreams.push_back(std::move(input));
    }
    streamTotal += count;
  }
  // Before anything reads ahead: the run's packets begin where the cut does.
  SeekToCutStart();
  // Without a "to" time, TotalDurationMs keeps the value it had before this call.
  if (EndTime != std::numeric_limits<std::int64_t>::max()) {
    // A source that ends before "to" is written to its end.
    std::int64_t end = EndTime;
    if (const AVFormatContext* first = InputFiles.front().get();
        first->duration != AV_NOPTS_VALUE && first->duration > 0)
      end = std::min(end, first->duration);
    // Times are in microseconds, so dividing by 1000 gives milliseconds. For example, "to" 90 s, a
    // first file lasting 60 s and a start of 10 s give (60,000,000 − 10,000,000)/1000 = 50,000 ms,
    // unless the recording time is shorter. The result is clamped to the int range.
    TotalDurationMs = static_cast<int>(std::clamp<std::int64_t>(
        std::min((end - StartTime) / 1000, RecordingTime / 1000), 0, INT32_MAX));
  }

  // Every output needs a stream; maps must fit.
  int outputTotal = 0;
  for (std::size_t f = 0; f < OutputFiles.size(); ++f) {
    // An output with no streams is dumped so that the log shows which file it was.
    if (OutputFiles[f]->Streams.empty()) {
      DumpOutput(*OutputFiles[f], static_cast<int>(f));
      throw FFmpegException(
          Printf("Output file #%d does not contain any stream", static_cast<int>(f)));
    }
    outputTotal += static_cast<int>(OutputFiles[f]->Streams.size());
  }
  // Maps are all or nothing: when present there must be exactly one per output stream, counted
  // across all outputs in order.
  if (!StreamMaps.empty() && static_cast<int>(StreamMaps.size()) != outputTotal)
    throw FFmpegException("Number of stream maps must match number of output streams");
  // Checks against the run's own tables, so a map to a missing file or stream throws here rather
  // than indexing out of range later.
  const auto validStream = [this](int file, int stream) {
    return file >= 0 && file < static_cast<int>(Run.Files.size()) && stream >= 0 &&
           stream < Run.Files[file].StreamCount;
  };
  for (const TStreamMap& map : StreamMaps) {
    if (!validStream(map.FileIndex, map.StreamIndex))
      throw FFmpegException(
          Printf("Could not find input stream #%d.%d", map.FileIndex, map.StreamIndex));
    if (!validStream(map.SyncFileIndex, map.SyncStreamIndex))
      throw FFmpegException(
          Printf("Could not find sync stream #%d.%d", map.SyncFileIndex, map.SyncStreamIndex));
  }

  // Output streams and their sources.
  for (std::size_t f = 0; f < OutputFiles.size(); ++f) {
    TOutputFile& file = *OutputFiles[f];
    for (std::size_t s = 0; s < file.Streams.size(); ++s) {
      auto output = std::make_unique<TOutputStreamState>();
      output->FileIndex = static_cast<int>(f);
      output->StreamIndex = static_cast<int>(s);
      output->Config = &file.Streams[s];
      output->Stream = file.Streams[s].Stream;
      output->Codec = file.Streams[s].Codec.get();
      const AVMediaType type = output->Codec->codec_type;
      // n is this stream's flat index over all outputs, and it also picks its map. That is why the
      // map count had to equal the stream total.
      const std::size_t n = Run.OutputStreams.size();
      int source = -1;
      const TOutputStreamConfig& config = file.Streams[s];
      // A source set in the stream's config wins over maps, programs and the automatic choice.
      if (config.SourceFile >= 0 && config.SourceFile < static_cast<int>(Run.Files.size()) &&
          config.SourceStream < Run.Files[config.SourceFile].StreamCount) {
        // Chosen by the output's own plan when it was made.
        source = Run.Files[config.SourceFile].FirstStream + config.SourceStream;
      } else if (!StreamMaps.empty()) {
        const TStreamMap& map = StreamMaps[n];
        source = Run.Files[map.FileIndex].FirstStream + map.StreamIndex;
        // A map that sends, say, an audio input to a video output is refused.
        if (TypeOf(Run.InputStreams[source]->Stream) != type) {
          DumpOutput(file, static_cast<int>(f));
          throw FFmpegException(Printf("Codec type mismatch for mapping #%d.%d -> #%d.%d",
                                       map.FileIndex, map.StreamIndex, static_cast<int>(f),
                                       static_cast<int>(s)));
        }
        // With maps, the sync stream comes from the map and may differ from the source.
        output->SyncInput =
            Run.InputStreams[Run.Files[map.SyncFileIndex].FirstStream + map.SyncStreamIndex].get();
      } else if (ProgramId != 0) {
        // Takes the first unused stream of that kind in the program; when there is none, the error
        // below is thrown with no fallback to sharing.
        source = FindProgramStream(ProgramId, type);
      } else {
        // A cover picture feeds only the cover of an output, and a cover only that.
        const bool cover = file.Streams[s].CoverArt;
        const auto fits = [&](std::size_t i) {
          const AVStream* candidate = Run.InputStreams[i]->Stream;
          return TypeOf(candidate) == type && IsCoverArt(*candidate) == cover;
        };
        // Discard still set means no output has taken the stream yet. Because the chosen source is
        // marked below, two audio outputs over two audio inputs take one input each.
        for (std::size_t i = 0; i < Run.InputStreams.size() && source < 0; ++i)
          if (Run.InputStreams[i]->Discard && fits(i)) source = static_cast<int>(i);
        // Nothing left unused: share the last stream of that kind.
        for (std::size_t i = Run.InputStreams.size(); i-- > 0 && source < 0;)
          if (fits(i)) source = static_cast<int>(i);
      }
      if (source < 0) {
        DumpOutput(file, static_cast<int>(f));
        throw FFmpegException(Printf("Could not find input stream matching output stream #%d.%d",
                                     static_cast<int>(f), static_cast<int>(s)));
      }
      output->SourceIndex = source;
      // Marks the stream as used. This steers later automatic choices away from it and keeps it
      // from being discarded.
      Run.InputStreams[source]->Discard = false;
      // Without maps, a stream keeps time with its own source.
      if (StreamMaps.empty()) output->SyncInput = Run.InputStreams[source].get();
      Run.OutputStreams.push_back(std::move(output));
    }
  }

  for (std::size_t n = 0; n < Run.OutputStreams.size(); ++n) {
    // The container check reads the codec id that configuration has just written to the stream's
    // parameters, so it must come after it.
    ConfigureOutputStream(n);
    RefuseCodecTheContainerCannotHold(*Run.OutputStreams[n]);
  }
  // Runs once every stream is configured, so it sees all burning sources together.
  CheckBurning();

  // Dumped before the encoders open, so the log shows the settings as asked for.
  for (std::size_t f = 0; f < OutputFiles.size(); ++f)
    DumpOutput(*OutputFiles[f], static_cast<int>(f));
  if (Verbose >= 0) {
    Log("Stream mapping:");
    for (const auto& output : Run.OutputStreams) {
      const TInputStreamState& source = *Run.InputStreams[output->SourceIndex];
      Log(Printf("  Stream #%d.%d -> #%d.%d", source.FileIndex, source.StreamIndex,
                 output->FileIndex, output->StreamIndex));
      // The sync stream is printed only where it differs from the source.
      if (output->SyncInput != &source)
        Log(Printf(" [sync #%d.%d]", output->SyncInput->FileIndex, output->SyncInput->StreamIndex));
    }
  }

  // Encoders come first: a subtitle encoder opens its source's decoder itself, and OpenDecoders
  // then skips any decoder already open.
  OpenEncoders();
  OpenDecoders();
  // Timestamps start afresh for each input, whatever the decoders saw while opening.
  for (auto& input : Run.InputStreams) {
    input->Pts = 0;
    input->NextPts = AV_NOPTS_VALUE;
    input->IsStart = true;
  }
  // Metadata, chapters and bitstream filters must all be settled before the header is written. The
  // header stores the first two, and filters may change the codec parameters the muxer sees.
  CopyMetaDataMaps();
  CopyChapters();
  OpenBitstreamFilters();
  for (std::size_t f = 0; f < OutputFiles.size(); ++f) {
    TOutputFile& file = *OutputFiles[f];
    // A working copy: the muxer removes the options it takes, so any key left over is one it does
    // not know.
    TDictionary options(file.MuxerOptions);
    if (ff::avformat_write_header(file.Context.get(), options.Address()) < 0)
      throw FFmpegException(
          Printf("Could not write header for output file #%d (incorrect codec parameters ?)",
                 static_cast<int>(f)));
    if (const std::string unknown = options.FirstKey(); !unknown.empty())
      throw FFmpegException(Printf("Muxer %s has no option \"%s\" (output file #%d)",
                                   file.Context->oformat->name, unknown.c_str(),
                                   static_cast<int>(f)));
  }
  // Started after the headers, so setup time is not counted in the run's timing.
  TimerStart = ff::av_gettime();
}

// Files are searched in order, and within each program the listed streams in order. The result is
// a flat input index, or −1 when no unused stream of the kind is found.
int TCustomFFmpeg::FindProgramStream(int programId, int mediaType) const {
  for (std::size_t f = 0; f < InputFiles.size(); ++f) {
    const AVFormatContext* file = InputFiles[f].get();
    for (unsigned p = 0; p < file->nb_programs; ++p) {
      const AVProgram* program = file->programs[p];
      if (program->id != programId) continue;
      for (unsigned k = 0; k < program->nb_stream_indexes; ++k) {
        const int candidate = Run.Files[f].FirstStream + static_cast<int>(program->stream_index[k]);
        if (Run.InputStreams[candidate]->Discard &&
            file->streams[program->stream_index[k]]->codecpar->codec_type == mediaType)
          return candidate;
      }
    }
  }
  return -1;
}

void TCustomFFmpeg::ConfigureOutputStream(std::size_t n) {
  TOutputStreamState& output = *Run.OutputStreams[n];
  TInputStreamState& source = *Run.InputStreams[output.SourceIndex];
  AVStream* stream = output.Stream;
  AVCodecContext* c = output.Codec;
  const AVCodecParameters* in = source.Stream->codecpar;

  // The source's language is copied only when the output has none of its own.
  if (const AVDictionaryEntry* language =
          ff::av_dict_get(source.Stream->metadata, "language", nullptr, 0))
    if (!ff::av_dict_get(stream->metadata, "language", nullptr, 0))
      ff::av_dict_set(&stream->metadata, "language", language->value, 0);
  // Disposition is overwritten from the source; a copied cover picture resets it later.
  stream->disposition = source.Stream->disposition;
  // A stream chosen one by one keeps its name; a copied one all its tags.
  if (output.Config->SourceFile >= 0) {
    if (output.Config->StreamCopy)
      ff::av_dict_copy(&stream->metadata, source.Stream->metadata, AV_DICT_DONT_OVERWRITE);
    else if (const AVDictionaryEntry* title =
                 ff::av_dict_get(source.Stream->metadata, "title", nullptr, 0))
      ff::av_dict_set(&stream->metadata, "title", title->value, AV_DICT_DONT_OVERWRITE);
  }

  // A copied stream only takes over parameters; everything from here to the end of the else branch
  // is for re-encoded streams.
  if (output.Config->StreamCopy) {
    ConfigureStreamCopy(output, source);
  } else {
    switch (c->codec_type) {
      case AVMEDIA_TYPE_VIDEO: {
        // Pictures are turned upright before anything else, so every size
        // below is the picture as it is seen.
        const int rotation = DisplayRotationDegrees(*source.Stream);
        TVideoPath::TSettings settings;
        // With filters, the video path does not rotate anything itself.
        settings.RotationDegrees = UseVideoFilters ? 0 : rotation;
        settings.Filtered = UseVideoFilters;
        settings.CropTop = CropTop;
        settings.CropBottom = CropBottom;
        settings.CropLeft = CropLeft;
        settings.CropRight = CropRight;
        settings.PadTop = PadTop;
        settings.PadBottom = PadBottom;
        settings.PadLeft = PadLeft;
        settings.PadRight = PadRight;
        settings.PadColor = PadColor;
        settings.ScalerFlags = ScalerFlags();
        settings.SyncMethod = VideoSyncMethod;
        // The source's own times, counted in its own time base: a picture
        // is neither repeated nor dropped, whatever its distance to the last.
        if (KeepTiming && !FrameRateLimited && source.Stream->time_base.num > 0 &&
            source.Stream->time_base.den > 0) {
          c->time_base = source.Stream->time_base;
          settings.SyncMethod = 2;
        }
        // Non-zero when the muxer accepts variable frame rate.
        settings.VariableRateFormat =
            OutputFiles[output.FileIndex]->Context->oformat->flags & AVFMT_VARIABLE_FPS;
        settings.SourceName = Printf("input stream #%d.%d", source.FileIndex, source.StreamIndex);
        // Where SwapsSides holds, width and height are passed swapped. For example, a 1920x1080
        // source is given as 1080 wide and 1920 high.
        output.Video = std::make_unique<TVideoPath>(
            *c, settings, SwapsSides(rotation) ? in->height : in->width,
            SwapsSides(rotation) ? in->width : in->height, in->format);
        CheckEncoderSettings(output);
        // The source's colours as it states them, so that players show them
        // alike; the range follows the picture format the scaler makes.
        if (KeepColor) {
          c->color_primaries = in->color_primaries;
          c->color_trc = in->color_trc;
          c->colorspace = in->color_space;
          c->chroma_sample_location = in->chroma_location;
          const AVCodec* encoder = output.Config->Encoder;
          // HDR10 data is carried over only when the chosen encoder is named libx265.
          if (encoder && std::strcmp(encoder->name, "libx265") == 0) CarryHdr10(output, source);
        }
        output.EncodingNeeded = true;
        source.DecodingNeeded = true;
        // A source is set up for burning only once, even when several outputs use it.
        if (BurnSubtitleTrack > 0 && !source.Burner) SetUpBurning(source);
        // Cleared so that the message thrown below comes from this configuration only.
        LastError.clear();
        // A filter chain does the scaling itself and may change the encoded size.
        if (UseVideoFilters && ConfigureFilters(source, output) < 0)
          throw FFmpegException(LastError.empty() ? "Error opening filters!"
                                                  : "Error opening filters: " + LastError);
        // Prepared only after the filters, which may have changed the size to encode.
        output.Video->Prepare(SourcePictureKnown(*in));
        break;
      }
      case AVMEDIA_TYPE_AUDIO: {
        CheckEncoderSettings(output);
        TAudioPath::TSettings settings;
        settings.Volume = AudioVolume;
        settings.SyncMethod = AudioSyncMethod;
        settings.DriftThresholdSeconds = AudioDriftThreshold;
        // Resampling is skipped only when the rates match and the sync method is below 2. For
        // example, 44100 to 48000 resamples, and so does an equal rate with method 2.
        settings.Resample = !(c->sample_rate == in->sample_rate && AudioSyncMethod < 2);
        settings.ExitOnError = ExitOnError;
        settings.Verbose = Verbose;
        output.Audio = std::make_unique<TAudioPath>(
            *c, settings, [this](const std::string& text, int level) { Log(text, level); });
        break;
      }
      // Subtitles need no path here; OpenEncoders hands them the source's styles.
      case AVMEDIA_TYPE_SUBTITLE:
        break;
      default:
        throw FFmpegException("invalid codec_type of output stream");
    }
    output.EncodingNeeded = true;
    source.DecodingNeeded = true;
    // Pass log files exist only for streams encoded in passes.
    if (c->flags & (AV_CODEC_FLAG_PASS1 | AV_CODEC_FLAG_PASS2)) OpenPassLogFile(output, n);
    // What the encoder is asked for, so the dump of the output shows it; the
    // opened encoder fills in the rest.
    ff::avcodec_parameters_from_context(stream->codecpar, c);
  }
}

void TCustomFFmpeg::RefuseCodecTheContainerCannotHold(const TOutputStreamState& output) const {
  // A tag the user forced says that the user knows better; an attached file
  // and a cover picture are stored as tags of the file, whatever they hold.
  if (output.Codec->codec_tag != 0 || output.Codec->codec_type == AVMEDIA_TYPE_ATTACHMENT ||
      output.Config->CoverArt)
    return;
  // Reached only for streams without a forced tag that are neither attachments nor cover pictures.
  const AVOutputFormat& format = *OutputFiles[output.FileIndex]->Context->oformat;
  const AVCodecID codec = output.Stream->codecpar->codec_id;
  // A refusal stops the setup, while a warning is only logged at level 0.
  const std::string refusal = ContainerRefusal(format, codec);
  if (!refusal.empty())
    throw FFmpegException(
        Printf("%s (output stream #%d.%d)", refusal.c_str(), output.FileIndex, output.StreamIndex));
  const std::string warning = ContainerWarning(format, codec);
  if (!warning.empty())
    Log(Printf("%s (output stream #%d.%d)", warning.c_str(), output.FileIndex, output.StreamIndex),
        0);
}

void TCustomFFmpeg::ConfigureStreamCopy(TOutputStreamState& output, TInputStreamState& source) {
  AVCodecParameters* par = output.Stream->codecpar;
  const AVCodecParameters* in = source.Stream->codecpar;
  const AVOutputFormat* format = OutputFiles[output.FileIndex]->Context->oformat;
  // The forced tag and the aspect ratio are read before the copy below overwrites them.
  const unsigned forcedTag = output.Codec->codec_tag;
  const AVRational aspect = output.Stream->sample_aspect_ratio;
  ff::avcodec_parameters_copy(par, in);
  // Keep the source's tag only where the container accepts it.
  par->codec_tag = 0;
  // A forced tag wins. Otherwise the source's tag is kept when the container has no tag table,
  // when the tag is known to that table, or when the table has no tag for this codec. In every
  // other case the tag stays 0.
  if (forcedTag != 0)
    par->codec_tag = forcedTag;
  else if (!format->codec_tag ||
           ff::av_codec_get_id(format->codec_tag, in->codec_tag) != AV_CODEC_ID_NONE ||
           ff::av_codec_get_tag(format->codec_tag, in->codec_id) == 0)
    par->codec_tag = in->codec_tag;
  // Copied packets keep their source timestamps, so the stream takes the source's time base.
  output.Stream->time_base = source.Stream->time_base;
  switch (in->codec_type) {
    case AVMEDIA_TYPE_AUDIO:
      // Any volume other than 256 would need decoded samples, which copying never produces.
      if (AudioVolume != 256)
        throw FFmpegException("-acodec copy and -vol are incompatible (frames are not decoded)");
      if ((par->block_align == 1 && par->codec_id == AV_CODEC_ID_MP3) ||
          par->codec_id == AV_CODEC_ID_AC3)
        par->block_align = 0;
      break;
    case AVMEDIA_TYPE_VIDEO:
      // A cover picture is never shown to hooks or the preview.
      if (output.Config->CoverArt) {
        par->codec_tag = 0;
        output.Stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
        break;
      }
      // Hooks and previews work on decoded frames, so each of them rules out copying.
      if (CustomHookCallback)
        throw FFmpegException(
            "-vcodec copy and CustomHook are incompatible (frames are not decoded)");
      if (UsingVhook)
        throw FFmpegException("-vcodec copy and -vhook are incompatible (frames are not decoded)");
      if (PreviewFlags != 0)
        throw FFmpegException(
            "-vcodec copy and PostHooks are incompatible (frames are not decoded)");
      // An aspect ratio set on the output stream replaces the source's; a zero numerator keeps the
      // source's.
      if (aspect.num != 0) par->sample_aspect_ratio = aspect;
      CopyDisplayMatrix(*source.Stream, *output.Stream);
      break;
    case AVMEDIA_TYPE_SUBTITLE:
    case AVMEDIA_TYPE_ATTACHMENT:
      break;
    default:
      throw FFmpegException("invalid codec_type of output stream");
  }
}

void TCustomFFmpeg::OpenPassLogFile(TOutputStreamState& output, std::size_t n) {
  // For example, with no prefix the third output stream (n = 2) uses "ffmpeg2pass-2.log". The flat
  // index keeps the files of different streams apart.
  const std::string name =
      (PassLogFilePrefix.empty() ? std::string("ffmpeg2pass") : PassLogFilePrefix) + "-" +
      std::to_string(n) + ".log";
  if (output.Codec->flags & AV_CODEC_FLAG_PASS1) {
    // Pass 1 only creates the file here; the encoder's statistics go into it later.
    output.LogFile.reset(std::fopen(name.c_str(), "w"));
    if (!output.LogFile)
      throw FFmpegException("Cannot write log file " + name + " for pass-1 encoding");
    return;
  }
  CFilePtr file(std::fopen(name.c_str(), "r"));
  if (!file) throw FFmpegException("Cannot read log file " + name + " for pass-2 encoding");
  std::fseek(file.get(), 0, SEEK_END);
  const long size = std::ftell(file.get());
  std::fseek(file.get(), 0, SEEK_SET);
  // The whole file plus a terminating zero, allocated with av_malloc. ReleaseRunTables clears
  // stats_in before this buffer is freed with the run.
  output.StatsIn.reset(static_cast<char*>(ff::av_malloc(static_cast<std::size_t>(size) + 1)));
  if (!output.StatsIn) throw FFmpegException("Could not allocate log buffer");
  const std::size_t read =
      std::fread(output.StatsIn.get(), 1, static_cast<std::size_t>(size), file.get());
  // Terminated at the count actually read, so a short read still yields a valid string.
  output.StatsIn.get()[read] = '\0';
  output.Codec->stats_in = output.StatsIn.get();
}

void TCustomFFmpeg::OpenEncoders() {
  for (std::size_t n = 0; n < Run.OutputStreams.size(); ++n) {
    TOutputStreamState& output = *Run.OutputStreams[n];
    if (!output.EncodingNeeded) continue;
    // An encoder named in the config wins; otherwise the default encoder for the codec id is used.
    const AVCodec* encoder = output.Config->Encoder
                                 ? output.Config->Encoder
                                 : ff::avcodec_find_encoder(output.Codec->codec_id);
    if (!encoder)
      throw FFmpegException(Printf("Unsupported codec for output stream #%d.%d", output.FileIndex,
                                   output.StreamIndex));
    // A text subtitle encoder starts from the styles its source's decoder
    // describes.
    if (output.Codec->codec_type == AVMEDIA_TYPE_SUBTITLE) {
      const TInputStreamState& source = *Run.InputStreams[output.SourceIndex];
      // The decoder is opened early to get its styles, and it stays open for the run.
      OpenDecoder(static_cast<std::size_t>(output.SourceIndex));
      CopySubtitleHeader(*source.Decoder, *output.Codec);
      // A subtitle encoder without a time base takes its source's.
      if (output.Codec->time_base.num <= 0) output.Codec->time_base = source.Stream->time_base;
    }
    TDictionary options(output.Config->EncoderOptions);
    int opened;
    {
      std::lock_guard<std::mutex> guard(CodecLock());
      // Opened under the same lock as every other codec open and close.
      opened = ff::avcodec_open2(output.Codec, encoder, options.Address());
    }
    if (opened < 0)
      throw FFmpegException(Printf(
          "Error while opening codec for output stream #%d.%d - maybe incorrect parameters such as "
          "bit_rate, rate, width or height",
          output.FileIndex, output.StreamIndex));
    // avcodec_open2 removes the options it used, so a key left over is an unknown option.
    if (const std::string unknown = options.FirstKey(); !unknown.empty())
      throw FFmpegException(Printf("Encoder %s has no option \"%s\" (output stream #%d.%d)",
                                   encoder->name, unknown.c_str(), output.FileIndex,
                                   output.StreamIndex));
    // Refreshed from the opened encoder, which may have filled in values such as extradata.
    ff::avcodec_parameters_from_context(output.Stream->codecpar, output.Codec);
    output.Stream->time_base = output.Codec->time_base;
    // An encoder's first samples are its start-up delay, which it times
    // before zero. A container without edit lists cannot say to skip them:
    // its muxer moves every stream later by the delay instead, and a
    // picture stream only by whole frames, which puts the sound ahead. So
    // the sound starts as late as the delay there, the delay in place of its
    // first samples, and nothing needs moving. Sound without pictures keeps
    // every sample: it has nothing to keep in step with.
    const TOutputFile& file = *OutputFiles[output.FileIndex];
    if (output.Codec->codec_type == AVMEDIA_TYPE_AUDIO && output.Codec->initial_padding > 0 &&
        !KeepsEncoderDelay(*file.Context->oformat) && HasPictures(file))
      output.Audio->DropPriming(output.Codec->initial_padding);
    // Video statistics read the size of each picture's packet as it is made;
    // otherwise the picture is encoded while the next one is decoded.
    if (output.Video && VstatsFileName.empty()) output.Video->StartEncoderThread();
  }
}

void TCustomFFmpeg::OpenDecoders() {
  for (std::size_t i = 0; i < Run.InputStreams.size(); ++i)
    if (Run.InputStreams[i]->DecodingNeeded) OpenDecoder(i);
}

void TCustomFFmpeg::OpenDecoder(std::size_t i) {
  TInputStreamState& input = *Run.InputStreams[i];
  // Does nothing if the decoder is already open, as when a subtitle encoder opened it.
  if (input.Decoder) return;
  input.Decoder = NewDecoder(i);
  input.Frame.reset(ff::av_frame_alloc());
}

CodecContextPtr TCustomFFmpeg::NewDecoder(std::size_t i) {
  const TInputStreamState& input = *Run.InputStreams[i];
  const AVCodecParameters* par = input.Stream->codecpar;
  // A decoder chosen per flat input index takes precedence over the default for the codec id.
  const AVCodec* codec = i < InputCodecs.size() && InputCodecs[i]
                             ? InputCodecs[i]
                             : ff::avcodec_find_decoder(par->codec_id);
  if (!codec)
    throw FFmpegException(Printf("Unsupported codec (id=%d) for input stream #%d.%d",
                                 static_cast<int>(par->codec_id), input.FileIndex,
                                 input.StreamIndex));
  CodecContextPtr decoder(ff::avcodec_alloc_context3(codec));
  ff::avcodec_parameters_to_context(decoder.get(), par);
  // Kinds 0 to 4 index the stored option sets directly; any other kind uses the mkData set.
  const int kind = par->codec_type >= 0 && par->codec_type < 5 ? static_cast<int>(par->codec_type)
                                                               : static_cast<int>(mkData);
  // Only stored options whose flags fit this kind of decoder are applied.
  ApplyStoredOptions(decoder.get(), OptionContexts.CodecOpts[kind].get(),
                     DecoderOptionMask(par->codec_type));
  decoder->thread_count = ThreadCount;
  decoder->pkt_timebase = input.Stream->time_base;
  int opened;
  {
    std::lock_guard<std::mutex> guard(CodecLock());
    // No option dictionary is passed, so the decoder's options are exactly those applied above.
    opened = ff::avcodec_open2(decoder.get(), codec, nullptr);
  }
  if (opened < 0)
    throw FFmpegException(Printf("Error while opening codec for input stream #%d.%d",
                                 input.FileIndex, input.StreamIndex));
  return decoder;
}

void TCustomFFmpeg::CopyMetaDataMaps() {
  for (const TMetaDataMap& map : MetaDataMaps) {
    // Both indices are checked before anything is copied, so a bad map throws with the output left
    // unchanged.
    if (map.OutFile < 0 || map.OutFile >= static_cast<int>(OutputFiles.size()))
      throw FFmpegException(Printf("Invalid output file index %d map_meta_data(%d,%d)", map.OutFile,
                                   map.OutFile, map.InFile));
    if (map.InFile < 0 || map.InFile >= static_cast<int>(InputFiles.size()))
      throw FFmpegException(Printf("Invalid input file index %d map_meta_data(%d,%d)", map.InFile,
                                   map.OutFile, map.InFile));
    // Flags 0 overwrite existing keys, so a later map wins over an earlier one for the same key.
    ff::av_dict_copy(&OutputFiles[map.OutFile]->Context->metadata, InputFiles[map.InFile]->metadata,
                     0);
  }
}

// The chapters of one input, as far as the output covers them, moved to the
// output's time line (the part before the start time is cut off).
void TCustomFFmpeg::CopyChapters() {
  // A negative index means no chapters. Chapters go only to the first output.
  if (ChaptersFrom < 0 || OutputFiles.empty()) return;
  if (ChaptersFrom >= static_cast<int>(InputFiles.size()))
    throw FFmpegException(Printf("Invalid input file index %d map_chapters", ChaptersFrom));
  const AVFormatContext* input = InputFiles[static_cast<std::size_t>(ChaptersFrom)].get();
  AVFormatContext* output = OutputFiles.front()->Context.get();
  // In microseconds: the input's own start (0 when unknown) plus the cut's start.
  const std::int64_t offset =
      (input->start_time == AV_NOPTS_VALUE ? 0 : input->start_time) + StartTime;
  for (unsigned i = 0; i < input->nb_chapters; ++i) {
    const AVChapter* chapter = input->chapters[i];
    if (chapter->time_base.num <= 0 || chapter->time_base.den <= 0) continue;
    // For example, a start of 10 s, an input start of 0 and a chapter time base of 1/1000 give a
    // shift of 10000. A chapter running from 5000 to 20000 is then copied as 0 to 10000.
    const std::int64_t shift = ff::av_rescale_q(offset, AV_TIME_BASE_Q, chapter->time_base);
    const std::int64_t length = EndTime == std::numeric_limits<std::int64_t>::max()
                                    ? RecordingTime
                                    : std::min(RecordingTime, EndTime - StartTime);
    // With neither a recording time nor an end time, there is no limit and chapters run to their
    // own end.
    const std::int64_t limit = length == std::numeric_limits<std::int64_t>::max()
                                   ? std::numeric_limits<std::int64_t>::max()
                                   : ff::av_rescale_q(length, AV_TIME_BASE_Q, chapter->time_base);
    // Chapters that end before the cut or begin after the covered length are left out.
    if (chapter->end <= shift || chapter->start - shift >= limit) continue;
    AVChapter** grown = static_cast<AVChapter**>(
        ff::av_realloc_array(output->chapters, output->nb_chapters + 1, sizeof(AVChapter*)));
    if (!grown) throw FFmpegException("Could not allocate the chapters");
    output->chapters = grown;
    auto* copy = static_cast<AVChapter*>(ff::av_mallocz(sizeof(AVChapter)));
    if (!copy) throw FFmpegException("Could not allocate the chapters");
    copy->id = chapter->id;
    copy->time_base = chapter->time_base;
    copy->start = std::max<std::int64_t>(0, chapter->start - shift);
    // A chapter that overruns the covered length is cut at the limit.
    copy->end = std::min(chapter->end - shift, limit);
    ff::av_dict_copy(&copy->metadata, chapter->metadata, 0);
    output->chapters[output->nb_chapters++] = copy;
  }
}

void TCustomFFmpeg::OpenBitstreamFilters() {
  for (auto& output : Run.OutputStreams) {
    for (const std::string& name : output->Config->BitstreamFilters) {
      const AVBitStreamFilter* filter = ff::av_bsf_get_by_name(name.c_str());
      AVBSFContext* context = nullptr;
      const std::string failed = "Cannot initialize bitstream filter " + name;
      if (!filter || ff::av_bsf_alloc(filter, &context) < 0) throw FFmpegException(failed);
      // Owned at once, so a failing init frees the context.
      BitstreamFilterPtr owned(context);
      // Filters form a chain: the first reads the stream's parameters, and each later one reads
      // what the previous one gives out.
      const AVCodecParameters* in = output->BitstreamFilters.empty()
                                        ? output->Stream->codecpar
                                        : output->BitstreamFilters.back()->par_out;
      ff::avcodec_parameters_copy(context->par_in, in);
      context->time_base_in = output->Stream->time_base;
      if (ff::av_bsf_init(context) < 0) throw FFmpegException(failed);
      output->BitstreamFilters.push_back(std::move(owned));
    }
    // The container is told what the last filter gives out.
    if (!output->BitstreamFilters.empty())
      ff::avcodec_parameters_copy(output->Stream->codecpar,
                                  output->BitstreamFilters.back()->par_out);
  }
}

}  // namespace trovenix
