// The steps of the profile tests: a format picked after start-up, and a
// choice made as the user makes it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "profiles/FormatCatalogue.h"
#include "profiles/ProfileState.h"

namespace trovenix::test {

inline TProfileState WithFormat(int position) {
  TProfileState state = MakeStartUpState();
  ComboOutputFormatChange(state);
  SelectFormat(state, position);
  return state;
}

inline void Choose(TProfileState& state, const std::string& control, const std::string& item) {
  std::string error;
  ASSERT_TRUE(ChooseItem(state, control, item, error)) << error;
}

}  // namespace trovenix::test
