// "Audio and Subtitle Tracks..." of the list's menu: the sound and subtitle
// tracks of a row's source (and the subtitle files beside it), each with a
// check box, and a subtitle track to burn into the pictures instead. OK sets
// the row's choice; "Format's Choice" checks what the output format takes by
// itself (the first sound track; every track for the copy entries).
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string>

#include "media/SourceTracks.h"
#include "profiles/TrackChoice.h"

namespace trovenix {

class TTracksDialog final : public QDialog {
 public:
  explicit TTracksDialog(QWidget* parent);

  // Shows the tracks with the choice checked, window-modal and centred on
  // the parent. everyTrackUsual: the format takes every track by itself.
  // OK hands the choice shown to chosen.
  void ShowTracks(const std::string& source, const TSourceTracks& tracks,
                  const TTrackChoice& choice, bool everyTrackUsual,
                  std::function<void(const TTrackChoice&)> chosen);

  // The choice the check boxes and the burn-in list show.
  TTrackChoice Choice() const;

  QTreeWidget* ListSound() const { return listSound_; }
  QTreeWidget* ListSubtitles() const { return listSubtitles_; }
  QComboBox* ComboBurn() const { return comboBurn_; }
  QPushButton* ButtonUsual() const { return buttonUsual_; }
  QPushButton* ButtonOk() const { return buttonOk_; }
  QPushButton* ButtonCancel() const { return buttonCancel_; }

 private:
  void Check(const TTrackChoice& choice);
  // A burned track is drawn, not kept as well; OK needs a sound track when
  // there is one.
  void FollowChecks();

  QLabel* labelSource_ = nullptr;
  QTreeWidget* listSound_ = nullptr;
  QTreeWidget* listSubtitles_ = nullptr;
  QComboBox* comboBurn_ = nullptr;
  QLabel* labelNote_ = nullptr;
  QPushButton* buttonUsual_ = nullptr;
  QPushButton* buttonOk_ = nullptr;
  QPushButton* buttonCancel_ = nullptr;
  bool everyTrackUsual_ = false;
  std::function<void(const TTrackChoice&)> chosen_;
};

}  // namespace trovenix
