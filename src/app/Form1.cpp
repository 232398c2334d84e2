#include "app/Form1.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/ChoiceBinding.h"
#include "app/FFPlaybackPlayer.h"
#include "app/Form4.h"
#include "app/QtSnapSound.h"
#include "app/WindowWatch.h"
#include "base/Text.h"
#include "batch/BatchMessages.h"
#include "engine/OptionValues.h"
#include "profiles/FileListCells.h"
#include "profiles/FormatTable.h"
#include "profiles/OutputSizeEstimate.h"
#include "profiles/VolumeControl.h"

namespace trovenix {
namespace {

std::string FolderOfProgram() {
  return QCoreApplication::applicationDirPath().toStdString() + "/";
}

// The separators of the output-format list cannot be picked, so the arrow
// keys step over them instead of landing on one and being sent back.
void DisableSeparatorItems(QComboBox& box) {
  auto* items = qobject_cast<QStandardItemModel*>(box.model());
  if (!items) return;
  for (int i = 0; i < items->rowCount(); ++i)
    if (QStandardItem* item = items->item(i);
        item && item->text().contains(QString::fromLatin1(FormatSeparatorMark)))
      item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
}

}  // namespace

TForm1::TForm1(TForm1Services services, IUiThread& ui)
    : services_(std::move(services)),
      programFolder_(services_.ProgramFolder.empty() ? FolderOfProgram() : services_.ProgramFolder),
      uiThread_(ui),
      engine_(ui),
      ui_(BuildForm1Ui(*this)),
      qtFileDialog_(this),
      batchList_(fileList_, ui_.ListView1),
      batchView_(BatchViewParts(), batchList_),
      idleTimer_(timerConvertAgain_),
      playbackView_(PlaybackViewParts()) {
  ui_.ListView1->setModel(&fileList_);
  for (int c = 0; c < TFileListModel::ColumnCount; ++c)
    ui_.ListView1->setColumnWidth(c, TFileListModel::ColumnWidth(c));

  // 1. The Vista font rule would run here; this is not Windows, so it
  //    changes nothing.

  // 2. The open-file dialog: existing files only, several at once, no
  //    read-only box, the filter of the add step. The dialog itself is made
  //    when it is first needed: building it costs more than the rest of the
  //    window.

  // 3. The media libraries, from "Common Files" beside the program first.
  const std::string libraryFolder = programFolder_ + "Common Files";
  const bool loaded = services_.LoadLibraries ? services_.LoadLibraries(engine_, libraryFolder)
                                              : engine_.LoadLibraries(libraryFolder);
  if (!loaded) {
    services_.Messages.Information(LibrariesMissingText);
    terminated_ = true;
    return;
  }

  // 4. Caption, 5. tooltips shown 30 s, 6. the help page, 7. fixed border.
  setWindowTitle(QStringLiteral("Trovenix"));
  for (QWidget* child : findChildren<QWidget*>())
    if (!child->toolTip().isEmpty()) child->setToolTipDuration(30000);
  helpFile_ = programFolder_ + "help.html";
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(Form1ClientWidth, Form1ClientHeight);

  // 8 to 11. The model was made as the window is created
  //    (MakeStartUpState): volume at 5 with its label, the catalogue with its
  //    first entry and 25 items dropped down, the aspect-ratio and letterbox
  //    lists.

  // 12. The idle timer of the batch is off until a batch runs.
  timerConvertAgain_.setInterval(100);
  timerConvertAgain_.stop();
  driver_ = std::make_unique<TBatchDriver>(std::vector<TEngineComponent*>{&engine_}, ui, batchList_,
                                           batchView_, services_.Messages, idleTimer_);

  // 13. Skins.
  services_.Dialogs.SetSkinFolder(QString::fromStdString(programFolder_ + "Skins"));
  services_.Dialogs.SetSkin(QString::fromLatin1(DefaultSkin));

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(Form1ClientWidth / 2, Form1ClientHeight / 2));
  }
  ConnectControls();
  ConnectPlayback(ui);
  // A list left behind by a run that did not close comes back.
  if (!services_.ListJournalPath.empty()) {
    keeper_ = std::make_unique<TListKeeper>(fileList_, services_.ListJournalPath);
    keeper_->Restore();
  }
  // The folder watch hears of the outputs chosen and the rows that end.
  batchList_.OnOutputChosen = [this](int, const std::string& output) {
    if (watch_) watch_->OutputChosen(output);
  };
  batchList_.OnRowEnded = [this](int row, TRowOutcome outcome) {
    if (watch_) watch_->RowEnded(row, outcome);
  };
  ShowState();
}

