/*
 * Serves the playback controls by passing each request to a preview widget or a window command
 * held in the parts. The optional commands and the range strip are checked first; without them the
 * answers are false, empty text or an empty range. The widget pointers are used unchecked, so they
 * must be set before any call. Work from other threads reaches the UI thread through PostToUi.
 */
#include "app/WindowPlaybackView.h"

#include <QIcon>
#include <QMetaObject>
#include <QSignalBlocker>
#include <algorithm>

#include "app/PlayTime.h"

namespace trovenix {

bool TWindowPlaybackView::Converting() const {
  return parts_.BatchBusy && parts_.BatchBusy();
}

std::string TWindowPlaybackView::OutputFolderText() const {
  return parts_.OutputFolderText ? parts_.OutputFolderText() : std::string();
}

void TWindowPlaybackView::OpenFolderBrowser() {
  if (parts_.BrowseForFolder) parts_.BrowseForFolder();
}

TNativeWindow TWindowPlaybackView::PlayWindow() {
  // winId gives the panel a native handle if it has none yet; the player draws into that window.
  return static_cast<TNativeWindow>(parts_.PanelPlay->winId());
}

int TWindowPlaybackView::PlayWidth() const {
  return parts_.PanelPlay->width();
}

int TWindowPlaybackView::PlayHeight() const {
  return parts_.PanelPlay->height();
}

void TWindowPlaybackView::ShowStill(bool show) {
  // The native panel lies over the still picture: only one is shown.
  parts_.PlayArea->setVisible(!show);
  parts_.ImageStill->setVisible(show);
}

void TWindowPlaybackView::SetVolumeGlyph(const std::string& name) {
  parts_.ButtonVolume->setIcon(
      QIcon(QStringLiteral(":/trovenix/icons/%1.png").arg(QString::fromStdString(name))));
}

void TWindowPlaybackView::ShowPosition(std::int64_t positionUs, std::int64_t durationUs) {
  QSlider* slider = parts_.SliderPosition;
  // While the user drags, the slider shows the drag, not the playback.
  if (!slider->isSliderDown()) {
    // The blocker keeps setRange and setValue from emitting signals while playback moves the
    // slider.
    const QSignalBlocker block(slider);
    const auto ms = [](std::int64_t us) {
      // Microseconds become whole milliseconds clamped to 0..INT32_MAX so they fit the slider's
      // int. For example, 90,500,700 us gives 90500.
      return static_cast<int>(std::clamp<std::int64_t>(us / 1000, 0, INT32_MAX));
    };
    // An unknown duration (zero or less) gives a 0..0 range, which pins the value at 0.
    slider->setRange(0, durationUs > 0 ? ms(durationUs) : 0);
    slider->setValue(ms(positionUs));
  }
  // The time label follows playback even while the slider is being dragged.
  parts_.LabelPlayTime->setText(QString::fromStdString(FormatPlayTimes(positionUs, durationUs)));
}

TCutRange TWindowPlaybackView::RowRange(int row) const {
  return parts_.RowRange ? parts_.RowRange(row) : TCutRange{};
}

void TWindowPlaybackView::SetRowRange(int row, const TCutRange& range) {
  if (parts_.SetRowRange) parts_.SetRowRange(row, range);
}

void TWindowPlaybackView::ShowRange(const TCutRange& range, std::int64_t durationUs) {
  // The strip counts in milliseconds.
  if (parts_.RangeStrip) parts_.RangeStrip->ShowRange(range, durationUs / 1000);
}

void TWindowPlaybackView::PostToUi(std::function<void()> call) {
  // The call is queued even when posted from the UI thread itself. Qt does not run it once
  // Receiver is destroyed.
  QMetaObject::invokeMethod(parts_.Receiver, std::move(call), Qt::QueuedConnection);
}

}  // namespace trovenix
