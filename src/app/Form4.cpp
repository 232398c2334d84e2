/*
 * Builds the Additional Options dialog: one fixed-size group with six lines of controls placed by
 * LineY, and a Done button that only closes it. Each control writes straight into the main
 * window's model options when it changes. The drop-down count goes through SetDropDownItems and
 * then calls the main window's ShowState. The constructor registers the dialog with the main
 * window, loads the stored settings and refreshes the main window. ShowState copies the model's
 * options back into the controls, and ShowBesideMainWindow calls it before centring the dialog.
 */
#include "app/Form4.h"

#include <QLabel>
#include <QSignalBlocker>

#include "app/AdditionalOptions.h"
#include "app/Form1.h"
#include "app/Form1Ui.h"
#include "profiles/SimultaneousConversions.h"

namespace trovenix {
namespace {

constexpr int DialogWidth = 372;
// The controls of the group, one per line.
constexpr int LineTop = 24;
constexpr int LineStep = 30;
constexpr int Lines = 6;
// 24 + 6 * 30 + 4 = 208 pixels, so the last line's 24-pixel control (at 174, ending at 198) stays
// inside the group.
constexpr int GroupHeight = LineTop + Lines * LineStep + 4;

constexpr int LineY(int line) {
  return LineTop + line * LineStep;
}

}  // namespace

TForm4::TForm4(TForm1& mainWindow)
    : QDialog(&mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::CustomizeWindowHint),
      main_(mainWindow) {
  setWindowTitle(QStringLiteral("Additional Options"));
  // The main window's font family is kept, but the size is forced to the design size, because
  // every fixed place below assumes it.
  QFont font = mainWindow.font();
  font.setPointSize(DesignFontPointSize);
  setFont(font);
  setModal(false);
  // 6 above the group, 208 for it and 48 below for Done gives 262; Done sits at 6 + 208 + 14 = 228
  // and ends at 254.
  setFixedSize(DialogWidth, 6 + GroupHeight + 48);

  const QString groupCaption = QStringLiteral(" Additional Options ");
  group_ = new QGroupBox(groupCaption, this);
  group_->setAccessibleName(groupCaption);
  group_->setGeometry(8, 6, DialogWidth - 16, GroupHeight);

  const QString overwrite = QStringLiteral("Overwrite Existing File With The Same Name");
  checkOverwrite_ = new QCheckBox(overwrite, group_);
  checkOverwrite_->setAccessibleName(overwrite);
  checkOverwrite_->setGeometry(12, LineY(0), DialogWidth - 40, 24);

  const QString skip = QStringLiteral("Skip files whose output exists");
  checkSkipExisting_ = new QCheckBox(skip, group_);
  checkSkipExisting_->setAccessibleName(skip);
  checkSkipExisting_->setGeometry(12, LineY(1), DialogWidth - 40, 24);

  const QString keep = QStringLiteral("Keep folder structure");
  checkKeepFolders_ = new QCheckBox(keep, group_);
  checkKeepFolders_->setAccessibleName(keep);
  checkKeepFolders_->setToolTip(
      QStringLiteral("Files added with a folder go to the same subfolders of the output folder"));
  checkKeepFolders_->setGeometry(12, LineY(2), DialogWidth - 40, 24);

  const QString simultaneous = QStringLiteral("Simultaneous conversions:");
  comboSimultaneous_ = new QComboBox(group_);
  comboSimultaneous_->setAccessibleName(simultaneous);
  comboSimultaneous_->setToolTip(
      QStringLiteral("How many files convert at the same time. Auto: one, or two on a computer "
                     "of six cores or more for formats whose encoder leaves cores idle"));
  // The combo index itself is stored as Options.Simultaneous, so the items must stay in the order
  // SimultaneousConversionItems gives them.
  for (const std::string& item : SimultaneousConversionItems())
    comboSimultaneous_->addItem(QString::fromStdString(item));
  comboSimultaneous_->setGeometry(12, LineY(3), 72, 24);
  auto* simultaneousLabel = new QLabel(simultaneous, group_);
  simultaneousLabel->setAccessibleName(simultaneous);
  simultaneousLabel->setGeometry(90, LineY(3), DialogWidth - 118, 24);
  simultaneousLabel->setBuddy(comboSimultaneous_);

  const QString dropDown = QStringLiteral(" Drop Down Items in Output Format List");
  spinDropDownItems_ = new QSpinBox(group_);
  spinDropDownItems_->setAccessibleName(dropDown);
  spinDropDownItems_->setRange(DropDownItemsMin, DropDownItemsMax);
  spinDropDownItems_->setValue(DropDownItemsDefault);
  spinDropDownItems_->setGeometry(12, LineY(4), 56, 24);
  auto* label = new QLabel(dropDown, group_);
  label->setAccessibleName(dropDown);
  label->setGeometry(72, LineY(4), DialogWidth - 100, 24);
  label->setBuddy(spinDropDownItems_);

  const QString quality = QStringLiteral("Check quality after converting");
  checkQuality_ = new QCheckBox(quality, group_);
  checkQuality_->setAccessibleName(quality);
  checkQuality_->setToolTip(
      QStringLiteral("Each converted video is compared with its source (SSIM and PSNR, shown in "
                     "the Progress cell's tooltip) while the next file converts; a warning sign "
                     "marks one under SSIM 0.95"));
  checkQuality_->setGeometry(12, LineY(5), DialogWidth - 40, 24);

  buttonDone_ = new QPushButton(QStringLiteral("Done"), this);
  buttonDone_->setAccessibleName(QStringLiteral("Done"));
  buttonDone_->setGeometry(DialogWidth - 8 - 90, 6 + GroupHeight + 14, 90, 26);
  buttonDone_->setDefault(true);

  connect(buttonDone_, &QPushButton::clicked, this, &QDialog::close);
  connect(checkOverwrite_, &QCheckBox::toggled, this,
          [this](bool on) { main_.Model().Options.Overwrite = on; });
  connect(checkSkipExisting_, &QCheckBox::toggled, this,
          [this](bool on) { main_.Model().Options.SkipExisting = on; });
  connect(checkKeepFolders_, &QCheckBox::toggled, this,
          [this](bool on) { main_.Model().Options.KeepFolders = on; });
  connect(comboSimultaneous_, &QComboBox::currentIndexChanged, this,
          [this](int index) { main_.Model().Options.Simultaneous = index < 0 ? 0 : index; });
  connect(checkQuality_, &QCheckBox::toggled, this,
          [this](bool on) { main_.Model().Options.CheckQuality = on; });
  // The spin box's range keeps value between DropDownItemsMin and DropDownItemsMax before the
  // model takes it.
  connect(spinDropDownItems_, &QSpinBox::valueChanged, this, [this](int value) {
    SetDropDownItems(main_.Model(), value);
    main_.ShowState();
  });

  main_.SetAdditionalOptionsDialog(this);
  // The Vista font rule would run here; this is not Windows, so it changes
  // nothing.
  TSettingsSubject subject = main_.SettingsSubject();
  // Any exception from loading is swallowed, so the model keeps whatever options it had, and the
  // ShowState below still runs.
  try {
    LoadSettings(main_.Services().Store, subject);
  } catch (...) {
    // Start-up goes on with the defaults.
  }
  main_.ShowState();
}

void TForm4::ShowState() {
  const TAdditionalOptions& options = main_.Model().Options;
  // Without these blockers, setChecked, setCurrentIndex and setValue would fire the handlers above
  // and write each value back into the model. The spin box's handler would also call the main
  // window's ShowState. The blockers let go when ShowState returns.
  const QSignalBlocker quietCheck(checkOverwrite_);
  const QSignalBlocker quietSkip(checkSkipExisting_);
  const QSignalBlocker quietKeep(checkKeepFolders_);
  const QSignalBlocker quietSimultaneous(comboSimultaneous_);
  const QSignalBlocker quietSpin(spinDropDownItems_);
  checkOverwrite_->setChecked(options.Overwrite);
  checkSkipExisting_->setChecked(options.SkipExisting);
  checkKeepFolders_->setChecked(options.KeepFolders);
  comboSimultaneous_->setCurrentIndex(options.Simultaneous);
  spinDropDownItems_->setValue(options.DropDownItems);
  // Blocked later than the others, but still before its own setChecked, so the rule above holds
  // for it too.
  const QSignalBlocker quietQuality(checkQuality_);
  checkQuality_->setChecked(options.CheckQuality);
}

void TForm4::ShowBesideMainWindow() {
  ShowState();
  const QRect frame = main_.frameGeometry();
  // Centres the dialog on the main window's frame. For example, a frame centred at (500, 400) and
  // a 372 x 262 dialog put its top-left corner at (314, 269).
  move(frame.center() - QPoint(width() / 2, height() / 2));
  show();
  // Raising and activating also bring forward a dialog that was already shown and hidden behind
  // other windows.
  raise();
  activateWindow();
}

}  // namespace trovenix
