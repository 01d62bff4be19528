#pragma once

#include <functional>

namespace tavrin {

// The one link between the palette's panel and its content: nine closures the
// content fills in on every redraw and the panel calls (Ctrl+Return, the panel
// becoming active, a new presentation). Each starts as a closure that does
// nothing. Main loop only; the panel controller owns it, the content holds it
// weakly.
class CommandPaletteKeyRouter {
public:
    using Closure = std::function<void()>;

    Closure moveUp = [] {};
    Closure moveDown = [] {};
    Closure moveLeft = [] {};
    Closure moveRight = [] {};
    Closure submit = [] {};
    Closure commandSubmit = [] {};
    Closure cancel = [] {};
    Closure focusSearch = [] {};
    Closure prepareForPresentation = [] {};
};

}  // namespace tavrin
