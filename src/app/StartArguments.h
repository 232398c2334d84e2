// The window's command line: "trovenix [FILE|FOLDER]...". What comes before a
// "--" is first seen by Qt, which takes its own options (-style, -platform,
// ...); what is left of it and everything after the "--" is read here. Free
// of Qt.
#pragma once

#include <string>
#include <vector>

namespace trovenix {

struct TStartArguments {
  // The files and folders to open, as given.
  std::vector<std::string> Paths;
  bool Help = false;
  bool Version = false;
  // Set when an argument was refused: what is wrong with it.
  std::string Error;
};

// The arguments after the program's name. Before a "--" an argument that
// starts with "-" is an option; after it every argument is a path.
TStartArguments ParseStartArguments(const std::vector<std::string>& arguments);

// The number of argv entries Qt may see: those before the first "--", so
// that a file named like one of Qt's options stays a file.
int ArgumentsBeforeDashes(int argc, const char* const* argv);

// What "--help" prints, and what follows a refused argument.
const std::string& StartUsageText();

// path as an absolute one: relative to folder (itself absolute) unless it
// starts with "/"; "." parts, empty parts and a trailing "/" are left out.
// ".." stays, since a folder before it may be a link that leads elsewhere.
std::string AbsolutePath(const std::string& path, const std::string& folder);

struct TCheckedPaths {
  // Existing files and folders, absolute, in the given order.
  std::vector<std::string> Paths;
  // One line for each path left out, naming it and why.
  std::vector<std::string> Complaints;
};

// Each path made absolute against folder and kept when it is a file or a
// folder (links followed). A missing path, or one that is neither (a pipe
// would hold the probe forever), is left out with a complaint, as the open
// dialog takes only existing files.
TCheckedPaths CheckStartPaths(const std::vector<std::string>& paths, const std::string& folder);

}  // namespace trovenix
