// Options > Watch Folders: the folders whose new files the window converts,
// each with its output format (an entry of the catalogue, by its display
// name) and its output folder. "Add..." picks a folder (its format and
// output folder start as the window's), "Remove" drops the selected one, and
// the lists below the table change the selected folder's format and output
// folder. Modal: "Done" (or closing it) watches the folders at once and
// keeps them in the settings.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <vector>

#include "batch/FoldersToWatch.h"

namespace trovenix {

class TForm1;

inline constexpr const char* WatchFolderHeadline =
    "Choose a folder to watch: what lands in it or its subfolders is converted :";
inline constexpr const char* WatchOutputFolderHeadline =
    "Choose the output folder for the files of the watched folder :";

class TWatchFoldersDialog final : public QDialog {
 public:
  explicit TWatchFoldersDialog(TForm1& mainWindow);

  // Shows the folders, centred on the main window, modal.
  void ShowFolders(const std::vector<TFolderToWatch>& folders);
  const std::vector<TFolderToWatch>& Folders() const { return folders_; }

  QTreeWidget* ListFolders() const { return list_; }
  QComboBox* ComboFormat() const { return comboFormat_; }
  QLineEdit* EditOutputFolder() const { return editOutput_; }
  QToolButton* ButtonBrowse() const { return buttonBrowse_; }
  QPushButton* ButtonAdd() const { return buttonAdd_; }
  QPushButton* ButtonRemove() const { return buttonRemove_; }
  QPushButton* ButtonDone() const { return buttonDone_; }

  void AddClick();
  void RemoveClick();
  void BrowseClick();

 private:
  // The table shows folders_ again, the row at selected chosen.
  void ShowList(int selected);
  // The lists below the table show the selected folder's choices.
  void ShowSelected();
  int Selected() const;
  void FormatPicked(int index);

  TForm1& main_;
  std::vector<TFolderToWatch> folders_;
  QTreeWidget* list_ = nullptr;
  QComboBox* comboFormat_ = nullptr;
  QLineEdit* editOutput_ = nullptr;
  QToolButton* buttonBrowse_ = nullptr;
  QPushButton* buttonAdd_ = nullptr;
  QPushButton* buttonRemove_ = nullptr;
  QPushButton* buttonDone_ = nullptr;
};

}  // namespace trovenix
