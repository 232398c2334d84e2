#include "cli/BatchCommand.h"

#include <iostream>

#include "cli/BatchRun.h"
#include "cli/ProfileCommands.h"
#include "cli/Shard.h"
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
  settings.SkipExisting = parsed.SkipExisting;
  settings.Jobs = parsed.Jobs;
  settings.Files = parsed.Files;
  if (!parsed.Shard.empty()) {
    const std::optional<TShard> shard = ParseShard(parsed.Shard);
    if (!shard) return usage("--shard needs K/N with 1 <= K <= N, not \"" + parsed.Shard + "\"");
    settings.Files = ShardFiles(parsed.Files, *shard);
    // Another machine converts them all: a share may hold nothing.
    if (settings.Files.empty()) {
      std::cerr << "trovenix-convert: share " << parsed.Shard << " holds none of the "
                << parsed.Files.size() << " files\n";
      return 0;
    }
  }
  return RunBatch(settings);
}

}  // namespace trovenix::cli
