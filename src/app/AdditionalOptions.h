// The choices of the Additional Options dialog.
#pragma once

namespace trovenix {

constexpr int DropDownItemsMin = 20;
constexpr int DropDownItemsMax = 60;
constexpr int DropDownItemsDefault = 24;

struct TAdditionalOptions {
  // An existing output file of the same name is written over instead of a
  // new name being chosen.
  bool Overwrite = false;
  // A row whose output exists already is left alone ("Skip").
  bool SkipExisting = false;
  // Outputs of rows found under a folder go to the same relative folder
  // under the output folder.
  bool KeepFolders = false;
  // How many rows convert at the same time: 0 for "Auto", else 1 to 8.
  int Simultaneous = 0;
  // Each converted video row's output is compared with its source.
  bool CheckQuality = false;
  // How many entries the output-format list shows when dropped down.
  int DropDownItems = DropDownItemsDefault;

  // The number box: the value is clamped to 20..60. True when the kept value
  // differs from the one before (the box's change handler then runs).
  bool SetDropDownItems(int value);
};

}  // namespace trovenix
