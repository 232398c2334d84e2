/*
 * Builds a profile state the way the window would. It starts from the start-up state, then applies
 * the format, the --choose picks, the volume and the loudness in that order, each through its
 * change handler. RunShowChoices prints the resulting lists and, when files are given, probes each
 * file to estimate its output size. RunListFormats prints only the start-up format list.
 */
#include "cli/ProfileCommands.h"

#include "cli/ProbeCommand.h"
#include "cli/UsageError.h"
#include "media/AVProbe.h"
#include "profiles/FormatCatalogue.h"
#include "profiles/LoudnessChoice.h"
#include "profiles/OutputSizeEstimate.h"
#include "profiles/VolumeControl.h"

namespace trovenix::cli {

bool StartUpWithFormat(const std::string& format, TProfileState& state, std::string& error) {
  state = MakeStartUpState();
  // Showing the window loads the first entry's lists.
  ComboOutputFormatChange(state);
  if (format.empty()) return true;
  const auto position = ResolveFormatArgument(state, format, error);
  if (!position) return false;
  SelectFormat(state, *position);
  return true;
}

void PrintChoices(const TProfileState& state, std::ostream& out) {
  out << "ComboOutputFormat\t" << state.ComboOutputFormat.ItemIndex << "\t\""
      << state.ComboOutputFormat.Text() << "\"\t" << state.OutputExtension << "\n";
  for (const std::string& name : ChoiceControlNames()) {
    const TChoiceControl& control = *ControlByFormName(state, name);
    out << name << (control.Enabled ? "" : " (disabled)")
        << (control.ItemIndex < 0 ? " (nothing selected)" : "") << "\n";
    // The selected item is marked with an asterisk. An ItemIndex of -1 marks none, and the header
    // line then says nothing is selected.
    for (std::size_t i = 0; i < control.Items.size(); ++i)
      out << (static_cast<int>(i) == control.ItemIndex ? "  * \"" : "    \"") << control.Items[i]
          << "\"\n";
  }
}

int RunListFormats(std::ostream& out) {
  const TProfileState state = MakeStartUpState();
  const auto& items = state.ComboOutputFormat.Items;
  for (std::size_t i = 0; i < items.size(); ++i) out << i << "\t" << items[i] << "\n";
  return 0;
}

bool ProfileOfArgs(const TBatchArgs& args, TProfileState& state, std::string& error) {
  if (!StartUpWithFormat(args.Format, state, error)) return false;
  // Picks apply in the order given. The first refused pick ends the build with its reason.
  for (const std::string& choice : args.Choices)
    if (!ChooseAssignment(state, choice, error)) return false;
  // A negative Volume means none was given, while 0 is a real position. The change handler runs
  // after the position is set, as with the other controls.
  if (args.Volume >= 0) {
    state.TrackBar1Position = args.Volume;
    TrackBar1Change(state);
  }
  // A loudness of 0 leaves the start-up choice in place.
  if (args.Loudness != 0) SelectLoudnessTarget(state.ComboLoudness, args.Loudness);
  return true;
}

int RunShowChoices(const TBatchArgs& args, std::ostream& out, std::ostream& err) {
  TProfileState state;
  std::string error;
  // A refused format or pick is a usage error, and it is reported before anything is printed.
  if (!ProfileOfArgs(args, state, error)) return UsageError(err, error);
  PrintChoices(state, out);
  if (args.Files.empty()) return 0;
  // The libraries are loaded only when files are given, so the lists alone can print without them.
  if (!LoadProbeLibraries(error)) {
    err << "trovenix-convert: " << error << "\n";
    return 1;
  }
  TAVProbe probe;
  for (const std::string& file : args.Files) {
    // "unknown" marks a file the probe could not read, and "none" marks an empty estimate text.
    std::string size = "unknown";
    if (probe.LoadFile(file)) {
      size = EstimatedSizeText(
          EstimateOutputBytes(state, SourceFactsOf(probe, FileBytesOnDisk(file))));
      if (size.empty()) size = "none";
    }
    probe.Close();
    out << "Estimated Size\t\"" << file << "\"\t" << size << "\n";
  }
  return 0;
}

}  // namespace trovenix::cli
