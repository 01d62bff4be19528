#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/scrolledwindow.h>

#include "app/viewmodels/command_palette_scroll_log.h"
#include "app/viewmodels/command_palette_scroll_view_reference.h"
#include "app/viewmodels/command_palette_scroll_view_resolver.h"
#include "app/views/palette/command_palette_virtual_rows.h"

namespace tavrin {

class ScrolledWindowScrollSurface;

// The palette's result list: one row per item (4 px apart, padded 8 px) in a
// vertical scrolled window, with widgets only for the rows in view. The
// selected row is brought into view, 8 px inside the visible top and bottom,
// after each selection change once the list is laid out, and when the list's
// scrolled window is first laid out after being shown (the "resolver" step).
class CommandPaletteResultsList : public Gtk::ScrolledWindow {
public:
    CommandPaletteResultsList(CommandListModel& model, CommandPaletteRowActions actions,
                              CommandPaletteScrollLog log = commandPaletteScrollLog());
    ~CommandPaletteResultsList() override;

    void setItems(const std::vector<CommandPaletteItem>& items, bool isDeletionConfirmation);
    void setSelectedItemID(const std::optional<std::string>& id);
    // Redraws what the command rows read from the model.
    void refreshRows();

    // The rows that have widgets now, in order, and the row of an id among them.
    std::vector<CommandPaletteItemRowView*> shownRows() const;
    CommandPaletteItemRowView* rowFor(const std::string& id) const;
    // Where each row lies once laid out, from the visible area's top-left.
    CommandPaletteItemFrames itemFrames() const;
    const CommandPaletteScrollViewReference& scrollReference() const { return reference_; }

private:
    void mapped();
    void unmapped();
    // Runs `step` once after the next layout, or now when not on screen.
    void afterLayout(std::function<void()> step);
    void snap(std::string_view reason);

    CommandPaletteScrollLog log_;
    CommandPaletteVirtualRows content_;
    std::optional<std::string> selected_;
    std::shared_ptr<ScrolledWindowScrollSurface> surface_;
    CommandPaletteScrollViewReference reference_;
    std::unique_ptr<CommandPaletteScrollViewResolver> resolver_;
    sigc::connection afterPaint_;
    std::vector<std::function<void()>> pending_;
    bool selectionSnapPending_ = false;
};

}  // namespace tavrin
