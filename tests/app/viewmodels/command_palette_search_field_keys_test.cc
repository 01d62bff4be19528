#include <gtest/gtest.h>

#include "app/viewmodels/command_palette_search_field_keys.h"

namespace tavrin {
namespace {

using enum CommandPaletteFieldKey;

// GDK key values and modifier bits.
constexpr std::uint32_t kShift = 1u << 0, kLock = 1u << 1, kControl = 1u << 2, kAlt = 1u << 3;
constexpr std::uint32_t kButton1 = 1u << 8, kSuper = 1u << 26;

TEST(CommandPaletteFieldKeys, TableByKeyAndModifiers) {
    struct Case {
        std::uint32_t keyval;
        std::uint32_t state;
        CommandPaletteFieldKey expected;
    };
    const Case cases[] = {
        {0xff52, 0, moveUp},          {0xff54, 0, moveDown},        {0xff51, 0, moveLeft},
        {0xff53, 0, moveRight},       {0xff97, 0, moveUp},          {0xff99, 0, moveDown},
        {0xff96, 0, moveLeft},        {0xff98, 0, moveRight},
        // Lock keys and pointer buttons change nothing.
        {0xff51, kLock, moveLeft},    {0xff53, kButton1, moveRight},
        // An arrow with a modifier is the text's own (selection, word moves).
        {0xff51, kShift, pass},       {0xff51, kControl, pass},     {0xff53, kAlt, pass},
        {0xff52, kSuper, pass},       {0xff54, kShift | kLock, pass},
        {0xff0d, 0, submit},          {0xff8d, 0, submit},          {0xfe34, 0, submit},
        {0xff0d, kShift, submit},     {0xff0d, kLock, submit},      {0xff0d, kControl, commandSubmit},
        {0xff8d, kControl | kLock, commandSubmit},                  {0xff0d, kControl | kShift, commandSubmit},
        {0xff1b, 0, cancel},          {0xff1b, kShift, cancel},
        {0xff09, 0, swallow},         {0xfe20, kShift, swallow},
        {'a', 0, pass},               {'a', kControl, pass},        {0xff08, kControl, pass},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commandPaletteFieldKey(c.keyval, c.state, false), c.expected)
            << std::hex << c.keyval << " state " << c.state;
        // While the input method composes, the field's text widget gets every key.
        EXPECT_EQ(commandPaletteFieldKey(c.keyval, c.state, true), pass) << std::hex << c.keyval;
    }
}

}  // namespace
}  // namespace tavrin
