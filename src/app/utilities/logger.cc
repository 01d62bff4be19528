#include "app/utilities/logger.h"

#include <glib.h>

namespace tavrin {
namespace {

void write(GLogLevelFlags level, const char* priority, const std::string& subsystem, const std::string& category,
           const std::string& message) {
    const GLogField fields[] = {
        {"PRIORITY", priority, -1},
        {"GLIB_DOMAIN", subsystem.c_str(), -1},
        {Logger::kCategoryField, category.c_str(), -1},
        {"MESSAGE", message.c_str(), -1},
    };
    g_log_structured_array(level, fields, G_N_ELEMENTS(fields));
}

}  // namespace

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

void Logger::error(const std::string& message) const {
    // GLib's own error level aborts the process; the entry carries the
    // journal's error priority itself and goes through at warning level.
    write(G_LOG_LEVEL_WARNING, "3", subsystem_, category_, message);
}

void Logger::debug(const std::string& message) const { write(G_LOG_LEVEL_DEBUG, "7", subsystem_, category_, message); }

}  // namespace tavrin
