/*
 * Forwards to the core's quoting so both programs quote identically.
 */
#include "app/utilities/shell_escaping.h"

#include "core/command_runtime_shell_escaping.h"

namespace tavrin {

std::string ShellEscaping::quote(std::string_view text) { return CommandRuntimeShellEscaping::quote(text); }

}  // namespace tavrin
