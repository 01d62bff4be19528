/*
 * Keeps one settings domain as a JSON object in a file, re-read under a mutex on every lookup and
 * rewritten whole on every change. Lookups go through value, which falls back to an empty object
 * when the file is missing, unreadable or not an object; the typed getters then accept only a
 * matching JSON type. setValue and removeValue both go through modify, which reads, edits and
 * atomically replaces the file, setting aside contents it cannot use first.
 */
#include "core/settings_store.h"

#include <cstdlib>

#include "core/application_paths.h"
#include "core/file_error.h"
#include "core/file_system.h"
#include "core/json_decoding.h"
#include "core/unreadable_file.h"

namespace tavrin {

SettingsStore::SettingsStore(std::string domain) : SettingsStore(domain, defaultFile(domain)) {}

SettingsStore::SettingsStore(std::string domain, std::filesystem::path file)
    : domain_(std::move(domain)), file_(std::move(file)) {}

std::filesystem::path SettingsStore::defaultFile(const std::string& domain) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used; a relative one such as "cfg" falls back to
    // ~/.config, giving ~/.config/tavrin/<domain>.json.
    std::filesystem::path base = configHome && std::filesystem::path(configHome).is_absolute()
                                     ? std::filesystem::path(configHome)
                                     : homeDirectory() / ".config";
    return base / "tavrin" / (domain + ".json");
}

Json SettingsStore::readObject() const {
    try {
        Json object = parseJson(readFile(file_));
        // A valid file whose top level is an array or a scalar reads as if it were empty.
        return object.is_object() ? object : Json::object();
    } catch (const FileError&) {
        // Missing or broken files read as empty, so every getter returns absent instead of
        // throwing.
        return Json::object();
    } catch (const JsonDecodingError&) {
        return Json::object();
    }
}

std::optional<Json> SettingsStore::value(const std::string& key) const {
    // The mutex orders calls within this process only; other processes see changes only through
    // the file itself.
    std::lock_guard lock(mutex_);
    Json object = readObject();
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return *it;
}

std::optional<bool> SettingsStore::boolValue(const std::string& key) const {
    auto stored = value(key);
    // A type mismatch gives absent, not an error: a stored 1 is not a boolean.
    if (!stored || !stored->is_boolean()) return std::nullopt;
    return stored->get<bool>();
}

std::optional<double> SettingsStore::numberValue(const std::string& key) const {
    auto stored = value(key);
    if (!stored || !stored->is_number()) return std::nullopt;
    // Every JSON number comes back as a double, so a stored 3 gives 3.0.
    return stored->get<double>();
}

std::optional<std::string> SettingsStore::stringValue(const std::string& key) const {
    auto stored = value(key);
    if (!stored || !stored->is_string()) return std::nullopt;
    return stored->get<std::string>();
}

std::optional<std::vector<std::string>> SettingsStore::stringArrayValue(const std::string& key) const {
    auto stored = value(key);
    if (!stored || !stored->is_array()) return std::nullopt;
    std::vector<std::string> texts;
    for (const auto& element : *stored) {
        // One non-string element rejects the whole array: ["a", 1] gives absent, not ["a"].
        if (!element.is_string()) return std::nullopt;
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

void SettingsStore::setValue(const std::string& key, Json value) { modify(key, std::move(value)); }

void SettingsStore::removeValue(const std::string& key) { modify(key, std::nullopt); }

void SettingsStore::modify(const std::string& key, const std::optional<Json>& value) {
    std::lock_guard lock(mutex_);
    // The parent folder is created before anything is read, so the first write into a fresh
    // configuration home succeeds.
    createDirectories(file_.parent_path());
    Json object = Json::object();
    if (auto bytes = readFileIfPresent(file_)) {
        try {
            Json parsed = parseJson(*bytes);
            // A valid file that is not an object is also set aside, then replaced by a fresh
            // object that holds only this key.
            if (parsed.is_object()) object = std::move(parsed);
            else preserveUnreadableFile(file_, *bytes);
        } catch (const JsonDecodingError&) {
            // Settings the user may still want are kept aside, never silently dropped.
            preserveUnreadableFile(file_, *bytes);
        }
    }
    // Removing a key that is not there still rewrites the file.
    if (value) object[key] = *value;
    else object.erase(key);
    // Writers of the settings share no lock, so only copies that no live writer
    // holds are removed.
    removeStaleTemporaryCopies(file_);
    // The file is written as pretty JSON with a trailing newline, readable and writable by its
    // owner only (0600).
    writeFileAtomically(file_, writePrettyJson(object) + "\n", 0600, beforeReplace_);
}

}  // namespace tavrin
