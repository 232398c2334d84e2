/*
 * Helpers the tests share: a fixture folder in the build tree, shell commands run with their
 * output captured, clips made once with the ffmpeg program, and ffprobe queries. New files are
 * made under a per-process name and renamed into place, so processes running at once see either no
 * file or a whole one. Tests call MakeClip or WriteFixture for their inputs and the probe helpers
 * to check their results.
 */
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace trovenix::test {

std::string FixturePath(const std::string& name) {
  // Created on every call, so the first caller needs no setup.
  fs::create_directories(TROVENIX_FIXTURE_DIR);
  return (fs::path(TROVENIX_FIXTURE_DIR) / name).string();
}

std::string WithoutEstimates(const std::string& output) {
  // Removes a tab, "estimated" and the rest of the line, but puts back the newline captured as $1,
  // so the line count stays the same.
  static const std::regex estimate("\testimated [^\t\n]*(\n|$)");
  return std::regex_replace(output, estimate, "$1");
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // Single quotes stop every shell expansion; an embedded quote closes the string, adds an escaped
  // quote and reopens it, e.g. it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Output.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal reports -1.
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string MakeClip(const std::string& name, const std::string& ffmpegArgs) {
  const std::string path = FixturePath(name);
  // An existing file is reused as it is, so changing ffmpegArgs also needs a new name or an
  // emptied fixture folder.
  if (fs::exists(path)) return path;
  // Made under a private name, then renamed: concurrent test processes never
  // see half a file. The extension stays last so ffmpeg picks the container.
  const std::string temp = FixturePath("tmp" + std::to_string(getpid()) + "-" + name);
  const CommandResult made =
      RunCommand("ffmpeg -nostdin -v error -y " + ffmpegArgs + " " + ShellQuote(temp) + " 2>&1");
  if (made.Status != 0) {
    // The test fails, but the final path is still returned to the caller.
    ADD_FAILURE() << "ffmpeg could not make " << name << ": " << made.Output;
    return path;
  }
  fs::rename(temp, path);
  return path;
}

std::string WriteFixture(const std::string& name, const std::string& bytes) {
  const std::string path = FixturePath(name);
  // Written under a private name and renamed over the old file: a test process
  // that reads the same fixture meanwhile sees the whole of one or the other.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  std::ofstream(temp, std::ios::binary | std::ios::trunc) << bytes;
  fs::rename(temp, path);
  return path;
}

void LoadLibrariesOrFail(TLibrarySet set) {
  TFFmpegLoader& loader = FFLoader();
  loader.SetLibraryPath("");
  ASSERT_TRUE(loader.LoadLibrarySet(set)) << loader.GetLastLoadError();
}

double ProbeDurationSeconds(const std::string& file) {
  const auto result =
      RunCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 " + ShellQuote(file));
  // stod reads the leading number and ignores the newline after it.
  return result.Status == 0 && !result.Output.empty() ? std::stod(result.Output) : -1.0;
}

std::vector<std::vector<std::string>> ProbeStreamFields(const std::string& file,
                                                        const std::string& entries) {
  const auto result = RunCommand("ffprobe -v error -of csv=p=0 -show_entries " + entries + " " +
                                 ShellQuote(file) + " 2>/dev/null");
  std::vector<std::vector<std::string>> streams;
  std::istringstream lines(result.Output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream parts(line);
    // Fields are split at every comma with no quoting, so a value holding a comma becomes two
    // fields.
    for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
    streams.push_back(std::move(fields));
  }
  return streams;
}

}  // namespace trovenix::test
