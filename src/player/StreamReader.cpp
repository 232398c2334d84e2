// The decode thread: opens the input and its decoders, reads packets into
// the two queues, seeks and pauses the reading; and the opening handshake
// with the caller.
#include <chrono>
#include <cstring>
#include <mutex>

#include "base/Text.h"
#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/DisplayRotation.h"
#include "media/FFmpegLoader.h"
#include "media/OpenInput.h"
#include "media/ProbeTexts.h"
#include "player/FFPlay.h"
#include "player/FFPlayer.h"
#include "player/PlaybackParts.h"
#include "player/SdlStubs.h"

namespace trovenix::ffplay {

using namespace std::chrono_literals;

namespace {

// Installed as the format context's interrupt callback before the input is opened, so a blocking
// open or read returns early once AbortRequest is set instead of holding up shutdown.
int InterruptCallback(void* opaque) {
  return static_cast<TPlaybackState*>(opaque)->AbortRequest.load() ? 1 : 0;
}

// Every decoder gets the same fixed settings, applied after the stream parameters are copied in
// and before avcodec_open2. The skip fields stay at the library's default discard level, so no
// frames are skipped on purpose.
void ApplyDecoderSettings(AVCodecContext& dec) {
  dec.workaround_bugs = 1;
  dec.err_recognition = 1;
  dec.error_concealment = 3;
  dec.debug = 0;
  dec.lowres = 0;
  dec.idct_algo = 0;
  dec.skip_frame = AVDISCARD_DEFAULT;
  dec.skip_idct = AVDISCARD_DEFAULT;
  dec.skip_loop_filter = AVDISCARD_DEFAULT;
  // The codec picks its own thread count.
  dec.thread_count = 0;
}

// Opens the decoder of one stream and wires it into the playback state. An audio stream gets an
// output device fed by AudioCallback, and a video stream gets its own thread running VideoThread.
// On any failure it logs and returns false with that stream's fields left unset, so DecodeThread
// can go on with the other stream. A stream of any other type also returns false.
bool OpenComponent(TPlaybackState& s, int index) {
  AVFormatContext* ic = s.Input.get();
  AVStream* st = ic->streams[index];
  const AVCodec* codec = ff::avcodec_find_decoder(st->codecpar->codec_id);
  CodecContextPtr dec(ff::avcodec_alloc_context3(codec));
  bool opened = false;
  if (codec && dec && ff::avcodec_parameters_to_context(dec.get(), st->codecpar) >= 0) {
    // Lets the decoder read packet timestamps in the stream's own time base.
    dec->pkt_timebase = st->time_base;
    ApplyDecoderSettings(*dec);
    // The same CodecLock guards stream probing and decoder frees in this file, so decoder opens,
    // probes and closes never overlap.
    std::lock_guard lock(CodecLock());
    opened = ff::avcodec_open2(dec.get(), codec, nullptr) >= 0;
  }
  if (!opened) {
    s.Owner->Log(TLogType::ltError, "avcodec_open() failed.");
    return false;
  }
  if (dec->codec_type == AVMEDIA_TYPE_AUDIO) {
    const int channels = dec->ch_layout.nb_channels;
    // A decoder that reports no sample rate or no channels is rejected like a failed open, before
    // any playback state is touched.
    if (dec->sample_rate <= 0 || channels <= 0) {
      s.Owner->Log(TLogType::ltError, "avcodec_open() failed.");
      return false;
    }
    SDL_AudioSpec wanted{};
    SDL_AudioSpec obtained{};
    wanted.freq = dec->sample_rate;
    wanted.format = AUDIO_S16SYS;
    // Mono stays mono and anything else asks for stereo, so a six-channel source requests 2.
    // AudioChannels and AudioRate record the requested format, not the obtained one.
    wanted.channels = static_cast<Uint8>(channels == 1 ? 1 : 2);
    wanted.silence = 0;
    wanted.samples = AudioDeviceSamples;
    wanted.callback = AudioCallback;
    wanted.userdata = &s;
    s.AudioChannels = wanted.channels;
    s.AudioRate = wanted.freq;
    s.AudioFrame.reset(ff::av_frame_alloc());
    s.AudioDecoder = std::move(dec);
    s.AudioStream = st;
    s.AudioStreamIndex = index;
    // Stream start time in microseconds, or -1 when unknown; for example, start_time 90000 in time
    // base 1/90000 gives 1000000.
    s.AudioStartUs = st->start_time == AV_NOPTS_VALUE
                         ? -1
                         : ff::av_rescale_q(st->start_time, st->time_base, AVRational{1, 1000000});
    s.AudioQueue.Reset();
    s.AudioDevice = sdl::SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    // The audio fields filled above are undone here, so a failed device leaves the state as if no
    // audio stream was chosen.
    if (s.AudioDevice == 0) {
      s.Owner->Log(TLogType::ltError,
                   "SDL_OpenAudio() failed: " + Trim(sdl::SDL_GetError(), WhiteSpace));
      s.AudioDecoder.reset();
      s.AudioStream = nullptr;
      s.AudioStreamIndex = -1;
      s.AudioStartUs = -1;
      return false;
    }
    s.AudioHardwareBufferSize = static_cast<int>(obtained.size);
    // DecodeThread set every stream to AVDISCARD_ALL; only an opened stream is switched back so
    // the demuxer delivers its packets.
    st->discard = AVDISCARD_DEFAULT;
    // SDL opens devices paused; unpausing starts the callback pulling audio from the state passed
    // as userdata.
    sdl::SDL_PauseAudioDevice(s.AudioDevice, 0);
    return true;
  }
  if (dec->codec_type == AVMEDIA_TYPE_VIDEO) {
    s.VideoDecoder = std::move(dec);
    s.VideoStream = st;
    s.VideoRotation = DisplayRotationDegrees(*st);
    s.VideoStreamIndex = index;
    st->discard = AVDISCARD_DEFAULT;
    // The average frame rate is preferred, else r_frame_rate, and FrameDuration is its reciprocal:
    // 25/1 gives 0.04 s. A missing rate, or a duration outside (0, 2) seconds (NaN included),
    // falls back to InitialFrameDelay.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    s.FrameDuration =
        rate.num > 0 && rate.den > 0 ? av_q2d(AVRational{rate.den, rate.num}) : InitialFrameDelay;
    if (!(s.FrameDuration > 0.0 && s.FrameDuration < 2.0)) s.FrameDuration = InitialFrameDelay;
    {
      std::lock_guard lock(s.ClockLock);
      s.LastFrameDelay = InitialFrameDelay;
      s.FrameTimer = NowSeconds();
      s.CurrentPtsTime = NowSeconds();
    }
    s.VideoQueue.Reset();
    // The thread starts last, once the decoder, stream, queue and clocks it reads from s are in
    // place.
    s.VideoThread = std::thread(VideoThread, &s);
    return true;
  }
  return false;
}

// Undoes OpenComponent for each stream whose index is set and does nothing for a stream that never
// opened. Queues are aborted first so consumers stop waiting. The video thread is joined before
// its queue is flushed and its decoder freed, so it never decodes with a freed context.
void CloseComponents(TPlaybackState& s) {
  if (s.AudioStreamIndex >= 0) {
    s.AudioQueue.Abort();
    if (s.AudioDevice != 0) sdl::SDL_CloseAudioDevice(s.AudioDevice);
    s.AudioDevice = 0;
    s.AudioQueue.Flush();
    s.Resampler.reset();
    s.AudioStream->discard = AVDISCARD_ALL;
    {
      std::lock_guard lock(CodecLock());
      s.AudioDecoder.reset();
    }
    s.AudioStream = nullptr;
    s.AudioStreamIndex = -1;
    s.AudioStartUs = -1;
  }
  if (s.VideoStreamIndex >= 0) {
    s.VideoQueue.Abort();
    { std::lock_guard lock(s.PictureLock); }
    s.PictureCond.notify_all();
    if (s.VideoThread.joinable()) s.VideoThread.join();
    s.VideoQueue.Flush();
    s.VideoStream->discard = AVDISCARD_ALL;
    {
      std::lock_guard lock(CodecLock());
      s.VideoDecoder.reset();
    }
    s.VideoStream = nullptr;
    s.VideoRotation = 0;
    s.VideoStreamIndex = -1;
  }
}

// Runs on the reading thread. The microsecond target is converted to the time base of the video
// stream, else the audio stream: 5000000 us at 1/90000 gives 450000. With neither stream, index -1
// makes av_seek_frame take the target in AV_TIME_BASE units as is.
void HandleSeek(TPlaybackState& s) {
  std::int64_t target;
  int flags;
  {
    std::lock_guard lock(s.SeekLock);
    target = s.SeekTarget;
    flags = s.SeekFlags;
  }
  int index = s.VideoStreamIndex >= 0 ? s.VideoStreamIndex : s.AudioStreamIndex;
  if (index >= 0)
    target = ff::av_rescale_q(target, AVRational{1, 1000000}, s.Input->streams[index]->time_base);
  if (ff::av_seek_frame(s.Input.get(), index, target, flags) < 0) {
    s.Owner->Log(TLogType::ltError, s.FileName + ": error while seeking");
  } else {
    // After a successful seek each open queue drops its stale packets and gets a flush marker in
    // their place.
    if (s.AudioStreamIndex >= 0) {
      s.AudioQueue.Flush();
      s.AudioQueue.PutFlushMarker();
    }
    if (s.VideoStreamIndex >= 0) {
      s.VideoQueue.Flush();
      s.VideoQueue.PutFlushMarker();
    }
  }
  // Reset even after a failed seek, so reading resumes after end of file and a later read error is
  // logged again.
  s.ReadErrorLogged = false;
  s.EndOfFile = false;
  s.SeekRequest = false;
}

void ReadLoop(TPlaybackState& s) {
  PacketPtr packet(ff::av_packet_alloc());
  if (!packet) return;
  while (!s.AbortRequest) {
    // The demuxer hears about a pause change once per change, not on every pass.
    if (s.Paused != s.LastPaused) {
      s.LastPaused = s.Paused;
      if (s.LastPaused)
        ff::av_read_pause(s.Input.get());
      else
        ff::av_read_play(s.Input.get());
    }
    if (s.SeekRequest) HandleSeek(s);
    // Back-pressure: while either queue is over its limit, reading waits in 10 ms steps, but pause
    // and seek requests are still handled on each pass.
    if (s.AudioQueue.Size() > AudioQueueLimit || s.VideoQueue.Size() > VideoQueueLimit) {
      Sleep(10ms);
      continue;
    }
    AVIOContext* pb = s.Input->pb;
    // At end of input the loop keeps running, so a seek can restart reading. Every 10 ms it queues
    // an empty packet tagged with the video stream index as the video side's end marker.
    if ((pb && pb->eof_reached) || s.EndOfFile) {
      if (s.VideoStreamIndex >= 0) {
        AVPacket* empty = ff::av_packet_alloc();
        PacketPtr end(empty);
        if (end) {
          end->stream_index = s.VideoStreamIndex;
          s.VideoQueue.Put(end.get());
        }
      }
      s.EndOfFile = true;
      Sleep(10ms);
      continue;
    }
    const int ret = ff::av_read_frame(s.Input.get(), packet.get());
    if (ret < 0) {
      // A read error is logged once until the next seek, and never for image2 sequences. EOF marks
      // the end, an error on the I/O context ends the loop, and other errors retry after 100 ms.
      if (!s.Image2 && !s.ReadErrorLogged) {
        s.Owner->Log(TLogType::ltError, s.FileName + ": error or end of file");
        s.ReadErrorLogged = true;
      }
      if (ret == AVERROR_EOF || ret == -32) s.EndOfFile = true;
      if (pb && pb->error) break;
      if (!s.EndOfFile) Sleep(100ms);
      continue;
    }
    // Packets of unchosen streams are dropped. The packet is unreferenced in every case so the
    // next read can reuse it.
    if (packet->stream_index == s.AudioStreamIndex)
      s.AudioQueue.Put(packet.get());
    else if (packet->stream_index == s.VideoStreamIndex)
      s.VideoQueue.Put(packet.get());
    ff::av_packet_unref(packet.get());
  }
}

// Opens the input and its streams, then reads until abort. Status is 0 while opening and 1 once a
// stream opened. It becomes -1 if opening fails, then -2 after cleanup, which StreamOpen waits
// for. The do/while(false) lets each failing step break straight to that cleanup.
void DecodeThread(TPlaybackState* sp) {
  TPlaybackState& s = *sp;
  TPlayerCore& core = *s.Owner;
  TCustomPlayer& player = core.Player;
  bool ok = false;
  do {
    AVFormatContext* ic = ff::avformat_alloc_context();
    if (!ic) break;
    ic->interrupt_callback.callback = InterruptCallback;
    ic->interrupt_callback.opaque = &s;
    AVDictionary* options = nullptr;
    // The video_size option is passed only when the player has a frame size; both options reach
    // avformat_open_input and are freed whether or not the format used them.
    if (player.FrameWidth > 0 && player.FrameHeight > 0) {
      const std::string size = std::to_string(player.FrameWidth.load()) + "x" +
                               std::to_string(player.FrameHeight.load());
      ff::av_dict_set(&options, "video_size", size.c_str(), 0);
    }
    ff::av_dict_set(&options, "framerate", "25", 0);
    const int err = ff::avformat_open_input(&ic, s.FileName.c_str(), nullptr, &options);
    ff::av_dict_free(&options);
    if (err < 0) {
      core.SetLastError(OpenErrorText(s.FileName, RefineOpenError(s.FileName, nullptr, err)));
      break;
    }
    // Ownership passes to Input only after a successful open; on failure avformat_open_input frees
    // the context itself.
    s.Input.reset(ic);
    int info;
    {
      std::lock_guard lock(CodecLock());
      info = ff::avformat_find_stream_info(ic, nullptr);
    }
    if (info < 0) {
      core.SetLastError(StreamInfoErrorText(s.FileName));
      break;
    }
    s.Image2 = ic->iformat && ic->iformat->name && std::strcmp(ic->iformat->name, "image2") == 0;
    int audio = -1;
    int video = -1;
    // Every stream is discarded first. The first audio stream and the first video stream that is
    // not an attached picture are chosen unless the player disables that kind.
    for (unsigned i = 0; i < ic->nb_streams; ++i) {
      AVStream* st = ic->streams[i];
      st->discard = AVDISCARD_ALL;
      const auto type = st->codecpar->codec_type;
      if (type == AVMEDIA_TYPE_AUDIO && audio < 0 && !player.DisableAudio)
        audio = static_cast<int>(i);
      if (type == AVMEDIA_TYPE_VIDEO && video < 0 && !player.DisableVideo &&
          !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
        video = static_cast<int>(i);
    }
    // Audio opens before video; one failing is tolerated, and only when neither opened does the
    // open fail.
    if (audio >= 0) OpenComponent(s, audio);
    if (video >= 0) OpenComponent(s, video);
    if (s.VideoStreamIndex < 0 && !player.DisableDisplay) s.ShowWaveform = true;
    if (s.AudioStreamIndex < 0 && s.VideoStreamIndex < 0) {
      core.SetLastError(s.FileName + ": could not open codecs, no stream to play.");
      break;
    }
    ok = true;
  } while (false);

  // Status 1 releases StreamOpen. If the read loop stops on an I/O error, the thread idles until
  // abort, so teardown happens only when asked.
  if (ok) {
    s.Status = 1;
    ReadLoop(s);
    while (!s.AbortRequest) Sleep(100ms);
  }
  if (s.Status != 1) s.Status = -1;
  CloseComponents(s);
  s.Input.reset();
  if (!ok) {
    // Status -2 is set last, after the components and input are closed, so StreamOpen joins only a
    // thread that has finished its cleanup.
    PushQuit(s.Session);
    s.Status = -2;
  }
}

}  // namespace

// Starts the decode thread and blocks until the open succeeds or fails, delivering pending player
// messages every 10 ms so the thread's logs and errors arrive meanwhile. On failure it waits for
// Status -2, joins the thread and delivers the last messages before returning null. The file name
// is cut to 1023 characters.
std::unique_ptr<TPlaybackState> StreamOpen(TPlayerCore& core, const std::string& fileName) {
  auto state = std::make_unique<TPlaybackState>();
  state->Owner = &core;
  state->Session = core.Session;
  state->FileName = fileName.substr(0, 1023);
  state->Ring.assign(WaveformRingSize, 0);
  state->AudioBuffer.resize(288000);
  ScheduleRefresh(*state, 40);
  try {
    state->DecodeThread = std::thread(DecodeThread, state.get());
  } catch (const std::system_error&) {
    core.Log(TLogType::ltError, "SDL_CreateThread() failed.");
    return nullptr;
  }
  while (state->Status == 0) {
    core.DeliverPending();
    Sleep(10ms);
  }
  if (state->Status != 1) {
    while (state->Status != -2) {
      core.DeliverPending();
      Sleep(10ms);
    }
    state->DecodeThread.join();
    core.DeliverPending();
    return nullptr;
  }
  return state;
}

}  // namespace trovenix::ffplay
