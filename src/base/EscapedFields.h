// Lines of tab-separated fields, each field's backslashes, tabs and line
// ends written as "\\", "\t", "\n" and "\r", so any text fits in a field.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trovenix {

// Appends the field to out, escaped.
void AppendEscapedField(std::string& out, const std::string& field);

// The fields of one line (without its line end); nothing when an escape is
// broken.
std::optional<std::vector<std::string>> SplitEscapedFields(const std::string& line);

}  // namespace trovenix
