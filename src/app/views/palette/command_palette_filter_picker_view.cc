/*
 * Shows the filter chips in a sideways strip and keeps the selected chip scrolled into view.
 * setWorkspaces rebuilds the chip buttons from the workspaces, and setSelectedFilter stores the
 * filter the palette hands back, then tells the chips through selectionChanged_. While the strip
 * is mapped, every frame-clock paint runs laidOut. laidOut measures the chips' frames in document
 * coordinates and asks CommandPaletteSelectionSnap to scroll when the frames, the selection or the
 * found scrolled window change. Mapping creates the resolver and the paint hook; unmapping removes
 * them and scrolls back to the start.
 */
#include "app/views/palette/command_palette_filter_picker_view.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/viewport.h>

#include "app/viewmodels/command_palette_selection_snap.h"
#include "app/views/palette/scrolled_window_scroll_surface.h"

namespace tavrin {

CommandPaletteFilterPickerView::CommandPaletteFilterPickerView(Select select, CommandPaletteScrollLog log)
    : select_(std::move(select)),
      log_(std::move(log)),
      content_(Gtk::Orientation::HORIZONTAL, 4),
      surface_(std::make_shared<ScrolledWindowScrollSurface>(*this)) {
    add_css_class("palette-filters");
    // Scrolls sideways, never shows a bar.
    set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::NEVER);
    set_hexpand(true);
    content_.set_margin_start(16);
    content_.set_margin_end(16);
    content_.set_margin_top(8);
    content_.set_margin_bottom(8);
    content_.set_halign(Gtk::Align::START);
    set_child(content_);
    signal_map().connect([this] { mapped(); });
    signal_unmap().connect([this] { unmapped(); });
    // chipViews_ is still empty here, so the early return in setWorkspaces cannot fire and the
    // initial chips are always built.
    setWorkspaces({});
}

// Stops the frame clock from calling laidOut on a destroyed view.
CommandPaletteFilterPickerView::~CommandPaletteFilterPickerView() { afterPaint_.disconnect(); }

void CommandPaletteFilterPickerView::setWorkspaces(const std::vector<SavedWorkspace>& workspaces) {
    auto chips = CommandPaletteFilterChips::chips(workspaces);
    // Skips the rebuild only when the chip list is unchanged and views already exist.
    if (chips == chips_ && !chipViews_.empty()) return;
    chips_ = std::move(chips);
    for (auto* view : chipViews_) content_.remove(*view);
    chipViews_.clear();
    // A chip's click goes to the palette; the chips redraw when the palette
    // hands the new filter back.
    const FilterChipSelection<CommandPaletteFilter> selection(
        [this] { return selected_; },
        [this](CommandPaletteFilter filter) {
            if (select_) select_(filter);
        },
        selectionChanged_);
    for (const auto& chip : chips_) {
        auto* view = Gtk::make_managed<Chip>(chip.title, chip.filter, selection);
        view->set_focusable(false);
        content_.append(*view);
        chipViews_.push_back(view);
    }
}

// An unchanged filter neither notifies the chips nor snaps.
void CommandPaletteFilterPickerView::setSelectedFilter(const CommandPaletteFilter& filter) {
    if (filter == selected_) return;
    selected_ = filter;
    selectionChanged_.emit();
    if (!get_mapped()) {
        // Unmapped, the snap runs at once against the last known frames.
        snap(nullptr, "selection");
        return;
    }
    // After the layout that the check mark's width may change.
    selectionSnapPending_ = true;
    if (auto clock = get_frame_clock()) clock->request_phase(Gdk::FrameClock::Phase::LAYOUT);
}

CommandPaletteItemFrames CommandPaletteFilterPickerView::measureFrames() const {
    CommandPaletteItemFrames frames;
    const auto* viewport = get_child();
    if (!viewport) return frames;
    // From the visible left edge, moved by the scroll position: the document's
    // coordinates, its 16 px of padding included.
    const double scrolledX = get_hadjustment()->get_value();
    const double scrolledY = get_vadjustment()->get_value();
    for (std::size_t i = 0; i < chipViews_.size(); ++i) {
        graphene_rect_t bounds;
        auto* chip = chipViews_[i];
        // Chips not yet laid out, or whose bounds cannot be computed, are left out of the frames
        // instead of being given a bogus position.
        if (chip->get_width() <= 0 ||
            !gtk_widget_compute_bounds(GTK_WIDGET(chip->gobj()), const_cast<GtkWidget*>(viewport->gobj()), &bounds)) {
            continue;
        }
        // For example, a chip shown at x 20 inside the viewport while scrolled by 100 is recorded
        // at x 120.
        frames[CommandPaletteFilterChips::frameKey(chips_[i].filter)] = {
            bounds.origin.x + scrolledX, bounds.origin.y + scrolledY, bounds.size.width, bounds.size.height};
    }
    return frames;
}

// Runs on every paint while mapped. Snapping only on changed frames stops the strip from scrolling
// each frame, and the surface is attached once, when the resolver has none.
void CommandPaletteFilterPickerView::laidOut() {
    auto frames = measureFrames();
    if (frames != itemFrames_) {
        itemFrames_ = frames;
        snap(&frames, "item frames");
    }
    if (resolver_ && !resolver_->scrollView()) resolver_->attach(surface_);
    if (selectionSnapPending_) {
        selectionSnapPending_ = false;
        snap(nullptr, "selection");
    }
}

void CommandPaletteFilterPickerView::snap(const CommandPaletteItemFrames* frames, std::string_view reason) {
    CommandPaletteSelectionSnap::snapSelectedFilterIntoView(frames ? *frames : itemFrames_, selected_, reason,
                                                            reference_, log_);
}

// Each showing starts with empty frames and a new resolver whose callback stores the found
// scrolled window and snaps. The layout request makes sure a first paint, and so laidOut, follows.
void CommandPaletteFilterPickerView::mapped() {
    itemFrames_.clear();
    resolver_ = std::make_unique<CommandPaletteScrollViewResolver>(
        "filters",
        [this](const std::shared_ptr<CommandPaletteScrollSurface>& found) {
            reference_.setScrollView(found);
            snap(nullptr, "resolver");
        },
        log_);
    if (auto clock = get_frame_clock()) {
        afterPaint_ = clock->signal_paint().connect([this] { laidOut(); });
        clock->request_phase(Gdk::FrameClock::Phase::LAYOUT);
    }
}

// Stopping the paint hook and clearing the pending flag keeps a hidden strip from snapping.
// Scrolling to 0 makes the next showing start at the first chip.
void CommandPaletteFilterPickerView::unmapped() {
    afterPaint_.disconnect();
    selectionSnapPending_ = false;
    if (resolver_) resolver_->detach();
    resolver_.reset();
    itemFrames_.clear();
    get_hadjustment()->set_value(0);
}

}  // namespace tavrin
