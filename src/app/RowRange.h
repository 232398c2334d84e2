// What a row with a range shows and hands to the batch in place of the
// source's length.
#pragma once

#include <string>

#include "app/FileListRow.h"

namespace trovenix {

// The Duration cell: the range's length in whole seconds as the source's
// lengths are shown ("00:00:03"), else the source's; the batch reads it for
// the time left.
std::string ShownDuration(const TFileListRow& row);
std::string ConvertedDuration(const TFileListRow& row);
// The Duration cell's tooltip: the range ("00:01:10 - 00:02:05"); empty
// without one.
std::string RangeTip(const TFileListRow& row);

}  // namespace trovenix
