#include "app/ProgramEntry.h"

#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "TrovenixVersion.h"
#include "app/BenchRun.h"
#include "app/DBusDesktopSession.h"
#include "app/DBusOpenFiles.h"
#include "app/Form1.h"
#include "app/Form4.h"
#include "app/OpenFilesHandOver.h"
#include "app/OpenRequests.h"
#include "app/QtFolderPicker.h"
#include "app/QtMessageBoxes.h"
#include "app/QtSettingsStore.h"
#include "app/QtUiThread.h"
#include "app/SkinnedAppDialogs.h"
#include "app/StartArguments.h"
#include "batch/WatchStore.h"
#include "player/Previewer.h"

namespace trovenix {

void PreferXcbOnWayland() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (wayland && *wayland && !(platform && *platform)) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

namespace {

std::vector<std::string> ArgumentList(int first, int last, char** argv) {
  std::vector<std::string> arguments;
  for (int i = first; i < last; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

std::string WorkingFolder() {
  std::vector<char> buffer(4096);
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // Qt takes its own options from what comes before a "--"; the rest, and
  // everything after it, is read here.
  int qtArgc = ArgumentsBeforeDashes(argc, argv);
  const std::vector<std::string> afterDashes = ArgumentList(qtArgc, argc, argv);
  // Help and version need no display.
  if (const TStartArguments early = ParseStartArguments(ArgumentList(1, qtArgc, argv));
      early.Help || early.Version) {
    std::cout << (early.Help ? StartUsageText()
                             : std::string("trovenix ") + TrovenixVersion + "\n");
    return 0;
  }
  PreferXcbOnWayland();
  QApplication application(qtArgc, argv);
  QApplication::setApplicationName(QStringLiteral("Trovenix"));

  std::vector<std::string> arguments = ArgumentList(1, qtArgc, argv);
  arguments.insert(arguments.end(), afterDashes.begin(), afterDashes.end());
  const TStartArguments start = ParseStartArguments(arguments);
  if (!start.Error.empty()) {
    std::cerr << "trovenix: " << start.Error << "\n" << StartUsageText();
    return 2;
  }
  const TCheckedPaths paths = CheckStartPaths(start.Paths, WorkingFolder());
  for (const std::string& complaint : paths.Complaints) std::cerr << complaint << "\n";
  // Files were named and none can be opened: nothing to do.
  if (!start.Paths.empty() && paths.Paths.empty()) return 1;

  TQtUiThread uiThread;
  TQtMessageBoxes qtMessages;
  // A benchmark run reads the messages instead of showing them.
  const TBenchRequest bench = BenchRequestFromEnvironment();

  // A window that runs already takes the files, and this start ends. A
  // benchmark run keeps to itself.
  QDBusConnection sessionBus = QDBusConnection::sessionBus();
  if (!bench.Active() && !paths.Paths.empty()) {
    const THandOver handOver = HandOverPaths(sessionBus, paths.Paths);
    if (handOver == THandOver::Taken) return 0;
    if (handOver == THandOver::Refused)
      std::cerr << "trovenix: the running window did not take the files; they open in a new "
                   "window\n";
  }
  TBenchMessages benchMessages;
  IMessageBoxes& messages =
      bench.Active() ? static_cast<IMessageBoxes&>(benchMessages) : qtMessages;
  TQtFolderPicker folders;
  TQtSettingsStore store;
  TSkinnedAppDialogs dialogs;

  // Main window, skin chooser and about box, Additional Options: in this
  // order, also when the main window could not bind the media libraries.
  TDBusDesktopSession desktop;
  TForm1Services services{dialogs, messages, folders, store, {}, {}};
  std::optional<QTemporaryDir> benchState;
  if (bench.Active()) benchState.emplace();
  services.ListJournalPath =
      benchState ? BenchListJournalPath(*benchState) : DefaultListJournalPath();
  services.Desktop = &desktop;
  services.WatchStorePath = DefaultWatchStorePath();
  // A benchmark's conversions are its own.
  services.WatchFolders = !bench.Active();
  TForm1 form1(std::move(services), uiThread);
  qtMessages.SetParent(&form1);
  folders.SetParent(&form1);
  dialogs.CreateWindows(&form1);
  TForm4 form4(form1);

  if (form1.Terminated()) return 1;
  // A task's converted pictures show in a previewer window of this thread.
  InstallPreviewer(uiThread);

  // The files of the command line, then those later starts hand over, join
  // the list after the rows it brought back, as a drop would add them.
  TOpenRequests opens(form1,
                      [&form1](const std::vector<std::string>& p) { return form1.DropPaths(p); });
  opens.Open(paths.Paths, false);
  TDBusOpenFiles door(sessionBus, [&form1, &opens](std::vector<std::string> handed) {
    // A window that is closing takes nothing: the sender opens its own.
    if (!form1.isVisible()) return false;
    // Any program on the session bus may call: only absolute paths of
    // files and folders are taken (a pipe would hold the probe forever).
    std::vector<std::string> absolute;
    for (std::string& path : handed)
      if (!path.empty() && path.front() == '/') absolute.push_back(std::move(path));
    opens.Open(CheckStartPaths(absolute, "/").Paths, true);
    return true;
  });
  if (!bench.Active()) door.Register();
  form1.show();
  if (bench.Active()) StartBench(form1, bench, benchMessages);
  return application.exec();
}

}  // namespace trovenix
