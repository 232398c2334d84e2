// The player beside the list: its controls, the keys of its panel and the
// range marked on the selected row.
#include "app/Form1.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include "app/FFPlaybackPlayer.h"
#include "app/QtSnapSound.h"

namespace trovenix {

// The callbacks capture this, so the parts hold pointers into the window and are only good while
// it lives. RowRange and SetRowRange read and write the cut range of a row of fileList_ by its
// position.
TWindowPlaybackParts TForm1::PlaybackViewParts() {
  TWindowPlaybackParts parts;
  parts.PanelPlay = ui_.PanelPlay;
  parts.PlayArea = ui_.PlayArea;
  parts.ImageStill = ui_.ImageStill;
  parts.ButtonVolume = ui_.ButtonVolume;
  parts.SliderPosition = ui_.SliderPosition;
  parts.LabelPlayTime = ui_.LabelPlayTime;
  parts.Receiver = this;
  parts.BatchBusy = [this] { return BatchBusy(); };
  parts.OutputFolderText = [this] { return model_.OutputFolder; };
  parts.BrowseForFolder = [this] { BrowseClick(); };
  // A row outside the list, such as -1 when nothing is selected or a position past the end after
  // rows were removed, yields an empty TCutRange rather than an out-of-range access.
  parts.RowRange = [this](int row) {
    const auto& rows = fileList_.Rows();
    return row >= 0 && row < static_cast<int>(rows.size())
               ? rows[static_cast<std::size_t>(row)].Range
               : TCutRange{};
  };
  parts.SetRowRange = [this](int row, const TCutRange& range) { fileList_.SetRange(row, range); };
  parts.RangeStrip = ui_.RangeStrip;
  return parts;
}

// An injected player or snap sound is used when the services carry one; otherwise the form makes
// its own and keeps it in ownPlayer_ or ownSnapSound_, so the references handed to
// TPlaybackControls point at objects the form holds.
void TForm1::ConnectPlayback(IUiThread& ui) {
  IPlaybackPlayer* player = services_.Player;
  if (!player) {
    ownPlayer_ = std::make_unique<TFFPlaybackPlayer>(&ui);
    player = ownPlayer_.get();
  }
  ISnapSound* sound = services_.SnapSound;
  if (!sound) {
    ownSnapSound_ = std::make_unique<TQtSnapSound>();
    sound = ownSnapSound_.get();
  }
  std::function<bool()> display = services_.DisplayAvailable;
  // Without an injected check, a display counts as available only when Qt's platform plugin is
  // named "xcb"; any other platform name gives false.
  if (!display) display = [] { return QGuiApplication::platformName() == QStringLiteral("xcb"); };
  // playback_ is created before any connect below, because every handler calls through it.
  playback_ = std::make_unique<TPlaybackControls>(TPlaybackServices{*player,
                                                                    playbackView_,
                                                                    services_.Messages,
                                                                    *sound,
                                                                    programFolder_ + "Common Files",
                                                                    std::move(display),
                                                                    {}});

  connect(ui_.ButtonPlay, &QToolButton::clicked, this, [this] { playback_->ButtonPlayClick(); });
  connect(ui_.ActionPlaySelected, &QAction::triggered, this,
          [this] { playback_->PlaySelectedVideo1Click(); });
  connect(ui_.ButtonPause, &QToolButton::clicked, this, [this] { playback_->ButtonPauseClick(); });
  connect(ui_.ButtonStop, &QToolButton::clicked, this,
          [this] { playback_->ButtonStopPlayClick(); });
  connect(ui_.ButtonSnapshot, &QToolButton::clicked, this,
          [this] { playback_->ButtonSnapshotClick(); });
  connect(ui_.ButtonVolume, &QToolButton::clicked, this, [this] {
    // The volume menu pops up 40 pixels left of and above the button's top-left corner, in global
    // screen coordinates.
    ui_.VolumeMenu->popup(ui_.ButtonVolume->mapToGlobal(QPoint(0, 0)) - QPoint(40, 40));
  });
  // Each volume item carries its level as an int in its data, set where the menu is built, and the
  // handler passes that number on unchanged.
  for (QAction* item : {ui_.ActionFullVolume, ui_.ActionHalfVolume, ui_.ActionMute})
    connect(item, &QAction::triggered, this,
            [this, item] { playback_->VolumeItemClick(item->data().toInt()); });
  connect(ui_.ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList rows = ui_.ListView1->selectionModel()->selectedRows();
    // The list allows a single selected row, so the front entry is the only one; no selection
    // gives -1, which clears the player's selection.
    const int row = rows.isEmpty() ? -1 : rows.front().row();
    if (row < 0 || row >= static_cast<int>(fileList_.Rows().size()))
      playback_->ClearSelection();
    else
      playback_->SelectRow(row, fileList_.Rows()[static_cast<std::size_t>(row)].FileName);
  });
  // The slider seeks where it is let go; while dragged the label shows where.
  connect(ui_.SliderPosition, &QSlider::sliderMoved, this, [this](int ms) {
    // The slider counts milliseconds and the player microseconds: 2500 ms becomes 2,500,000 µs.
    // Widening to std::int64_t before multiplying keeps an int from overflowing past about 35
    // minutes.
    playbackView_.ShowPosition(std::int64_t{ms} * 1000, playback_->DurationUs());
  });
  connect(ui_.SliderPosition, &QSlider::sliderReleased, this,
          [this] { playback_->SeekTo(std::int64_t{ui_.SliderPosition->value()} * 1000); });
  // The form's eventFilter sees the events of both panels before they do.
  ui_.PanelPreview->installEventFilter(this);
  ui_.PanelPlay->installEventFilter(this);
  playbackView_.ShowStill(true);
  ConnectRange();
}

void TForm1::ConnectRange() {
  connect(ui_.ButtonSetStart, &QToolButton::clicked, this,
          [this] { playback_->ButtonSetStartClick(); });
  connect(ui_.ButtonSetEnd, &QToolButton::clicked, this,
          [this] { playback_->ButtonSetEndClick(); });
  // Returns the selected row's position, or -1 when nothing is selected.
  const auto selected = [this] {
    const QModelIndexList rows = ui_.ListView1->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
  };
  connect(ui_.ListMenu, &QMenu::aboutToShow, this, [this, selected] {
    const int row = selected();
    const auto& rows = fileList_.Rows();
    // Clear Range is offered only when no batch runs and the selected row exists and has a range
    // set.
    ui_.ActionClearRange->setEnabled(!BatchBusy() && row >= 0 &&
                                     row < static_cast<int>(rows.size()) &&
                                     rows[static_cast<std::size_t>(row)].Range.Set());
  });
  connect(ui_.ActionClearRange, &QAction::triggered, this, [this, selected] {
    // The enabled state was worked out when the menu opened, so the batch is checked again when
    // the action fires.
    if (BatchBusy()) return;
    fileList_.SetRange(selected(), {});
    playback_->RangeChanged();
  });
  // A range changes what the row is estimated at.
  connect(&fileList_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& from, const QModelIndex&, const QList<int>& roles) {
            // Only changes that start at the duration column and include the tooltip role ask for
            // new estimates; other edits of the list do not.
            if (from.column() == TFileListModel::colDuration && roles.contains(Qt::ToolTipRole))
              EstimatesDue();
          });
}

void TForm1::StopPlayback() {
  // playback_ is null until ConnectPlayback has run, so a stop before that does nothing.
  if (playback_) playback_->ButtonStopPlayClick();
}

}  // namespace trovenix
