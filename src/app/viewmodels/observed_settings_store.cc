/*
 * Writes through to the store and only then emits the key; if the store throws, the emit is
 * skipped.
 */
#include "app/viewmodels/observed_settings_store.h"

namespace tavrin {

void ObservedSettingsStore::setValue(const std::string& key, Json value) {
    store_->setValue(key, std::move(value));
    changed_.emit(key);
}

}  // namespace tavrin
