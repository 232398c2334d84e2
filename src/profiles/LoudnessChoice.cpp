/*
 * Maps the loudness control's items to LUFS targets through one fixed table, Items, whose order is
 * the control's item order, so an item's position in the control is its row in Items. A target is
 * read back by matching the control's text, and an engine line is appended only for a nonzero
 * target.
 */
#include "profiles/LoudnessChoice.h"

#include <array>

namespace trovenix {
namespace {

struct TLoudnessItem {
  int Lufs;  // 0: off
  const char* Text;
};

constexpr std::array<TLoudnessItem, 4> Items{{{0, "Off"},
                                              {-23, "-23 LUFS (broadcast)"},
                                              {-16, "-16 LUFS (phones and web)"},
                                              {-14, "-14 LUFS (music apps)"}}};

}  // namespace

const std::vector<std::string>& LoudnessItems() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> list;
    for (const TLoudnessItem& item : Items) list.emplace_back(item.Text);
    return list;
  }();
  return texts;
}

bool IsLoudnessTarget(int lufs) {
  for (const TLoudnessItem& item : Items)
    if (item.Lufs != 0 && item.Lufs == lufs) return true;
  return false;
}

int SelectedLoudnessTarget(const TChoiceControl& control) {
  const std::string text = control.Text();
  for (const TLoudnessItem& item : Items)
    if (text == item.Text) return item.Lufs;
  return 0;
}

void SelectLoudnessTarget(TChoiceControl& control, int lufs) {
  // Refilling only when the items differ keeps the positions used by the loop below valid.
  if (control.Items != LoudnessItems()) control.Replace(LoudnessItems(), {});
  control.SelectIndex(0);
  // Each matching row overwrites the selection, and the targets differ from one another, so at
  // most one row does. For example, -16 selects index 2.
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Lufs == lufs) control.SelectIndex(static_cast<int>(i));
}

void AddLoudnessOption(const TProfileState& state, TOutputOptions& options) {
  const int target = SelectedLoudnessTarget(state.ComboLoudness);
  if (target == 0) return;
  std::string& lines = options.ExtOptions;
  if (!lines.empty() && lines.back() != '\n') lines += '\n';
  lines += "loudness=" + std::to_string(target);
}

}  // namespace trovenix
