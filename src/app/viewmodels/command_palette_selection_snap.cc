/*
 * Brings the selected result row or filter chip into view: each function finds the selection's
 * measured frame, resolves the scroll view through its reference, logs what it found, and passes
 * the frame to the positioner's vertical or horizontal reveal. A missing selection, frame or
 * scroll view logs one line and returns without scrolling.
 */
#include "app/viewmodels/command_palette_selection_snap.h"

#include "app/viewmodels/command_palette_filter_chips.h"
#include "app/viewmodels/command_palette_scroll_positioner.h"

namespace tavrin {

void CommandPaletteSelectionSnap::snapSelectedItemIntoView(const CommandPaletteItemFrames& frames,
                                                           const std::optional<std::string>& selectedItemID,
                                                           std::string_view reason,
                                                           const CommandPaletteScrollViewReference& results,
                                                           const CommandPaletteScrollLog& log) {
    // Shared by every log line of this call, so all of them read "commands <reason>: ...".
    const std::string prefix = "commands " + std::string(reason);
    if (!selectedItemID) {
        log(prefix + ": no selected item");
        return;
    }
    // Frames are keyed by item id; a row that has not reported its frame yet is only logged, with
    // the count of known frames.
    const auto frame = frames.find(*selectedItemID);
    if (frame == frames.end()) {
        log(prefix + ": missing frame for " + *selectedItemID + ", known=" + std::to_string(frames.size()));
        return;
    }
    const auto scrollView = results.scrollView();
    if (!scrollView) {
        log(prefix + ": NSScrollView unresolved");
        return;
    }
    const CommandPaletteRect clip = scrollView->clipBounds();
    // The clip's origin is dropped because item frames are measured from the visible area's
    // top-left corner; this rectangle is only logged.
    const CommandPaletteRect viewport{0, 0, clip.width, clip.height};
    // The rectangle the row must fit inside, 8 px in from top and bottom: a clip 300 tall gives y
    // 8 and height 284.
    const CommandPaletteRect padded{0, kResultsViewportInset, clip.width, clip.height - 2 * kResultsViewportInset};
    log(prefix + ": selected=" + *selectedItemID + " item=" + describeRect(frame->second) +
        " clipViewport=" + describeRect(viewport) + " paddedViewport=" + describeRect(padded));
    CommandPaletteScrollPositioner::revealVertically(frame->second, padded, *scrollView, log);
}

void CommandPaletteSelectionSnap::snapSelectedFilterIntoView(const CommandPaletteItemFrames& frames,
                                                             const CommandPaletteFilter& selectedFilter,
                                                             std::string_view reason,
                                                             const CommandPaletteScrollViewReference& filters,
                                                             const CommandPaletteScrollLog& log) {
    const std::string prefix = "filters " + std::string(reason);
    // Chip frames are stored under the key the filter chips derive for a filter, so the same
    // derivation must be used to look one up.
    const std::string key = CommandPaletteFilterChips::frameKey(selectedFilter);
    const auto frame = frames.find(key);
    if (frame == frames.end()) {
        log(prefix + ": missing frame for " + key + ", known=" + std::to_string(frames.size()));
        return;
    }
    const auto scrollView = filters.scrollView();
    if (!scrollView) {
        log(prefix + ": NSScrollView unresolved");
        return;
    }
    log(prefix + ": selected=" + key + " documentItem=" + describeRect(frame->second) +
        " clip=" + describeRect(scrollView->clipBounds()) + " edgePadding=" + describeLength(kFilterEdgePadding));
    // Horizontal reveal takes the padding as a length on both sides rather than as a rectangle.
    CommandPaletteScrollPositioner::revealHorizontally(frame->second, kFilterEdgePadding, *scrollView, log);
}

}  // namespace tavrin
