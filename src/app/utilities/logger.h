#pragma once

#include <string>

namespace tavrin {

// A handle on the system log: GLib's structured logging (the journal when it is
// there, else standard error), with the subsystem as the log domain and the
// category as a field ("TAVRIN_CATEGORY") of every entry.
class Logger {
public:
    static constexpr const char* kCategoryField = "TAVRIN_CATEGORY";

    Logger(std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    // An error-level entry (journal priority 3). Never fatal.
    void error(const std::string& message) const;
    // A debug-level entry (journal priority 7), dropped unless G_MESSAGES_DEBUG
    // names the subsystem.
    void debug(const std::string& message) const;

private:
    std::string subsystem_;
    std::string category_;
};

}  // namespace tavrin
