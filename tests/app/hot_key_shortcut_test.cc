// The shortcut value: made from key presses, shown, stored as JSON, and the one
// table between X key codes and stored key codes.
#include <gtest/gtest.h>

#include <set>

#include "app/models/hot_key_shortcut.h"
#include "app/utilities/x_keyboard_translation.h"
#include "core/json_decoding.h"

namespace tavrin {
namespace {

using Components = std::vector<std::string>;
// Bit constants copied from HotKeyShortcut so that the cases below read as plain flag sums.
constexpr auto kShift = HotKeyShortcut::kShift;
constexpr auto kControl = HotKeyShortcut::kControl;
constexpr auto kOption = HotKeyShortcut::kOption;
constexpr auto kCommand = HotKeyShortcut::kCommand;
constexpr auto kCapsLock = HotKeyShortcut::kCapsLock;

// Builds a key-down event whose characters default to "a". Where a key has a fixed name, the
// characters are ignored, so most cases pass the default.
HotKeyEvent press(std::uint32_t keyCode, std::uint64_t modifiers, std::optional<std::string> characters = "a") {
    return {keyCode, modifiers, std::move(characters), false};
}

TEST(HotKeyShortcut, NeedsCtrlAltOrSuper) {
    // Shift on its own, no modifiers at all, and Shift with Caps Lock and 0x800000 all give
    // nothing. A shortcut needs at least one of Control, Option or Command.
    EXPECT_FALSE(HotKeyShortcut::fromEvent(press(0, kShift)));
    EXPECT_FALSE(HotKeyShortcut::fromEvent(press(0, 0)));
    EXPECT_FALSE(HotKeyShortcut::fromEvent(press(0, kShift | kCapsLock | 0x800000)));
    for (const auto modifier : {kControl, kOption, kCommand}) {
        const auto shortcut = HotKeyShortcut::fromEvent(press(0, modifier));
        ASSERT_TRUE(shortcut) << modifier;
        // Key code 0 with characters "a" gets the label "A", because labels taken from characters
        // are upper-cased.
        EXPECT_EQ(*shortcut, (HotKeyShortcut{0, modifier, "A"}));
    }
}

TEST(HotKeyShortcut, KeepsDeviceIndependentBitsOnly) {
    // The 0x1234 bits are dropped and 0x800000 survives, so the event's flags are masked to a
    // fixed set rather than copied.
    const auto shortcut = HotKeyShortcut::fromEvent(press(40, kCommand | kCapsLock | 0x800000 | 0x1234, "k"));
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->modifierRawValue, kCommand | kCapsLock | 0x800000);
    // Caps Lock is kept: shown the same, yet another shortcut.
    const auto withoutCaps = HotKeyShortcut::fromEvent(press(40, kCommand | 0x800000, "k"));
    // Caps Lock never appears among the display components, so two different shortcuts can show
    // identical text.
    EXPECT_EQ(shortcut->displayComponents(), withoutCaps->displayComponents());
    EXPECT_NE(*shortcut, *withoutCaps);
}

TEST(HotKeyShortcut, Labels) {
    struct Case {
        std::uint32_t keyCode;
        std::optional<std::string> characters;
        std::string label;
    };
    // The first block maps key codes to names whatever the characters are. Codes with no name and
    // empty or missing characters fall back to "Key" plus the decimal code. For example, 0x1000 +
    // 118 + 30 = 4244 gives "Key 4244".
    const Case cases[] = {
        {36, "\r", "Return"}, {48, "\t", "Tab"},       {49, " ", "Space"},        {51, std::nullopt, "Delete"},
        {64, {}, "F17"},      {79, {}, "F18"},         {80, {}, "F19"},           {90, {}, "F20"},
        {96, {}, "F5"},       {97, {}, "F6"},          {98, {}, "F7"},            {99, {}, "F3"},
        {100, {}, "F8"},      {101, {}, "F9"},         {103, {}, "F11"},          {105, {}, "F13"},
        {106, {}, "F16"},     {107, {}, "F14"},        {109, {}, "F10"},          {111, {}, "F12"},
        {113, {}, "F15"},     {115, {}, "Home"},       {116, {}, "Page Up"},      {117, {}, "\u2326"},
        {118, {}, "F4"},      {119, {}, "End"},        {120, {}, "F2"},           {121, {}, "Page Down"},
        {122, {}, "F1"},      {123, {}, "\u2190"},     {124, {}, "\u2192"},       {125, {}, "\u2193"},
        {126, {}, "\u2191"},  {0, "a", "A"},           {18, "1", "1"},            {40, "k", "K"},
        {50, std::nullopt, "Key 50"}, {50, "", "Key 50"}, {0x1000 + 118 + 30, {}, "Key 4244"},
        {0x0C, "\u00df", "SS"},  // upper-cased in full, in no particular locale
        {0x0C, "\u00e9", "\u00c9"},
    };
    // Every case carries kCommand, so fromEvent must succeed and only the label is under test.
    for (const auto& each : cases) {
        const auto shortcut = HotKeyShortcut::fromEvent(press(each.keyCode, kCommand, each.characters));
        ASSERT_TRUE(shortcut);
        EXPECT_EQ(shortcut->keyLabel, each.label) << each.keyCode;
    }
}

TEST(HotKeyShortcut, DisplayComponentsInFixedOrder) {
    // Components come out as Ctrl, Alt, Shift, Super, then the label, whatever order the flags are
    // or-ed in.
    EXPECT_EQ((HotKeyShortcut{96, kControl | kShift, "F5"}.displayComponents()), (Components{"Ctrl", "Shift", "F5"}));
    EXPECT_EQ((HotKeyShortcut{49, kControl | kOption, "Space"}.displayComponents()), (Components{"Ctrl", "Alt", "Space"}));
    EXPECT_EQ((HotKeyShortcut{40, kCommand, "K"}.displayComponents()), (Components{"Super", "K"}));
    EXPECT_EQ((HotKeyShortcut{0, kCommand | kShift | kOption | kControl | kCapsLock, "A"}.displayComponents()),
              (Components{"Ctrl", "Alt", "Shift", "Super", "A"}));
    // An empty label is still returned as its own last component, not dropped.
    EXPECT_EQ((HotKeyShortcut{0, kCommand, ""}.displayComponents()), (Components{"Super", ""}));
    // With no characters, code 96 still gets "F5" from its fixed name, so the result matches the
    // hand-built shortcut above.
    const auto fromPress = HotKeyShortcut::fromEvent(press(96, kShift | kControl, std::nullopt));
    EXPECT_EQ(fromPress->displayComponents(), (Components{"Ctrl", "Shift", "F5"}));
}

TEST(HotKeyShortcut, EqualityIncludesTheLabel) {
    // Labels are compared case-sensitively, so "K" and "k" make different shortcuts even with the
    // same key and modifiers.
    EXPECT_EQ((HotKeyShortcut{40, kCommand, "K"}), (HotKeyShortcut{40, kCommand, "K"}));
    EXPECT_NE((HotKeyShortcut{40, kCommand, "K"}), (HotKeyShortcut{40, kCommand, "k"}));
}

TEST(HotKeyShortcut, JsonRoundTrip) {
    const HotKeyShortcut shortcuts[] = {
        {49, kControl | kOption, "Space"},
        {0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, "\u2326 \"quoted\""},
        {0, 0, ""},
    };
    for (const auto& shortcut : shortcuts) {
        // Each shortcut goes through compact text and back. The all-ones key code and the 64-bit
        // modifier mask must come back exactly, which a lossy numeric conversion would break.
        const Json stored = parseJson(writeCompactJson(shortcut.toJson()));
        EXPECT_EQ(HotKeyShortcut::fromJson(stored), shortcut);
    }
    // Pins the three stored member names and their value types.
    EXPECT_EQ((HotKeyShortcut{49, 0, ""}.toJson()), Json::parse(R"({"keyCode":49,"modifierRawValue":0,"keyLabel":""})"));
}

TEST(HotKeyShortcut, DecodingNeedsThreeMembersOfTheirTypes) {
    // Unknown extra members are ignored, but each of the three members must be present with its
    // own type. keyCode must be a whole number from 0 to 4294967295, so -1, 4294967296 (2^32) and
    // 40.5 fail. modifierRawValue must fit an unsigned 64-bit value, so a negative value or 2^64
    // fails. null, an array, a string that holds JSON, or a bare boolean all decode to nothing.
    const std::pair<const char*, std::optional<HotKeyShortcut>> cases[] = {
        {R"({"keyCode":40,"modifierRawValue":1048576,"keyLabel":"K"})", HotKeyShortcut{40, kCommand, "K"}},
        {R"({"keyCode":40,"modifierRawValue":1048576,"keyLabel":"K","extra":[1]})", HotKeyShortcut{40, kCommand, "K"}},
        {R"({"keyCode":40,"modifierRawValue":1048576})", std::nullopt},
        {R"({"keyCode":40,"keyLabel":"K"})", std::nullopt},
        {R"({"modifierRawValue":1048576,"keyLabel":"K"})", std::nullopt},
        {R"({"keyCode":"40","modifierRawValue":1048576,"keyLabel":"K"})", std::nullopt},
        {R"({"keyCode":40,"modifierRawValue":1048576,"keyLabel":7})", std::nullopt},
        {R"({"keyCode":-1,"modifierRawValue":1048576,"keyLabel":"K"})", std::nullopt},
        {R"({"keyCode":4294967296,"modifierRawValue":1048576,"keyLabel":"K"})", std::nullopt},
        {R"({"keyCode":40.5,"modifierRawValue":1048576,"keyLabel":"K"})", std::nullopt},
        {R"({"keyCode":40,"modifierRawValue":-1048576,"keyLabel":"K"})", std::nullopt},
        {R"({"keyCode":40,"modifierRawValue":18446744073709551616,"keyLabel":"K"})", std::nullopt},
        {R"({"keyCode":null,"modifierRawValue":1048576,"keyLabel":"K"})", std::nullopt},
        {R"([40,1048576,"K"])", std::nullopt},
        {R"("{\"keyCode\":40}")", std::nullopt},
        {R"(true)", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(HotKeyShortcut::fromJson(Json::parse(text)), expected) << text;
    }
}

TEST(XKeyboardTranslation, TableIsOneToOneAndRoundTrips) {
    std::set<std::uint32_t> codes;
    // X key codes run from 8 to 255. Each must get a distinct stored code and map back to the same
    // X code, including keys outside the named table.
    for (unsigned x = 8; x <= 255; ++x) {
        const auto code = XKeyboardTranslation::keyCodeFromX(x);
        EXPECT_TRUE(codes.insert(code).second) << "two X keys share code " << code;
        EXPECT_EQ(XKeyboardTranslation::xKeyCodeFor(code), x) << x;
    }
    // Keys the stored form names.
    const std::pair<unsigned, std::uint32_t> named[] = {
        {65, 49}, {36, 36}, {45, 40}, {9, 53}, {104, 76}, {38, 0}, {71, 96}, {119, 117}, {22, 51}, {49, 50},
    };
    // Several of these stored codes are ones the Labels test names. For example, X 65 becomes 49
    // ("Space"), 36 becomes 36 ("Return"), 45 becomes 40 ("K"), 71 becomes 96 ("F5"), and 49
    // becomes 50 ("Key 50").
    for (const auto& [x, code] : named) EXPECT_EQ(XKeyboardTranslation::keyCodeFromX(x), code) << x;
    // An X code with no table entry becomes 0x1000 plus the X code, here 4173. That is how the
    // Labels case 4244 stands for X code 148.
    EXPECT_EQ(XKeyboardTranslation::keyCodeFromX(77), 0x1000u + 77);  // NumLock: outside the table
    // The reverse map refuses codes that no X key produces. 0x1000 and 0x1000 + 256 fall outside 8
    // to 255, and 0x1000 + 45 is refused because X 45 already has table code 40.
    for (const std::uint32_t code : {0x7Fu, 0x1000u, 0x1000u + 45, 0x1000u + 256, 0xFFFFFFFFu}) {
        EXPECT_FALSE(XKeyboardTranslation::xKeyCodeFor(code)) << code;
    }
}

TEST(XKeyboardTranslation, Modifiers) {
    using namespace XKeyboardTranslation;
    // Bit 4 of the X state is named numLock here. It is dropped when reading X modifiers, so Num
    // Lock alone yields no flags.
    const unsigned numLock = 1u << 4;
    EXPECT_EQ(modifierFlagsFromX(kXShiftMask | kXLockMask | kXControlMask | kXMod1Mask | kXMod4Mask | numLock),
              kShift | kCapsLock | kControl | kOption | kCommand);
    EXPECT_EQ(modifierFlagsFromX(numLock), 0u);
    // Grab masks carry only Shift, Control, Mod1 and Mod4. Caps Lock and the unknown 0x800000 and
    // 0x200000 bits are left out.
    EXPECT_EQ(xGrabModifiersFor(kShift | kCapsLock | kControl | kOption | kCommand | 0x800000 | 0x200000),
              kXShiftMask | kXControlMask | kXMod1Mask | kXMod4Mask);
    EXPECT_EQ(xGrabModifiersFor(kControl | kOption), kXControlMask | kXMod1Mask);
}

}  // namespace
}  // namespace tavrin
