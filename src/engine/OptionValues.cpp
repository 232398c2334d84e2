#include "engine/OptionValues.h"

#include <charconv>
#include <limits>

#include "base/Text.h"
#include "engine/FFmpegException.h"

namespace trovenix {
namespace {

// The number must fill the whole text (spaces around it aside); a leading
// plus sign is accepted.
template <class Number>
bool ParseWhole(const std::string& text, Number& value) {
  const std::string trimmed = Trim(text);
  const char* first = trimmed.data();
  const char* last = first + trimmed.size();
  const bool plus = first != last && *first == '+';
  if (plus) ++first;
  if (first == last || (plus && *first == '-')) return false;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

// Both integer widths reject a value with the same text.
EConvertError NotAnInteger(const std::string& text) {
  return EConvertError("\"" + text + "\" is not a valid integer value");
}

}  // namespace

int ParseIntValue(const std::string& text) {
  int value = 0;
  if (!ParseWhole(text, value)) throw NotAnInteger(text);
  return value;
}

std::int64_t ParseInt64Value(const std::string& text) {
  std::int64_t value = 0;
  if (!ParseWhole(text, value)) throw NotAnInteger(text);
  return value;
}

double ParseRealValue(const std::string& text) {
  double value = 0;
  if (!ParseWhole(text, value))
    throw EConvertError("\"" + text + "\" is not a valid floating point value");
  return value;
}

}  // namespace trovenix
