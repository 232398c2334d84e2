/*
 * Checks the text helpers: Printf returns its whole result even for a 3000-character argument, and
 * Trim strips only the given blanks from both ends, giving an empty string for all-blank, empty or
 * null text.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

namespace trovenix {
namespace {

TEST(TextTest, PrintfKeepsTextsOfAnyLength) {
  EXPECT_EQ(Printf("%s stream #%d.%d", "Video", 0, 1), "Video stream #0.1");
  const std::string path(3000, 'x');
  EXPECT_EQ(Printf("cannot open %s", path.c_str()), "cannot open " + path);
}

TEST(TextTest, TrimRemovesTheGivenBlanksAtBothEnds) {
  struct TCase {
    const char* Text;
    std::string_view Blanks;
    std::string Expected;
  };
  // A tab or newline stays when only a space counts as blank, and inner blanks always stay.
  const TCase cases[] = {
      {"  mpeg4  ", " ", "mpeg4"},
      {"\tAAC (Advanced Audio Coding)\n", " ", "\tAAC (Advanced Audio Coding)\n"},
      {"\tNo such device\r\n", WhiteSpace, "No such device"},
      {"a b", " ", "a b"},
      {"    ", " ", ""},
      {"", " ", ""},
      {nullptr, WhiteSpace, ""},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Trim(c.Text, c.Blanks), c.Expected) << (c.Text ? c.Text : "null");
  // The one-argument form on a std::string also trims the spaces around it.
  EXPECT_EQ(Trim(std::string(" 320x240 ")), "320x240");
}

}  // namespace
}  // namespace trovenix
