/*
 * Turns the start command's arguments into flags and paths, and the paths into checked absolute
 * ones. ParseStartArguments sorts the arguments into those two kinds. AbsolutePath joins a
 * relative path to a folder and tidies it as text alone. CheckStartPaths keeps existing files and
 * folders and turns every other path into a message.
 */
#include "app/StartArguments.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace trovenix {

TStartArguments ParseStartArguments(const std::vector<std::string>& arguments) {
  TStartArguments parsed;
  bool options = true;
  for (const std::string& argument : arguments) {
    // After "--" every argument is a path, even "-h" or a second "--".
    if (options && argument == "--") {
      options = false;
    } else if (options && (argument == "-h" || argument == "--help")) {
      parsed.Help = true;
    } else if (options && argument == "--version") {
      parsed.Version = true;
    } else if (options && !argument.empty() && argument[0] == '-') {
      // Only the first unknown option is reported, and parsing goes on. A lone "-" counts as an
      // unknown option.
      if (parsed.Error.empty()) parsed.Error = "unknown option '" + argument + "'";
    } else {
      parsed.Paths.push_back(argument);
    }
  }
  return parsed;
}

// The index of the first "--" after the program name, or argc without one: {"trovenix", "a", "--",
// "b"} gives 2.
int ArgumentsBeforeDashes(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--") == 0) return i;
  return argc;
}

const std::string& StartUsageText() {
  static const std::string text =
      "Usage: trovenix [FILE|FOLDER]...\n"
      "Starts the converter with the files in its list; a folder adds the media\n"
      "files in it and in its subfolders. While a Trovenix window runs, the files\n"
      "are added to its list instead, and the command ends.\n"
      "\n"
      "  -h, --help   print this text and end\n"
      "  --version    print the program's name and version and end\n"
      "  --           the arguments after it are files, also those starting with \"-\"\n"
      "\n"
      "The command line converter is trovenix-convert.\n";
  return text;
}

std::string AbsolutePath(const std::string& path, const std::string& folder) {
  const std::string whole = !path.empty() && path[0] == '/' ? path : folder + "/" + path;
  std::string result;
  std::size_t start = 0;
  while (start <= whole.size()) {
    std::size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(start, end - start);
    // Empty and "." parts are dropped but ".." is kept: "./a//b/../c" under "/x" gives
    // "/x/a/b/../c".
    if (!part.empty() && part != ".") result += "/" + part;
    start = end + 1;
  }
  return result.empty() ? "/" : result;
}

TCheckedPaths CheckStartPaths(const std::vector<std::string>& paths, const std::string& folder) {
  TCheckedPaths checked;
  for (const std::string& given : paths) {
    const std::string path = AbsolutePath(given, folder);
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // status follows links, so a link to a file or folder is kept under the link's own path.
    if (std::filesystem::is_regular_file(status) || std::filesystem::is_directory(status)) {
      checked.Paths.push_back(path);
    } else if (ec || !std::filesystem::exists(status)) {
      // A status error gives the system's message; a plain absence gives the fixed one.
      const std::string reason = ec ? ec.message() : "No such file or directory";
      checked.Complaints.push_back("trovenix: " + given + ": " + reason);
    } else {
      // The path exists but is neither a regular file nor a folder.
      checked.Complaints.push_back("trovenix: " + given + ": not a file or folder");
    }
  }
  return checked;
}

}  // namespace trovenix
