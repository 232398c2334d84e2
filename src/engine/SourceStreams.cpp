// Output streams chosen one by one from the first input's streams: a copy of
// every stream, every sound track of a file, or a second, surround sound
// track beside the usual one.
#include <algorithm>
#include <string>
#include <utility>

#include "base/Text.h"
#include "engine/CodecNames.h"
#include "engine/FFmpeg.h"
#include "engine/SoundTrackContainers.h"
#include "engine/StreamParts.h"
#include "media/AVCodecStubs.h"
#include "media/AVUtilStubs.h"
#include "media/CoverArt.h"

namespace trovenix {
namespace {

// The most channels an AC-3 track holds (5.1).
constexpr int SurroundChannelLimit = 6;

// The sound settings of the next audio stream, which making one uses up;
// put back as they were when the holder goes.
class TAudioSettingsKeeper {
 public:
  explicit TAudioSettingsKeeper(TOptionState& state)
      : state_(state),
        codecName_(state.AudioCodecName),
        language_(state.AudioLanguage),
        streamCopy_(state.AudioStreamCopy),
        channels_(state.AudioChannels),
        layout_(state.ChannelLayout),
        sampleRate_(state.AudioSampleRate),
        sampleFormat_(state.AudioSampleFmt),
        options_(state.EncoderOptions[mkAudio]),
        filters_(state.AudioBitstreamFilters) {}
  ~TAudioSettingsKeeper() {
    state_.AudioCodecName = codecName_;
    state_.AudioLanguage = language_;
    state_.AudioStreamCopy = streamCopy_;
    state_.AudioChannels = channels_;
    state_.ChannelLayout = layout_;
    state_.AudioSampleRate = sampleRate_;
    state_.AudioSampleFmt = sampleFormat_;
    state_.EncoderOptions[mkAudio] = options_;
    state_.AudioBitstreamFilters = filters_;
  }
  TAudioSettingsKeeper(const TAudioSettingsKeeper&) = delete;
  TAudioSettingsKeeper& operator=(const TAudioSettingsKeeper&) = delete;

  // Back to the settings as they were, for the next stream.
  void Restore() {
    state_.AudioCodecName = codecName_;
    state_.AudioStreamCopy = streamCopy_;
    state_.EncoderOptions[mkAudio] = options_;
    state_.AudioBitstreamFilters = filters_;
  }

  const std::string& CodecName() const { return codecName_; }

 private:
  TOptionState& state_;
  std::string codecName_, language_;
  int streamCopy_, channels_;
  std::int64_t layout_;
  int sampleRate_, sampleFormat_;
  TNamedValues options_;
  std::vector<std::string> filters_;
};

// The source's sound settings for a stream of at most maxChannels channels
// (0: all of them): its layout when nothing is mixed down.
void TakeSoundOf(TOptionState& state, const AVCodecParameters& par, int maxChannels) {
  const int channels = par.ch_layout.nb_channels;
  state.AudioChannels = maxChannels > 0 ? std::min(channels, maxChannels) : channels;
  state.ChannelLayout =
      state.AudioChannels == channels && par.ch_layout.order == AV_CHANNEL_ORDER_NATIVE
          ? static_cast<std::int64_t>(par.ch_layout.u.mask)
          : 0;
  state.AudioSampleRate = par.sample_rate;
  state.AudioSampleFmt = par.format;
}

void TakeFrom(TOutputFile& output, unsigned stream) {
  output.Streams.back().SourceFile = 0;
  output.Streams.back().SourceStream = static_cast<int>(stream);
}

}  // namespace

void TCustomFFmpeg::NewCopiesOfEveryStream(TOutputFile& output) {
  const AVFormatContext* input = InputFiles.front().get();
  int soundNumber = 0, subtitleNumber = 0;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVStream* source = input->streams[i];
    const AVMediaType type = source->codecpar->codec_type;
    if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE &&
        type != AVMEDIA_TYPE_ATTACHMENT) {
      Log(Printf("Stream #0.%u (%s) holds data no player reads; it is left out", i,
                 CodecNameOf(source->codecpar->codec_id).c_str()),
          0);
      continue;
    }
    if (type == AVMEDIA_TYPE_AUDIO && !TakesSoundTrack(++soundNumber)) continue;
    if (type == AVMEDIA_TYPE_SUBTITLE && !TakesSubtitleTrack(++subtitleNumber)) continue;
    TOutputStreamConfig config;
    config.Codec = NewCodecContext(nullptr, type);
    config.StreamCopy = true;
    config.CoverArt = type == AVMEDIA_TYPE_VIDEO && IsCoverArt(*source);
    config.Stream = NewStream(output.Context.get());
    output.Streams.push_back(std::move(config));
    TakeFrom(output, i);
  }
  // Subtitle tracks of files beside the source, copied as well.
  const std::vector<TTrackSource> subtitles = SubtitleTrackSources();
  const int saved = SubtitleStreamCopy;
  for (std::size_t n = static_cast<std::size_t>(subtitleNumber); n < subtitles.size(); ++n)
    if (TakesSubtitleTrack(static_cast<int>(n + 1))) {
      SubtitleStreamCopy = 1;
      NewSubtitleStream(output);
      output.Streams.back().SourceFile = subtitles[n].File;
      output.Streams.back().SourceStream = subtitles[n].Stream;
    }
  SubtitleStreamCopy = saved;
}

