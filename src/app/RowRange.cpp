#include "app/RowRange.h"

#include "batch/BatchTimeLeft.h"
#include "profiles/FileListCells.h"

namespace trovenix {
namespace {

// The length converted in ms: up to the source's end when that is known.
std::int64_t RangeLengthMs(const TFileListRow& row) {
  const std::int64_t sourceMs = CellDurationMs(row.Duration);
  const double seconds = CutSeconds(row.Range, sourceMs > 0 ? sourceMs / 1000.0 : -1.0);
  return static_cast<std::int64_t>(seconds * 1000.0 + 0.5);
}

}  // namespace

std::string ShownDuration(const TFileListRow& row) {
  return ConvertedDuration(row);
}

std::string ConvertedDuration(const TFileListRow& row) {
  return row.Range.Set() ? DurationCellText(RangeLengthMs(row) * 1000) : row.Duration;
}

std::string RangeTip(const TFileListRow& row) {
  return row.Range.Set() ? CutRangeText(row.Range) : std::string();
}

}  // namespace trovenix
