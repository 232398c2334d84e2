/*
 * Widens the open list to its widest item and, when the box is closed and the whole text is wider
 * than the edit field, paints only the part before " (".
 */
#include "app/CompactComboBox.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace trovenix {

void TCompactComboBox::showPopup() {
  // Room for the longest item and the list's frame and scroll bar.
  constexpr int Frame = 24;
  // This is measured each time the list opens, so items added or changed since the last time are
  // taken into account.
  view()->setMinimumWidth(view()->sizeHintForColumn(0) + Frame);
  QComboBox::showPopup();
}

void TCompactComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect room =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  const qsizetype cut = option.currentText.indexOf(QStringLiteral(" ("));
  // The check cut > 0 keeps whole a text that begins with " (", because cutting it would leave
  // nothing to show.
  if (cut > 0 && fontMetrics().horizontalAdvance(option.currentText) > room.width())
    option.currentText.truncate(cut);
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace trovenix