void TCustomFFmpeg::NewStreamOfEveryTrack(TOutputFile& output, bool keepsCover) {
  const AVFormatContext* input = InputFiles.front().get();
  const std::string subtitleCodec = SubtitleCodecName;
  const int subtitleCopy = SubtitleStreamCopy;
  TAudioSettingsKeeper sound(*this);
  const AVCodec* encoder =
      sound.CodecName().empty() ? nullptr : FindCodecByName(sound.CodecName(), true);
  bool video = VideoDisable;
  int soundNumber = 0, subtitleNumber = 0;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters& par = *input->streams[i]->codecpar;
    switch (par.codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        if (IsCoverArt(*input->streams[i])) {
          if (!keepsCover) continue;
          NewCoverArtStream(output);
        } else {
          if (video) continue;
          NewVideoStream(output);
          video = true;
        }
        break;
      case AVMEDIA_TYPE_AUDIO:
        if (AudioDisable || !TakesSoundTrack(++soundNumber)) continue;
        sound.Restore();
        TakeSoundOf(*this, par, EveryTrackChannels);
        // A track already in the asked codec, with nothing to mix down, its
        // volume kept and its loudness left alone, is copied as it is.
        if (encoder && encoder->id == par.codec_id && AudioChannels == par.ch_layout.nb_channels &&
            AudioVolume == 256 && LoudnessTargetLufs == 0.0)
          AudioStreamCopy = 1;
        NewAudioStream(output);
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        if (SubtitleDisable || !TakesSubtitleTrack(++subtitleNumber)) continue;
        if (!IsTextSubtitle(par.codec_id) && !subtitleCopy) {
          Log(Printf("Subtitle stream #0.%u (%s) is made of pictures, which the %s container "
                     "cannot hold as text; it is left out",
                     i, CodecNameOf(par.codec_id).c_str(), output.Context->oformat->name),
              0);
          continue;
        }
        SubtitleCodecName = subtitleCodec;
        SubtitleStreamCopy = subtitleCopy;
        NewSubtitleStream(output);
        break;
      default:
        continue;
    }
    TakeFrom(output, i);
  }
  // Subtitle tracks of files beside the source.
  const std::vector<TTrackSource> subtitles = SubtitleTrackSources();
  for (std::size_t n = static_cast<std::size_t>(subtitleNumber); n < subtitles.size(); ++n)
    if (!SubtitleDisable && TakesSubtitleTrack(static_cast<int>(n + 1))) {
      SubtitleCodecName = subtitleCodec;
      SubtitleStreamCopy = subtitleCopy;
      NewSubtitleStreamOfTrack(output, subtitles[n], static_cast<int>(n + 1));
    }
}

void TCustomFFmpeg::NewChosenSoundStreams(TOutputFile& output) {
  const std::vector<TTrackSource> tracks = SoundTracks();
  std::vector<int> chosen;
  for (std::size_t n = 0; n < tracks.size(); ++n)
    if (TakesSoundTrack(static_cast<int>(n + 1))) chosen.push_back(static_cast<int>(n));
  const char* format = output.Context->oformat->name;
  if (chosen.size() > 1 && !HoldsSeveralSoundTracks(format)) {
    Log(Printf("The %s container holds one sound track: only track %d of the chosen ones is "
               "converted",
               format, chosen.front() + 1),
        0);
    chosen.erase(chosen.begin() + 1, chosen.end());
  }
  const int askedChannels = AudioChannels, askedRate = AudioSampleRate;
  TAudioSettingsKeeper sound(*this);
  for (const int n : chosen) {
    const TTrackSource& track = tracks[static_cast<std::size_t>(n)];
    const AVCodecParameters& par =
        *InputFiles[static_cast<std::size_t>(track.File)]->streams[track.Stream]->codecpar;
    sound.Restore();
    // Each track keeps its own channels and rate unless the format asks for others.
    TakeSoundOf(*this, par, 0);
    if (AudioChannelsAsked) {
      AudioChannels = askedChannels;
      if (askedChannels != par.ch_layout.nb_channels) ChannelLayout = 0;
    }
    if (AudioRateAsked) AudioSampleRate = askedRate;
    NewAudioStream(output);
    TakeFrom(output, static_cast<unsigned>(track.Stream));
  }
}

void TCustomFFmpeg::NewSurroundTrack(TOutputFile& output) {
  const AVFormatContext* input = InputFiles.front().get();
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters& par = *input->streams[i]->codecpar;
    if (par.codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (par.ch_layout.nb_channels <= 2) return;
    // The usual track comes from the same source as its surround twin.
    for (TOutputStreamConfig& config : output.Streams)
      if (config.Codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        config.SourceFile = 0;
        config.SourceStream = static_cast<int>(i);
      }
    TAudioSettingsKeeper sound(*this);
    AudioCodecName = SurroundTrackCodec;
    AudioStreamCopy = 0;
    EncoderOptions[mkAudio].clear();
    AudioBitstreamFilters.clear();
    TakeSoundOf(*this, par, SurroundChannelLimit);
    NewAudioStream(output);
    TakeFrom(output, i);
    // The best rate the codec has for 5.1; its encoder settles the rate of
    // fewer channels itself.
    AVCodecContext& codec = *output.Streams.back().Codec;
    codec.bit_rate = AudioChannels >= SurroundChannelLimit ? 640000 : 0;
    if (codec.sample_rate != 48000 && codec.sample_rate != 44100 && codec.sample_rate != 32000) {
      codec.sample_rate = 48000;
      codec.time_base = {1, 48000};
    }
    return;
  }
}

}  // namespace trovenix