QFileDialog& TForm1::OpenDialog() {
  return qtFileDialog_.Dialog();
}

TForm1::~TForm1() {
  timerConvertAgain_.stop();
  watch_.reset();
  // The player thread ends before the window's parts go.
  playback_.reset();
  // The driver lets go of the engine's events before the engine goes.
  driver_.reset();
  DetachEngines();
}

TSettingsSubject TForm1::SettingsSubject() {
  IAppDialogs& dialogs = services_.Dialogs;
  return {model_, [&dialogs] { return dialogs.Skin().toStdString(); },
          [&dialogs](const std::string& name) { dialogs.SetSkin(QString::fromStdString(name)); }};
}

TFormatChangeHooks TForm1::Hooks() {
  return FormatHooks(model_, [this](const std::string& tag) { fileList_.SetOutputColumn(tag); });
}

void TForm1::ConnectChoice(QComboBox* box, TChoiceControl& control) {
  // The choice lists do nothing by themselves when picked; the builders
  // read them when a conversion starts.
  connect(box, &QComboBox::activated, this, [this, &control](int index) {
    control.SelectIndex(index);
    EstimatesDue();
  });
}

void TForm1::EstimatesDue() {
  if (!timerEstimates_.isActive()) timerEstimates_.start();
}

void TForm1::ShowEstimates() {
  std::optional<std::int64_t> sum;
  const std::vector<TFileListRow>& rows = fileList_.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TFileListRow& row = rows[i];
    std::optional<std::int64_t> bytes;
    if (row.Outcome != TRowOutcome::Error) {
      TSourceFacts facts = row.Facts
                               ? *row.Facts
                               : SourceFactsOfCells(row.VideoSize, row.FrameRate, row.Duration,
                                                    FileBytesOnDisk(row.FileName));
      // A row with a range converts only that much.
      facts.DurationSeconds = CutSeconds(row.Range, facts.DurationSeconds);
      bytes = EstimateOutputBytes(model_.Profile, facts, row.Tracks);
    }
    fileList_.SetEstimatedSize(static_cast<int>(i), EstimatedSizeText(bytes));
    if (row.Checked && bytes) sum = sum.value_or(0) + *bytes;
  }
  if (!BatchBusy())
    ui_.StatusPanels[1]->setText(QString::fromStdString(EstimatedSumStatusText(sum)));
}

