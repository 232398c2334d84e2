/*
 * Paints a cut range over a position slider as a band with a mark at each end, without taking the
 * slider's clicks. ShowRange stores the range and the duration and repaints only when either
 * changed. paintEvent maps both ends to pixels through PlaceOf, which asks the slider's style for
 * the handle width.
 */
#include "app/RangeStrip.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace trovenix {
namespace {

// Amber on the black panel: apart from every skin's slider colours.
const QColor BandColour(255, 176, 0);
constexpr int BandHeight = 3;
constexpr int MarkHeight = 7;

}  // namespace

TRangeStrip::TRangeStrip(QSlider* slider) : QWidget(slider->parentWidget()), slider_(slider) {
  setGeometry(slider->geometry());
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(QStringLiteral("Range"));
  setAccessibleDescription(QStringLiteral("No range"));
  raise();
}

void TRangeStrip::ShowRange(const TCutRange& range, std::int64_t durationMs) {
  // An unset range or a duration of 0 or less is stored as an empty range, so paintEvent draws
  // nothing.
  const TCutRange shown = range.Set() && durationMs > 0 ? range : TCutRange{};
  if (shown == range_ && durationMs == durationMs_) return;
  range_ = shown;
  durationMs_ = durationMs;
  const QString text =
      range_.Set() ? QString::fromStdString(CutRangeText(range_)) : QStringLiteral("No range");
  setAccessibleDescription(text);
  setToolTip(range_.Set() ? text : QString());
  update();
}

int TRangeStrip::PlaceOf(std::int64_t ms) const {
  QStyleOptionSlider option;
  option.initFrom(slider_);
  option.orientation = Qt::Horizontal;
  const int handle = slider_->style()->pixelMetric(QStyle::PM_SliderLength, &option, slider_);
  const int span = std::max(1, width() - handle);
  // The time as a share of the duration, held to 0 to 1. With width 300 and a 20-pixel handle,
  // span is 280, and 30000 ms of 60000 gives 10 + 140 = 150.
  const double share =
      std::clamp(static_cast<double>(ms) / static_cast<double>(durationMs_), 0.0, 1.0);
  return handle / 2 + static_cast<int>(share * span + 0.5);
}

void TRangeStrip::paintEvent(QPaintEvent*) {
  if (!range_.Set() || durationMs_ <= 0) return;
  QPainter painter(this);
  const int left = PlaceOf(range_.StartMs);
  // The end is held to the duration, and right stays at least left + 1, so a range of zero length
  // still shows one pixel.
  const int right = std::max(left + 1, PlaceOf(std::min(range_.EndMs, durationMs_)));
  const int bottom = height();
  painter.fillRect(left, bottom - BandHeight, right - left, BandHeight, BandColour);
  painter.fillRect(left, bottom - MarkHeight, 2, MarkHeight, BandColour);
  painter.fillRect(right - 2, bottom - MarkHeight, 2, MarkHeight, BandColour);
}

}  // namespace trovenix
