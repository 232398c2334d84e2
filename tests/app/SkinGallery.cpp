// Lays out the kinds of controls the main window and its dialogs use, in
// their fixed sizes, and saves one picture per skin: the window with an open
// menu and an open list beside it, and the dialogs below. Used to check by
// eye that every skin keeps every caption readable and unclipped. Beside
// each picture lies the style sheet it was drawn with, to compare a skin's
// sheet from one build to the next.
//
//   trovenix_skin_gallery <output folder> [skin name ...]
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

#include "app/AboutBox.h"
#include "app/SkinChooser.h"
#include "app/SkinManager.h"

namespace {

using trovenix::TSkinManager;

// Creates a push button owned by parent, at a fixed place and size. Qt deletes it together with
// parent, so callers keep the pointer only to change the button further. The height defaults to
// 25; the browse button passes 22 so it lines up with the 22-pixel line edit beside it.
QPushButton* Button(QWidget* parent, const char* text, int x, int y, int w, int h = 25) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setGeometry(x, y, w, h);
  return button;
}

// Adds the items in the given order. On an empty combo the first item added becomes current, so
// the first entry of items is the one shown. The height is fixed at 22 so every list lines up with
// its label.
QComboBox* Combo(QWidget* parent, QStringList items, int x, int y, int w) {
  auto* combo = new QComboBox(parent);
  combo->addItems(items);
  combo->setGeometry(x, y, w, 22);
  return combo;
}

// Returns nothing because no caller changes a label after placing it. Labels use the same 22-pixel
// height as the lists they caption.
void Label(QWidget* parent, const char* text, int x, int y, int w) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setGeometry(x, y, w, 22);
}

