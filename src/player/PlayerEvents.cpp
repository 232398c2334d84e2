// The player's SDL user events and its one-shot refresh timer.
#include <mutex>

#include "base/Text.h"
#include "media/AVUtilStubs.h"
#include "player/FFPlay.h"
#include "player/PlaybackParts.h"
#include "player/SdlStubs.h"

namespace trovenix::ffplay {
namespace {

// Stays at (Uint32)-1, SDL_RegisterEvents' failure value, until RegisterEvents succeeds; the three
// event getters are offsets from it, so they mean nothing before that.
std::once_flag EventsOnce;
std::uint32_t FirstEvent = static_cast<std::uint32_t>(-1);

// One-shot refresh timer: the callback only pushes the refresh event.
Uint32 RefreshTimer(Uint32, void* param) {
  // The session number travels through the timer's void* parameter and is cast back here.
  PushUserEvent(RefreshEvent(),
                static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(param)));
  // Returning 0 cancels the SDL timer, so each ScheduleRefresh yields exactly one refresh event.
  return 0;
}

}  // namespace

std::uint32_t AllocEvent() {
  return FirstEvent;
}
std::uint32_t RefreshEvent() {
  return FirstEvent + 1;
}
std::uint32_t QuitEvent() {
  return FirstEvent + 2;
}

double NowSeconds() {
  return static_cast<double>(ff::av_gettime()) / 1000000.0;
}

void PushUserEvent(std::uint32_t type, std::uint32_t session) {
  SDL_Event event{};
  event.type = type;
  // The session rides in user.code so that events raised for an earlier playback can be told apart
  // from the current one.
  event.user.code = static_cast<Sint32>(session);
  sdl::SDL_PushEvent(&event);
}

void ScheduleRefresh(TPlaybackState& state, int delayMs) {
  if (delayMs <= 0) delayMs = 1;
  sdl::SDL_AddTimer(static_cast<Uint32>(delayMs), RefreshTimer,
                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(state.Session)));
}

bool RegisterEvents() {
  // SDL hands out three consecutive event numbers once per process, whichever thread asks first.
  std::call_once(EventsOnce, [] { FirstEvent = sdl::SDL_RegisterEvents(3); });
  return FirstEvent != static_cast<std::uint32_t>(-1);
}

void PushQuit(std::uint32_t session) {
  PushUserEvent(QuitEvent(), session);
}

}  // namespace trovenix::ffplay
