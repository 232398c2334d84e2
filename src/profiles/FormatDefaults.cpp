#include "profiles/FormatDefaults.h"

#include "profiles/FormatCatalogue.h"
#include "profiles/FormatTable.h"

namespace trovenix {

std::optional<TProfileState> FormatWithDefaults(const std::string& displayName) {
  if (FindFormatRow(displayName) == nullptr) return std::nullopt;
  TProfileState state = MakeStartUpState();
  const int position = state.ComboOutputFormat.IndexOf(displayName);
  if (position < 0) return std::nullopt;
  // The first entry's lists first, as showing the window loads them: a
  // format's list routine keeps some lists as it finds them.
  ComboOutputFormatChange(state);
  SelectFormat(state, position);
  return state;
}

}  // namespace trovenix
