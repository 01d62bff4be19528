/*
 * Records what a HotKeyRecorder reports so a test can compare the order of events: each callback
 * appends its name to log, and a reported shortcut is also kept in shortcuts, so the n-th shortcut
 * belongs to the n-th "shortcut" entry.
 */
#pragma once

#include <string>
#include <vector>

#include "app/viewmodels/hot_key_recorder.h"

namespace tavrin::testing {

// The reports a shortcut recorder gave, in order.
struct RecorderReports {
    std::vector<std::string> log;  // "shortcut", "cancel", "clear", "confirm", "invalid"
    std::vector<HotKeyShortcut> shortcuts;

    // The callbacks capture this, so the reports must outlive every recorder that holds them;
    // without withClear, onClear stays default-constructed.
    HotKeyRecorder::Callbacks callbacks(bool withClear) {
        HotKeyRecorder::Callbacks callbacks;
        callbacks.onShortcut = [this](const HotKeyShortcut& shortcut) {
            log.push_back("shortcut");
            shortcuts.push_back(shortcut);
        };
        callbacks.onCancel = [this] { log.push_back("cancel"); };
        if (withClear) callbacks.onClear = [this] { log.push_back("clear"); };
        callbacks.onConfirm = [this] { log.push_back("confirm"); };
        callbacks.onInvalid = [this] { log.push_back("invalid"); };
        return callbacks;
    }
};

}  // namespace tavrin::testing
