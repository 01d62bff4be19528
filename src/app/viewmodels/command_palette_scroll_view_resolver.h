#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/viewmodels/command_palette_scroll_log.h"
#include "app/viewmodels/command_palette_scroll_surface.h"

namespace tavrin {

// Tells a list's owner which scroll view shows the list: the view calls
// `attach` whenever it may have found it (its first allocation, a move to
// another window) and `detach` when it leaves the screen. Only a change is
// reported; after `detach` nobody is told anything again.
class CommandPaletteScrollViewResolver {
public:
    using Resolve = std::function<void(const std::shared_ptr<CommandPaletteScrollSurface>&)>;

    // `debugName` starts the resolver's diagnostics ("commands", "filters").
    CommandPaletteScrollViewResolver(std::string debugName, Resolve resolve,
                                     CommandPaletteScrollLog log = commandPaletteScrollLog());

    // The newest callback, for the owner's updates.
    void setResolve(Resolve resolve);
    // `found` is the enclosing scroll view, or null when there is none (only
    // logged; what was held stays).
    void attach(const std::shared_ptr<CommandPaletteScrollSurface>& found);
    void detach();

    std::shared_ptr<CommandPaletteScrollSurface> scrollView() const { return scrollView_.lock(); }

private:
    std::string debugName_;
    Resolve resolve_;
    CommandPaletteScrollLog log_;
    std::weak_ptr<CommandPaletteScrollSurface> scrollView_;
    bool detached_ = false;
};

}  // namespace tavrin
