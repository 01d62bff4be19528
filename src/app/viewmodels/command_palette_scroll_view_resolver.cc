/*
 * Tracks the scroll view found for one list and reports each change to the owner's callback until
 * the resolver is detached. The view is held weakly, so one that has been destroyed counts as a
 * change when it or another view is found again.
 */
#include "app/viewmodels/command_palette_scroll_view_resolver.h"

namespace tavrin {

CommandPaletteScrollViewResolver::CommandPaletteScrollViewResolver(std::string debugName, Resolve resolve,
                                                                   CommandPaletteScrollLog log)
    : debugName_(std::move(debugName)), resolve_(std::move(resolve)), log_(std::move(log)) {}

void CommandPaletteScrollViewResolver::setResolve(Resolve resolve) {
    // After detach the callback stays empty, so later attaches are stored and logged but reported
    // to no one.
    if (!detached_) resolve_ = std::move(resolve);
}

void CommandPaletteScrollViewResolver::attach(const std::shared_ptr<CommandPaletteScrollSurface>& found) {
    if (!found) {
        log_(debugName_ + " resolver has no enclosing NSScrollView");
        return;
    }
    // The same view found again is neither logged nor reported.
    if (found == scrollView_.lock()) return;
    scrollView_ = found;
    log_(debugName_ + " resolver attached clip=" + describeRect(found->clipBounds()) +
         " document=" + describeRect(found->documentBounds().value_or(CommandPaletteRect{})));
    if (resolve_) resolve_(found);
}

void CommandPaletteScrollViewResolver::detach() {
    log_(debugName_ + " resolver detached");
    scrollView_.reset();
    // The callback is moved out, cleared explicitly and the resolver marked detached before the
    // callback runs. It is therefore called once with null, and a setResolve made from inside it
    // is ignored; a second detach only logs.
    auto resolve = std::move(resolve_);
    resolve_ = nullptr;
    detached_ = true;
    if (resolve) resolve(nullptr);
}

}  // namespace tavrin