void TForm1::ConnectControls() {
  TProfileState& p = model_.Profile;
  ConnectChoice(ui_.ComboVideoCodec, p.ComboVideoCodec);
  ConnectChoice(ui_.ComboVideoSize, p.ComboVideoSize);
  ConnectChoice(ui_.ComboVideoBitrate, p.ComboVideoBitrate);
  ConnectChoice(ui_.ComboVideoFramerate, p.ComboVideoFramerate);
  ConnectChoice(ui_.ComboLetterBox, p.ComboLetterBox);
  ConnectChoice(ui_.ComboAudioCodec, p.ComboAudioCodec);
  ConnectChoice(ui_.ComboAudioBitrate, p.ComboAudioBitrate);
  ConnectChoice(ui_.ComboAudioChannels, p.ComboAudioChannels);
  ConnectChoice(ui_.ComboSamplingRate, p.ComboSamplingRate);
  ConnectChoice(ui_.ComboAspectRatio, p.ComboAspectRatio);
  ConnectChoice(ui_.ComboLoudness, p.ComboLoudness);
  connect(ui_.ComboOutputFormat, &QComboBox::activated, this, &TForm1::FormatPicked);
  timerEstimates_.setSingleShot(true);
  timerEstimates_.setInterval(0);
  connect(&timerEstimates_, &QTimer::timeout, this, &TForm1::ShowEstimates);
  connect(&fileList_, &QAbstractItemModel::rowsInserted, this, &TForm1::EstimatesDue);
  connect(&fileList_, &QAbstractItemModel::rowsRemoved, this, &TForm1::EstimatesDue);
  connect(&fileList_, &QAbstractItemModel::modelReset, this, &TForm1::EstimatesDue);
  connect(&fileList_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
            if (roles.contains(Qt::CheckStateRole)) EstimatesDue();
          });
  ui_.ComboOutputFormat->OnDropDown = [this] { FormatDropDown(); };
  connect(ui_.TrackBar1, &QSlider::valueChanged, this, [this](int position) {
    SetVolumePosition(model_.Profile, position);
    ui_.LabelVolume->setText(QString::fromStdString(model_.Profile.LabelVolume));
  });
  connect(ui_.EditOutputFolder, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.OutputFolder = text.toStdString();
    ui_.ActionOpenOutputFolder->setEnabled(!text.trimmed().isEmpty());
  });
  connect(ui_.ActionOpenOutputFolder, &QAction::triggered, this, &TForm1::OpenOutputFolder);
  connect(ui_.ButtonBrowse, &QToolButton::clicked, this, &TForm1::BrowseClick);

  connect(ui_.ButtonAddVideo, &QPushButton::clicked, this, &TForm1::AddClick);
  connect(ui_.ButtonRemove, &QPushButton::clicked, this, &TForm1::RemoveClick);
  connect(ui_.ButtonClearAll, &QPushButton::clicked, this, &TForm1::ClearClick);
  connect(ui_.ButtonConvertNow, &QPushButton::clicked, this, &TForm1::ConvertClick);
  connect(ui_.ButtonStopConvert, &QPushButton::clicked, this, &TForm1::StopClick);
  connect(ui_.ActionRemoveSelected, &QAction::triggered, this, &TForm1::RemoveClick);
  connect(ui_.ActionClearAllItems, &QAction::triggered, this, &TForm1::ClearClick);
  connect(ui_.ActionCheckAll, &QAction::triggered, this, [this] { CheckAll(true); });
  connect(ui_.ActionUncheckAll, &QAction::triggered, this, [this] { CheckAll(false); });
  connect(ui_.ActionAddFolder, &QAction::triggered, this, &TForm1::AddFolderClick);
  connect(ui_.ActionListAddFolder, &QAction::triggered, this, &TForm1::AddFolderClick);
  connect(ui_.ActionMoveUp, &QAction::triggered, this, [this] { MoveSelectedRow(-1); });
  connect(ui_.ActionMoveDown, &QAction::triggered, this, [this] { MoveSelectedRow(1); });
  connect(ui_.ActionPauseConversions, &QAction::triggered, this, &TForm1::PauseClick);
  connect(&timerConvertAgain_, &QTimer::timeout, this, [this] {
    if (driver_) driver_->IdleTimerTick();
  });
  ui_.ListView1->setAcceptDrops(true);
  ui_.ListView1->viewport()->setAcceptDrops(true);
  ui_.ListView1->setDropIndicatorShown(false);
  // Rows are dragged to a new place; the drop is handled below, as a move.
  ui_.ListView1->setDragEnabled(true);
  ui_.ListView1->setDragDropMode(QAbstractItemView::DragDrop);
  ui_.ListView1->setDefaultDropAction(Qt::MoveAction);
  ui_.ListView1->viewport()->installEventFilter(this);
  connect(ui_.ActionAddFiles, &QAction::triggered, ui_.ButtonAddVideo, &QPushButton::click);
  connect(ui_.ActionConvert, &QAction::triggered, ui_.ButtonConvertNow, &QPushButton::click);
  connect(ui_.ActionExit, &QAction::triggered, this, &TForm1::ExitCommand);
  connect(ui_.ActionAdditionalOptions, &QAction::triggered, this, [this] {
    if (form4_) form4_->ShowBesideMainWindow();
  });
  connect(ui_.ActionWatchFolders, &QAction::triggered, this, &TForm1::WatchFoldersClick);
  connect(ui_.ActionTracks, &QAction::triggered, this, &TForm1::TracksClick);
  connect(ui_.ActionSkins, &QAction::triggered, this,
          [this] { services_.Dialogs.ShowSkinChooser(); });
  connect(ui_.ActionOpenHelp, &QAction::triggered, this,
          [this] { services_.Dialogs.OpenHelp(QString::fromStdString(helpFile_)); });
  connect(ui_.ActionVisitWebsite, &QAction::triggered, this,
          [this] { services_.Dialogs.VisitWebsite(); });
  connect(ui_.ActionAbout, &QAction::triggered, this, [this] { services_.Dialogs.ShowAbout(); });
  connect(ui_.ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (model_.Commands.ListContextMenu)
      ui_.ListMenu->popup(ui_.ListView1->viewport()->mapToGlobal(at));
  });
}

