// The sources of trovenix-convert's batch: the files given, and with
// --recursive the media files of the folder trees given.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "profiles/MediaFolder.h"

namespace trovenix::cli {

// The arguments in order, each folder replaced by its media files when
// recursive is on (a file given on its own has no subfolder). A folder that
// holds none, or cannot be read, is told on err; the others go on.
std::vector<TTreeFile> SourceFiles(const std::vector<std::string>& arguments, bool recursive,
                                   std::ostream& err);

}  // namespace trovenix::cli
