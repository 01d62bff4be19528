#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "app/viewmodels/command_palette_filter_chips.h"
#include "app/viewmodels/command_palette_scroll_log.h"
#include "app/viewmodels/command_palette_scroll_view_reference.h"
#include "app/viewmodels/command_palette_scroll_view_resolver.h"
#include "app/views/common/filter_chip_button.h"

namespace tavrin {

class ScrolledWindowScrollSurface;

// The palette's row of filter chips: "All", "Running", "Ports", then one per
// workspace, 4 px apart and padded 16 x 8, scrolling sideways without a
// scroll bar. The selected chip is kept 16 px inside the visible edges when
// the selection changes ("selection"), when the chips' frames change ("item
// frames") and when the strip's scrolled window is found ("resolver"). Every
// showing starts with no frames and no scrolled window.
class CommandPaletteFilterPickerView : public Gtk::ScrolledWindow {
public:
    using Select = std::function<void(const CommandPaletteFilter&)>;
    using Chip = FilterChipButton<CommandPaletteFilter>;

    CommandPaletteFilterPickerView(Select select, CommandPaletteScrollLog log = commandPaletteScrollLog());
    ~CommandPaletteFilterPickerView() override;

    // Rebuilds the chips when the workspaces shown differ.
    void setWorkspaces(const std::vector<SavedWorkspace>& workspaces);
    void setSelectedFilter(const CommandPaletteFilter& filter);

    const std::vector<Chip*>& chips() const { return chipViews_; }
    // The chips' frames as last reported, in the strip's document.
    const CommandPaletteItemFrames& itemFrames() const { return itemFrames_; }

private:
    void mapped();
    void unmapped();
    void laidOut();
    CommandPaletteItemFrames measureFrames() const;
    void snap(const CommandPaletteItemFrames* frames, std::string_view reason);

    Select select_;
    CommandPaletteScrollLog log_;
    Gtk::Box content_;
    std::vector<CommandPaletteFilterChips::Chip> chips_;
    std::vector<Chip*> chipViews_;
    CommandPaletteFilter selected_ = CommandPaletteFilter::all();
    // Tells the chips the selection changed.
    sigc::signal<void()> selectionChanged_;
    CommandPaletteItemFrames itemFrames_;
    std::shared_ptr<ScrolledWindowScrollSurface> surface_;
    CommandPaletteScrollViewReference reference_;
    std::unique_ptr<CommandPaletteScrollViewResolver> resolver_;
    sigc::connection afterPaint_;
    bool selectionSnapPending_ = false;
};

}  // namespace tavrin
