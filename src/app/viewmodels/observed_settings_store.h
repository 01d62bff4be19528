#pragma once

#include <memory>
#include <optional>
#include <string>

#include <sigc++/signal.h>

#include "core/json_writer.h"
#include "core/settings_store.h"

namespace tavrin {

// The application's settings as views observe them: reads go to the file
// every time (another program may have written it), and every write made
// through this object signals its key afterwards, so each view that shows a
// setting redraws whichever view changed it. Main loop only.
class ObservedSettingsStore {
public:
    explicit ObservedSettingsStore(std::shared_ptr<SettingsStore> store) : store_(std::move(store)) {}
    ObservedSettingsStore(const ObservedSettingsStore&) = delete;
    ObservedSettingsStore& operator=(const ObservedSettingsStore&) = delete;

    const std::shared_ptr<SettingsStore>& store() const { return store_; }

    std::optional<Json> value(const std::string& key) const { return store_->value(key); }
    std::optional<std::string> stringValue(const std::string& key) const { return store_->stringValue(key); }

    // Writes the value, then signals the key. Throws FileError as the store
    // does; nothing is signalled then.
    void setValue(const std::string& key, Json value);

    // The key written.
    sigc::signal<void(const std::string&)>& signalChanged() { return changed_; }

private:
    std::shared_ptr<SettingsStore> store_;
    sigc::signal<void(const std::string&)> changed_;
};

}  // namespace tavrin
