// A combo box for items longer than the box: closed, it shows the part of an
// item before its parenthesis ("-16 LUFS" for "-16 LUFS (phones and web)")
// when the whole does not fit; open, its list is as wide as its longest item.
#pragma once

#include <QComboBox>

namespace trovenix {

class TCompactComboBox final : public QComboBox {
 public:
  using QComboBox::QComboBox;
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace trovenix
