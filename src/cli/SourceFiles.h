// The sources of trovenix-convert's batch: the files given, and with
// --recursive the media files of the folder trees given.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "profiles/MediaFolder.h"

namespace trovenix::cli {

// The arguments in order, each folder replaced by its media files when
// recursive is on (a file given on its own has no subfolder). The output
// folder is not walked when it lies in a tree, so that outputs of an earlier
// run are not converted again. A folder that holds no media file, or cannot
// be read, is told on err; the others go on.
std::vector<TTreeFile> SourceFiles(const std::vector<std::string>& arguments, bool recursive,
                                   const std::string& outputFolder, std::ostream& err);

}  // namespace trovenix::cli
