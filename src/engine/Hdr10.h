// HDR10 metadata (the mastering display and the content light level) in the
// form x265 takes it.
#pragma once

#include <string>

extern "C" {
#include <libavutil/mastering_display_metadata.h>
}

namespace trovenix {

// "master-display=G(x,y)B(x,y)R(x,y)WP(x,y)L(max,min):max-cll=cll,fall", each
// part only when its metadata says something; empty when neither does.
std::string X265Hdr10Params(const AVMasteringDisplayMetadata* display,
                            const AVContentLightMetadata* light);

}  // namespace trovenix
