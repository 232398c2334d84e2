/*
 * Maps each outcome to its cell word and back through the one table, so the two directions agree.
 * None has no entry, so it gives an empty word, and an unknown word gives None.
 */
#include "batch/RowOutcome.h"

#include <array>
#include <utility>

namespace trovenix {
namespace {

constexpr std::array<std::pair<TRowOutcome, std::string_view>, 5> Texts = {{
    {TRowOutcome::Done, "Done"},
    {TRowOutcome::Fail, "Fail"},
    {TRowOutcome::Abort, "Abort"},
    {TRowOutcome::Error, "Error"},
    {TRowOutcome::Skip, "Skip"},
}};

}  // namespace

std::string RowOutcomeText(TRowOutcome outcome) {
  for (const auto& [value, text] : Texts)
    if (value == outcome) return std::string(text);
  return {};
}

TRowOutcome RowOutcomeOfText(std::string_view text) {
  for (const auto& [value, word] : Texts)
    if (word == text) return value;
  return TRowOutcome::None;
}

}  // namespace trovenix
