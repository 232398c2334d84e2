// trovenix-convert --list-formats and --show-choices: the output-format list
// and the choice lists a format loads, without converting anything.
#pragma once

#include <ostream>
#include <string>

#include "cli/BatchCommand.h"
#include "profiles/ProfileState.h"

namespace trovenix::cli {

// --list-formats: the output-format list, one item a line with its position.
// Returns 0.
int RunListFormats(std::ostream& out);

// --show-choices [--format NAME|POS] [--choose CONTROL=ITEM]... [FILE...]:
// the choice lists after start-up, the format and the picks; then, per FILE,
// the size its output is estimated at. Returns 0; 2 with the reason on err
// when the format or a pick is refused; 1 when the media libraries cannot be
// loaded for the files.
int RunShowChoices(const TBatchArgs& args, std::ostream& out, std::ostream& err);

// The profile of a batch: the state after start-up, the format, the picks
// and the volume, as the user would set them. False with the reason in error
// when one of them is refused.
bool ProfileOfArgs(const TBatchArgs& args, TProfileState& state, std::string& error);

// The state after start-up, then format (empty: none) picked as the user
// would. False with the reason in error when format names no format.
bool StartUpWithFormat(const std::string& format, TProfileState& state, std::string& error);

// Prints the selected format and, for each of the nine choice controls, its
// items with the selected one marked.
void PrintChoices(const TProfileState& state, std::ostream& out);

}  // namespace trovenix::cli