void TForm1::FormatPicked(int index) {
  model_.Profile.ComboOutputFormat.SelectIndex(index);
  ComboOutputFormatChange(model_.Profile, Hooks());
  ShowState();
}

void TForm1::FormatDropDown() {
  ComboOutputFormatDropDown(model_.Profile, Hooks());
  ui_.ComboOutputFormat->setMaxVisibleItems(model_.Profile.ComboOutputFormat.DropDownCount);
}

void TForm1::ShowState() {
  const TProfileState& p = model_.Profile;
  ShowChoice(*ui_.ComboOutputFormat, p.ComboOutputFormat);
  DisableSeparatorItems(*ui_.ComboOutputFormat);
  ui_.ComboOutputFormat->setMaxVisibleItems(p.ComboOutputFormat.DropDownCount);
  ShowChoice(*ui_.ComboVideoCodec, p.ComboVideoCodec);
  ShowChoice(*ui_.ComboVideoSize, p.ComboVideoSize);
  ShowChoice(*ui_.ComboVideoBitrate, p.ComboVideoBitrate);
  // The list is named by its caption, which says what its items are.
  const QString bitrateCaption = QString::fromStdString(p.LabelVideoBitrate);
  if (ui_.LabelVideoBitrate->text() != bitrateCaption) {
    ui_.LabelVideoBitrate->setText(bitrateCaption);
    ui_.LabelVideoBitrate->setAccessibleName(bitrateCaption);
    ui_.ComboVideoBitrate->setAccessibleName(bitrateCaption);
  }
  ShowChoice(*ui_.ComboVideoFramerate, p.ComboVideoFramerate);
  ShowChoice(*ui_.ComboLetterBox, p.ComboLetterBox);
  ShowChoice(*ui_.ComboAudioCodec, p.ComboAudioCodec);
  ShowChoice(*ui_.ComboAudioBitrate, p.ComboAudioBitrate);
  ShowChoice(*ui_.ComboAudioChannels, p.ComboAudioChannels);
  ShowChoice(*ui_.ComboSamplingRate, p.ComboSamplingRate);
  ShowChoice(*ui_.ComboAspectRatio, p.ComboAspectRatio);
  ShowChoice(*ui_.ComboLoudness, p.ComboLoudness);
  {
    const QSignalBlocker quiet(ui_.TrackBar1);
    ui_.TrackBar1->setValue(p.TrackBar1Position);
  }
  ui_.LabelVolume->setText(QString::fromStdString(p.LabelVolume));

  const TCommandControls& c = model_.Commands;
  ui_.TrackBar1->setEnabled(c.TrackBar1);
  ui_.ButtonAddVideo->setEnabled(c.AddVideo);
  ui_.ButtonRemove->setEnabled(c.Remove);
  ui_.ButtonClearAll->setEnabled(c.ClearAll);
  ui_.ButtonStopConvert->setEnabled(c.StopConvert);
  ui_.ButtonConvertNow->setEnabled(c.ConvertNow);
  // A batch leaves the File menu open for its pause; its other items wait.
  const bool busy = BatchBusy();
  ui_.MenuFile->menuAction()->setEnabled(c.MenuFile || busy);
  for (QAction* item : {ui_.ActionAddFiles, ui_.ActionAddFolder, ui_.ActionConvert, ui_.ActionExit})
    item->setEnabled(c.MenuFile);
  ui_.ActionPauseConversions->setEnabled(busy);
  ui_.ActionPauseConversions->setText(driver_ && driver_->Paused()
                                          ? QStringLiteral("Resume Conversions")
                                          : QStringLiteral("Pause Conversions"));
  ui_.ListView1->setDragEnabled(!busy);
  ui_.MenuOptions->menuAction()->setEnabled(c.MenuOptions);
  ui_.ActionSkins->setEnabled(c.MenuSkins);
  ui_.MenuHelp->menuAction()->setEnabled(c.MenuHelp);

  const QString folder = QString::fromStdString(model_.OutputFolder);
  if (ui_.EditOutputFolder->text() != folder) ui_.EditOutputFolder->setText(folder);
  ui_.ActionOpenOutputFolder->setEnabled(c.MenuFile && !folder.trimmed().isEmpty());
  if (form4_) form4_->ShowState();
  EstimatesDue();
}

