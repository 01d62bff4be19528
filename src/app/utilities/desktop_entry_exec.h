#pragma once

#include <string>
#include <vector>

namespace tavrin {

// The value of a desktop entry's Exec key that runs exactly `arguments`
// (the program's absolute path first), before the key file's own escaping of
// string values: every argument in double quotes with '"', '`', '$' and '\'
// escaped by a backslash, and '%' doubled so that no field code is read.
std::string desktopEntryExecValue(const std::vector<std::string>& arguments);

}  // namespace tavrin
