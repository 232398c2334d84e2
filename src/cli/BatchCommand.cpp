/*
 * Turns the parsed batch arguments into the settings of one run and starts it. The profile comes
 * from the arguments first, then the output, job, range and track choices are copied over, and
 * each watch folder must be an existing folder. The source files are then gathered and, when a
 * shard is given, narrowed to that share. Any refusal returns UsageError's result, and the batch
 * itself is never started in that case.
 */
#include "cli/BatchCommand.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "base/Text.h"

#include "cli/BatchRun.h"
#include "cli/ProfileCommands.h"
#include "cli/Shard.h"
#include "cli/SourceFiles.h"
#include "cli/UsageError.h"

namespace trovenix::cli {

int RunBatchCommand(const TBatchArgs& parsed) {
  const auto usage = [](const std::string& error) { return UsageError(std::cerr, error); };

  // The window's state after start-up, then the user's picks.
  TBatchRunSettings settings;
  TProfileState& state = settings.Profile;
  std::string error;
  // A profile the arguments cannot make ends the command before any folder or file is looked at.
  if (!ProfileOfArgs(parsed, state, error)) return usage(error);
  settings.OutputDir = parsed.OutputDir;
  settings.Overwrite = parsed.Overwrite;
  settings.SkipExisting = parsed.SkipExisting;
  settings.Jobs = parsed.Jobs;
  settings.KeepFolders = parsed.KeepFolders;
  settings.CheckQuality = parsed.CheckQuality;
  settings.Range = parsed.Range;
  settings.Tracks = parsed.Tracks;
  std::optional<TShard> shard;
  for (const std::string& folder : parsed.WatchFolders) {
    std::error_code error;
    // The error_code form of is_directory does not throw, so a missing or unreadable path simply
    // counts as no folder.
    if (!std::filesystem::is_directory(folder, error))
      return usage("--watch needs a folder: \"" + folder + "\" is none");
    settings.WatchFolders.push_back(folder);
  }
  settings.WatchSubfolders = parsed.Recursive;
  if (!parsed.Shard.empty()) {
    shard = ParseShard(parsed.Shard);
    if (!shard) return usage("--shard needs K/N with 1 <= K <= N, not \"" + parsed.Shard + "\"");
  }
  std::vector<TTreeFile> sources =
      SourceFiles(parsed.Files, parsed.Recursive, Trim(parsed.OutputDir), std::cerr);
  if (shard) {
    // The files found in a folder are split one by one, by their own paths.
    std::vector<TTreeFile> share;
    for (const TTreeFile& source : sources)
      if (InShard(source.Path, *shard)) share.push_back(source);
    // Another machine converts them all: a share may hold nothing.
    if (share.empty()) {
      std::cerr << "trovenix-convert: share " << parsed.Shard << " holds none of the "
                << sources.size() << " files\n";
      // An empty share is not a failure: it exits with 0 after naming the total. For example,
      // --shard 3/3 over two files that both fall into other shares prints "holds none of the 2
      // files".
      return 0;
    }
    sources = std::move(share);
  }
  // Files and Subfolders are filled index by index, so entry i of each belongs to the same source;
  // the strings are moved out because sources is not read afterwards.
  for (TTreeFile& source : sources) {
    settings.Files.push_back(std::move(source.Path));
    settings.Subfolders.push_back(std::move(source.Subfolder));
  }
  return RunBatch(settings);
}

}  // namespace trovenix::cli
