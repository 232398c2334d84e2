/*
 * Builds the main window's fixed layout in code and hands every control the window needs back in a
 * TForm1Ui: the menus, the status bar, the command buttons, the file list with its context menu,
 * the output strip, the video and audio settings groups, the preview panel with its player
 * buttons, the progress bar and an aspect-ratio list placed off screen. BuildForm1Ui sets the
 * design font first, then adds the menu bar and status bar so their heights can be taken off the
 * client height. It then places the central area from the bottom up, and the file list takes
 * whatever height is left. Small helpers create each control parented to its container and,
 * through Named, give it an accessible name and tooltip.
 */
#include "app/Form1Ui.h"

#include <QHeaderView>
#include <QIcon>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>

#include "app/CompactComboBox.h"
#include "app/FileListModel.h"
#include "app/StillPicture.h"

namespace trovenix {
namespace {

// Places of the controls, in the central area's coordinates.
constexpr int Margin = 6;
constexpr int CommandTop = 4;
constexpr int CommandHeight = 30;
constexpr int RowHeight = 24;
constexpr int GroupWidth = 260;
constexpr int GroupRowPitch = 27;
constexpr int GroupFirstRow = 20;
// Room for six rows, 0 to 5, which the audio group uses in full: 20 + 6 × 27 + 6 = 188 pixels.
constexpr int GroupHeight = GroupFirstRow + 6 * GroupRowPitch + 6;
constexpr int LabelWidth = 110;
// The audio settings hold short items and the longest caption ("Even out
// loudness :"): their lists start further right.
constexpr int AudioLabelWidth = 130;
constexpr int ProgressHeight = 18;

// Every control carries its caption, or its hint when it has no caption, as
// its accessible name, so screen readers and tests find it by what it shows.
template <typename TWidget>
TWidget* Named(TWidget* widget, const QString& name, const QString& hint = {}) {
  // The accessible name falls back to the hint when there is no caption. The description is set
  // only when both exist. For example, the browse button has no caption and the hint "Browse For
  // Folder", so that hint becomes its name and it gets no description.
  widget->setAccessibleName(name.isEmpty() ? hint : name);
  if (!hint.isEmpty()) {
    widget->setToolTip(hint);
    if (!name.isEmpty()) widget->setAccessibleDescription(hint);
  }
  return widget;
}

QPushButton* CommandButton(QWidget* parent, const QString& caption, const QString& hint, int left,
                           int width) {
  // Every command button sits on the same top row with the same height; only its left edge and
  // width vary.
  auto* button = Named(new QPushButton(caption, parent), caption, hint);
  button->setGeometry(left, CommandTop, width, CommandHeight);
  return button;
}

QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width) {
  auto* label = Named(new QLabel(text, parent), text);
  label->setGeometry(left, top, width, RowHeight);
  return label;
}

// A labelled list in a settings group, in the row-th row; its label goes to
// *labelOut when asked for.
template <typename TBox = QComboBox>
TBox* GroupList(QGroupBox* group, int row, const QString& caption, const QString& hint = {},
                QLabel** labelOut = nullptr, int labelWidth = LabelWidth) {
  // Rows are 27 pixels apart from 20 down. Row 2 with the default 110-pixel label starts at 74,
  // and its list runs from 118 and is 260 − 16 − 110 = 134 pixels wide. With the audio label width
  // of 130, the list is 114 wide.
  const int top = GroupFirstRow + row * GroupRowPitch;
  QLabel* label = Caption(group, caption, 8, top, labelWidth);
  if (labelOut) *labelOut = label;
  auto* box = Named(new TBox(group), caption, hint);
  box->setGeometry(8 + labelWidth, top, GroupWidth - 16 - labelWidth, RowHeight);
  // The buddy ties the label to the list, so the label's accessible relation and focus point at
  // the list.
  label->setBuddy(box);
  return box;
}

QToolButton* PlayerButton(QWidget* parent, QStyle::StandardPixmap glyph, const QString& hint,
                          int left, int top, int width) {
  // A player button has no caption, so its hint serves as its accessible name and its tooltip.
  auto* button = Named(new QToolButton(parent), QString(), hint);
  // The icon comes from the parent's current style, so it follows the style's look.
  button->setIcon(parent->style()->standardIcon(glyph));
  button->setGeometry(left, top, width, 26);
  return button;
}

// A player button with a caption in the skin's text colour, named for the
// accessibility bus by what it does.
QToolButton* RangeButton(QWidget* parent, const QString& caption, const QString& name,
                         const QString& hint, int left, int top, int width) {
  auto* button = Named(new QToolButton(parent), name, hint);
  button->setText(caption);
  // The bracket captions are drawn bold on top of the button's own font.
  QFont bold = button->font();
  bold.setBold(true);
  button->setFont(bold);
  button->setGeometry(left, top, width, 26);
  return button;
}

void BuildMenus(QMainWindow& window, TForm1Ui& ui) {
  QMenuBar* bar = window.menuBar();
  // Each action is kept in ui so the form can connect it; nothing is connected here.
  ui.MenuFile = bar->addMenu(QStringLiteral("File"));
  ui.ActionAddFiles = ui.MenuFile->addAction(QStringLiteral("Add Files"));
  ui.ActionAddFolder = ui.MenuFile->addAction(QStringLiteral("Add Folder"));
  ui.MenuFile->addSeparator();
  ui.ActionConvert = ui.MenuFile->addAction(QStringLiteral("Convert"));
  ui.ActionPauseConversions = ui.MenuFile->addAction(QStringLiteral("Pause Conversions"));
  ui.ActionOpenOutputFolder = ui.MenuFile->addAction(QStringLiteral("Open Output Folder"));
  ui.MenuFile->addSeparator();
  ui.ActionExit = ui.MenuFile->addAction(QStringLiteral("Exit"));
  ui.MenuOptions = bar->addMenu(QStringLiteral("Options"));
  ui.ActionAdditionalOptions = ui.MenuOptions->addAction(QStringLiteral("Set Additional Options"));
  ui.ActionWatchFolders = ui.MenuOptions->addAction(QStringLiteral("Watch Folders..."));
  // Skins is a bare action on the menu bar, not a menu, so choosing it fires at once.
  ui.ActionSkins = bar->addAction(QStringLiteral("Skins"));
  ui.MenuHelp = bar->addMenu(QStringLiteral("Help"));
  ui.ActionOpenHelp = ui.MenuHelp->addAction(QStringLiteral("Open Help File"));
  ui.MenuHelp->addSeparator();
  ui.ActionVisitWebsite = ui.MenuHelp->addAction(QStringLiteral("Visit Qelvar Website"));
  ui.MenuHelp->addSeparator();
  ui.ActionAbout = ui.MenuHelp->addAction(QStringLiteral("About"));
  bar->setAccessibleName(QStringLiteral("Main Menu"));
}

void BuildFileList(QWidget* central, TForm1Ui& ui, int top, int height) {
  // The list shows rows without tree handles or expanding, selects a single whole row at a time
  // and never edits in place.
  ui.ListView1 = Named(new QTreeView(central), QStringLiteral("Video File List"));
  ui.ListView1->setGeometry(Margin, top, Form1ClientWidth - 2 * Margin, height);
  ui.ListView1->setRootIsDecorated(false);
  ui.ListView1->setItemsExpandable(false);
  ui.ListView1->setUniformRowHeights(true);
  ui.ListView1->setAllColumnsShowFocus(true);
  ui.ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ui.ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ui.ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With a custom context menu policy the view emits a request signal instead of showing a menu of
  // its own; ListMenu below is the menu for that.
  ui.ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  ui.ListView1->header()->setStretchLastSection(false);
  ui.ListView1->header()->setSectionsMovable(false);
  ui.ListView1->header()->setHighlightSections(false);

  ui.ListMenu = new QMenu(central);
  ui.ActionListAddFolder = ui.ListMenu->addAction(QStringLiteral("Add Folder"));
  ui.ListMenu->addSeparator();
  ui.ActionRemoveSelected = ui.ListMenu->addAction(QStringLiteral("Remove Selected Item"));
  ui.ActionClearAllItems = ui.ListMenu->addAction(QStringLiteral("Clear All Items"));
  ui.ListMenu->addSeparator();
  ui.ActionCheckAll = ui.ListMenu->addAction(QStringLiteral("Check All Items"));
  ui.ActionUncheckAll = ui.ListMenu->addAction(QStringLiteral("Uncheck All Items"));
  ui.ListMenu->addSeparator();
  ui.ActionMoveUp = ui.ListMenu->addAction(QStringLiteral("Move Up"));
  ui.ActionMoveDown = ui.ListMenu->addAction(QStringLiteral("Move Down"));
  ui.ListMenu->addSeparator();
  ui.ActionPlaySelected = ui.ListMenu->addAction(QStringLiteral("Play Selected Video"));
  ui.ActionClearRange = ui.ListMenu->addAction(QStringLiteral("Clear Range"));
  ui.ActionTracks = ui.ListMenu->addAction(QStringLiteral("Audio and Subtitle Tracks..."));
}

void BuildOutputStrip(QWidget* central, TForm1Ui& ui, int top) {
  QLabel* formatLabel = Caption(central, QStringLiteral("Output Format : "), Margin, top, 98);
  // The label and the list share the caption as accessible name, and the buddy link joins them.
  ui.ComboOutputFormat = Named(new TFormatComboBox(central), QStringLiteral("Output Format : "));
  formatLabel->setBuddy(ui.ComboOutputFormat);
  // Without this some styles open the list as a menu over the selected
  // entry, which shows every item whatever the drop-down count says.
  ui.ComboOutputFormat->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
  // The format list spans 104 to 396, leaving a gap before the folder caption at 404.
  ui.ComboOutputFormat->setGeometry(Margin + 98, top, 292, RowHeight);
  QLabel* folderLabel = Caption(central, QStringLiteral("Output Folder : "), 404, top, 96);
  ui.EditOutputFolder = Named(new QLineEdit(central), QStringLiteral("Output Folder : "));
  folderLabel->setBuddy(ui.EditOutputFolder);
  // The folder edit spans 500 to 722; the browse button is placed from the client width's right
  // margin instead of at a fixed left.
  ui.EditOutputFolder->setGeometry(500, top, 222, RowHeight);
  ui.ButtonBrowse = Named(new QToolButton(central), QString(), QStringLiteral("Browse For Folder"));
  ui.ButtonBrowse->setIcon(central->style()->standardIcon(QStyle::SP_DirOpenIcon));
  ui.ButtonBrowse->setGeometry(Form1ClientWidth - Margin - 32, top, 32, RowHeight);
}

void BuildVideoGroup(QWidget* central, TForm1Ui& ui, int top) {
  ui.GroupVideo = Named(new QGroupBox(QStringLiteral(" Video Settings "), central),
                        QStringLiteral(" Video Settings "));
  // The video group sits at the left margin; the audio group follows 4 pixels to its right.
  ui.GroupVideo->setGeometry(Margin, top, GroupWidth, GroupHeight);
  ui.ComboVideoCodec = GroupList(ui.GroupVideo, 0, QStringLiteral("Video Codec : "));
  ui.ComboVideoSize = GroupList(ui.GroupVideo, 1, QStringLiteral("Video Size : "));
  ui.ComboVideoBitrate =
      GroupList(ui.GroupVideo, 2, QStringLiteral("Video Bitrate : "), {}, &ui.LabelVideoBitrate);
  ui.ComboVideoFramerate = GroupList(ui.GroupVideo, 3, QStringLiteral("Video Framerate : "));
  ui.ComboLetterBox = GroupList(ui.GroupVideo, 4, QStringLiteral("Video Zoom : "),
                                QStringLiteral("Add a letterbox to keep video aspect ratio"));
}

void BuildAudioGroup(QWidget* central, TForm1Ui& ui, int top) {
  ui.GroupAudio = Named(new QGroupBox(QStringLiteral(" Audio Settings "), central),
                        QStringLiteral(" Audio Settings "));
  // The audio group's left edge is 6 + 260 + 4 = 270.
  ui.GroupAudio->setGeometry(Margin + GroupWidth + 4, top, GroupWidth, GroupHeight);
  const auto list = [&ui](int row, const QString& caption) {
    return GroupList(ui.GroupAudio, row, caption, {}, nullptr, AudioLabelWidth);
  };
  ui.ComboAudioCodec = list(0, QStringLiteral("Audio Codec : "));
  ui.ComboAudioBitrate = list(1, QStringLiteral("Audio Bitrate :"));
  ui.ComboAudioChannels = list(2, QStringLiteral("Audio Channels :"));
  ui.ComboSamplingRate = list(3, QStringLiteral("Sampling Rate : "));

  // The volume slider takes row 4, between the four lists in rows 0 to 3 and the loudness list in
  // row 5.
  const int volumeTop = GroupFirstRow + 4 * GroupRowPitch;
  const int sliderLeft = 8 + AudioLabelWidth;
  QLabel* label =
      Caption(ui.GroupAudio, QStringLiteral("Volume : "), 8, volumeTop, AudioLabelWidth);
  ui.TrackBar1 = Named(new QSlider(Qt::Horizontal, ui.GroupAudio), QStringLiteral("Volume : "),
                       QStringLiteral("100% is the original video volume"));
  // Eleven positions, 0 to 10, a tick under each, and one step per key or page press.
  ui.TrackBar1->setRange(0, 10);
  ui.TrackBar1->setSingleStep(1);
  ui.TrackBar1->setPageStep(1);
  ui.TrackBar1->setTickPosition(QSlider::TicksBelow);
  ui.TrackBar1->setTickInterval(1);
  // Starting at 8 + 130 = 138, the slider is 260 − 8 − 44 − 138 = 70 pixels wide, leaving the
  // group's right end for LabelVolume.
  ui.TrackBar1->setGeometry(sliderLeft, volumeTop, GroupWidth - 8 - 44 - sliderLeft, RowHeight);
  label->setBuddy(ui.TrackBar1);
  ui.LabelVolume = new QLabel(ui.GroupAudio);
  ui.LabelVolume->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // LabelVolume spans 210 to 252, right-aligned beside the slider.
  ui.LabelVolume->setGeometry(GroupWidth - 8 - 42, volumeTop, 42, RowHeight);

  // Only this list is a TCompactComboBox; the other group lists are plain QComboBox.
  ui.ComboLoudness = GroupList<TCompactComboBox>(
      ui.GroupAudio, 5, QStringLiteral("Even out loudness :"),
      QStringLiteral("Measure the sound first and bring it to this loudness (EBU R128), "
                     "peaks under -1 dBTP"),
      nullptr, AudioLabelWidth);
}

void BuildPreviewPanel(QWidget* central, TForm1Ui& ui, int top) {
  // The panel starts to the right of both groups: 6 + 2 × 264 = 534.
  const int left = Margin + 2 * (GroupWidth + 4);
  const int width = Form1ClientWidth - Margin - left;
  // The player buttons take the last 26 pixels of the groups' height.
  const int buttonsTop = top + GroupHeight - 26;
  ui.PanelPreview = Named(new QFrame(central), QStringLiteral("Preview"));
  // The frame runs from 6 below the groups' top to 4 above the buttons, so its height is
  // GroupHeight − 36 = 152.
  ui.PanelPreview->setGeometry(left, top + 6, width, buttonsTop - top - 10);
  ui.PanelPreview->setFrameShape(QFrame::Box);
  ui.PanelPreview->setAutoFillBackground(true);
  QPalette black = ui.PanelPreview->palette();
  black.setColor(QPalette::Window, Qt::black);
  ui.PanelPreview->setPalette(black);
  ui.PanelPreview->setProperty("trovenixPreview", true);  // every skin keeps it black
  // The picture area above a strip with the position slider and the time.
  constexpr int StripHeight = 20;
  // The picture area is inset 1 pixel inside the frame and leaves the 20-pixel strip at the
  // bottom. A 152-pixel panel gives a 130-pixel-high area.
  const QRect area(1, 1, ui.PanelPreview->width() - 2, ui.PanelPreview->height() - 2 - StripHeight);
  ui.ImageStill = Named(new QLabel(ui.PanelPreview), QStringLiteral("Preview Picture"));
  ui.ImageStill->setGeometry(area);
  ui.ImageStill->setAlignment(Qt::AlignCenter);
  ui.ImageStill->setPixmap(StillPicture(area.size()));
  // PlayArea covers the same rectangle as the still picture and starts hidden, so the still shows
  // until PlayArea is shown.
  ui.PlayArea = new QWidget(ui.PanelPreview);
  ui.PlayArea->setGeometry(area);
  ui.PanelPlay = new TPlayPanel(ui.PlayArea);
  ui.PanelPlay->setGeometry(0, 0, area.width(), area.height());
  ui.PlayArea->hide();

  constexpr int TimeWidth = 84;
  const int stripTop = area.bottom() + 1;
  ui.SliderPosition = Named(new QSlider(Qt::Horizontal, ui.PanelPreview), QString(),
                            QStringLiteral("Playback Position"));
  ui.SliderPosition->setGeometry(4, stripTop, area.width() - TimeWidth - 6, StripHeight);
  // An empty range keeps the slider at 0 until it is given another range.
  ui.SliderPosition->setRange(0, 0);
  // The slider never takes focus, while the panel takes strong focus, so keyboard input lands on
  // the panel.
  ui.SliderPosition->setFocusPolicy(Qt::NoFocus);
  ui.LabelPlayTime = Named(new QLabel(QStringLiteral("0:00 / --:--"), ui.PanelPreview), QString(),
                           QStringLiteral("Elapsed / Total Time"));
  ui.LabelPlayTime->setGeometry(area.width() - TimeWidth, stripTop, TimeWidth, StripHeight);
  ui.LabelPlayTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Light on the black panel in every skin.
  ui.LabelPlayTime->setStyleSheet(QStringLiteral("color: #e6e6e6; background: transparent;"));
  ui.PanelPreview->setFocusPolicy(Qt::StrongFocus);

  // The range strip is a child of the position slider, so it sits within the slider's area.
  ui.RangeStrip = new TRangeStrip(ui.SliderPosition);

  // Play, Pause, Stop, the two range marks, the volume and Snapshot.
  const int pitch = (width + 3) / 7;
  // Seven buttons share the width at a pitch of (width + 3) / 7, each 3 pixels narrower than the
  // pitch. A width of 100 gives a pitch of 14 and buttons 11 wide.
  const int buttonWidth = pitch - 3;
  ui.ButtonPlay = PlayerButton(central, QStyle::SP_MediaPlay, QStringLiteral("Play"), left,
                               buttonsTop, buttonWidth);
  ui.ButtonPause = PlayerButton(central, QStyle::SP_MediaPause, QStringLiteral("Pause"),
                                left + pitch, buttonsTop, buttonWidth);
  ui.ButtonStop = PlayerButton(central, QStyle::SP_MediaStop, QStringLiteral("Stop"),
                               left + 2 * pitch, buttonsTop, buttonWidth);
  ui.ButtonSetStart = RangeButton(central, QStringLiteral("["), QStringLiteral("Set Start"),
                                  QStringLiteral("Set Start (I): the range begins here"),
                                  left + 3 * pitch, buttonsTop, buttonWidth);
  ui.ButtonSetEnd = RangeButton(central, QStringLiteral("]"), QStringLiteral("Set End"),
                                QStringLiteral("Set End (O): the range ends here"),
                                left + 4 * pitch, buttonsTop, buttonWidth);
  ui.ButtonVolume = PlayerButton(central, QStyle::SP_MediaVolume, QStringLiteral("Adjust Volume"),
                                 left + 5 * pitch, buttonsTop, buttonWidth);
  // The style's volume glyph set by PlayerButton is replaced with an icon from the program's
  // resources.
  ui.ButtonVolume->setIcon(QIcon(QStringLiteral(":/trovenix/icons/spkfull.png")));
  ui.VolumeMenu = new QMenu(ui.ButtonVolume);
  ui.ActionFullVolume = ui.VolumeMenu->addAction(QStringLiteral("Full Volume"));
  ui.ActionHalfVolume = ui.VolumeMenu->addAction(QStringLiteral("Half Volume"));
  ui.ActionMute = ui.VolumeMenu->addAction(QStringLiteral("Mute"));
  // The numbers stored here are what VolumeItemClick receives when an item is chosen.
  ui.ActionFullVolume->setData(10);
  ui.ActionHalfVolume->setData(9);
  ui.ActionMute->setData(8);
  ui.ButtonSnapshot = PlayerButton(central, QStyle::SP_DialogSaveButton, QStringLiteral("Snapshot"),
                                   left + 6 * pitch, buttonsTop, width - 6 * pitch);
}

void BuildStatusBar(QMainWindow& window, TForm1Ui& ui) {
  QStatusBar* bar = window.statusBar();
  bar->setSizeGripEnabled(false);
  // Three panels of fixed widths: status, output size and a short last one.
  const int widths[3] = {150, 300, 50};
  for (int i = 0; i < 3; ++i) {
    ui.StatusPanels[i] = new QLabel(bar);
    ui.StatusPanels[i]->setFixedWidth(widths[i]);
    bar->addWidget(ui.StatusPanels[i]);
  }
  // The status panel starts as "Ready".
  ui.StatusPanels[0]->setText(QStringLiteral("Ready"));
  // A label without a name of its own is named by its text, and a new text
  // tells the accessibility bus: a screen reader reads "Ready" or the time
  // left as shown. What a panel is for goes into the description.
  ui.StatusPanels[0]->setAccessibleDescription(QStringLiteral("Status"));
  ui.StatusPanels[1]->setAccessibleDescription(QStringLiteral("Output Size"));
}

}  // namespace

