// What a batch converts with, taken when Convert is pressed: a change made
// in the window while the batch runs reaches the next batch, not the rows
// still to come of this one.
#pragma once

#include <string>

#include "profiles/ProfileState.h"

namespace trovenix {

struct TBatchSettings {
  std::string OutputFolder;  // as typed
  bool Overwrite = false;    // an output replaces a file of its name
  TProfileState Profile;     // the choice controls and the run-time values beside them
  // A row whose output exists already is skipped (before Overwrite could
  // replace it or a numbered name be made for it).
  bool SkipExisting = false;
  // Each output goes into the row's subfolder below the output folder (the
  // folders made as needed), so a folder tree comes out as it went in.
  bool KeepFolders = false;
  // The batch goes on when its rows are done, waiting for rows added to the
  // list later (a watched folder's new files), until Stop; an empty list
  // starts it too.
  bool WaitForRows = false;
  // Only the checked rows the list marks as waiting are converted; the other
  // rows and their cells are left as they are. Such rows bring their own
  // output folder, so the batch's is not checked; and the batch ends without
  // a message, as no one pressed Convert.
  bool OnlyWaitingRows = false;
  // Each video row that ends Done has its output compared with its source
  // (SSIM and PSNR), behind the conversions; the batch ends once the checks
  // have.
  bool CheckQuality = false;
};

}  // namespace trovenix
