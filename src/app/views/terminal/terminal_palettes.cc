/*
 * Keeps a light and a dark colour set as packed 0xRRGGBB integers, converts the chosen set to
 * GdkRGBA and pushes it into a VTE terminal.
 */
#include "app/views/terminal/terminal_palettes.h"

#include <array>

#include <vte/vte.h>

namespace tavrin {
namespace {

// Unpacks 0xRRGGBB into channels from 0 to 1 with full alpha. For example, 0xff8000 gives red 1.0,
// green 128/255 ≈ 0.502 and blue 0.
GdkRGBA rgb(unsigned value) {
    return {((value >> 16) & 0xff) / 255.0f, ((value >> 8) & 0xff) / 255.0f, (value & 0xff) / 255.0f, 1.0f};
}

struct Palette {
    unsigned foreground;
    unsigned background;
    std::array<unsigned, 16> colors;
};

constexpr Palette kLight{0x1f1f1f, 0xffffff,
                         {0x000000, 0xc41a16, 0x007400, 0x826b28, 0x0e0eff, 0xa90d91, 0x3f6e74, 0xbfbfbf, 0x686868,
                          0xe52929, 0x1a9a1a, 0xa58a2e, 0x3c3cff, 0xc936b3, 0x4d8a91, 0xffffff}};
constexpr Palette kDark{0xe6e6e6, 0x1e1e1e,
                        {0x1e1e1e, 0xff6b68, 0x67c37d, 0xe5c07b, 0x6cb6ff, 0xd58cf0, 0x56c8d8, 0xd0d0d0, 0x7a7a7a,
                         0xff8785, 0x8bd89b, 0xf0d197, 0x94caff, 0xe1a9f5, 0x7ad8e5, 0xffffff}};

}  // namespace

void TerminalPalettes::apply(VteTerminal* terminal, bool dark) {
    const Palette& palette = dark ? kDark : kLight;
    std::array<GdkRGBA, 16> colors;
    for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = rgb(palette.colors[i]);
    GdkRGBA foreground = rgb(palette.foreground), background = rgb(palette.background);
    // Foreground, background and all 16 palette entries go to VTE in one call.
    vte_terminal_set_colors(terminal, &foreground, &background, colors.data(), colors.size());
}

}  // namespace tavrin
