/*
 * Edits a copy of the watched-folder list in a fixed-layout dialog and gives the copy back to the
 * main window whenever the dialog finishes. folders_ is the one source of the table: every change
 * edits it first, then ShowList rebuilds the table from it in the same order, so table row n is
 * folders_[n]. ShowSelected copies the selected entry into the format list and the read-only
 * output field, and enables the controls that need a selection. Folders are picked through the
 * main window's folder service, and a new entry starts with the window's format and output folder.
 */
#include "app/WatchFoldersDialog.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <algorithm>

#include "app/Form1.h"
#include "app/Form1Ui.h"
#include "base/Text.h"
#include "profiles/FormatTable.h"

namespace trovenix {
namespace {

constexpr int DialogWidth = 560;
constexpr int DialogHeight = 330;
constexpr int ListHeight = 190;

// Sets the accessible name and returns the same widget, so creation, naming and storing fit in one
// expression.
template <typename T>
T* Named(T* widget, const QString& name) {
  widget->setAccessibleName(name);
  return widget;
}

}  // namespace

TWatchFoldersDialog::TWatchFoldersDialog(TForm1& mainWindow)
    : QDialog(&mainWindow, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      main_(mainWindow) {
  setWindowTitle(QStringLiteral("Watch Folders"));
  QFont font = mainWindow.font();
  font.setPointSize(DesignFontPointSize);
  setFont(font);
  setModal(true);
  setFixedSize(DialogWidth, DialogHeight);

  list_ = Named(new QTreeWidget(this), QStringLiteral("Watched Folders"));
  list_->setToolTip(QStringLiteral(
      "New media files in these folders and their subfolders are converted while Trovenix is "
      "open"));
  list_->setColumnCount(3);
  list_->setHeaderLabels(
      {QStringLiteral("Folder"), QStringLiteral("Output Format"), QStringLiteral("Output Folder")});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setGeometry(8, 8, DialogWidth - 16, ListHeight);
  list_->setColumnWidth(0, 200);
  list_->setColumnWidth(1, 150);

  // Below the 190-pixel list sit the format row at 8 + 190 + 10 = 208 and the output folder row 32
  // pixels lower, at 240.
  const int formatTop = 8 + ListHeight + 10;
  const QString formatCaption = QStringLiteral("Output format:");
  auto* formatLabel = Named(new QLabel(formatCaption, this), formatCaption);
  formatLabel->setGeometry(8, formatTop, 100, 24);
  comboFormat_ = Named(new QComboBox(this), formatCaption);
  comboFormat_->setGeometry(110, formatTop, 260, 24);
  formatLabel->setBuddy(comboFormat_);
  // Every catalogue item is added, including entries that are not formats. Any item FindFormatRow
  // does not know is then disabled.
  for (const std::string& item : FormatCatalogueItems())
    comboFormat_->addItem(QString::fromStdString(item));
  // Separators cannot be picked.
  if (auto* items = qobject_cast<QStandardItemModel*>(comboFormat_->model()))
    for (int i = 0; i < items->rowCount(); ++i)
      if (QStandardItem* item = items->item(i);
          item && FindFormatRow(item->text().toStdString()) == nullptr)
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));

  const int outputTop = formatTop + 32;
  const QString outputCaption = QStringLiteral("Output folder:");
  auto* outputLabel = Named(new QLabel(outputCaption, this), outputCaption);
  outputLabel->setGeometry(8, outputTop, 100, 24);
  editOutput_ = Named(new QLineEdit(this), outputCaption);
  // The output folder can be changed only through the browse button.
  editOutput_->setReadOnly(true);
  editOutput_->setGeometry(110, outputTop, DialogWidth - 110 - 44, 24);
  outputLabel->setBuddy(editOutput_);
  buttonBrowse_ = Named(new QToolButton(this), QStringLiteral("Browse for the output folder"));
  buttonBrowse_->setText(QStringLiteral("..."));
  buttonBrowse_->setToolTip(QStringLiteral("Choose the output folder of the selected folder"));
  buttonBrowse_->setGeometry(DialogWidth - 40, outputTop, 32, 24);

  const int buttonTop = DialogHeight - 8 - 26;
  buttonAdd_ = Named(new QPushButton(QStringLiteral("Add..."), this), QStringLiteral("Add..."));
  buttonAdd_->setGeometry(8, buttonTop, 90, 26);
  buttonRemove_ = Named(new QPushButton(QStringLiteral("Remove"), this), QStringLiteral("Remove"));
  buttonRemove_->setGeometry(106, buttonTop, 90, 26);
  buttonDone_ = Named(new QPushButton(QStringLiteral("Done"), this), QStringLiteral("Done"));
  buttonDone_->setGeometry(DialogWidth - 8 - 90, buttonTop, 90, 26);
  buttonDone_->setDefault(true);

  connect(buttonAdd_, &QPushButton::clicked, this, &TWatchFoldersDialog::AddClick);
  connect(buttonRemove_, &QPushButton::clicked, this, &TWatchFoldersDialog::RemoveClick);
  connect(buttonBrowse_, &QToolButton::clicked, this, &TWatchFoldersDialog::BrowseClick);
  connect(buttonDone_, &QPushButton::clicked, this, &QDialog::accept);
  // activated fires only for a user pick, not for setCurrentIndex, so ShowSelected filling the
  // list never writes back into folders_.
  connect(comboFormat_, &QComboBox::activated, this, &TWatchFoldersDialog::FormatPicked);
  // ShowList blocks this signal while it rebuilds and then calls ShowSelected itself, so the
  // controls are refreshed once per rebuild.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TWatchFoldersDialog::ShowSelected);
  // However the dialog closes, the folders it shows are the ones watched.
  connect(this, &QDialog::finished, this, [this] { main_.SetWatchFolders(folders_); });
}

