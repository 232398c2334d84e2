// Folder trees in trovenix-convert's batch: --recursive walks a folder given
// as a source, --keep-folders writes each output at the same place below the
// output folder; names are bytes, whatever their encoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Fixtures.h"

namespace fs = std::filesystem;

namespace trovenix {
namespace {

using test::ShellQuote;

// A third of a second of sound: the cheapest source there is.
std::string Tone() {
  return test::MakeClip("cli-tree-tone.mp3",
                        "-f lavfi -i sine=sample_rate=44100:duration=0.3 -c:a libmp3lame");
}

// An empty folder of its own for one test.
fs::path Folder(const std::string& name) {
  const fs::path dir = test::FixturePath("cli-tree") + "/" + name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct TRun {
  int Status;
  std::string Output;
  std::string Errors;
};
TRun Convert(const fs::path& work, const std::string& args) {
  const std::string errors = (work / "stderr.txt").string();
  const auto result = test::RunCommand(std::string(TROVENIX_CONVERT) + " --format " +
                                       ShellQuote("MP3 - Mpeg Layer3 Audio (*.mp3)") + " " + args +
                                       " 2>" + ShellQuote(errors));
  std::ifstream in(errors, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  fs::remove(errors);
  return {result.Status, test::WithoutEstimates(result.Output), text.str()};
}

// The sources of the lines that end in Done, in the order printed.
std::vector<std::string> DoneSources(const std::string& output) {
  std::vector<std::string> sources;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (line.ends_with("\tDone")) sources.push_back(line.substr(0, line.find('\t')));
  return sources;
}

// Every file below folder, by its path relative to it.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

const std::string Latin1 = "deep x\xe9y";  // not UTF-8
const std::string Low = "low \xff.mp3";

// in/top.mp3, in/same.mp3, in/notes.txt, in/a b/mid.mp3, in/a b/same.mp3,
// in/a b/<Latin1>/<Low> and a link from the deepest folder back to in;
// empty/ holds a folder without media; loose/alone.mp3 is given on its own.
fs::path MakeTree(const std::string& name) {
  const fs::path work = Folder(name);
  const fs::path in = work / "in";
  fs::create_directories(in / "a b" / Latin1);
  fs::create_directories(work / "empty" / "nothing here");
  fs::create_directories(work / "loose");
  for (const fs::path& file :
       {in / "top.mp3", in / "same.mp3", in / "a b" / "mid.mp3", in / "a b" / "same.mp3",
        in / "a b" / Latin1 / Low, work / "loose" / "alone.mp3"})
    fs::copy_file(Tone(), file);
  std::ofstream(in / "notes.txt") << "not media";
  std::ofstream(work / "empty" / "nothing here" / "notes.txt") << "not media";
  fs::create_directory_symlink("../..", in / "a b" / Latin1 / "back up");
  return work;
}

TEST(FolderTree, KeptFoldersGiveTheSameTreeBelowTheOutputFolder) {
  const fs::path work = MakeTree("keep");
  const fs::path out = work / "out";
  fs::create_directories(out);
  const TRun run = Convert(
      work, "--recursive --keep-folders --output-dir " + ShellQuote(out.string()) + " " +
                ShellQuote((work / "in").string()) + " " + ShellQuote((work / "empty").string()) +
                " " + ShellQuote((work / "loose" / "alone.mp3").string()));
  EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
  // The tree's files sorted by path, then the file given after it.
  const std::string in = (work / "in").string() + "/";
  EXPECT_EQ(DoneSources(run.Output),
            (std::vector<std::string>{in + "a b/" + Latin1 + "/" + Low, in + "a b/mid.mp3",
                                      in + "a b/same.mp3", in + "same.mp3", in + "top.mp3",
                                      (work / "loose" / "alone.mp3").string()}))
      << run.Output;
  EXPECT_NE(run.Errors.find("the folder \"" + (work / "empty").string() + "\" holds no media file"),
            std::string::npos)
      << run.Errors;
  const std::vector<std::string> expected = {"a b/" + Latin1 + "/" + Low,
                                             "a b/mid.mp3",
                                             "a b/same.mp3",
                                             "alone.mp3",
                                             "same.mp3",
                                             "top.mp3"};
  EXPECT_EQ(FilesBelow(out), expected);
  for (const std::string& file : expected)
    EXPECT_GT(test::ProbeDurationSeconds((out / file).string()), 0.2) << file;
}

TEST(FolderTree, WithoutKeptFoldersEveryOutputGoesIntoTheOutputFolder) {
  const fs::path work = MakeTree("flat");
  const fs::path out = work / "out";
  fs::create_directories(out);
  const TRun run = Convert(work, "--recursive --output-dir " + ShellQuote(out.string()) + " " +
                                     ShellQuote((work / "in").string()));
  EXPECT_EQ(run.Status, 0) << run.Output << run.Errors;
  EXPECT_EQ(DoneSources(run.Output).size(), 5u) << run.Output;
  // The two files named alike are told apart as any two are.
  EXPECT_EQ(FilesBelow(out),
            (std::vector<std::string>{Low, "mid.mp3", "same-1.mp3", "same.mp3", "top.mp3"}));
}

// An output folder inside the tree holds outputs, not sources: a second run
// skipping what exists finds every output where the first put it and makes
// nothing new.
TEST(FolderTree, AnOutputFolderInsideTheTreeIsNotWalked) {
  const fs::path work = MakeTree("inside");
  const fs::path out = work / "in" / "converted";
  fs::create_directories(out);
  const std::string args = "--recursive --keep-folders --skip-existing --output-dir " +
                           ShellQuote(out.string()) + " " + ShellQuote((work / "in").string());
  const TRun first = Convert(work, args);
  EXPECT_EQ(first.Status, 0) << first.Output << first.Errors;
  EXPECT_EQ(DoneSources(first.Output).size(), 5u) << first.Output;
  const std::vector<std::string> outputs = FilesBelow(out);
  EXPECT_EQ(outputs.size(), 5u);
  const TRun again = Convert(work, args);
  EXPECT_EQ(again.Status, 0) << again.Output << again.Errors;
  EXPECT_TRUE(DoneSources(again.Output).empty()) << again.Output;
  EXPECT_EQ(FilesBelow(out), outputs);
}

// A tree without a single media file converts nothing, as a batch of no files.
TEST(FolderTree, NothingToConvertIsSaidAsForNoFiles) {
  const fs::path work = MakeTree("nothing");
  const fs::path out = work / "out";
  fs::create_directories(out);
  const TRun run =
      Convert(work, "--recursive --keep-folders --output-dir " + ShellQuote(out.string()) + " " +
                        ShellQuote((work / "empty").string()));
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Output, "");
  EXPECT_NE(run.Errors.find("holds no media file"), std::string::npos) << run.Errors;
  EXPECT_NE(run.Errors.find("Please Add Files To Convert!"), std::string::npos) << run.Errors;
  EXPECT_TRUE(fs::is_empty(out));
}

}  // namespace
}  // namespace trovenix
