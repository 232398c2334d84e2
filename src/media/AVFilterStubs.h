// Entry points of libavfilter, bound at run time by the loader.
#pragma once

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include "media/AVUtilStubs.h"

// Each libavfilter name is applied to whatever macro is passed as X. The same list declares the
// variables here, defines them, and resolves or clears them in the entry-point procedures. If a
// listed name is not exported, the whole library fails to load.
#define TROVENIX_AVFILTER_ENTRY_POINTS(X) \
  X(av_buffersink_get_frame)              \
  X(av_buffersink_get_h)                  \
  X(av_buffersink_get_w)                  \
  X(av_buffersrc_add_frame_flags)         \
  X(avfilter_get_by_name)                 \
  X(avfilter_graph_alloc)                 \
  X(avfilter_graph_config)                \
  X(avfilter_graph_create_filter)         \
  X(avfilter_graph_free)                  \
  X(avfilter_graph_parse_ptr)             \
  X(avfilter_inout_alloc)                 \
  X(avfilter_inout_free)                  \
  X(avfilter_link)                        \
  X(avfilter_version)

namespace ff {
// Declares one pointer per listed name in namespace ff, typed after the header's own declaration.
// The macro comes from AVUtilStubs.h, which is why that header is included. Each pointer is null
// until LoadAVFilter fills it.
TROVENIX_AVFILTER_ENTRY_POINTS(TROVENIX_DECLARE_ENTRY_POINT)
}  // namespace ff
