/*
 * Parses trovenix-convert's command line with CLI11 into a TCommandLine. DefineOptions registers
 * every option, bound either straight to a field of the line's engine or batch arguments or to a
 * TValues holder for text that still needs work. ParseCommandLine parses, lets CheckMode pick the
 * single mode and refuse options foreign to it, and refuses folders as sources unless a recursive
 * batch takes them. It then turns the range, track and option texts into their final form.
 * TUsageFormatter lays out the help with a synopsis of every mode before CLI11's option lists.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "TrovenixVersion.h"
#include "cli/UsageError.h"

namespace trovenix::cli {
namespace {

// Printed first in the help by TUsageFormatter, so it has to be kept in step with the options
// DefineOptions registers and the combinations CheckMode lets through.
constexpr const char* Synopsis =
    "Usage: trovenix-convert --input FILE [--input-option NAME=VALUE]... --output FILE\n"
    "                        [--option NAME=VALUE]... [--log-level LEVEL]\n"
    "                        [--progress-interval MS]\n"
    "       trovenix-convert [--format NAME|POS] --output-dir DIR [--overwrite]\n"
    "                        [--skip-existing] [--recursive [--keep-folders]]\n"
    "                        [--choose CONTROL=ITEM]... [--volume 0..10] [--jobs N]\n"
    "                        [--check-quality] [--loudness -23|-16|-14]\n"
    "                        [--shard K/N] [--audio-tracks all|N,M]\n"
    "                        [--subtitles none|all|N,M|burn:N] FILE...\n"
    "       trovenix-convert --watch FOLDER... --output-dir DIR [--format NAME|POS]\n"
    "                        [batch options but --shard]\n"
    "       trovenix-convert --probe FILE...\n"
    "       trovenix-convert --probe --tracks FILE...\n"
    "       trovenix-convert --list-formats\n"
    "       trovenix-convert --show-choices [--format NAME|POS]\n"
    "                        [--choose CONTROL=ITEM]... [--volume 0..10] [FILE...]\n"
    "       trovenix-convert --help | --version\n";

constexpr const char* Description =
    "Trovenix converts video and audio files for players and devices.";

// Shown after the option groups by make_footer; the rule about -- is CLI11's own handling of that
// separator.
constexpr const char* Footer =
    "After --, every argument is a FILE, also one whose name starts with \"-\".\n"
    "The media libraries are taken from the \"Common Files\" folder beside the\n"
    "program when it holds them, else from the system.";

// Option texts are laid out in a column of this width, after the names.
constexpr std::size_t NameColumn = 27;
// 53 characters: an 80-column terminal less the 27 that column_width gives the option names in
// ParseCommandLine.
constexpr std::size_t TextColumn = 80 - NameColumn;

// The text broken into lines of at most TextColumn characters at blanks.
std::string Wrapped(const std::string& text) {
  // Reading with >> drops every run of blanks and line breaks, so the words are joined again with
  // single spaces.
  std::istringstream words(text);
  std::string result, line;
  for (std::string word; words >> word;) {
    // A line is flushed only when it already holds a word, so a single word longer than 53
    // characters stands alone and unbroken. Example: a line of 50 characters and a word of 3 give
    // 50 + 1 + 3 = 54 > 53, so the line is flushed first.
    if (!line.empty() && line.size() + 1 + word.size() > TextColumn) {
      result += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The last line gets no newline of its own; an empty text gives an empty string.
  return result + line;
}

// The synopsis of every mode first, then CLI11's lists of the options.
class TUsageFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override {
    // The help of a subcommand keeps CLI11's layout; only the top-level help is rebuilt.
    if (mode == CLI::AppFormatMode::Sub) return Formatter::make_help(app, name, mode);
    std::string help = std::string(Synopsis) + "\n" + make_description(app) +
                       make_positionals(app) + make_groups(app, mode) + "\n" + make_footer(app);
    // CLI11 ends each group with a blank line and starts the next with one.
    for (std::size_t at; (at = help.find("\n\n\n")) != std::string::npos;) help.erase(at, 1);
    return help;
  }

  // The value's name alone: each option takes one value a time, also those
  // that may be repeated.
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string name = option->get_type_name();
    // Flags have a type size of 0 and get nothing. Options whose type name was cleared, such as
    // FILE, get nothing either. The rest show their value's name alone, with no count or repeat
    // mark after it.
    return option->get_type_size() == 0 || name.empty() ? std::string() : " " + name;
  }
};

// Why a source is refused when it is a folder; empty for anything else.
std::string FolderRefusal(const std::string& path) {
  // The error_code overload keeps a missing path from throwing: it is just not a folder here, and
  // is left to the steps that open it.
  std::error_code ec;
  return std::filesystem::is_directory(path, ec)
             ? "\"" + path + "\" is a folder; give the files in it instead"
             : std::string();
}

// Sources are files: a folder is refused before anything is converted.
const CLI::Validator NotAFolder([](std::string& path) { return FolderRefusal(path); }, "",
                                "not a folder");

// An option value becomes one line of the engine's option text.
const CLI::Validator OneLine(
    [](std::string& value) {
      // A line break would split one value into two lines of the text JoinedLines builds, so the
      // value is refused at parse time.
      return value.find_first_of("\r\n") != std::string::npos
                 ? std::string("takes one NAME=VALUE without line breaks")
                 : std::string();
    },
    "", "one line");

// The keys must be the five names the IsMember check on --log-level accepts, since
// ParseCommandLine looks them up with at(), which throws on any other key.
const std::map<std::string, TLogLevel> LogLevels = {{"quiet", TLogLevel::llQuiet},
                                                    {"error", TLogLevel::llError},
                                                    {"info", TLogLevel::llInfo},
                                                    {"debug", TLogLevel::llDebug},
                                                    {"all", TLogLevel::llAll}};

// Every value, the last one included, ends in a newline; no values give an empty text.
std::string JoinedLines(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += value + "\n";
  return text;
}

// The options of one command line and where their values go.
struct TOptions {
  // Kept after the parse so that CheckMode and ParseCommandLine can ask each option's count()
  // whether it was given.
  CLI::Option* Probe;
  CLI::Option* Input;
  CLI::Option* Output;
  CLI::Option* InputOption;
  CLI::Option* Option;
  CLI::Option* LogLevel;
  CLI::Option* ProgressInterval;
  CLI::Option* OutputDir;
  CLI::Option* Format;
  CLI::Option* Choose;
  CLI::Option* Volume;
  CLI::Option* Loudness;
  CLI::Option* Jobs;
  CLI::Option* Shard;
  CLI::Option* Overwrite;
  CLI::Option* SkipExisting;
  CLI::Option* Recursive;
  CLI::Option* KeepFolders;
  CLI::Option* CheckQuality;
  CLI::Option* AudioTracks;
  CLI::Option* Subtitles;
  // The probe's --tracks flag, not the batch's track choice; AudioTracks and Subtitles feed that
  // choice.
  CLI::Option* Tracks;
  CLI::Option* Watch;
  CLI::Option* ListFormats;
  CLI::Option* ShowChoices;
  CLI::Option* Files;
  CLI::Option* Range;
};

// Values that are only raw text at parse time: they are checked or converted after CheckMode, so
// an error in them is reported only once the mode fits.
struct TValues {
  std::vector<std::string> Files, InputOptions, Options;
  // Used when --log-level is absent; it has to be one of the LogLevels keys.
  std::string LogLevel = "info";
  std::string Range;
  std::string AudioTracks, Subtitles;
};

// Binds an option to line where the parsed value is final, and to values where ParseCommandLine
// still works on it. app keeps pointers into both, so line and values must outlive the parse.
TOptions DefineOptions(CLI::App& app, TCommandLine& line, TValues& values) {
  TOptions o{};
  TEngineArgs& engine = line.Engine;
  TBatchArgs& batch = line.Batch;

  // For help and version, CLI11's parse throws an error with the success code, which
  // ParseCommandLine prints instead of reporting.
  app.set_help_flag("-h,--help", "Show this text.");
  app.set_version_flag("--version", std::string("trovenix-convert ") + TrovenixVersion,
                       "Print the program's name and version.");

  // Folders are refused after the parse, which tells whether --recursive
  // lets them in.
  o.Files = app.add_option("FILE", values.Files,
                           Wrapped("The sources of --probe and --output-dir. A folder is refused: "
                                   "give the files in it, or --recursive."))
                ->type_name("");

  // A flag without a bound variable is only counted; CheckMode reads that count.
  o.Probe =
      app.add_flag("--probe")
          ->description(Wrapped("For each FILE print one line: the path, then, separated by tabs, "
                                "the video size, frame rate and duration as the file list shows "
                                "them (a single blank for size and rate of a file without video). "
                                "A file that cannot be opened gives the path, \"Error\" and the "
                                "reason. Exit status 0 when every file was probed, 1 otherwise."))
          ->group("Probe");

  o.Tracks =
      app.add_flag("--tracks")
          ->description(Wrapped("With --probe: after each file's line, a line per sound track "
                                "(a tab, \"audio\", its number, language, codec and channels, "
                                "title) and per subtitle track (a tab, \"subtitle\", its number, "
                                "language, codec, text or picture, forced or not, title, and "
                                "the file it is in when it lies beside the source), the numbers "
                                "--audio-tracks and --subtitles take."))
          ->group("Probe");

  // The group names become the headings that make_groups prints in the help.
  const std::string engineGroup = "Engine mode";
  o.Input =
      app.add_option("--input", engine.Input,
                     Wrapped("Convert FILE into the --output file, with the options of the "
                             "engine's vocabulary by name. The last line of standard output "
                             "is Done, Abort or \"Fail: \" and the reason; exit status 0, 130 "
                             "(interrupted) or 1."))
          ->type_name("FILE")
          ->check(NotAFolder)
          ->group(engineGroup);
  o.Output = app.add_option("--output", engine.Output, Wrapped("The file to write."))
                 ->type_name("FILE")
                 ->group(engineGroup);
  // With allow_extra_args(false), each occurrence takes exactly one value, so a following word is
  // not taken as a second NAME=VALUE.
  o.InputOption = app.add_option("--input-option", values.InputOptions,
                                 Wrapped("An option for the input (e.g. re); may be repeated."))
                      ->type_name("NAME=VALUE")
                      ->allow_extra_args(false)
                      ->check(OneLine)
                      ->group(engineGroup);
  o.Option =
      app.add_option("--option", values.Options,
                     Wrapped("An option for the output (e.g. vcodec=copy); may be repeated."))
          ->type_name("NAME=VALUE")
          ->allow_extra_args(false)
          ->check(OneLine)
          ->group(engineGroup);
  // The IsMember description is cleared so that the help shows only the option's own text.
  o.LogLevel =
      app.add_option("--log-level", values.LogLevel,
                     Wrapped("quiet, error, info (default), debug or all; log lines go to "
                             "standard error."))
          ->type_name("LEVEL")
          ->check(CLI::IsMember({"quiet", "error", "info", "debug", "all"}).description(""))
          ->group(engineGroup);
  o.ProgressInterval = app.add_option("--progress-interval", engine.ProgressIntervalMs,
                                      Wrapped("Milliseconds between progress reports (default "
                                              "500)."))
                           ->type_name("MS")
                           ->group(engineGroup);

  const std::string batchGroup = "Batch mode";
  o.OutputDir =
      app.add_option(
             "--output-dir", batch.OutputDir,
             Wrapped("Convert each FILE as the window does, into DIR. One line per file: "
                     "source, output and Done, Abort or \"Fail: \" and the reason, then the "
                     "estimated size where the format has one; then "
                     "\"All Conversions Completed\". Exit status 0 when every file is Done, "
                     "130 when interrupted, else 1."))
          ->type_name("DIR")
          ->group(batchGroup);
  o.Format = app.add_option("--format", batch.Format,
                            Wrapped("The output profile: a text or a position of the output-format "
                                    "list (default: the first entry)."))
                 ->type_name("NAME|POS")
                 ->group(batchGroup);
  o.Choose = app.add_option("--choose", batch.Choices,
                            Wrapped("Select ITEM in a choice control of the profile (see "
                                    "--show-choices); may be repeated."))
                 ->type_name("CONTROL=ITEM")
                 ->allow_extra_args(false)
                 ->group(batchGroup);
  // Bound straight to batch.Volume, which keeps its -1 default when the option is absent;
  // CLI::Range limits a given value to 0 through 10.
  o.Volume =
      app.add_option("--volume", batch.Volume, Wrapped("The volume position, 0 to 10 (default 5)."))
          ->type_name("0..10")
          ->check(CLI::Range(0, 10).description(""))
          ->group(batchGroup);
  // Only the three targets pass; batch.Loudness stays 0 when the option is absent.
  o.Loudness =
      app.add_option("--loudness", batch.Loudness,
                     Wrapped("Even out the loudness: measure each file's sound first (EBU "
                             "R128), then bring it to -23 LUFS (broadcast), -16 (phones and "
                             "web) or -14 (music apps), its true peak under -1 dBTP (default: "
                             "off)."))
          ->type_name("-23|-16|-14")
          ->check(CLI::IsMember({-23, -16, -14}).description(""))
          ->group(batchGroup);
  o.Jobs = app.add_option("--jobs", batch.Jobs,
                          Wrapped("Convert up to N files at once, 1 to 64 (default 1)."))
               ->type_name("N")
               ->check(CLI::Range(1, 64).description(""))
               ->group(batchGroup);
  // Only the K/N text is stored here; RunBatchCommand parses and checks it.
  o.Shard = app.add_option("--shard", batch.Shard,
                           Wrapped("Convert only the K-th of N shares of the files (K from 1 "
                                   "to N), split by each file's path as given: machines given "
                                   "the same list share it between them, each file once."))
                ->type_name("K/N")
                ->group(batchGroup);
  o.Overwrite = app.add_flag("--overwrite", batch.Overwrite,
                             Wrapped("Replace a file of the output's name. Without it names are "
                                     "made unique (clip-1.mp4, ...). A failed conversion never "
                                     "replaces an existing file (a stopped one does: its output is "
                                     "complete up to the stop)."))
                    ->group(batchGroup);

  o.SkipExisting =
      app.add_flag("--skip-existing", batch.SkipExisting,
                   Wrapped("Leave alone a file whose output exists already: its line says "
                           "\"Skip: \" and the output's name; it counts as converted."))
          ->group(batchGroup);
  o.Recursive =
      app.add_flag("--recursive", batch.Recursive,
                   Wrapped("A FILE that is a folder stands for the media files in it and its "
                           "subfolders (those the window's open dialog offers, and .mkv, .webm, "
                           ".flac, .opus and the like), sorted by path; "
                           "a folder without any is said on standard error and the others go "
                           "on. Links to folders are not followed, nor is DIR when it lies in "
                           "the tree. With --watch: the subfolders of FOLDER are watched too."))
          ->group(batchGroup);
  o.KeepFolders =
      app.add_flag("--keep-folders", batch.KeepFolders,
                   Wrapped("Write the output of a file found in a folder at the same place "
                           "below DIR as the file is below that folder, making the folders "
                           "needed (with --recursive)."))
          ->group(batchGroup);

  o.CheckQuality =
      app.add_flag("--check-quality", batch.CheckQuality,
                   Wrapped("Compare the output of each video file that converted with its "
                           "source (scaled and turned as the output was) once it is done, "
                           "behind the conversions at the lowest priority: its line gives the "
                           "SSIM and PSNR (\"SSIM 0.981, PSNR 41.2 dB\") after \"Done\", and "
                           "an SSIM under 0.95 is said on standard error too. The batch ends "
                           "after the last check."))
          ->group(batchGroup);
  o.AudioTracks =
      app.add_option("--audio-tracks", values.AudioTracks,
                     Wrapped("The sound tracks to convert: all, or their numbers as --probe "
                             "--tracks shows them (1,3), in the file's order. Default: the "
                             "format's usual choice (the first track; every track for the "
                             "copy entries). A container that holds one sound track (AVI, "
                             "MP3, ...) takes the first of them, with a note in the log; a "
                             "number a file lacks fails that file."))
          ->type_name("all|N,M")
          ->group(batchGroup);
  o.Subtitles =
      app.add_option("--subtitles", values.Subtitles,
                     Wrapped("The subtitle tracks to keep: none, all or their numbers (1,2), "
                             "those of the files beside a source with its name (NAME.srt, "
                             "NAME.en.srt, .ass, .vtt) counted after its own; or burn:N to "
                             "draw track N into the pictures instead (text or picture "
                             "subtitles; the picture keeps its size). Text is converted to the "
                             "container's subtitle format, other tracks are copied where the "
                             "container holds them and left out with a note where not."))
          ->type_name("none|all|N,M|burn:N")
          ->group(batchGroup);

  // Each --watch takes one folder, and repeating the option adds to batch.WatchFolders. Whether a
  // path is a folder is checked by RunBatchCommand, not here.
  o.Watch =
      app.add_option("--watch", batch.WatchFolders,
                     Wrapped("Watch FOLDER (may be repeated; with --recursive its subfolders "
                             "too, and with --keep-folders each output goes to the same place "
                             "below DIR) and convert each media file that "
                             "lands in it, into --output-dir, once it has not changed for two "
                             "seconds and no program writes it any more; files there already are "
                             "taken too. A file is converted once: those taken are remembered "
                             "by path, size and time in $XDG_STATE_HOME/trovenix/watched-files "
                             "(~/.local/state/...), outputs written into a watched folder are "
                             "never taken. Runs until SIGINT or SIGTERM, which stops the row "
                             "under way as Ctrl-C does; exit status 1 when a row failed, else "
                             "0."))
          ->type_name("FOLDER")
          ->allow_extra_args(false)
          ->group(batchGroup);

  // Kept as text: ParseCutRange turns it into batch.Range once the mode has been checked.
  o.Range = app.add_option("--range", values.Range,
                           Wrapped("Convert only the part of each file from START to END (hh:mm:ss"
                                   "[.ms] or seconds: 00:01:10-00:02:05, 70-125.5). Re-encoded "
                                   "files start at the picture at START; the copy formats at the "
                                   "key picture at or before it. A file that ends before END is "
                                   "converted to its end; one that ends before START fails."))
                ->type_name("START-END")
                ->group(batchGroup);

  const std::string listGroup = "Lists";
  o.ListFormats = app.add_flag("--list-formats")
                      ->description(Wrapped("Print the output-format list, one item a line: its "
                                            "position, a tab and its text (separators included)."))
                      ->group(listGroup);
  o.ShowChoices =
      app.add_flag("--show-choices")
          ->description(Wrapped("Print the items of the nine choice controls, the selected "
                                "one marked \"*\", after start-up, --format and --choose; then "
                                "a line per FILE with the size its output is estimated at "
                                "(\"none\" where the size follows the pictures)."))
          ->group(listGroup);
  return o;
}

// The mode the arguments ask for and the options that go with it; an empty
// text when they fit together, else what is wrong.
std::string CheckMode(const TOptions& o, TCommandLine& line) {
  // The order sets which option is named first when two mode keys clash. For example, --probe with
  // --input gives "--probe and --input cannot be used together".
  const std::pair<CLI::Option*, TMode> keys[] = {{o.Probe, TMode::Probe},
                                                 {o.Input, TMode::Engine},
                                                 {o.OutputDir, TMode::Batch},
                                                 {o.Watch, TMode::Watch},
                                                 {o.ListFormats, TMode::ListFormats},
                                                 {o.ShowChoices, TMode::ShowChoices}};
  CLI::Option* key = nullptr;
  for (const auto& [option, mode] : keys) {
    if (option->count() == 0) continue;
    // Watching converts as the batch does, into its --output-dir.
    if (mode == TMode::Batch && o.Watch->count() > 0) continue;
    if (key) return key->get_name() + " and " + option->get_name() + " cannot be used together";
    key = option;
    line.Mode = mode;
  }
  if (!key)
    return "say what to do: --probe, --input, --output-dir, --watch, --list-formats or "
           "--show-choices";

  using enum TMode;
  // These checks come before the table below, which treats Watch as Batch and would otherwise
  // accept a FILE and --shard.
  if (line.Mode == Watch) {
    if (o.OutputDir->count() == 0) return "--watch needs --output-dir";
    if (o.Files->count() > 0) return "--watch takes no FILE";
    if (o.Shard->count() > 0) return "--shard does not go with --watch";
  }
  // Beyond that, watching takes the batch's options.
  const TMode mode = line.Mode == Watch ? Batch : line.Mode;
  // The mode keys themselves are not in this table; any of them that got past the clash check fits
  // its mode.
  const std::pair<CLI::Option*, std::vector<TMode>> belongs[] = {
      {o.Files, {Probe, Batch, ShowChoices}},
      {o.Output, {Engine}},
      {o.InputOption, {Engine}},
      {o.Option, {Engine}},
      {o.LogLevel, {Engine}},
      {o.ProgressInterval, {Engine}},
      {o.Format, {Batch, ShowChoices}},
      {o.Choose, {Batch, ShowChoices}},
      {o.Volume, {Batch, ShowChoices}},
      {o.Loudness, {Batch}},
      {o.Jobs, {Batch}},
      {o.Shard, {Batch}},
      {o.Overwrite, {Batch}},
      {o.SkipExisting, {Batch}},
      {o.Recursive, {Batch}},
      {o.KeepFolders, {Batch}},
      {o.CheckQuality, {Batch}},
      {o.Range, {Batch}},
      {o.AudioTracks, {Batch}},
      {o.Subtitles, {Batch}},
      {o.Tracks, {Probe}},
  };
  for (const auto& [option, modes] : belongs) {
    // An option not given, or given in a mode it lists, passes; the first one that fails decides
    // the message.
    if (option->count() == 0 || std::find(modes.begin(), modes.end(), mode) != modes.end())
      continue;
    // FILE gets its own wording, such as "--list-formats takes no FILE".
    if (option == o.Files) return key->get_name() + " takes no FILE";
    return option->get_name() + " does not go with " + key->get_name();
  }

  if (line.Mode == Engine && o.Output->count() == 0) return "--output is missing";
  // Reached in batch and watch mode only, since the table has refused --keep-folders in every
  // other mode.
  if (o.KeepFolders->count() > 0 && o.Recursive->count() == 0)
    return "--keep-folders needs --recursive";
  if (line.Mode == Probe && o.Files->count() == 0) return "--probe needs at least one file";
  // An empty --format passes in batch mode, where it means the first entry, but is refused with
  // --show-choices.
  if (line.Mode == ShowChoices && o.Format->count() > 0 && line.Batch.Format.empty())
    return "--format needs a name or position";
  return {};
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, TCommandLine& line,
                                    std::ostream& out, std::ostream& err) {
  // A bare program name gets a usage error without going through CLI11's parse.
  if (argc < 2) return UsageError(err, "no command given");
  CLI::App app(Description, "trovenix-convert");
  auto formatter = std::make_shared<TUsageFormatter>();
  formatter->column_width(NameColumn);
  app.formatter(formatter);
  app.footer(Footer);
  TValues values;
  // options holds pointers owned by app, so it is used only while app lives.
  const TOptions options = DefineOptions(app, line, values);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // For --help and --version, app.exit prints the text to out and returns the success code as
    // the exit status.
    if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success))
      return app.exit(e, out, err);
    return UsageError(err, e.what());
  }
  if (const std::string error = CheckMode(options, line); !error.empty())
    return UsageError(err, error);
  // Only a batch with --recursive takes folders; anywhere else the first folder among the files is
  // refused, with a hint toward --recursive in batch mode.
  if (!(line.Mode == TMode::Batch && line.Batch.Recursive))
    for (const std::string& file : values.Files)
      if (const std::string refusal = FolderRefusal(file); !refusal.empty())
        return UsageError(err, refusal + (line.Mode == TMode::Batch
                                              ? " (or --recursive to convert those of its tree)"
                                              : ""));

  if (options.Range->count() > 0) {
    std::string why;
    const auto range = ParseCutRange(values.Range, why);
    if (!range) return UsageError(err, "--range " + values.Range + ": " + why);
    line.Batch.Range = *range;
  }

  // Both track options edit the same line.Batch.Tracks, audio first; a value the setter rejects is
  // quoted back in the error.
  if (options.AudioTracks->count() > 0 &&
      !SetAudioTracksValue(line.Batch.Tracks, values.AudioTracks))
    return UsageError(err, "--audio-tracks takes all or track numbers such as 1,3, not \"" +
                               values.AudioTracks + "\"");
  if (options.Subtitles->count() > 0 && !SetSubtitlesValue(line.Batch.Tracks, values.Subtitles))
    return UsageError(err,
                      "--subtitles takes none, all, track numbers such as 1,2 or burn:N, not \"" +
                          values.Subtitles + "\"");
  line.ProbeTracks = options.Tracks->count() > 0;
  line.ProbeFiles = values.Files;
  line.Batch.Files = values.Files;
  line.Engine.InputOptions = JoinedLines(values.InputOptions);
  line.Engine.OutputOptions = JoinedLines(values.Options);
  // at() cannot miss here: --log-level was checked against the same names, and the default is one
  // of them.
  line.Engine.LogLevel = LogLevels.at(values.LogLevel);
  // nullopt tells the caller to go on with line; any int returned above is an exit status already
  // decided.
  return std::nullopt;
}

}  // namespace trovenix::cli