void TForm1::DisableControls() {
  trovenix::DisableControls(model_);
  ShowState();
}

void TForm1::EnableControls() {
  trovenix::EnableControls(model_);
  ShowState();
}

void TForm1::BrowseClick() {
  if (BatchBusy()) return;
  ChooseOutputFolder();
}

void TForm1::ChooseOutputFolder() {
  const auto folder =
      services_.Folders.ChooseFolder(FolderPickerHeadline, FolderPickerStart(model_));
  if (!folder) return;
  FolderPicked(model_, *folder);
  ShowState();
}

void TForm1::ExitCommand() {
  exiting_ = true;
  ForgetList();
  // exit(), unlike quit(), leaves the event loop without closing windows,
  // so the close handling and its saving do not run.
  QCoreApplication::exit(0);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shownOnce_ || terminated_) return;
  shownOnce_ = true;
  // The lists of the format selected by now (the first, or the one the
  // settings restored).
  ComboOutputFormatChange(model_.Profile, Hooks());
  ShowState();
  // The folders the settings name are watched while the window is open.
  if (services_.WatchFolders) {
    watch_ = std::make_unique<TWindowWatch>(*this, services_.WatchStorePath);
    watch_->Watch(model_.WatchFolders);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A batch whose rows have all ended and that waits only for its quality
  // checks stops them: nothing is lost but figures.
  if (driver_ && driver_->OnlyCheckingQuality()) driver_->StopClick();
  // Not while a batch runs, also between two of its rows.
  if (BatchBusy()) {
    event->ignore();
    return;
  }
  if (watch_) watch_->Finish();
  // No event of the engine may reach a closing window: the tasks of a
  // stopped batch end first (a handler is never replaced while a task thread
  // may be running it).
  timerConvertAgain_.stop();
  engine_.StopTasks();
  for (auto& lane : moreLanes_) lane->StopTasks();
  ClearAllTasks();
  DetachEngines();
  if (!exiting_ && !terminated_) {
    try {
      SaveSettings(services_.Store, SettingsSubject());
    } catch (...) {
      // A store that cannot be written keeps its old values.
    }
  }
  ForgetList();
  event->accept();
}

void TForm1::ForgetList() {
  if (keeper_) keeper_->Finish();
}

void TForm1::OpenOutputFolder() {
  const std::string folder = Trim(model_.OutputFolder);
  if (folder.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    services_.Messages.Information(MissingFolderText(model_.OutputFolder));
    return;
  }
  IUrlOpener& opener = services_.Urls ? *services_.Urls : DesktopUrlOpener();
  if (!opener.OpenUrl(QUrl::fromLocalFile(QString::fromStdString(folder))))
    services_.Messages.Information("No file manager could open the folder " + folder + ".");
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ui_.PanelPreview || watched == ui_.PanelPlay) &&
      event->type() == QEvent::KeyPress && playback_) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
      playback_->TogglePauseKey();
      return true;
    }
    if ((key->key() == Qt::Key_I || key->key() == Qt::Key_O) && !key->isAutoRepeat() &&
        key->modifiers() == Qt::NoModifier) {
      if (key->key() == Qt::Key_I)
        playback_->ButtonSetStartClick();
      else
        playback_->ButtonSetEndClick();
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (watched != ui_.ListView1->viewport()) return QMainWindow::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (fileList_.DraggedRow(drag->mimeData()) >= 0) {
        if (!BatchBusy() && !model_.AddingFiles)
          drag->acceptProposedAction();
        else
          drag->ignore();
        return true;
      }
      if (drag->mimeData()->hasUrls() && !BatchBusy() && !model_.AddingFiles)
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (const int from = fileList_.DraggedRow(drop->mimeData()); from >= 0) {
        // Below the last row counts as onto it.
        const QModelIndex onto = ui_.ListView1->indexAt(drop->position().toPoint());
        const int to = onto.isValid() ? onto.row() : fileList_.rowCount() - 1;
        if (MoveRow(from, to)) ui_.ListView1->setCurrentIndex(fileList_.index(to, 0));
        // Copy, not move: a move would have the view remove the dragged row.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
      }
      std::vector<std::string> paths;
      for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
      if (paths.empty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      // The add step serves events; it runs once the drag has finished.
      QMetaObject::invokeMethod(
          this, [this, paths] { DropPaths(paths); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return QMainWindow::eventFilter(watched, event);
  }
}

}  // namespace trovenix
