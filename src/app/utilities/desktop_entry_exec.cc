/*
 * Joins the arguments into a single Exec value, quoting each one; for example, 50% becomes "50%%".
 */
#include "app/utilities/desktop_entry_exec.h"

namespace tavrin {

std::string desktopEntryExecValue(const std::vector<std::string>& arguments) {
    std::string value;
    for (const auto& argument : arguments) {
        if (!value.empty()) value += ' ';
        value += '"';
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                value += '\\';
                value += c;
            } else if (c == '%') {
                value += "%%";
            } else {
                value += c;
            }
        }
        value += '"';
    }
    return value;
}

}  // namespace tavrin
