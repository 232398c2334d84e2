/*
 * Drives playback for TCustomPlayer. Open checks the libraries, starts SDL, opens the stream
 * through the ffplay layer, reports the file, then starts a player thread that runs the event
 * loop. Close posts a quit, waits for that thread and ends the playback. TImpl adds the thread to
 * TPlayerCore's shared state: StateLock guards the playback state, while LogLock, the phase and a
 * one-message slot route log messages to the right thread. The getters read under StateLock and
 * return neutral values when nothing is open.
 */
#include "player/FFPlayer.h"
#include "base/Text.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "media/AVCodecStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/FFmpegLoader.h"
#include "media/SwScaleStubs.h"
#include "player/FFPlay.h"
#include "player/PlayerCore.h"
#include "player/PlayerMath.h"
#include "player/SdlLoader.h"
#include "player/SdlStubs.h"

namespace trovenix {
namespace {

using namespace std::chrono_literals;

}  // namespace

// Holds the player thread, its id so Close can tell when it is called from that thread, and a done
// flag that Close polls while serving the user-interface thread.
struct TCustomPlayer::TImpl : TPlayerCore {
  using TPlayerCore::TPlayerCore;
  std::thread PlayThread;
  std::thread::id PlayThreadId;
  // Starts true, so a player that never opened counts as finished.
  std::atomic<bool> PlayThreadDone{true};
};

// ---------------------------------------------------------------- core

void TPlayerCore::SetLastError(const std::string& text) {
  // Guarded because one thread may store an error while another reads it.
  std::lock_guard lock(ErrorLock);
  LastErrorText = text;
}

std::string TPlayerCore::LastError() const {
  std::lock_guard lock(ErrorLock);
  return LastErrorText;
}

void TPlayerCore::OnUi(const std::function<void()>& call) {
  // Runs the call directly on the user-interface thread, or when there is no Ui; otherwise hands
  // it to Ui->Invoke.
  if (Ui && !Ui->IsCurrent())
    Ui->Invoke(call);
  else
    call();
}

// A message raised while a file is being opened waits in the single slot
// for the opening caller; one raised during playback goes to the
// user-interface thread; one raised while nothing is opened or played is
// delivered at once on the raising thread, so nothing waits for a slot that
// no one empties.
void TPlayerCore::Log(TLogType type, const std::string& text, bool keep) {
  // Without an OnLog handler nothing is delivered, and an error is stored as the last error
  // instead.
  const bool handled = static_cast<bool>(Player.OnLog);
  if (handled) {
    std::unique_lock lock(LogLock);
    // During opening, the opening thread delivers at once. Any other thread waits until the slot
    // is empty or opening has ended.
    if (Phase == TPlayerPhase::Opening && std::this_thread::get_id() != Opener) {
      // Woken by DeliverPending and by leaveOpening in Open.
      LogSlotFree.wait(lock, [&] { return !LogPending || Phase != TPlayerPhase::Opening; });
      if (Phase == TPlayerPhase::Opening) {
        LogPending = true;
        PendingType = type;
        PendingText = text;
        lock.unlock();
      } else {
        // Opening ended while this thread waited, so the message goes through OnUi instead of the
        // slot.
        lock.unlock();
        OnUi([&] { Player.OnLog(Player, type, text); });
      }
    } else {
      const bool playing = Phase == TPlayerPhase::Playing;
      // The lock is released before calling out, so a handler that logs again does not block on
      // LogLock.
      lock.unlock();
      if (playing)
        OnUi([&] { Player.OnLog(Player, type, text); });
      else
        Player.OnLog(Player, type, text);
    }
  }
  // keep stores the text even when a handler received it, so LastError still reports load and open
  // failures.
  if ((type == TLogType::ltError && !handled) || keep) SetLastError(text);
}

// Takes the message out of the slot under the lock, wakes any thread waiting for the slot, and
// delivers the message outside the lock on the calling thread.
void TPlayerCore::DeliverPending() {
  TLogType type;
  std::string text;
  {
    std::lock_guard lock(LogLock);
    if (!LogPending) return;
    LogPending = false;
    type = PendingType;
    text = std::move(PendingText);
  }
  LogSlotFree.notify_all();
  if (Player.OnLog) Player.OnLog(Player, type, text);
}

bool TPlayerCore::RunFrameHook(const AVFrame& frame, std::uint8_t* const planes[3],
                               const int strides[3], double pts) {
  // Returns false without touching the planes when Hook is off or no OnHook handler is set.
  if (!Player.Hook || !Player.OnHook) return false;
  FrameConverter& conv = HookConverter;
  // A bitmap of another size is dropped, so it is not reused for a frame whose size changed.
  if (conv.Bitmap && (conv.Bitmap->Width() != frame.width || conv.Bitmap->Height() != frame.height))
    conv.Bitmap.reset();
  TPicture source;
  for (int i = 0; i < 4; ++i) {
    source.data[i] = frame.data[i];
    source.linesize[i] = frame.linesize[i];
  }
  if (!PictureToBitmap(conv, source, frame.format, frame.height, frame.width)) {
    if (Player.OnLog)
      Player.OnLog(Player, TLogType::ltError, "Cannot initialize the toRGB conversion context");
    return false;
  }
  try {
    // The handler receives the picture time in microseconds from the file start. For example, pts
    // 12.5 s with a start of 1000000 us gives 11500000. An exception from the handler is logged,
    // and the planes are left as decoded.
    Player.OnHook(Player, *conv.Bitmap, std::llround(pts * 1000000.0) - StartTimeUs.load());
  } catch (const std::exception& e) {
    if (Player.OnLog)
      Player.OnLog(Player, TLogType::ltError, std::string("Error occurs OnHook: ") + e.what());
    return false;
  }
  // The cached context is reused while sizes and formats stay the same. release() hands over the
  // old context, which sws_getCachedContext frees if it has to make a new one.
  conv.FromBitmapScaler.reset(ff::sws_getCachedContext(
      conv.FromBitmapScaler.release(), frame.width, frame.height,
      static_cast<AVPixelFormat>(conv.TargetFormat), frame.width, frame.height, AV_PIX_FMT_YUV420P,
      SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!conv.FromBitmapScaler) {
    if (Player.OnLog)
      Player.OnLog(Player, TLogType::ltError, "Cannot initialize the fromRGB conversion context");
    return false;
  }
  // The handler's bitmap, possibly changed, is converted back to YUV 4:2:0 into the caller's three
  // planes; true means the planes now hold it.
  const std::uint8_t* rows[4] = {conv.Bitmap->Bits(), nullptr, nullptr, nullptr};
  const int rowStrides[4] = {conv.Bitmap->Stride(), 0, 0, 0};
  std::uint8_t* dst[4] = {planes[0], planes[1], planes[2], nullptr};
  const int dstStrides[4] = {strides[0], strides[1], strides[2], 0};
  ff::sws_scale(conv.FromBitmapScaler.get(), rows, rowStrides, 0, frame.height, dst, dstStrides);
  return true;
}

void TPlayerCore::ReportPosition(TPlaybackState& s) {
  // When Image2 is set, neither position nor end is reported.
  if (s.Image2) return;
  // The video clock gives the position when there is video; otherwise the audio clock does.
  const double clock = s.VideoStreamIndex >= 0 ? ffplay::VideoClock(s) : ffplay::AudioClock(s);
  const std::int64_t position = playermath::PlayPosition(clock, StartTimeUs, DurationUs);
  // Reports only when the position moved by more than 10000 us (10 ms), or on the first call after
  // Open sets LastReportedUs to -1.
  if (LastReportedUs < 0 || std::llabs(position - LastReportedUs) > 10000) {
    LastReportedUs = position;
    if (Player.OnPosition) OnUi([&] { Player.OnPosition(Player, position); });
  }
  // The end is reported once, after end of file, when both packet queues and the picture queue are
  // empty.
  if (EndReported || !s.EndOfFile) return;
  if (s.VideoQueue.Count() > 0 || s.AudioQueue.Count() > 0) return;
  if (s.VideoStreamIndex >= 0) {
    std::lock_guard lock(s.PictureLock);
    if (s.Picture.Count > 0) return;
  }
  EndReported = true;
  // OnState runs on the calling thread, not through OnUi.
  if (Player.OnState) Player.OnState(Player, TPlayState::psEnd);
}

// ---------------------------------------------------------------- player

TCustomPlayer::TCustomPlayer(IUiThread* ui) : impl_(std::make_unique<TImpl>(*this, ui)) {}

TCustomPlayer::~TCustomPlayer() {
  // Handlers are cleared first, so the Close below delivers no events to them.
  OnFileOpen = nullptr;
  OnHook = nullptr;
  OnLog = nullptr;
  OnPosition = nullptr;
  OnState = nullptr;
  Close(true);
}

bool TCustomPlayer::LoadLibraries(const std::string& folder) {
  // The folder is set before loading. Each failure is logged with keep, so LastError holds it even
  // when OnLog shows it.
  FFLoader().SetLibraryPath(folder);
  if (!FFLoader().LoadLibrarySet(PlayerLibraries)) {
    impl_->Log(TLogType::ltError, FFLoader().GetLastLoadError(), true);
    return false;
  }
  if (!LoadSdl(folder)) {
    impl_->Log(TLogType::ltError, SdlLoadError(), true);
    return false;
  }
  return true;
}

bool TCustomPlayer::LibrariesLoaded() const {
  return FFLoader().LibrarySetLoaded(PlayerLibraries) && SdlLoaded();
}

bool TCustomPlayer::Open(const std::string& fileName, TNativeWindow window) {
  TImpl& d = *impl_;
  if (!FFLoader().LibrarySetLoaded(PlayerLibraries)) {
    d.Log(TLogType::ltError, "libav not loaded.", true);
    return false;
  }
  if (!SdlLoaded()) {
    d.Log(TLogType::ltError, "libsdl not loaded.", true);
    return false;
  }
  // Any earlier playback is ended and waited for before SDL is initialized again.
  Close(true);

  if (sdl::SDL_Init(ffplay::PlayerSdlSystems) != 0) {
    d.Log(TLogType::ltError, "Could not initialize SDL: " + Trim(sdl::SDL_GetError(), WhiteSpace),
          true);
    return false;
  }
  if (window != 0) {
    // The picture is drawn into the panel's own X11 window; without an X
    // display (a Wayland session without XWayland) there is nothing to wrap.
    const char* driver = sdl::SDL_GetCurrentVideoDriver();
    // The driver name must be exactly "x11".
    if (!driver || std::strcmp(driver, "x11") != 0) {
      // Every failure after SDL_Init shuts SDL down again before returning.
      ffplay::QuitSdl();
      d.Log(TLogType::ltError,
            std::string("Could not initialize SDL: the picture needs an X11 display, the video "
                        "driver is ") +
                (driver ? driver : "none"),
            true);
      return false;
    }
  }
  if (!ffplay::RegisterEvents()) {
    ffplay::QuitSdl();
    d.Log(TLogType::ltError, "Could not initialize SDL: " + Trim(sdl::SDL_GetError(), WhiteSpace),
          true);
    return false;
  }
  // DisableDisplay implies DisableVideo.
  if (DisableDisplay) DisableVideo = true;
  sdl::SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  sdl::SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);

  d.HostWindow = window;
  // Timing, counters and both converters are reset for each file, and a new Session number is
  // taken for this playback.
  d.StartTimeUs = 0;
  d.DurationUs = 0;
  d.LastReportedUs = -1;
  d.EndReported = false;
  d.PicturesShown = 0;
  d.PicturesLate = 0;
  d.PicturesSkipped = 0;
  d.ShownPictures.Clear();
  ResetFrameConverter(d.SnapshotConverter);
  ResetFrameConverter(d.HookConverter);
  ++d.Session;
  // This thread's messages are delivered at once during opening; those of other threads wait in
  // the slot.
  d.Opener = std::this_thread::get_id();
  d.Phase = TPlayerPhase::Opening;
  std::unique_ptr<TPlaybackState> state = ffplay::StreamOpen(d, fileName);
  // The phase changes under LogLock so that a waiting Log sees it. Waiters are then woken, and a
  // message still in the slot is delivered here on the opening thread.
  auto leaveOpening = [&](TPlayerPhase next) {
    {
      std::lock_guard lock(d.LogLock);
      d.Phase = next;
    }
    d.LogSlotFree.notify_all();
    d.DeliverPending();
  };
  if (!state) {
    leaveOpening(TPlayerPhase::Idle);
    ffplay::QuitSdl();
    return false;
  }

  const AVFormatContext* ic = state->Input.get();
  // A missing start time counts as 0, and a missing duration as -1.
  d.StartTimeUs = ic->start_time == AV_NOPTS_VALUE ? 0 : ic->start_time;
  d.DurationUs = ic->duration == AV_NOPTS_VALUE ? -1 : ic->duration;
  // OnFileOpen receives the duration (0 for Image2) and the decoded frame size, or -1 when
  // unknown. It may change the screen size through the references, which are stored back.
  if (OnFileOpen) {
    int frameWidth = -1, frameHeight = -1;
    if (state->VideoDecoder && state->VideoDecoder->width > 0) {
      frameWidth = state->VideoDecoder->width;
      frameHeight = state->VideoDecoder->height;
    }
    int screenWidth = ScreenWidth, screenHeight = ScreenHeight;
    OnFileOpen(*this, state->Image2 ? 0 : d.DurationUs.load(), frameWidth, frameHeight, screenWidth,
               screenHeight);
    ScreenWidth = screenWidth;
    ScreenHeight = screenHeight;
  }
  {
    std::lock_guard lock(d.StateLock);
    // Published under StateLock only after OnFileOpen, so the getters and Close see only a
    // complete state.
    d.State = std::move(state);
  }
  leaveOpening(TPlayerPhase::Playing);
  // Cleared before the thread starts, so a Close that comes at once waits for it.
  d.PlayThreadDone = false;
  d.PlayThread = std::thread([this, &d] {
    if (OnState) OnState(*this, TPlayState::psPlay);
    ffplay::EventLoop(d);
    // The phase returns to Idle before psStop is raised, so messages logged by that handler are
    // delivered directly on this thread.
    d.Phase = TPlayerPhase::Idle;
    if (OnState) OnState(*this, TPlayState::psStop);
    d.PlayThreadDone = true;
  });
  d.PlayThreadId = d.PlayThread.get_id();
  return true;
}

// Close(true) on the user-interface thread keeps serving that thread's
// pending calls while it waits: the player thread may be waiting there to
// deliver a position or a message.
void TCustomPlayer::Close(bool wait) {
  TImpl& d = *impl_;
  {
    std::lock_guard lock(d.StateLock);
    // The quit is posted under StateLock, so the state cannot be taken away meanwhile. Without
    // wait, Close only asks.
    if (d.State) ffplay::PushQuit(d.State->Session);
  }
  if (!wait || !d.PlayThread.joinable()) return;
  // Called from the player thread itself, for example from a handler, Close only posts the quit.
  if (std::this_thread::get_id() == d.PlayThreadId) return;  // cannot wait for itself
  while (!d.PlayThreadDone) {
    // The player thread may be blocked delivering through the user-interface thread, so that
    // thread's pending calls are served here, polling every 2 ms.
    if (d.Ui && d.Ui->IsCurrent()) d.Ui->ProcessPending();
    std::this_thread::sleep_for(2ms);
  }
  d.PlayThread.join();
  std::unique_ptr<TPlaybackState> left;
  {
    std::lock_guard lock(d.StateLock);
    // The state is taken out under the lock before EndPlayback, so the getters already see no
    // playback while it is torn down.
    left = std::move(d.State);
  }
  if (left) ffplay::EndPlayback(std::move(left));
  d.Phase = TPlayerPhase::Idle;
}

void TCustomPlayer::TogglePause() {
  bool paused;
  {
    std::lock_guard lock(impl_->StateLock);
    if (!impl_->State) return;
    ffplay::TogglePause(*impl_->State);
    paused = impl_->State->Paused;
  }
  // OnState runs outside StateLock on the calling thread.
  if (OnState) OnState(*this, paused ? TPlayState::psPause : TPlayState::psResume);
}

void TCustomPlayer::Seek(std::int64_t positionUs) {
  TImpl& d = *impl_;
  std::lock_guard lock(d.StateLock);
  if (!d.State) return;
  // The position is clamped to 0..duration, or only below when the duration is unknown. It is then
  // shifted by the file's start time: 5 s into a file starting at 1 s requests 6000000 us.
  if (positionUs < 0) positionUs = 0;
  if (d.DurationUs > 0 && positionUs > d.DurationUs) positionUs = d.DurationUs;
  const AVFormatContext* ic = d.State->Input.get();
  if (ic->start_time != AV_NOPTS_VALUE) positionUs += ic->start_time;
  ffplay::RequestSeek(*d.State, positionUs, 0);
  // A seek back from the end plays on and ends again.
  d.EndReported = false;
}

const TBitmap& TCustomPlayer::CurrentFrame() {
  TImpl& d = *impl_;
  FrameConverter& conv = d.SnapshotConverter;
  std::lock_guard lock(d.StateLock);
  TPlaybackState* s = d.State.get();
  if (!s || s->VideoStreamIndex < 0) {
    // Without video, an empty 0 by 0 bitmap is returned; it is made once and kept.
    if (!conv.Bitmap || conv.Bitmap->Width() != 0) conv.Bitmap = NewBitmap(0, 0);
    return *conv.Bitmap;
  }
  std::lock_guard pictureLock(s->PictureLock);
  int w = s->Picture.Width;
  int h = s->Picture.Height;
  // Before any picture is shown, the stream's coded size is used, so the snapshot is zero-filled
  // at that size.
  if (w <= 0 || h <= 0) {
    w = std::max(0, s->VideoStream->codecpar->width);
    h = std::max(0, s->VideoStream->codecpar->height);
  }
  if (!conv.Bitmap || conv.Bitmap->Width() != w || conv.Bitmap->Height() != h)
    conv.Bitmap = NewBitmap(w, h);
  std::memset(conv.Bitmap->Bits(), 0, static_cast<std::size_t>(conv.Bitmap->Stride()) * h);
  const int shown = s->Picture.Displayed;
  // A picture is copied only when one is displayed and it has the size used for the bitmap.
  if (shown >= 0 && w == s->Picture.Width && h == s->Picture.Height) {
    std::uint8_t* base = s->Picture.Buffer[shown].data();
    // The buffer holds the three 4:2:0 planes back to back: full-size luma, then two chroma planes
    // half as wide and high, rounded up. For example, 1921x1081 gives chroma planes of 961x541.
    const int cw = (w + 1) / 2;
    TPicture picture;
    picture.data[0] = base;
    picture.data[1] = base + static_cast<std::size_t>(w) * h;
    picture.data[2] = picture.data[1] + static_cast<std::size_t>(cw) * ((h + 1) / 2);
    picture.linesize[0] = w;
    picture.linesize[1] = cw;
    picture.linesize[2] = cw;
    if (!PictureToBitmap(conv, picture, AV_PIX_FMT_YUV420P, h, w)) {
      // A failed conversion returns an empty 0 by 0 bitmap.
      conv.Bitmap = NewBitmap(0, 0);
    } else if (s->VideoRotation != 0) {
      // The snapshot shows the picture as the window does: upright.
      conv.Bitmap = std::make_unique<TBitmap>(TurnedBitmap(*conv.Bitmap, s->VideoRotation));
    }
  }
  // The reference stays valid until a later call replaces the bitmap.
  return *conv.Bitmap;
}

bool TCustomPlayer::Playing() const {
  std::lock_guard lock(impl_->StateLock);
  // False while a file is still opening, because the phase must also be Playing.
  return impl_->State != nullptr && impl_->Phase == TPlayerPhase::Playing;
}

bool TCustomPlayer::Paused() const {
  std::lock_guard lock(impl_->StateLock);
  return impl_->State != nullptr && impl_->State->Paused;
}

std::string TCustomPlayer::LastError() const {
  return impl_->LastError();
}

double TCustomPlayer::VideoClockSeconds() const {
  std::lock_guard lock(impl_->StateLock);
  if (!impl_->State || impl_->State->VideoStreamIndex < 0) return -1;
  return ffplay::VideoClock(*impl_->State);
}

double TCustomPlayer::AudioClockSeconds() const {
  std::lock_guard lock(impl_->StateLock);
  if (!impl_->State || impl_->State->AudioStreamIndex < 0) return -1;
  return ffplay::AudioClock(*impl_->State);
}

bool TCustomPlayer::WaveformShown() const {
  std::lock_guard lock(impl_->StateLock);
  return impl_->State != nullptr && impl_->State->ShowWaveform;
}

int TCustomPlayer::PicturesShown() const {
  // The counters are read without StateLock; they keep their values after Close until the next
  // Open resets them.
  return impl_->PicturesShown;
}
int TCustomPlayer::PicturesLate() const {
  return impl_->PicturesLate;
}
int TCustomPlayer::PicturesSkipped() const {
  return impl_->PicturesSkipped;
}
std::vector<TShownPicture> TCustomPlayer::ShownPictures() const {
  // Returns a copy of the list, taken by ShownPictures.List().
  return impl_->ShownPictures.List();
}
std::int64_t TCustomPlayer::SilentAudioCallbacks() const {
  std::lock_guard lock(impl_->StateLock);
  // Counts only the current playback; 0 when nothing is open.
  return impl_->State ? impl_->State->SilentCallbacks.load() : 0;
}

}  // namespace trovenix
