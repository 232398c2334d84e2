// How a row of the source list ended. The words for it exist only where a
// row is shown, kept on disk or printed; everything else compares values.
#pragma once

#include <string>
#include <string_view>

namespace trovenix {

enum class TRowOutcome {
  None,   // not converted yet, or under way (the cell shows a percentage)
  Done,   // converted
  Fail,   // the engine could not open, prepare or convert it
  Abort,  // stopped by the user, or cut off when the program ended
  Error,  // the probe could not read the file when it was added
  Skip,   // left alone: its output exists already and the batch skips such rows
};

// "Done", "Fail", "Abort", "Error" or "Skip" as the Progress cell shows it; empty
// for None.
std::string RowOutcomeText(TRowOutcome outcome);

// The outcome a Progress cell's text names; None for any other text (a
// percentage, an empty cell).
TRowOutcome RowOutcomeOfText(std::string_view text);

}  // namespace trovenix