// Builds the main window from rows at fixed places inside a 763x520 area: buttons at y 6, the file
// table from 38 to 188, the format and folder row at 196, three panels from 226 to 398, the
// progress bar at 406, and a row of disabled and focused controls at 431. The caller owns the
// returned window, and deleting it deletes every child.
QMainWindow* MainWindowLookAlike() {
  auto* window = new QMainWindow;
  window->setWindowTitle(QStringLiteral("Trovenix"));
  // Only the titles are added. These menus hold no actions, so the open menu in the picture is a
  // separate QMenu built in main.
  for (const char* title : {"File", "Options", "Skins", "Help"}) window->menuBar()->addMenu(title);
  auto* area = new QWidget;
  // Only the central area has a fixed size. The menu bar and status bar heights come from the
  // skin, so the window's total height can change from skin to skin.
  area->setFixedSize(763, 520);
  window->setCentralWidget(area);

  Button(area, "Add Video ", 8, 6, 90);
  // A disabled button and a default button show two button states the skin must draw.
  Button(area, "Remove", 104, 6, 90)->setEnabled(false);
  Button(area, "Clear All ", 200, 6, 90);
  Button(area, "Stop Convert", 296, 6, 96);
  Button(area, "Convert Now !", 657, 6, 98)->setDefault(true);

  // The seven column widths add up to 678 of the table's 747 pixels.
  auto* list = new QTableWidget(3, 7, area);
  list->setGeometry(8, 38, 747, 150);
  list->setHorizontalHeaderLabels(
      {"Video File Name", "Video Size", "FrameRate", "Duration", "Output", "Progress", "Frames"});
  const int widths[] = {250, 84, 84, 75, 65, 60, 60};
  for (int c = 0; c < 7; ++c) list->setColumnWidth(c, widths[c]);
  list->verticalHeader()->hide();
  list->setShowGrid(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The three rows show a file in progress, a finished file and a failed file whose cells are
  // mostly empty.
  const char* rows[3][7] = {
      {"/home/ann/Videos/holiday.mp4", "1280x720", "25.00", "00:03:12", "MP4", "42%", "4800"},
      {"/home/ann/Videos/concert.avi", "640x480", "29.97", "01:02:03", "MP4", "Done", "111600"},
      {"/home/ann/Music/broken.mp3", "", "", "", "", "Error", ""}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 7; ++c) {
      auto* item = new QTableWidgetItem(QString::fromLatin1(rows[r][c]));
      // Only the first column gets a check box. The failed row is left unchecked, so both check
      // states appear.
      if (c == 0) item->setCheckState(r == 2 ? Qt::Unchecked : Qt::Checked);
      if (c > 0) item->setTextAlignment(Qt::AlignCenter);
      list->setItem(r, c, item);
    }
  // Selecting the middle row shows selected rows and unselected rows together.
  list->selectRow(1);

  Label(area, "Output Format : ", 8, 196, 100);
  Combo(area, {"iPod (*.mp4)", "MP3 - Mpeg Layer3 Audio (*.mp3)"}, 108, 196, 262);
  Label(area, "Output Folder : ", 380, 196, 100);
  auto* folder = new QLineEdit(QStringLiteral("/home/ann/Videos/Converted"), area);
  folder->setGeometry(478, 196, 244, 22);
  Button(area, "...", 727, 196, 28, 22)->setToolTip(QStringLiteral("Browse For Folder"));

  auto* video = new QGroupBox(QStringLiteral(" Video Settings "), area);
  video->setGeometry(8, 226, 250, 172);
  const char* videoLabels[] = {
      "Video Codec : ", "Video Size : ", "Video Bitrate : ", "Video Framerate : ", "Video Zoom : "};
  // Each row's label and list sit at y = 20 + i * 29, which gives 20, 49, 78, 107 and 136. The
  // last list ends at 158, inside the 172-pixel group box.
  const QStringList videoItems[] = {
      {"MPEG4"}, {"320x240"}, {"768 kbps"}, {"25"}, {"None", "LetterBox"}};
  for (int i = 0; i < 5; ++i) {
    Label(video, videoLabels[i], 8, 20 + i * 29, 110);
    // Only the fifth list, the zoom list, is disabled, so a disabled list appears inside a group
    // box.
    Combo(video, videoItems[i], 118, 20 + i * 29, 122)->setEnabled(i != 4);
  }

  auto* audio = new QGroupBox(QStringLiteral(" Audio Settings "), area);
  audio->setGeometry(264, 226, 250, 172);
  const char* audioLabels[] = {
      "Audio Codec : ", "Audio Bitrate :", "Audio Channels :", "Sampling Rate : "};
  const QStringList audioItems[] = {{"AAC"}, {"128 kbps"}, {"2"}, {"44100"}};
  for (int i = 0; i < 4; ++i) {
    Label(audio, audioLabels[i], 8, 20 + i * 29, 110);
    Combo(audio, audioItems[i], 118, 20 + i * 29, 122);
  }
  Label(audio, "Volume : ", 8, 20 + 4 * 29, 60);
  auto* volume = new QSlider(Qt::Horizontal, audio);
  volume->setRange(0, 10);
  volume->setValue(5);
  volume->setTickPosition(QSlider::TicksBelow);
  // The slider is 30 pixels high so its tick marks below fit. It starts 4 pixels above its label's
  // row at 136, so the groove lines up with the label's text.
  volume->setGeometry(68, 16 + 4 * 29, 130, 30);
  Label(audio, "100%", 204, 20 + 4 * 29, 40);

  auto* preview = new QFrame(area);
  // This dynamic property lets a sheet select the frame with a [trovenixPreview="true"] selector.
  preview->setProperty("trovenixPreview", true);
  preview->setGeometry(520, 226, 235, 172);
  auto* picture = new QLabel(QStringLiteral("(still picture)"), preview);
  // A sheet set on the widget itself takes precedence over the application sheet, so the
  // placeholder looks the same under every skin.
  picture->setStyleSheet(QStringLiteral("color: #606060; background: transparent; border: none"));
  picture->setAlignment(Qt::AlignCenter);
  picture->setGeometry(1, 1, 233, 112);
  Button(preview, "Play", 6, 116, 70);
  Button(preview, "Pause", 82, 116, 70);
  Button(preview, "Stop", 158, 116, 70);
  auto* volumeButton = Button(preview, "Adjust Volume", 6, 144, 110);
  auto* volumeMenu = new QMenu(volumeButton);
  for (const char* item : {"Full Volume", "Half Volume", "Mute"}) volumeMenu->addAction(item);
  // Attaching a menu makes the button draw a menu indicator, which the skin must also style.
  volumeButton->setMenu(volumeMenu);
  Button(preview, "Snapshot", 122, 144, 106);

  auto* progress = new QProgressBar(area);
  progress->setGeometry(8, 406, 747, 18);
  progress->setValue(42);

  // Below the panels, a disabled list, a disabled button and a focused button show states that
  // appear nowhere else in the window.
  auto* disabled = new QComboBox(area);
  disabled->addItem(QStringLiteral("Disabled list (batch running)"));
  disabled->setGeometry(8, 432, 250, 22);
  disabled->setEnabled(false);
  auto* disabledButton = Button(area, "Disabled button", 264, 431, 120);
  disabledButton->setEnabled(false);
  auto* hover = Button(area, "Focused button", 390, 431, 120);
  hover->setFocus();

  // Three fixed-width panels of 150, 300 and 50 pixels; the third is left empty.
  auto* ready = new QLabel(QStringLiteral("Ready"));
  ready->setFixedWidth(150);
  auto* size = new QLabel(QStringLiteral("Output Size : 12.4 MB"));
  size->setFixedWidth(300);
  auto* third = new QLabel;
  third->setFixedWidth(50);
  window->statusBar()->addWidget(ready);
  window->statusBar()->addWidget(size);
  window->statusBar()->addWidget(third);
  // The window does not resize, so the size grip is turned off.
  window->statusBar()->setSizeGripEnabled(false);
  return window;
}

// Builds the options dialog at a fixed 330x130, with the spin box at 24 within 20 to 60. The
// caller owns it.
QDialog* OptionsLookAlike() {
  auto* dialog = new QDialog;
  dialog->setWindowTitle(QStringLiteral("Additional Options"));
  dialog->setFixedSize(330, 130);
  auto* group = new QGroupBox(QStringLiteral(" Additional Options "), dialog);
  group->setGeometry(8, 8, 314, 84);
  auto* overwrite =
      new QCheckBox(QStringLiteral("Overwrite Existing File With The Same Name"), group);
  overwrite->setGeometry(10, 20, 296, 22);
  overwrite->setChecked(true);
  auto* items = new QSpinBox(group);
  items->setRange(20, 60);
  items->setValue(24);
  items->setGeometry(10, 50, 56, 22);
  auto* label = new QLabel(QStringLiteral(" Drop Down Items in Output Format List"), group);
  label->setGeometry(70, 50, 240, 22);
  Button(dialog, "Done", 247, 98, 75);
  return dialog;
}

QImage Shot(QWidget& widget) {
  widget.show();
  // Lets the show and polish events run before grab() renders the widget, so the picture has the
  // current sheet applied. The widget stays shown afterwards.
  QCoreApplication::processEvents();
  return widget.grab().toImage();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <output folder> [skin ...]\n", argv[0]);
    // Exit code 2 means no output folder was given. mkpath creates any missing parent folders.
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  TSkinManager skins;
  std::vector<std::string> names;
  for (int i = 2; i < argc; ++i) names.emplace_back(argv[i]);
  // If no skin names are given, every name the manager lists is drawn.
  if (names.empty()) names = skins.SkinNames();

  for (const std::string& name : names) {
    // An unknown name gets only a message on stderr and no files; the loop goes on to the next
    // name.
    if (!skins.SetSkin(name)) {
      std::fprintf(stderr, "unknown skin: %s\n", name.c_str());
      continue;
    }
    // The window is built after SetSkin so that it is first polished with this skin's sheet.
    QMainWindow* window = MainWindowLookAlike();
    const QImage main = Shot(*window);

    // An open menu and an open list, drawn as they would drop down.
    QMenu file;
    file.addAction(QStringLiteral("Add Files"));
    file.addSeparator();
    file.addAction(QStringLiteral("Convert"));
    file.addSeparator();
    // A disabled item shows how the skin draws disabled menu entries.
    file.addAction(QStringLiteral("Exit"))->setEnabled(false);
    // The menu is never shown. Polishing applies the sheet, adjustSize sizes it to its items, and
    // the active action is drawn highlighted, so grab() gets the dropped-down look without opening
    // a popup.
    file.ensurePolished();
    file.adjustSize();
    file.setActiveAction(file.actions().first());
    const QImage menu = file.grab().toImage();
    QComboBox formats;
    formats.addItems({"iPod (*.mp4)", "iPod Touch (*.mp4)", "MP3 - Mpeg Layer3 Audio (*.mp3)",
                      "MPEG-2 Movie (*.mpg)", "WMA - Windows Media Audio (*.wma)"});
    formats.setFixedSize(262, 22);
    formats.show();
    // The combo must be shown before showPopup can open. The third entry is the list's value.
    formats.setCurrentIndex(2);
    formats.showPopup();
    QCoreApplication::processEvents();
    // Once the popup has laid out, the highlight moves to the fourth entry, so the highlighted row
    // and the current value are different rows.
    formats.view()->setCurrentIndex(formats.model()->index(3, 0));
    QCoreApplication::processEvents();
    // Grabbing the view's window, the popup container, includes the popup frame around the list.
    const QImage popup = formats.view()->window()->grab().toImage();
    // The popup is closed before the combo goes out of scope at the end of this pass.
    formats.hidePopup();

    QDialog* options = OptionsLookAlike();
    const QImage optionsShot = Shot(*options);
    // Both belong to the window, which deletes them.
    auto* about = new trovenix::TFormAbout(window);
    const QImage aboutShot = Shot(*about);
    // The chooser shares the manager, so it sees the skin that is now applied.
    auto* chooser = new trovenix::TFormSkin(skins, window);
    chooser->show();
    {
      // With the list's signals blocked, moving to the third row reaches none of the chooser's
      // connections, so only the highlight changes. Signals come back when this block ends.
      const QSignalBlocker quiet(chooser->SkinList());
      chooser->SkinList()->setCurrentRow(2);
    }
    QCoreApplication::processEvents();
    const QImage chooserShot = chooser->grab().toImage();

    // The main window, a 20-pixel gap, the widest picture of the right column and a 10-pixel
    // margin. For example, 763 + 20 + 300 + 10 = 1093 if the chooser is the widest at 300.
    const int width =
        main.width() + 20 + std::max({menu.width(), popup.width(), chooserShot.width()}) + 10;
    // The taller of two columns. On the left, the window, a 20-pixel gap and the taller dialog. On
    // the right, three pictures stacked with two 20-pixel gaps, 40 in all. A 10-pixel margin is
    // added.
    const int height =
        std::max(main.height() + 20 + std::max(optionsShot.height(), aboutShot.height()),
                 menu.height() + popup.height() + chooserShot.height() + 40) +
        10;
    QImage sheet(width, height, QImage::Format_RGB32);
    // The grey fill shows in the gaps and around pictures of unequal size.
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&sheet);
    painter.drawImage(0, 0, main);
    const int right = main.width() + 20;
    painter.drawImage(right, 0, menu);
    painter.drawImage(right, menu.height() + 20, popup);
    painter.drawImage(right, menu.height() + popup.height() + 40, chooserShot);
    painter.drawImage(0, main.height() + 20, optionsShot);
    painter.drawImage(optionsShot.width() + 20, main.height() + 20, aboutShot);
    // Painting is finished before the image is saved.
    painter.end();

    // "Elegance (internal)" becomes Elegance.png, and a file skin named "My Opus" becomes
    // My_Opus.png.
    QString file_name = QString::fromStdString(name);
    file_name.remove(QStringLiteral(" (internal)")).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString path = QDir(out).filePath(file_name + QStringLiteral(".png"));
    sheet.save(path);
    // The saved sheet is the application's current one, the one just drawn with. It is written
    // only if the file opens.
    QFile text(QDir(out).filePath(file_name + QStringLiteral(".qss")));
    if (text.open(QIODevice::WriteOnly)) text.write(qApp->styleSheet().toUtf8());
    std::printf("%s\n", path.toLocal8Bit().constData());
    // Deleting the window also deletes the about box and the chooser, its children. The options
    // dialog has no parent, so it is deleted on its own.
    delete options;
    delete window;
  }
  return 0;
}
