// The first pass of a run that evens out the loudness: before anything is
// converted, the sound of every re-encoded audio output is measured from its
// source, and each output gets the one gain that brings it to the target.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "base/Text.h"
#include "engine/FFmpeg.h"
#include "engine/LoudnessGain.h"
#include "engine/LoudnessMeter.h"
#include "engine/OptionValues.h"
#include "engine/SoundTrim.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/FFmpegLoader.h"

namespace trovenix {
namespace {

// The share of a row's progress the measuring takes: decoding the sound
// alone is quick beside encoding pictures, but not beside encoding sound.
constexpr double ShareBesidePictures = 0.05;
constexpr double ShareOfSoundAlone = 0.4;

constexpr double LowestTargetLufs = -70.0;
constexpr double HighestTargetLufs = -5.0;

constexpr AVRational MicrosecondBase{1, 1000000};

// The measuring pass's own decoders, by the file's stream index; closed
// under the lock that guards every codec open and close.
struct TPassDecoders {
  std::map<int, CodecContextPtr> ByStream;
  TPassDecoders() = default;
  TPassDecoders(const TPassDecoders&) = delete;
  TPassDecoders& operator=(const TPassDecoders&) = delete;
  ~TPassDecoders() {
    std::lock_guard<std::mutex> guard(CodecLock());
    ByStream.clear();
  }
};

std::string StreamName(const TOutputStreamState& output) {
  return Printf("output stream #%d.%d", output.FileIndex, output.StreamIndex);
}

double VolumeDb(int volume) {
  return 20.0 * std::log10(static_cast<double>(std::max(volume, 0)) / 256.0);
}

}  // namespace

struct TLoudnessOutput {
  TOutputStreamState* Output = nullptr;
  std::unique_ptr<TLoudnessMeter> Meter;
};

void TCustomFFmpeg::SetLoudnessTarget(const std::string& text) {
  const double target = ParseRealValue(text);
  if (target != 0.0 && !(target >= LowestTargetLufs && target <= HighestTargetLufs))
    throw FFmpegException("Invalid loudness target \"" + text +
                          "\": give LUFS from -70 to -5, or 0 for none");
  LoudnessTargetLufs = target;
}

int TCustomFFmpeg::ProgressAfterMeasuring(int currentMs) const {
  if (MeasuringShare <= 0.0 || TotalDurationMs <= 0) return currentMs;
  return static_cast<int>(MeasuringShare * TotalDurationMs +
                          (1.0 - MeasuringShare) * std::max(currentMs, 0));
}

void TCustomFFmpeg::EvenOutLoudness() {
  StoppedWhileMeasuring = false;
  MeasuringShare = 0.0;
  if (LoudnessTargetLufs == 0.0) return;

  std::vector<TLoudnessOutput> outputs;
  bool pictures = false;
  for (const auto& output : Run.OutputStreams) {
    const AVCodecContext* c = output->Codec;
    if (c->codec_type == AVMEDIA_TYPE_VIDEO && output->Video) pictures = true;
    if (c->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (!output->Audio) {
      Log("Loudness of " + StreamName(*output) +
              ": the sound is copied, its loudness stays as it is",
          0);
      continue;
    }
    outputs.push_back(
        {output.get(), std::make_unique<TLoudnessMeter>(c->ch_layout, c->sample_rate)});
  }
  if (outputs.empty()) {
    bool sound = false;
    for (const InputContextPtr& file : InputFiles)
      for (unsigned i = 0; i < file->nb_streams; ++i)
        sound |= file->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    // A file without sound is converted as it is; sound left out on purpose
    // needs no word.
    if (!sound) Log("Loudness: the source has no sound, there is nothing to even out");
    return;
  }

  MeasuringShare = pictures ? ShareBesidePictures : ShareOfSoundAlone;
  int reachedMs = 0;
  for (std::size_t f = 0; f < InputFiles.size(); ++f) {
    std::vector<TLoudnessOutput*> fed;
    for (TLoudnessOutput& measured : outputs)
      if (Run.InputStreams[measured.Output->SourceIndex]->FileIndex == static_cast<int>(f))
        fed.push_back(&measured);
    if (fed.empty()) continue;
    if (!MeasureFile(static_cast<int>(f), fed, pictures, reachedMs)) {
      StoppedWhileMeasuring = true;
      return;
    }
  }

  for (TLoudnessOutput& measured : outputs) {
    const TLoudness figures = measured.Meter->Finish();
    const TLoudnessGain gain = PlanLoudnessGain(LoudnessTargetLufs, figures, VolumeDb(AudioVolume));
    // Silence keeps the volume as the settings give it.
    if (!gain.Silent) measured.Output->Audio->SetGain(GainFactor(gain));
    Log(LoudnessLogLine(StreamName(*measured.Output), LoudnessTargetLufs, figures, gain));
  }
  // Speeds are of the conversion itself.
  TimerStart = ff::av_gettime();
}

bool TCustomFFmpeg::MeasureFile(int fileIndex, const std::vector<TLoudnessOutput*>& outputs,
                                bool pictures, int& reachedMs) {
  const AVFormatContext& opened = *InputFiles[static_cast<std::size_t>(fileIndex)];
  const std::string url = opened.url ? opened.url : "";
  const std::string failed = "Could not read \"" + url + "\" to measure its loudness";
  // A context of its own: the run's reads from the start afterwards.
  AVFormatContext* raw = nullptr;
  if (ff::avformat_open_input(&raw, url.c_str(), opened.iformat, nullptr) < 0)
    throw FFmpegException(failed);
  InputContextPtr file(raw);
  int found;
  {
    std::lock_guard<std::mutex> guard(CodecLock());
    found = ff::avformat_find_stream_info(file.get(), nullptr);
  }
  if (found < 0) throw FFmpegException(failed);

  TPassDecoders decoders;
  for (const TLoudnessOutput* measured : outputs) {
    const TInputStreamState& source = *Run.InputStreams[measured->Output->SourceIndex];
    const int s = source.StreamIndex;
    if (s >= static_cast<int>(file->nb_streams) ||
        file->streams[s]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
      throw FFmpegException(failed + ": its streams differ from the first reading");
    if (!decoders.ByStream.count(s))
      decoders.ByStream[s] = NewDecoder(static_cast<std::size_t>(measured->Output->SourceIndex));
  }
  for (unsigned i = 0; i < file->nb_streams; ++i)
    if (!decoders.ByStream.count(static_cast<int>(i))) file->streams[i]->discard = AVDISCARD_ALL;

  // Where the run's output begins in the file's own time; the sound is read
  // from a little before it, so that its first samples decode whole.
  const std::int64_t offsetUs = InputTsOffsets[static_cast<std::size_t>(fileIndex)];
  const std::int64_t firstUs = file->start_time == AV_NOPTS_VALUE ? 0 : file->start_time;
  if (StartTime - offsetUs - SoundPrerollUs > firstUs)
    ff::av_seek_frame(file.get(), -1, StartTime - offsetUs - SoundPrerollUs, AVSEEK_FLAG_BACKWARD);

  std::map<int, std::int64_t>
      nextUs;                 // where each stream's next samples lie, for those without time
  std::map<int, bool> ended;  // the stream passed the end of the output
  const auto report = [&](int positionMs) {
    reachedMs = std::max(reachedMs, positionMs);
    if (!ProgressCallback) return;
    TProgressInfo info;
    info.FrameNumber = pictures ? 0 : -1;
    info.FramesPerSecond = pictures ? 0 : -1;
    info.TotalDurationMs = TotalDurationMs;
    info.CurrentDurationMs =
        TotalDurationMs > 0
            ? static_cast<int>(MeasuringShare * std::min(reachedMs, TotalDurationMs))
            : 0;
    info.CurrentSize = OutputFiles.empty() ? 0 : OutputFiles[0]->Size();
    ProgressCallback(info);
  };
  FramePtr frame(ff::av_frame_alloc());
  const auto takeFrames = [&](int s, AVCodecContext& decoder) {
    const AVRational base = file->streams[s]->time_base;
    while (ff::avcodec_receive_frame(&decoder, frame.get()) >= 0) {
      std::int64_t us = frame->best_effort_timestamp;
      us =
          us == AV_NOPTS_VALUE ? nextUs[s] : ff::av_rescale_q(us, base, MicrosecondBase) + offsetUs;
      if (frame->sample_rate > 0)
        nextUs[s] = us + std::int64_t{frame->nb_samples} * 1000000 / frame->sample_rate;
      const std::int64_t intoOutput = us - StartTime;
      // As the run takes samples: from the output's start, before a cut's end.
      if (intoOutput >= RecordingTime || us >= EndTime) {
        ended[s] = true;
      } else if (TrimSoundToRange(*frame, us, StartTime, EndTime)) {
        // As the run cuts it: from the sample where the cut starts to the one
        // where it ends.
        for (const TLoudnessOutput* measured : outputs)
          if (Run.InputStreams[measured->Output->SourceIndex]->StreamIndex == s)
            measured->Meter->Push(*frame);
      }
      ff::av_frame_unref(frame.get());
    }
  };

  PacketPtr packet(ff::av_packet_alloc());
  std::int64_t lastReport = ff::av_gettime();
  report(0);
  for (;;) {
    WaitWhilePaused();
    if (StopRequested) return false;
    const int read = ff::av_read_frame(file.get(), packet.get());
    if (read == AVERROR(EAGAIN)) continue;
    if (read < 0) break;
    const int s = packet->stream_index;
    const auto decoder = decoders.ByStream.find(s);
    if (decoder != decoders.ByStream.end()) {
      // A damaged packet costs its own samples only, as in the run.
      if (ff::avcodec_send_packet(decoder->second.get(), packet.get()) >= 0)
        takeFrames(s, *decoder->second);
      if (packet->pts != AV_NOPTS_VALUE) {
        const std::int64_t us =
            ff::av_rescale_q(packet->pts, file->streams[s]->time_base, MicrosecondBase) + offsetUs -
            StartTime;
        const std::int64_t now = ff::av_gettime();
        if (now - lastReport > ReportInterval) {
          lastReport = now;
          report(static_cast<int>(std::clamp<std::int64_t>(us / 1000, 0, INT32_MAX)));
        }
      }
    }
    ff::av_packet_unref(packet.get());
    if (ended.size() == decoders.ByStream.size()) break;
  }
  for (auto& [s, decoder] : decoders.ByStream) {
    ff::avcodec_send_packet(decoder.get(), nullptr);
    takeFrames(s, *decoder);
  }
  return true;
}

}  // namespace trovenix
