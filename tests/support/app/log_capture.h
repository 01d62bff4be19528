#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// A structured log entry of the domain "Tavrin", as the journal would get it.
struct LogEntry {
    std::string category;
    std::string priority;
    std::string message;
};

// Records every entry of the domain "Tavrin" from now on (GLib takes one log
// writer per process, so every test of a binary shares this one); entries
// still go out as usual too.
void captureLogEntries();
std::vector<LogEntry> capturedLogEntries();
void clearCapturedLogEntries();

}  // namespace tavrin::testing
