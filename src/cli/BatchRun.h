// Running trovenix-convert's batch mode: the window's batch driver over a
// list without a window, on the command line's event loop.
#pragma once

#include <string>
#include <vector>

#include "profiles/CutRange.h"
#include "profiles/ProfileState.h"
#include "profiles/TrackChoice.h"

namespace trovenix::cli {

struct TBatchRunSettings {
  TProfileState Profile;  // the choices, as after start-up and the user's picks
  std::string OutputDir;
  bool Overwrite = false;
  bool SkipExisting = false;
  int Jobs = 1;  // rows converted at once
  std::vector<std::string> Files;
  // Beside Files, one each (or none at all): where below OutputDir a file's
  // output goes when KeepFolders is on; empty for a file given on its own.
  std::vector<std::string> Subfolders;
  bool KeepFolders = false;
  // When not empty, the batch starts with no file and takes each new media
  // file of these folders as it becomes ready, until interrupted.
  std::vector<std::string> WatchFolders;
  bool WatchSubfolders =
      false;  // their subfolders too (their own below OutputDir with KeepFolders)
  // TBatchSettings::CheckQuality.
  bool CheckQuality = false;
  // The part of every file converted; a range beyond a file's end stops at it.
  TCutRange Range;
  TTrackChoice Tracks;  // the sound and subtitle tracks of every file
};

// Adds the files to a list as the add step does, converts them and prints one
// line per file as it ends, then "All Conversions Completed". Returns 0 when
// every file converted (or was skipped), 130 when interrupted, 1 otherwise.
// Watching folders, also SIGTERM ends it, with 0 unless a file failed.
int RunBatch(const TBatchRunSettings& settings);

}  // namespace trovenix::cli
