// Test fixtures: synthetic media files made with the ffmpeg program, and the
// media libraries loaded for a test.
#pragma once

#include <string>
#include <vector>

#include "media/FFmpegLoader.h"

namespace trovenix::test {

// Path of a file in the build tree's fixture folder.
std::string FixturePath(const std::string& name);

// Makes (once per build tree) a clip with `ffmpeg -v error -y ARGS FILE` and
// returns its path. Safe when several test processes ask for the same clip.
std::string MakeClip(const std::string& name, const std::string& ffmpegArgs);

// Writes a file with the given bytes (replacing it whole, at once) and returns
// its path.
std::string WriteFixture(const std::string& name, const std::string& bytes);

// Loads a library set from the default search or fails the test.
void LoadLibrariesOrFail(TLibrarySet set = EngineLibraries);

// Runs a shell command, returning its exit status and standard output.
struct CommandResult {
  int Status = -1;
  std::string Output;
};
CommandResult RunCommand(const std::string& command);

// The batch's row lines without the estimated size at their ends
// ("\testimated 9.7 MB"), for tests about the rest of the lines.
std::string WithoutEstimates(const std::string& output);

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

// The file's duration in seconds as ffprobe reads it; -1 when it cannot.
double ProbeDurationSeconds(const std::string& file);

// What ffprobe shows of each stream of a file for the given entries
// ("stream=codec_type,codec_name:stream_tags=language"), a row of fields
// per stream in the order ffprobe writes them.
std::vector<std::vector<std::string>> ProbeStreamFields(const std::string& file,
                                                        const std::string& entries);

}  // namespace trovenix::test
