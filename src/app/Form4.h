// The Additional Options dialog: the overwrite choice, skipping files whose
// output exists, keeping the folder structure, how many rows convert at the
// same time, the number of items the output-format list shows, and the
// quality check after converting. Created once at start-up, after the main
// window, when it also reads the settings; shown without blocking the main
// window, always on top; its values take effect at once.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>

namespace trovenix {

class TForm1;

class TForm4 final : public QDialog {
 public:
  explicit TForm4(TForm1& mainWindow);

  QCheckBox* CheckOverwrite() const { return checkOverwrite_; }
  QCheckBox* CheckSkipExisting() const { return checkSkipExisting_; }
  QCheckBox* CheckKeepFolders() const { return checkKeepFolders_; }
  QComboBox* ComboSimultaneous() const { return comboSimultaneous_; }
  QSpinBox* SpinDropDownItems() const { return spinDropDownItems_; }
  QCheckBox* CheckQuality() const { return checkQuality_; }
  QPushButton* ButtonDone() const { return buttonDone_; }

  // Options > Set Additional Options: centred on the main window, on top.
  void ShowBesideMainWindow();
  // The controls show the model's options again.
  void ShowState();

 private:
  TForm1& main_;
  QGroupBox* group_ = nullptr;
  QCheckBox* checkOverwrite_ = nullptr;
  QCheckBox* checkSkipExisting_ = nullptr;
  QCheckBox* checkKeepFolders_ = nullptr;
  QComboBox* comboSimultaneous_ = nullptr;
  QSpinBox* spinDropDownItems_ = nullptr;
  QPushButton* buttonDone_ = nullptr;
  QCheckBox* checkQuality_ = nullptr;
};

}  // namespace trovenix