TForm1Ui BuildForm1Ui(QMainWindow& window) {
  TForm1Ui ui;
  // The places below are made for this size; a larger desktop font would
  // clip the captions of a window that cannot grow.
  QFont font = window.font();
  // The window's font is forced to the design point size before any child exists, so every control
  // inherits it.
  font.setPointSize(DesignFontPointSize);
  window.setFont(font);
  // The menu bar and status bar are built first because their size hints are subtracted from the
  // client height below.
  BuildMenus(window, ui);
  BuildStatusBar(window, ui);

  auto* central = new QWidget(&window);
  window.setCentralWidget(central);
  // The central area's height is what the fixed client height leaves after the menu bar and status
  // bar.
  const int centralHeight = Form1ClientHeight - window.menuBar()->sizeHint().height() -
                            window.statusBar()->sizeHint().height();

  // The three list commands sit at the left and the two conversion commands at the right, with
  // empty space between 326 and 541.
  ui.ButtonAddVideo = CommandButton(central, QStringLiteral("Add Video "),
                                    QStringLiteral("Add Files to Convert"), Margin, 104);
  ui.ButtonRemove = CommandButton(central, QStringLiteral("Remove"),
                                  QStringLiteral("Remove A Single File From List"), 114, 104);
  ui.ButtonClearAll = CommandButton(central, QStringLiteral("Clear All "),
                                    QStringLiteral("Clear All Files Listed"), 222, 104);
  ui.ButtonStopConvert = CommandButton(central, QStringLiteral("Stop Convert"),
                                       QStringLiteral("Stop Conversion"), 541, 104);
  ui.ButtonConvertNow = CommandButton(central, QStringLiteral("Convert Now !"),
                                      QStringLiteral("Start Conversion"), 649, 108);

  // From the bottom up: progress bar, settings groups, output strip; the
  // file list takes what is left.
  const int progressTop = centralHeight - 4 - ProgressHeight;
  // Worked upward from the progress bar: the groups end 6 above it and the output strip ends 6
  // above the groups.
  const int groupsTop = progressTop - 6 - GroupHeight;
  const int stripTop = groupsTop - 6 - RowHeight;
  const int listTop = CommandTop + CommandHeight + 4;
  // The list runs from just under the command row to 6 above the output strip, so any height
  // change falls on it.
  BuildFileList(central, ui, listTop, stripTop - 6 - listTop);
  BuildOutputStrip(central, ui, stripTop);
  BuildVideoGroup(central, ui, groupsTop);
  BuildAudioGroup(central, ui, groupsTop);
  BuildPreviewPanel(central, ui, groupsTop);

  // The bar runs from 0 to 100 without drawing its percentage text.
  ui.ProgressBar1 = Named(new QProgressBar(central), QStringLiteral("Progress"));
  ui.ProgressBar1->setRange(0, 100);
  ui.ProgressBar1->setValue(0);
  ui.ProgressBar1->setTextVisible(false);
  ui.ProgressBar1->setGeometry(Margin, progressTop, Form1ClientWidth - 2 * Margin, ProgressHeight);

  // Beyond the right edge of the window, so never seen: the list keeps its
  // first entry.
  ui.LabelAspectRatio =
      Caption(central, QStringLiteral("Aspect Ratio : "), Form1ClientWidth + 20, groupsTop, 96);
  // Its geometry starts 120 beyond the client width, so it stays outside the visible window and no
  // one can change its choice.
  ui.ComboAspectRatio = Named(new QComboBox(central), QStringLiteral("Aspect Ratio : "));
  ui.ComboAspectRatio->setGeometry(Form1ClientWidth + 120, groupsTop, 130, RowHeight);
  ui.LabelAspectRatio->setBuddy(ui.ComboAspectRatio);
  // Every control is parented to the window or a child of it; ui only holds pointers to them.
  return ui;
}

}  // namespace trovenix
