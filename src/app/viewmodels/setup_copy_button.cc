/*
 * Builds the copy button's label from the copied flag, and writes set-up text to the clipboard,
 * dropping any standard exception the write throws.
 */
#include "app/viewmodels/setup_copy_button.h"

#include <exception>

namespace tavrin {

SetupCopyButtonLabel SetupCopyButtonLabel::make(bool copied, const std::string& copyTitle) {
    if (copied) return {"Copied", "checkmark"};
    return {copyTitle, "doc.on.doc"};
}

void copySetupText(Clipboard& clipboard, const std::string& text) {
    try {
        clipboard.setText(text);
    } catch (const std::exception&) {  // Glib::Error too
    }
}

}  // namespace tavrin
