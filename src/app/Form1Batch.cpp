// The batch as the window runs it: its lanes, the watched folders' rows,
// Stop and Pause.
#include "app/Form1.h"

#include <algorithm>
#include <thread>

#include "app/WatchFoldersDialog.h"
#include "app/WindowWatch.h"
#include "profiles/SimultaneousConversions.h"

namespace trovenix {

TWindowBatchParts TForm1::BatchViewParts() {
  TWindowBatchParts parts;
  parts.ProgressBar = ui_.ProgressBar1;
  parts.StatusPanel = ui_.StatusPanels[0];
  parts.SizePanel = ui_.StatusPanels[1];
  parts.Desktop = services_.Desktop;
  parts.EnableControls = [this](bool enabled) {
    if (enabled)
      EnableControls();
    else
      DisableControls();
  };
  parts.ChooseOutputFolder = [this] { ChooseOutputFolder(); };
  parts.StopPlayback = [this] { StopPlayback(); };
  parts.InFront = [this] { return isActiveWindow(); };
  return parts;
}

void TForm1::DetachEngines() {
  std::vector<TEngineComponent*> engines{&engine_};
  for (auto& lane : moreLanes_) engines.push_back(lane.get());
  for (TEngineComponent* engine : engines) {
    engine->OnBeforeHook = nullptr;
    engine->OnCustomHook = nullptr;
    engine->OnLog = nullptr;
    engine->OnProgress = nullptr;
    engine->OnTerminate = nullptr;
    engine->OnPreviewBitmap = nullptr;
  }
}

void TForm1::ClearAllTasks() {
  engine_.ClearTaskList();
  for (auto& lane : moreLanes_) lane->ClearTaskList();
}

void TForm1::UseLanes() {
  if (!driver_ || BatchBusy()) return;
  const std::string& choice = SimultaneousConversionItems().at(static_cast<std::size_t>(std::clamp(
      model_.Options.Simultaneous, 0, static_cast<int>(SimultaneousConversionItems().size()) - 1)));
  const int wanted =
      SimultaneousConversions(choice, model_.Profile, std::thread::hardware_concurrency());
  const std::string libraryFolder = programFolder_ + "Common Files";
  while (static_cast<int>(moreLanes_.size()) + 1 < wanted) {
    auto lane = std::make_unique<TEngineComponent>(uiThread_);
    const bool loaded = services_.LoadLibraries ? services_.LoadLibraries(*lane, libraryFolder)
                                                : lane->LoadLibraries(libraryFolder);
    // A lane the libraries cannot be bound for is left out; the others run.
    if (!loaded) break;
    moreLanes_.push_back(std::move(lane));
  }
  std::vector<TEngineComponent*> lanes{&engine_};
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(wanted) && i < moreLanes_.size(); ++i)
    lanes.push_back(moreLanes_[i].get());
  if (static_cast<int>(lanes.size()) != driver_->LaneCount() && !driver_->SetLanes(lanes)) return;
  batchView_.SetLanes(driver_->LaneCount());
}

bool TForm1::BatchBusy() const {
  return driver_ && driver_->Busy();
}

TBatchSettings TForm1::ChosenBatchSettings() const {
  TBatchSettings settings{model_.OutputFolder, model_.Options.Overwrite, model_.Profile,
                          model_.Options.SkipExisting, model_.Options.KeepFolders};
  settings.CheckQuality = model_.Options.CheckQuality;
  return settings;
}

void TForm1::ConvertClick() {
  // The add step serves events after each file; a batch would take its rows
  // before they are all there.
  if (model_.AddingFiles || !driver_) return;
  // A stopped batch's tasks end first: the lanes change only between batches.
  if (!BatchBusy()) ClearAllTasks();
  UseLanes();
  driver_->ConvertClick(ChosenBatchSettings());
}

void TForm1::ConvertWatchedRows() {
  if (model_.AddingFiles || !driver_ || BatchBusy()) return;
  ClearAllTasks();
  UseLanes();
  TBatchSettings settings = ChosenBatchSettings();
  settings.OnlyWaitingRows = true;
  driver_->ConvertClick(settings);
}

void TForm1::WatchFoldersClick() {
  if (terminated_ || BatchBusy()) return;
  if (!watchDialog_) watchDialog_ = new TWatchFoldersDialog(*this);
  watchDialog_->ShowFolders(model_.WatchFolders);
}

void TForm1::SetWatchFolders(const std::vector<TFolderToWatch>& folders) {
  model_.WatchFolders = folders;
  try {
    SaveWatchFolders(services_.Store, model_);
  } catch (...) {
    // A store that cannot be written keeps its old folders; these are
    // watched all the same while the window is open.
  }
  if (watch_) watch_->Watch(folders);
}

void TForm1::StopClick() {
  const bool busy = BatchBusy();
  if (driver_) driver_->StopClick();
  if (watch_ && busy && !BatchBusy()) watch_->BatchStopped();
  ShowState();
}

void TForm1::PauseClick() {
  if (!driver_ || !BatchBusy()) return;
  if (driver_->Paused())
    driver_->ResumeClick();
  else
    driver_->PauseClick();
  ShowState();
}

}  // namespace trovenix
