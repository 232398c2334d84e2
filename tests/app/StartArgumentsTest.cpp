// The window's command line: options before "--", paths after it, paths made
// absolute, and the paths left out with a complaint.
#include "app/StartArguments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace trovenix::test {
namespace {

using Strings = std::vector<std::string>;

// Options are read only before the first "--". -h counts the same as --help. An unknown option
// stops nothing: paths before it are kept, and only the first unknown one is named in Error. A
// lone "-" counts as an option, not a path.
TEST(StartArgumentsTest, OptionsComeBeforeDashesAndAnythingElseIsAPath) {
  struct Case {
    Strings Arguments;
    Strings Paths;
    bool Help;
    bool Version;
    std::string Error;
  };
  const Case cases[] = {
      {{}, {}, false, false, ""},
      {{"a.avi", "folder"}, {"a.avi", "folder"}, false, false, ""},
      {{"--help"}, {}, true, false, ""},
      {{"a.avi", "-h"}, {"a.avi"}, true, false, ""},
      {{"--version"}, {}, false, true, ""},
      {{"a.avi", "--bogus", "-x"}, {"a.avi"}, false, false, "unknown option '--bogus'"},
      {{"-"}, {}, false, false, "unknown option '-'"},
      // After "--" nothing is an option, a second "--" included.
      {{"--", "--help", "-x.avi", "--"}, {"--help", "-x.avi", "--"}, false, false, ""},
      {{"a.avi", "--", "-b.avi"}, {"a.avi", "-b.avi"}, false, false, ""},
  };
  for (const Case& c : cases) {
    const TStartArguments parsed = ParseStartArguments(c.Arguments);
    const std::string label = ::testing::PrintToString(c.Arguments);
    EXPECT_EQ(parsed.Paths, c.Paths) << label;
    EXPECT_EQ(parsed.Help, c.Help) << label;
    EXPECT_EQ(parsed.Version, c.Version) << label;
    EXPECT_EQ(parsed.Error, c.Error) << label;
  }
}

TEST(StartArgumentsTest, QtSeesOnlyWhatComesBeforeTheFirstDashes) {
  const char* argv[] = {"trovenix", "-style", "fusion", "--", "-reverse", "--", "x"};
  // This counts the arguments before the first "--", here 3 for the program name and "-style
  // fusion", so Qt gets only those. With no "--" within argc, all argc arguments are counted.
  EXPECT_EQ(ArgumentsBeforeDashes(7, argv), 3);
  EXPECT_EQ(ArgumentsBeforeDashes(3, argv), 3);
  EXPECT_EQ(ArgumentsBeforeDashes(1, argv), 1);
}

// The working folder is joined in front, and "." parts, doubled slashes and a trailing slash are
// removed. ".." is kept as it is, as the fifth case shows.
TEST(StartArgumentsTest, PathsAreMadeAbsoluteAgainstTheWorkingFolder) {
  struct Case {
    const char* Path;
    const char* Expected;
  };
  const Case cases[] = {
      {"a.avi", "/home/u/a.avi"},
      {"./clips//a.avi", "/home/u/clips/a.avi"},
      {"clips/", "/home/u/clips"},
      {"/srv/./b.avi", "/srv/b.avi"},
      {"../b.avi", "/home/u/../b.avi"},
      {".", "/home/u"},
      {"/", "/"},
      {"na\xefve.avi", "/home/u/na\xefve.avi"},  // bytes that are not UTF-8 stay
  };
  for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.Path, "/home/u"), c.Expected) << c.Path;
}

TEST(StartArgumentsTest, MissingPathsAndPipesAreLeftOutWithAComplaint) {
  QTemporaryDir dir;
  const std::string root = dir.path().toStdString();
  std::filesystem::create_directories(root + "/tree/sub");
  std::ofstream(root + "/a b.avi") << "x";
  std::filesystem::create_symlink(root + "/a b.avi", root + "/link.avi");
  ASSERT_EQ(::mkfifo((root + "/pipe.avi").c_str(), 0600), 0);

  // Relative paths are checked against root. Files, folders and a symlink to a file are kept in
  // input order, made absolute, with the symlink left unresolved. Each complaint names the
  // argument as given, after the program's name: the system's error text for a missing path, and a
  // fixed text for a named pipe.
  const TCheckedPaths checked = CheckStartPaths(
      {"a b.avi", "missing.avi", "tree", "pipe.avi", "link.avi", root + "/tree/sub"}, root);
  EXPECT_EQ(checked.Paths,
            (Strings{root + "/a b.avi", root + "/tree", root + "/link.avi", root + "/tree/sub"}));
  EXPECT_EQ(checked.Complaints, (Strings{"trovenix: missing.avi: No such file or directory",
                                         "trovenix: pipe.avi: not a file or folder"}));
}

}  // namespace
}  // namespace trovenix::test
