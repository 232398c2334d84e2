/*
 * Defines the ff function-pointer variables declared by the stub headers and generates a Load and
 * an Unload procedure for each library. Load looks up each listed name with dlsym on a handle the
 * loader has already opened and stores the address in the matching variable, in list order. Unload
 * sets every variable of the list back to nullptr. The MyUtil list pairs each variable name with a
 * separately named exported symbol, so it uses its own two-argument macros.
 */
#include "media/EntryPoints.h"

#include <dlfcn.h>

#include <stdexcept>

#include "media/AVCodecStubs.h"
#include "media/AVDeviceStubs.h"
#include "media/AVFilterStubs.h"
#include "media/AVFormatStubs.h"
#include "media/AVUtilStubs.h"
#include "media/MyUtilStubs.h"
#include "media/SwResampleStubs.h"
#include "media/SwScaleStubs.h"

namespace ff {
// Every variable starts null. The runtime form takes its type from the exported symbol rather than
// from the variable's name.
#define TROVENIX_DEFINE_ENTRY_POINT(name) decltype(&::name) name = nullptr;
#define TROVENIX_DEFINE_RUNTIME_ENTRY_POINT(name, symbol) decltype(&::symbol) name = nullptr;
TROVENIX_AVUTIL_ENTRY_POINTS(TROVENIX_DEFINE_ENTRY_POINT)
TROVENIX_AVFORMAT_ENTRY_POINTS(TROVENIX_DEFINE_ENTRY_POINT)
TROVENIX_AVCODEC_ENTRY_POINTS(TROVENIX_DEFINE_ENTRY_POINT)
TROVENIX_AVDEVICE_ENTRY_POINTS(TROVENIX_DEFINE_ENTRY_POINT)
TROVENIX_AVFILTER_ENTRY_POINTS(TROVENIX_DEFINE_ENTRY_POINT)
TROVENIX_SWSCALE_ENTRY_POINTS(TROVENIX_DEFINE_ENTRY_POINT)
TROVENIX_SWRESAMPLE_ENTRY_POINTS(TROVENIX_DEFINE_ENTRY_POINT)
TROVENIX_MYUTIL_ENTRY_POINTS(TROVENIX_DEFINE_RUNTIME_ENTRY_POINT)
}  // namespace ff

namespace trovenix::entry_points {
namespace {

template <class Function>
void Resolve(const std::string& fileName, void* handle, const char* name, Function& variable) {
  // Clears any earlier error, so a dlerror call after a null result reports this lookup only.
  dlerror();
  void* address = dlsym(handle, name);
  // A symbol may resolve to a null address without an error; dlerror then returns null and the
  // message says "symbol is null". Resolution stops at the first failure.
  if (address == nullptr) {
    const char* reason = dlerror();
    throw std::runtime_error(std::string("Load function ") + name + "@" + fileName +
                             " error: " + (reason ? reason : "symbol is null"));
  }
  // Converting void* to a function pointer is conditionally supported in C++, and POSIX dlsym
  // relies on it.
  variable = reinterpret_cast<Function>(address);
}

}  // namespace

// #name turns the listed identifier into the symbol string. The runtime variant looks up the
// symbol but stores the result into ff::name.
#define TROVENIX_RESOLVE(name) Resolve(fileName, handle, #name, ff::name);
#define TROVENIX_RESOLVE_RUNTIME(name, symbol) Resolve(fileName, handle, #symbol, ff::name);
#define TROVENIX_CLEAR(name) ff::name = nullptr;
#define TROVENIX_CLEAR_RUNTIME(name, symbol) ff::name = nullptr;

// Because a throw from any Resolve skips the after step, a library's registration call runs only
// once all of its names are bound.
#define TROVENIX_LIBRARY_PROCS(lib, LIST, after)              \
  void Load##lib(const std::string& fileName, void* handle) { \
    LIST(TROVENIX_RESOLVE)                                    \
    after;                                                    \
  }                                                           \
  void Unload##lib() {                                        \
    LIST(TROVENIX_CLEAR)                                      \
  }

// (void)0 fills the after slot for libraries that have no registration step.
TROVENIX_LIBRARY_PROCS(AVCodec, TROVENIX_AVCODEC_ENTRY_POINTS, (void)0)
// Devices are registered once all of libavdevice's entry points are bound.
TROVENIX_LIBRARY_PROCS(AVDevice, TROVENIX_AVDEVICE_ENTRY_POINTS, ff::avdevice_register_all())
TROVENIX_LIBRARY_PROCS(AVFilter, TROVENIX_AVFILTER_ENTRY_POINTS, (void)0)
TROVENIX_LIBRARY_PROCS(AVFormat, TROVENIX_AVFORMAT_ENTRY_POINTS, (void)0)
TROVENIX_LIBRARY_PROCS(AVUtil, TROVENIX_AVUTIL_ENTRY_POINTS, (void)0)
TROVENIX_LIBRARY_PROCS(SwScale, TROVENIX_SWSCALE_ENTRY_POINTS, (void)0)
TROVENIX_LIBRARY_PROCS(SwResample, TROVENIX_SWRESAMPLE_ENTRY_POINTS, (void)0)

void LoadMyUtil(const std::string& fileName, void* handle) {
  // The MyUtil entries are (name, symbol) pairs, so its procedures are written out here instead of
  // coming from TROVENIX_LIBRARY_PROCS.
  TROVENIX_MYUTIL_ENTRY_POINTS(TROVENIX_RESOLVE_RUNTIME)
}
void UnloadMyUtil() {
  TROVENIX_MYUTIL_ENTRY_POINTS(TROVENIX_CLEAR_RUNTIME)
}

}  // namespace trovenix::entry_points