void TWatchFoldersDialog::ShowFolders(const std::vector<TFolderToWatch>& folders) {
  // The caller's vector is copied. Edits reach the window only when finished passes folders_ to
  // SetWatchFolders. The first folder is selected when there is one.
  folders_ = folders;
  ShowList(folders_.empty() ? -1 : 0);
  const QRect frame = main_.frameGeometry();
  move(frame.center() - QPoint(width() / 2, height() / 2));
  open();
  raise();
  activateWindow();
}

// The list allows single selection only, so there is at most one row; the result is -1 when none
// is selected.
int TWatchFoldersDialog::Selected() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TWatchFoldersDialog::ShowList(int selected) {
  {
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const TFolderToWatch& folder : folders_) {
      auto* item = new QTreeWidgetItem(list_);
      item->setText(0, QString::fromStdString(folder.Folder));
      item->setText(1, QString::fromStdString(folder.Format));
      item->setText(2, QString::fromStdString(folder.OutputFolder));
      item->setToolTip(0, item->text(0));
      item->setToolTip(2, item->text(2));
    }
    // An index outside the table, such as -1 for an empty list, leaves no row chosen.
    if (selected >= 0 && selected < list_->topLevelItemCount())
      list_->setCurrentItem(list_->topLevelItem(selected));
  }
  // Called once after the blockers end, so the controls below match the final selection.
  ShowSelected();
}

void TWatchFoldersDialog::ShowSelected() {
  const int row = Selected();
  const bool any = row >= 0;
  buttonRemove_->setEnabled(any);
  comboFormat_->setEnabled(any);
  buttonBrowse_->setEnabled(any);
  const QSignalBlocker quiet(comboFormat_);
  // With no selection, the format list shows no entry and the output field is blank; their
  // controls are disabled as well.
  if (!any) {
    comboFormat_->setCurrentIndex(-1);
    editOutput_->clear();
    return;
  }
  const TFolderToWatch& folder = folders_[static_cast<std::size_t>(row)];
  // findText returns -1 for a format the catalogue does not list, which leaves the list blank.
  comboFormat_->setCurrentIndex(comboFormat_->findText(QString::fromStdString(folder.Format)));
  editOutput_->setText(QString::fromStdString(folder.OutputFolder));
}

void TWatchFoldersDialog::AddClick() {
  // A cancelled pick, or one of only blanks, adds nothing.
  const auto picked = main_.Services().Folders.ChooseFolder(WatchFolderHeadline, {});
  if (!picked || Trim(*picked).empty()) return;
  const std::string path = *picked;
  // A folder listed already is chosen, not listed twice.
  const auto listed = std::find_if(folders_.begin(), folders_.end(),
                                   [&](const TFolderToWatch& f) { return f.Folder == path; });
  // Folders are compared by exact string, so the same folder written another way is added as a new
  // entry.
  if (listed != folders_.end()) {
    ShowList(static_cast<int>(listed - folders_.begin()));
    return;
  }
  // The window's format and output folder; the first entry and the folder
  // itself when the window has none (outputs written there are not taken).
  TFolderToWatch folder;
  folder.Folder = path;
  // A window format that FindFormatRow does not know counts as no format.
  const std::string current = main_.Model().Profile.ComboOutputFormat.Text();
  folder.Format = FindFormatRow(current) ? current : std::string(FormatTable.front().DisplayName);
  // The window's output folder is trimmed first, so one of only blanks counts as none.
  const std::string output = Trim(main_.Model().OutputFolder);
  folder.OutputFolder = output.empty() ? path : output;
  folders_.push_back(std::move(folder));
  // The new entry is last, so selecting the last row shows its format and output folder for
  // editing.
  ShowList(static_cast<int>(folders_.size()) - 1);
}

void TWatchFoldersDialog::RemoveClick() {
  const int row = Selected();
  if (row < 0) return;
  folders_.erase(folders_.begin() + row);
  // The same index stays selected, or the new last row when the last one was removed. Removing row
  // 2 of three selects row 1; removing the only folder gives min(0, -1) = -1, so nothing is
  // selected.
  ShowList(std::min(row, static_cast<int>(folders_.size()) - 1));
}

void TWatchFoldersDialog::BrowseClick() {
  const int row = Selected();
  if (row < 0) return;
  TFolderToWatch& folder = folders_[static_cast<std::size_t>(row)];
  // The folder dialog starts at the entry's current output folder.
  const auto picked =
      main_.Services().Folders.ChooseFolder(WatchOutputFolderHeadline, folder.OutputFolder);
  if (!picked || Trim(*picked).empty()) return;
  // The pick is stored untrimmed; only a blank pick is refused.
  folder.OutputFolder = *picked;
  ShowList(row);
}

void TWatchFoldersDialog::FormatPicked(int index) {
  const int row = Selected();
  const std::string text = comboFormat_->itemText(index).toStdString();
  // With no selection, or a pick FindFormatRow does not know, the list is set back to the selected
  // folder's format and nothing changes.
  if (row < 0 || FindFormatRow(text) == nullptr) {
    ShowSelected();
    return;
  }
  folders_[static_cast<std::size_t>(row)].Format = text;
  // Rebuilding brings the table's format column up to date with the stored choice.
  ShowList(row);
}

}  // namespace trovenix
