#pragma once

#include <string>
#include <vector>

namespace tavrin {

// The argument vector of a desktop entry's Exec value (escapes of the entry
// file already undone): split by the entry format's quoting rules, with every
// field code removed ("%%" stays a "%"); an argument that held only field codes
// is dropped. Empty when the value does not parse or names no program.
std::vector<std::string> desktopExecArguments(const std::string& exec);

}  // namespace tavrin
