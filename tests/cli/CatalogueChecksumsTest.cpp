// Every entry of the output-format catalogue gives the same packets as
// before: two small clips are converted with each entry, every packet of the
// outputs is hashed by the ffmpeg program (framemd5), and each stream's
// hashes are compared with the ones kept in CatalogueChecksums.txt.
//
// The encoders are deterministic from run to run, but several of them split
// their work by the number of processors (the MPEG encoders into slices,
// libx264 into threads, and it writes the count into the stream), so the
// conversions run pinned to one processor: the checksums then hold on any
// machine with the same media libraries.
//
// Floating-point encoders and the resampler take code paths by the
// processor's instruction sets, and the outputs follow the media libraries'
// version: the kept file names both ("# machine:" and "# libraries:" lines),
// and on a machine that differs in either the test says so and skips, since
// other checksums there are no fault.
//
// After a change that is meant to alter outputs, new checksums are written
// with TROVENIX_WRITE_CHECKSUMS=FILE (the lines of every entry run are
// appended to FILE, after the two header lines of this machine; sort them
// into CatalogueChecksums.txt).
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

// The sources are made with one thread and with sound as PCM, so that they
// are the same bytes on every machine. A 29.97 fps stereo 48 kHz film loses
// pictures at 25 fps; a 24 fps film turned by its display matrix, with mono
// sound at 22.05 kHz, gains pictures, is turned upright and resampled.
std::vector<std::string> Sources() {
  return {
      test::MakeClip("catalogue-film.mov",
                     "-f lavfi -i testsrc2=size=320x180:rate=30000/1001:duration=1 -f lavfi -i "
                     "sine=frequency=440:sample_rate=48000:duration=1 -ac 2 -c:v libx264 -preset "
                     "veryfast -threads 1 -pix_fmt yuv420p -c:a pcm_s16le"),
      test::MakeClip("catalogue-turned.mov",
                     "-f lavfi -i testsrc=size=176x144:rate=24:duration=1 -f lavfi -i "
                     "sine=frequency=1000:sample_rate=22050:duration=1 -ac 1 -c:v mpeg4 -threads 1 "
                     "-c:a pcm_s16le -metadata:s:v:0 rotate=90"),
  };
}

// "taskset -c N " for the first processor this process may run on.
std::string PinnedToOneProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "taskset -c 0 ";
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return "taskset -c " + std::to_string(cpu) + " ";
  return "taskset -c 0 ";
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// One line per stream of a framemd5 listing: "STREAM TYPE CODEC PACKETS
// HASH", the hash taken over the stream's header lines and packet lines.
std::vector<std::string> StreamLines(const std::string& framemd5) {
  struct TStream {
    std::string Type = "?", Codec = "?", Text;
    int Packets = 0;
  };
  std::map<int, TStream> streams;
  std::istringstream in(framemd5);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      // "#codec_id 0: mpeg4"; the file-wide lines have no stream number.
      const std::size_t space = line.find(' ');
      const std::size_t colon = line.find(':');
      if (space == std::string::npos || colon == std::string::npos || colon < space) continue;
      const std::string key = line.substr(1, space - 1);
      if (key == "format" || key == "version" || key == "hash") continue;
      TStream& s = streams[std::atoi(line.c_str() + space + 1)];
      const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
      if (key == "media_type") s.Type = value;
      if (key == "codec_id") s.Codec = value;
      s.Text += line + "\n";
      continue;
    }
    // "0,          0,          0,        1,     1234, 0123456789abcdef..."
    TStream& s = streams[std::atoi(line.c_str())];
    s.Packets += 1;
    s.Text += line + "\n";
  }
  std::vector<std::string> lines;
  for (const auto& [index, s] : streams) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(s.Text)));
    lines.push_back(std::to_string(index) + " " + s.Type + " " + s.Codec + " " +
                    std::to_string(s.Packets) + " " + hash);
  }
  return lines;
}

