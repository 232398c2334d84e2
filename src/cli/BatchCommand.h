// trovenix-convert's batch mode: files converted with an output profile of
// the catalogue, as the window's Convert button does.
#pragma once

#include <string>
#include <vector>

#include "profiles/CutRange.h"
#include "profiles/TrackChoice.h"

namespace trovenix::cli {

struct TBatchArgs {
  std::string Format;  // a text or position of the output-format list; empty: the first
  std::string OutputDir;
  bool Overwrite = false;
  bool SkipExisting = false;
  std::vector<std::string> Choices;  // CONTROL=ITEM
  int Volume = -1;                   // track-bar position, -1: as at start-up
  int Loudness = 0;                  // "Even out loudness" target in LUFS, 0: off
  int Jobs = 1;
  std::string Shard;         // "K/N": only the K-th of N shares of the files; empty: all
  bool Recursive = false;    // a folder among Files stands for the media files of its tree
  bool KeepFolders = false;  // outputs at the same path below OutputDir as below the folder
  std::vector<std::string> Files;
  std::vector<std::string> WatchFolders;  // folders watched for new files instead of Files
  bool CheckQuality = false;              // each converted video file compared with its source
  TCutRange Range;                        // the part of every file converted; not set: all of it
  TTrackChoice Tracks;                    // the sound and subtitle tracks of every file
};

// Runs the batch, or watches the folders. Returns 0 when every file
// converted, 130 when interrupted, 2 for choices the profile refuses, 1
// otherwise; a watch ends with 0 when no file failed, else 1.
int RunBatchCommand(const TBatchArgs& args);

}  // namespace trovenix::cli
