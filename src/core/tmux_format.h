#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// tmux expands formats ("#{...}", "#(...)", "#H", ...) in some arguments: the
// folder of "-c", the commands of pipe-pane and run-shell. Outside text placed
// there (a folder an agent named, a data root, a program path) goes through
// this, so it reaches tmux as the very bytes it is and never runs anything.
std::string tmuxFormatLiteral(std::string_view text);

}  // namespace tavrin
