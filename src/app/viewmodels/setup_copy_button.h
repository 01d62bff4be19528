#pragma once

#include <string>

#include "app/services/clipboard.h"

namespace tavrin {

// The copy button of the set-up views: "Copied" with a checkmark once its
// text was copied (no timer), else its own title with the copy symbol.
struct SetupCopyButtonLabel {
    std::string title;
    std::string symbol;

    static SetupCopyButtonLabel make(bool copied, const std::string& copyTitle);

    friend bool operator==(const SetupCopyButtonLabel&, const SetupCopyButtonLabel&) = default;
};

// Replaces the clipboard's content with `text`; a failed write is ignored,
// as the set-up views do not report it.
void copySetupText(Clipboard& clipboard, const std::string& text);

}  // namespace tavrin
