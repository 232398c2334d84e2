// The preview panel's widgets as the playback controls see them, and the
// window's commands they use, given one by one.
#pragma once

#include <QLabel>
#include <QObject>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <utility>

#include "app/PlayPanel.h"
#include "app/PlaybackView.h"
#include "app/RangeStrip.h"

namespace trovenix {

struct TWindowPlaybackParts {
  TPlayPanel* PanelPlay = nullptr;  // the native window the picture is drawn into
  QWidget* PlayArea = nullptr;      // its container, shown instead of the still
  QLabel* ImageStill = nullptr;
  QToolButton* ButtonVolume = nullptr;
  QSlider* SliderPosition = nullptr;
  QLabel* LabelPlayTime = nullptr;
  // Calls posted to the UI thread run while it lives.
  QObject* Receiver = nullptr;
  // The window's: a batch is under way, the output folder box's text, and
  // the browse button's action.
  std::function<bool()> BatchBusy;
  std::function<std::string()> OutputFolderText;
  std::function<void()> BrowseForFolder;
  // The list's ranges, and the strip that shows the playing row's.
  std::function<TCutRange(int row)> RowRange;
  std::function<void(int row, const TCutRange& range)> SetRowRange;
  TRangeStrip* RangeStrip = nullptr;
};

class TWindowPlaybackView final : public IPlaybackView {
 public:
  explicit TWindowPlaybackView(TWindowPlaybackParts parts) : parts_(std::move(parts)) {}

  bool Converting() const override;
  std::string OutputFolderText() const override;
  void OpenFolderBrowser() override;
  TNativeWindow PlayWindow() override;
  int PlayWidth() const override;
  int PlayHeight() const override;
  void ShowStill(bool show) override;
  void SetVolumeGlyph(const std::string& name) override;
  void ShowPosition(std::int64_t positionUs, std::int64_t durationUs) override;
  void PostToUi(std::function<void()> call) override;
  TCutRange RowRange(int row) const override;
  void SetRowRange(int row, const TCutRange& range) override;
  void ShowRange(const TCutRange& range, std::int64_t durationUs) override;

 private:
  TWindowPlaybackParts parts_;
};

}  // namespace trovenix
