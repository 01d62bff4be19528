/*
 * Records this program's structured GLib log entries for tests while still passing them on. One
 * process-wide writer, installed once, keeps each entry of the "Tavrin" domain in a vector under a
 * mutex, so a test reads or clears the entries from any thread.
 */
#include "support/app/log_capture.h"

#include <mutex>

#include <glib.h>

#include "app/utilities/logger.h"

namespace tavrin::testing {
namespace {

std::mutex gLogMutex;
std::vector<LogEntry> gLogEntries;

// Collects the category, priority and message fields of one entry; entries of other domains are
// forwarded but not kept.
GLogWriterOutput recordingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
    LogEntry entry;
    bool ours = false;
    for (gsize i = 0; i < count; ++i) {
        std::string key = fields[i].key;
        // A negative length marks a NUL-terminated string; any other length is the exact byte
        // count.
        std::string value = fields[i].length < 0 ? static_cast<const char*>(fields[i].value)
                                                 : std::string(static_cast<const char*>(fields[i].value),
                                                               static_cast<std::size_t>(fields[i].length));
        if (key == "GLIB_DOMAIN") ours = value == "Tavrin";
        if (key == Logger::kCategoryField) entry.category = value;
        if (key == "PRIORITY") entry.priority = value;
        if (key == "MESSAGE") entry.message = value;
    }
    if (ours) {
        std::lock_guard lock(gLogMutex);
        gLogEntries.push_back(entry);
    }
    // Test applications are registered but never run, which GLib remarks on
    // when they go away.
    if (entry.message.starts_with("Your application did not unregister from D-Bus")) return G_LOG_WRITER_HANDLED;
    return g_log_writer_default(level, fields, count, data);
}

}  // namespace

void captureLogEntries() {
    static std::once_flag installed;
    // The writer can be set only once per process, so later calls do nothing.
    std::call_once(installed, [] { g_log_set_writer_func(recordingWriter, nullptr, nullptr); });
}

std::vector<LogEntry> capturedLogEntries() {
    std::lock_guard lock(gLogMutex);
    return gLogEntries;
}

void clearCapturedLogEntries() {
    std::lock_guard lock(gLogMutex);
    gLogEntries.clear();
}

}  // namespace tavrin::testing
