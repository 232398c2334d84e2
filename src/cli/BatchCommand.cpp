#include "cli/BatchCommand.h"

#include <iostream>

#include "cli/BatchRun.h"
#include "cli/ProfileCommands.h"
#include "cli/UsageError.h"

namespace trovenix::cli {

int RunBatchCommand(const TBatchArgs& parsed) {
  const auto usage = [](const std::string& error) { return UsageError(std::cerr, error); };

  // The window's state after start-up, then the user's picks.
  TBatchRunSettings settings;
  TProfileState& state = settings.Profile;
  std::string error;
  if (!ProfileOfArgs(parsed, state, error)) return usage(error);
  settings.OutputDir = parsed.OutputDir;
  settings.Overwrite = parsed.Overwrite;
  settings.Jobs = parsed.Jobs;
  settings.Files = parsed.Files;
  return RunBatch(settings);
}

}  // namespace trovenix::cli
