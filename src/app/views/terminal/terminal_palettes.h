#pragma once

typedef struct _VteTerminal VteTerminal;

namespace tavrin {

// Our two terminal colour sets, light and dark, applied in place.
struct TerminalPalettes {
    static void apply(VteTerminal* terminal, bool dark);
};

}  // namespace tavrin
