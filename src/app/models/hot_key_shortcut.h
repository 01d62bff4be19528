#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/hot_key_event.h"
#include "core/json_writer.h"

namespace tavrin {

// One keyboard shortcut: the key's code, the modifier bits as the key event
// carried them (device-independent bits only) and a label fixed when it was
// recorded. Stored as the JSON object {"keyCode", "modifierRawValue", "keyLabel"}.
struct HotKeyShortcut {
    static constexpr std::uint64_t kCapsLock = 0x10000;
    static constexpr std::uint64_t kShift = 0x20000;
    static constexpr std::uint64_t kControl = 0x40000;
    static constexpr std::uint64_t kOption = 0x80000;    // Alt
    static constexpr std::uint64_t kCommand = 0x100000;  // Super
    static constexpr std::uint64_t kDeviceIndependentMask = 0xFFFF0000;

    std::uint32_t keyCode = 0;
    std::uint64_t modifierRawValue = 0;
    std::string keyLabel;

    // The shortcut a key press makes, or none without Ctrl, Alt or Super.
    static std::optional<HotKeyShortcut> fromEvent(const HotKeyEvent& event);

    // The modifier names present, in the order Ctrl, Alt, Shift, Super, then the label.
    std::vector<std::string> displayComponents() const;

    Json toJson() const;
    // None unless the value is an object whose three members have their types
    // (key code within 32 bits, modifiers within 64, both unsigned).
    static std::optional<HotKeyShortcut> fromJson(const Json& value);

    friend bool operator==(const HotKeyShortcut&, const HotKeyShortcut&) = default;
};

}  // namespace tavrin
