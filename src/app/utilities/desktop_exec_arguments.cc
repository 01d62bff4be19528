/*
 * Splits an Exec value with GLib's shell parser, then strips field codes from each argument.
 */
#include "app/utilities/desktop_exec_arguments.h"

#include <glibmm/error.h>
#include <glibmm/shell.h>

namespace tavrin {

std::vector<std::string> desktopExecArguments(const std::string& exec) {
    std::vector<std::string> parsed;
    try {
        // The entry format's quoting is a subset of the shell's (no expansion).
        parsed = Glib::shell_parse_argv(exec);
    } catch (const Glib::Error&) {
        return {};
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : parsed) {
        std::string expanded;
        bool onlyFieldCodes = true;
        // A '%' followed by another character consumes both, and only "%%" leaves a '%'. For
        // example, "--file=%f" becomes "--file=" and is kept, "%U" leaves nothing and is dropped,
        // a trailing lone '%' stays, and an empty quoted argument is dropped too.
        for (std::size_t i = 0; i < argument.size(); ++i) {
            if (argument[i] != '%' || i + 1 == argument.size()) {
                expanded += argument[i];
                onlyFieldCodes = false;
            } else if (argument[++i] == '%') {
                expanded += '%';
                onlyFieldCodes = false;
            }
        }
        if (!onlyFieldCodes) arguments.push_back(std::move(expanded));
    }
    return arguments;
}

}  // namespace tavrin
