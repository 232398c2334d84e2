/*
 * Carries out the benchmark runs that the environment asks for. StartBench hands the run to the
 * event loop. The run then either feeds a list file's paths to the window's add step and prints
 * how long it took, or sets the output folder, adds one file and clicks Convert, timing until the
 * batch's next information message arrives through TBenchMessages. Both runs print one line, flush
 * it, and end through EndBench, which finishes the list keeper before leaving the event loop with
 * status 0 or 1.
 */
#include "app/BenchRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <vector>

#include "app/Form1.h"
#include "app/UiPauseWatch.h"

namespace trovenix {
namespace {

// An unset variable reads as empty, and an empty value counts as not asked for in
// TBenchRequest::Active.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The run ends as a closed window would: its list goes.
void EndBench(TForm1& form, int status) {
  if (TListKeeper* keeper = form.Keeper()) keeper->Finish();
  QCoreApplication::exit(status);
}

void RunAdd(TForm1& form, const std::string& listFile) {
  std::vector<std::string> files;
  std::ifstream in(listFile);
  // Empty lines are skipped, so a trailing newline or a blank line adds no file.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) files.push_back(line);
  TUiPauseWatch watch;
  watch.Start();
  QElapsedTimer clock;
  clock.start();
  const std::clock_t cpuStart = std::clock();
  form.AddFiles(files);
  const qint64 elapsed = clock.elapsed();
  // The processor time tells what the step costs on a busy machine.
  const long long cpuMs = (std::clock() - cpuStart) * 1000LL / CLOCKS_PER_SEC;
  const qint64 pause = watch.LongestPauseMs();
  const TListKeeper* keeper = form.Keeper();
  std::printf(
      "add step: %zu files, %d rows in %lld ms (processor %lld ms); longest UI pause %lld ms; list "
      "written %d times, %d synced\n",
      files.size(), form.FileList().rowCount(), static_cast<long long>(elapsed), cpuMs,
      static_cast<long long>(pause), keeper ? keeper->Writes() : 0,
      keeper ? keeper->SyncedWrites() : 0);
  std::fflush(stdout);
  // Status 0 only when each listed path became one row; for example, 100 non-empty lines that end
  // as 98 rows give status 1.
  const int status = form.FileList().rowCount() == static_cast<int>(files.size()) ? 0 : 1;
  EndBench(form, status);
}

void RunConvert(TForm1& form, const TBenchRequest& request, TBenchMessages& messages) {
  form.Model().OutputFolder = request.OutputFolder;
  form.ShowState();
  form.AddFiles({request.ConvertFile});
  auto clock = std::make_shared<QElapsedTimer>();
  // These are shared pointers because the information handler runs later, from the batch, after
  // RunConvert has returned, and it must keep the clock and the watch alive.
  auto watch = std::make_shared<TUiPauseWatch>(10);
  messages.OnInformation = [&form, clock, watch](const std::string& text) {
    // The run ends on the first information message, whatever its text; any text other than this
    // one ends it with status 1.
    const bool done = text == "All Conversions Completed";
    const auto& rows = form.FileList().Rows();
    std::printf("convert: %s, row %s, %lld ms; longest UI pause %lld ms\n", text.c_str(),
                rows.empty() ? "-" : ShownProgress(rows.front()).c_str(),
                static_cast<long long>(clock->elapsed()),
                static_cast<long long>(watch->LongestPauseMs()));
    std::fflush(stdout);
    // Leaves once the message box would have been closed.
    const int status = done && !rows.empty() && rows.front().Outcome == TRowOutcome::Done ? 0 : 1;
    // The exit is posted to the event loop rather than called here, so the Information call
    // returns to its caller before the loop is left.
    QTimer::singleShot(0, &form, [&form, status] { EndBench(form, status); });
  };
  // The watch and the clock start only now, so the probing done by AddFiles above is not counted
  // in the convert time.
  watch->Start();
  clock->start();
  form.ConvertClick();
}

}  // namespace

TBenchRequest BenchRequestFromEnvironment() {
  return {Environment("TROVENIX_BENCH_ADD"), Environment("TROVENIX_BENCH_CONVERT"),
          Environment("TROVENIX_BENCH_OUTPUT")};
}

std::string BenchListJournalPath(const QTemporaryDir& folder) {
  return folder.isValid() ? folder.filePath(QStringLiteral("file-list")).toStdString() : "";
}

void TBenchMessages::Information(const std::string& text) {
  if (OnInformation) OnInformation(text);
}

void StartBench(TForm1& form, const TBenchRequest& request, TBenchMessages& messages) {
  // The request is copied into the lambda, but form and messages are captured by reference, so
  // both must still exist when the event loop first runs.
  QTimer::singleShot(0, &form, [&form, request, &messages] {
    // When both variables are set, the add run is the one that happens.
    if (!request.AddList.empty())
      RunAdd(form, request.AddList);
    else
      RunConvert(form, request, messages);
  });
}

}  // namespace trovenix
