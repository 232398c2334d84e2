/*
 * Tests the skin palette. Parse reads one "name: value" pair per line, keeps the pairs in file
 * order and reports the first bad line with its number. Find looks a name up. Expand fills the
 * @name tokens of a template and lists the tokens it could not fill and the names it never used.
 */
#include "app/SkinPalette.h"

#include <gtest/gtest.h>

namespace trovenix {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Only the first colon splits a line, so "Test: one, two." keeps its later colons. Names and
// values are trimmed, an empty value is allowed, lines starting with # are skipped, and the last
// line is read even without a newline.
TEST(SkinPalette, ReadsOneValueANameSkippingCommentsAndBlankLines) {
  std::string error;
  const std::optional<TSkinPalette> palette = TSkinPalette::Parse(
      "# The Test skin.\n"
      "\n"
      "title: Test: one, two.\n"
      "  text :  #10233f  \n"
      "window-pattern:\n"
      "face: qlineargradient(x1:0, y1:0, stop:0 #fdfeff, stop:1 #d3deee)\n"
      "glyph-up2: test-up",
      &error);
  ASSERT_TRUE(palette) << error;
  EXPECT_EQ(palette->Entries(),
            (Entries{{"title", "Test: one, two."},
                     {"text", "#10233f"},
                     {"window-pattern", ""},
                     {"face", "qlineargradient(x1:0, y1:0, stop:0 #fdfeff, stop:1 #d3deee)"},
                     {"glyph-up2", "test-up"}}));
  ASSERT_NE(palette->Find("text"), nullptr);
  EXPECT_EQ(*palette->Find("text"), "#10233f");
  EXPECT_EQ(palette->Find("missing"), nullptr);
}

TEST(SkinPalette, RefusesLinesThatNameNoValueOrNameOneTwice) {
  struct TCase {
    const char* text;
    const char* error;
  };
  const TCase cases[] = {
      {"text: #fff\nno colon here\n", "line 2: not \"name: value\": no colon here"},
      {": #fff", "line 1: not \"name: value\": : #fff"},
      {"Text: #fff", "line 1: not \"name: value\": Text: #fff"},
      {"2nd: #fff", "line 1: not \"name: value\": 2nd: #fff"},
      {"a b: #fff", "line 1: not \"name: value\": a b: #fff"},
      {"@text: #fff", "line 1: not \"name: value\": @text: #fff"},
      {"text: #fff\n\n# note\ntext: #000", "line 4: \"text\" is named twice"},
  };
  for (const TCase& c : cases) {
    std::string error;
    EXPECT_FALSE(TSkinPalette::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A token alone on its line whose value is empty removes the whole line, as @extra does. A value
// may itself be a whole declaration, as with @more. A token must start with a letter and ends at
// the first character a name cannot hold, so "@glyph-down.png" fills only "glyph-down". Every
// repeat of a token is filled.
TEST(SkinPalette, FillsEveryTokenAndLeavesOutLoneEmptyOnes) {
  const std::optional<TSkinPalette> palette = TSkinPalette::Parse(
      "title: Test\ntext: #123456\nglyph-down: test-down\nextra:\nmore: border-radius: 3px;\n");
  ASSERT_TRUE(palette);
  const TSkinSheet sheet = palette->Expand(
      "/* @title\n"
      "   an @ alone and @2x are no tokens */\n"
      "QLabel {\n"
      "  color: @text;\n"
      "  @extra\n"
      "  @more\n"
      "  image: url(:/glyphs/@glyph-down.png);\n"
      "  border: 1px solid @text; color: @text;\n"
      "}\n");
  EXPECT_EQ(sheet.Text,
            "/* Test\n"
            "   an @ alone and @2x are no tokens */\n"
            "QLabel {\n"
            "  color: #123456;\n"
            "  border-radius: 3px;\n"
            "  image: url(:/glyphs/test-down.png);\n"
            "  border: 1px solid #123456; color: #123456;\n"
            "}\n");
  EXPECT_TRUE(sheet.Unfilled.empty());
  EXPECT_TRUE(sheet.Unused.empty());
}

// Unfilled follows the order of first appearance in the template, and Unused follows palette
// order. "old-face" is unused although @face appears, because names match only as a whole.
TEST(SkinPalette, ListsTokensItLacksAndNamesTheTemplateDoesNotUse) {
  const std::optional<TSkinPalette> palette =
      TSkinPalette::Parse("text: #111\nspare: #222\nold-face: #333\n");
  ASSERT_TRUE(palette);
  const TSkinSheet sheet = palette->Expand("a { color: @text; background: @face; }\n  @gone\nb {}");
  // What is missing stays in the text, where Qt will complain about it.
  EXPECT_EQ(sheet.Text, "a { color: #111; background: @face; }\n  @gone\nb {}");
  EXPECT_EQ(sheet.Unfilled, (std::vector<std::string>{"face", "gone"}));
  EXPECT_EQ(sheet.Unused, (std::vector<std::string>{"spare", "old-face"}));
}

}  // namespace
}  // namespace trovenix
