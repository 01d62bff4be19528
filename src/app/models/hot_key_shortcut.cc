/*
 * Turns key presses into stored shortcuts and back. fromEvent keeps only the device-independent
 * modifier bits and fixes a label once, displayComponents spells the shortcut for the interface,
 * and toJson and fromJson map it to the three-member object that settings hold.
 */
#include "app/models/hot_key_shortcut.h"

#include <limits>
#include <utility>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tavrin {
namespace {

// Labels of the keys that type nothing readable, by key code.
constexpr std::pair<std::uint32_t, const char*> kKeyLabels[] = {
    {36, "Return"}, {48, "Tab"},  {49, "Space"},      {51, "Delete"}, {64, "F17"},        {79, "F18"},
    {80, "F19"},    {90, "F20"},  {96, "F5"},         {97, "F6"},     {98, "F7"},         {99, "F3"},
    {100, "F8"},    {101, "F9"},  {103, "F11"},       {105, "F13"},   {106, "F16"},       {107, "F14"},
    {109, "F10"},   {111, "F12"}, {113, "F15"},       {115, "Home"},  {116, "Page Up"},   {117, "\u2326"},
    {118, "F4"},    {119, "End"}, {120, "F2"},        {121, "Page Down"}, {122, "F1"},    {123, "\u2190"},
    {124, "\u2192"}, {125, "\u2193"}, {126, "\u2191"},
};

// Upper-cases with the root locale, so a recorded label does not depend on the user's language.
std::string upperCased(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toUpper(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

// A code in the table wins over typed characters. Otherwise non-empty characters are upper-cased,
// and a key that types nothing falls back to its number, as in "Key 200".
std::string label(const HotKeyEvent& event) {
    for (const auto& [code, text] : kKeyLabels) {
        if (code == event.keyCode) return text;
    }
    if (event.charactersIgnoringModifiers && !event.charactersIgnoringModifiers->empty()) {
        return upperCased(*event.charactersIgnoringModifiers);
    }
    return "Key " + std::to_string(event.keyCode);
}

// A value too large for the target type is rejected rather than cut, e.g. 4294967296 for the
// 32-bit key code.
template <class Integer>
std::optional<Integer> unsignedMember(const Json& object, const char* name) {
    const auto member = object.find(name);
    if (member == object.end()) return std::nullopt;
    if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        if (value > std::numeric_limits<Integer>::max()) return std::nullopt;
        return static_cast<Integer>(value);
    }
    // Negative numbers, fractions and numbers beyond 64 bits do not fit.
    return std::nullopt;
}

}  // namespace

std::optional<HotKeyShortcut> HotKeyShortcut::fromEvent(const HotKeyEvent& event) {
    // Shift or Caps Lock alone is not enough; a press with Shift and Ctrl still counts.
    if ((event.modifierFlags & (kControl | kOption | kCommand)) == 0) return std::nullopt;
    // The mask drops the low 16 bits, so flags 0x40000 | 0x0102 are kept as 0x40000.
    return HotKeyShortcut{event.keyCode, event.modifierFlags & kDeviceIndependentMask, label(event)};
}

std::vector<std::string> HotKeyShortcut::displayComponents() const {
    std::vector<std::string> components;
    // The display order is fixed by this list, not by the bits' values.
    for (const auto& [bit, name] : {std::pair{kControl, "Ctrl"}, {kOption, "Alt"}, {kShift, "Shift"}, {kCommand, "Super"}}) {
        if (modifierRawValue & bit) components.emplace_back(name);
    }
    components.push_back(keyLabel);
    return components;
}

Json HotKeyShortcut::toJson() const {
    return Json{{"keyCode", keyCode}, {"modifierRawValue", modifierRawValue}, {"keyLabel", keyLabel}};
}

std::optional<HotKeyShortcut> HotKeyShortcut::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto keyCode = unsignedMember<std::uint32_t>(value, "keyCode");
    const auto modifiers = unsignedMember<std::uint64_t>(value, "modifierRawValue");
    const auto label = value.find("keyLabel");
    // Extra members are ignored; one missing or mistyped member rejects the whole value.
    if (!keyCode || !modifiers || label == value.end() || !label->is_string()) return std::nullopt;
    return HotKeyShortcut{*keyCode, *modifiers, label->get<std::string>()};
}

}  // namespace tavrin
