#include "app/utilities/logger.h"

#include <glib.h>

namespace tavrin {

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

void Logger::error(const std::string& message) const {
    // GLib's own error level aborts the process; the entry carries the
    // journal's error priority itself and goes through at warning level.
    const GLogField fields[] = {
        {"PRIORITY", "3", -1},
        {"GLIB_DOMAIN", subsystem_.c_str(), -1},
        {kCategoryField, category_.c_str(), -1},
        {"MESSAGE", message.c_str(), -1},
    };
    g_log_structured_array(G_LOG_LEVEL_WARNING, fields, G_N_ELEMENTS(fields));
}

}  // namespace tavrin
