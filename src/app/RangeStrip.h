// The range of the playing row drawn along the position slider: a band from
// its start to its end with a mark at each, in a colour that reads on the
// preview panel's black whatever the skin. It takes no clicks; the slider
// under it keeps them.
#pragma once

#include <QSlider>
#include <QWidget>
#include <cstdint>

#include "profiles/CutRange.h"

namespace trovenix {

class TRangeStrip final : public QWidget {
 public:
  // Lies over slider, whose geometry it takes.
  explicit TRangeStrip(QSlider* slider);

  // A range that is not set, or an unknown duration (<= 0), shows nothing.
  void ShowRange(const TCutRange& range, std::int64_t durationMs);
  const TCutRange& Range() const { return range_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The x of a time on the slider's groove.
  int PlaceOf(std::int64_t ms) const;

  QSlider* slider_;
  TCutRange range_;
  std::int64_t durationMs_ = 0;
};

}  // namespace trovenix