// The instruction sets of this processor that the media libraries choose
// code paths by, as /proc/cpuinfo names them, sorted.
std::string InstructionSets() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("flags", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::vector<std::string> sets;
    for (std::string word; words >> word;)
      for (const char* family : {"sse", "ssse", "avx", "fma", "bmi", "aes", "xop"})
        if (word.rfind(family, 0) == 0) {
          sets.push_back(word);
          break;
        }
    std::sort(sets.begin(), sets.end());
    std::string text;
    for (const std::string& set : sets) text += (text.empty() ? "" : " ") + set;
    return text;
  }
  return "unknown";
}

// The first line of the ffmpeg program's version, which names the libraries'.
std::string LibraryVersion() {
  const auto run = test::RunCommand("ffmpeg -nostdin -version 2>/dev/null");
  return run.Output.substr(0, run.Output.find('\n'));
}

std::string HeaderLine(const std::string& key) {
  std::ifstream in(TROVENIX_CATALOGUE_CHECKSUMS);
  const std::string prefix = "# " + key + ": ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  return {};
}

// The kept lines "POS SOURCE STREAM TYPE CODEC PACKETS HASH" of an entry.
std::vector<std::string> KeptLines(int pos) {
  std::ifstream in(TROVENIX_CATALOGUE_CHECKSUMS);
  std::vector<std::string> lines;
  const std::string prefix = std::to_string(pos) + " ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

class CatalogueChecksums : public ::testing::TestWithParam<int> {};

TEST_P(CatalogueChecksums, EveryPacketAsKept) {
  const int pos = GetParam();
  const char* write = std::getenv("TROVENIX_WRITE_CHECKSUMS");
  if (!write) {
    if (HeaderLine("machine") != InstructionSets())
      GTEST_SKIP() << "the checksums were kept on a processor with other instruction sets ("
                   << HeaderLine("machine") << "; here " << InstructionSets() << ")";
    if (HeaderLine("libraries") != LibraryVersion())
      GTEST_SKIP() << "the checksums were kept with other media libraries ("
                   << HeaderLine("libraries") << "; here " << LibraryVersion() << ")";
  }
  const std::vector<std::string> sources = Sources();
  const fs::path dir = test::FixturePath("catalogue-checksums") + "/entry-" + std::to_string(pos);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string command = PinnedToOneProcessor() + TROVENIX_CONVERT + " --format " +
                        std::to_string(pos) + " --jobs 1 --output-dir " + ShellQuote(dir.string());
  for (const std::string& source : sources) command += " " + ShellQuote(source);
  const auto run = test::RunCommand(command + " 2>&1");
  ASSERT_EQ(run.Status, 0) << run.Output;

  std::vector<std::string> actual;
  for (const std::string& source : sources) {
    const std::string stem = fs::path(source).stem().string();
    fs::path output;
    for (const auto& item : fs::directory_iterator(dir))
      if (item.path().stem() == stem) output = item.path();
    ASSERT_FALSE(output.empty()) << "no output for " << stem;
    const auto hashed =
        test::RunCommand("ffmpeg -nostdin -v error -i " + ShellQuote(output.string()) +
                         " -map 0 -c copy -f framemd5 - 2>/dev/null");
    ASSERT_EQ(hashed.Status, 0) << output;
    for (const std::string& line : StreamLines(hashed.Output))
      actual.push_back(std::to_string(pos) + " " + stem + " " + line);
  }

  if (write) {
    const bool fresh = !fs::exists(write) || fs::file_size(write) == 0;
    std::ofstream out(write, std::ios::app);
    if (fresh)
      out << "# machine: " << InstructionSets() << "\n# libraries: " << LibraryVersion() << "\n";
    for (const std::string& line : actual) out << line << "\n";
    return;
  }
  EXPECT_EQ(actual, KeptLines(pos))
      << "the packets of entry " << pos << " changed; the lines above are what it gives now";
}

// The catalogue's positions, without its separators.
INSTANTIATE_TEST_SUITE_P(Entries, CatalogueChecksums,
                         ::testing::Values(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 15, 16, 17, 18, 19,
                                           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32));

}  // namespace
}  // namespace trovenix
