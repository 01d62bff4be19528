#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"

namespace tavrin {

// One settings domain kept as a JSON object in
// $XDG_CONFIG_HOME/tavrin/<domain>.json (default ~/.config). Every read sees the
// file as it is now, so one program sees what another wrote; every write
// replaces the file atomically. Values the settings call "data" are nested JSON.
class SettingsStore {
public:
    static constexpr const char* kApplicationDomain = "com.tavrin.app";

    explicit SettingsStore(std::string domain = kApplicationDomain);
    // A store over an explicit file, for tests and tools.
    SettingsStore(std::string domain, std::filesystem::path file);

    static std::filesystem::path defaultFile(const std::string& domain);

    const std::string& domain() const { return domain_; }
    const std::filesystem::path& file() const { return file_; }

    // Absent when the file, the key or a readable file is missing.
    std::optional<Json> value(const std::string& key) const;
    std::optional<bool> boolValue(const std::string& key) const;
    std::optional<double> numberValue(const std::string& key) const;
    std::optional<std::string> stringValue(const std::string& key) const;
    // Absent unless the value is an array of strings only.
    std::optional<std::vector<std::string>> stringArrayValue(const std::string& key) const;

    // Throws FileError when the file cannot be written.
    void setValue(const std::string& key, Json value);
    void removeValue(const std::string& key);

    // Runs in every write once the temporary copy is complete, before it
    // replaces the file (tests stop a writer there).
    void setBeforeReplaceHook(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

private:
    Json readObject() const;
    void modify(const std::string& key, const std::optional<Json>& value);

    std::string domain_;
    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::function<void()> beforeReplace_;
};

}  // namespace tavrin
