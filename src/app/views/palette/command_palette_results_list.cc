/*
 * Drives the palette's result list: items and the selected id go to the virtual rows, and the
 * scroll position follows the selection through CommandPaletteSelectionSnap. Snaps are put off
 * with afterLayout, which queues steps and runs them together on the frame clock's next paint, so
 * row frames are read after layout; while unmapped a step runs at once. Mapping builds a resolver;
 * after the first layout it is attached to the scrolled-window surface, and it then hands the
 * surface to the scroll reference and snaps. Unmapping drops the queued steps, the pending flag
 * and the resolver.
 */
#include "app/views/palette/command_palette_results_list.h"

#include <gdkmm/frameclock.h>
#include <gtkmm/adjustment.h>

#include "app/viewmodels/command_palette_selection_snap.h"
#include "app/views/palette/scrolled_window_scroll_surface.h"

namespace tavrin {

CommandPaletteResultsList::CommandPaletteResultsList(CommandListModel& model, CommandPaletteRowActions actions,
                                                     CommandPaletteScrollLog log)
    : log_(std::move(log)),
      content_(*this, model, std::move(actions)),
      surface_(std::make_shared<ScrolledWindowScrollSurface>(*this)) {
    add_css_class("palette-results");
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_hexpand(true);
    set_vexpand(true);
    content_.set_valign(Gtk::Align::START);
    set_child(content_);
    signal_map().connect([this] { mapped(); });
    signal_unmap().connect([this] { unmapped(); });
}

// The paint handler captures this, so it is cut before the list goes away.
CommandPaletteResultsList::~CommandPaletteResultsList() { afterPaint_.disconnect(); }

void CommandPaletteResultsList::setItems(const std::vector<CommandPaletteItem>& items, bool isDeletionConfirmation) {
    content_.setItems(items, isDeletionConfirmation);
}

void CommandPaletteResultsList::setSelectedItemID(const std::optional<std::string>& id) {
    // An unchanged id neither re-marks rows nor schedules a snap.
    if (id == selected_) return;
    selected_ = id;
    content_.setSelectedItemID(id);
    // Several changes before one layout share a single snap; it reads selected_ when it runs, so
    // it uses the latest id.
    if (selectionSnapPending_) return;
    selectionSnapPending_ = true;
    afterLayout([this] {
        selectionSnapPending_ = false;
        snap("selection");
    });
}

void CommandPaletteResultsList::refreshRows() { content_.refreshRows(); }

std::vector<CommandPaletteItemRowView*> CommandPaletteResultsList::shownRows() const { return content_.boundRows(); }

CommandPaletteItemRowView* CommandPaletteResultsList::rowFor(const std::string& id) const {
    return content_.rowFor(id);
}

CommandPaletteItemFrames CommandPaletteResultsList::itemFrames() const { return content_.frames(); }

void CommandPaletteResultsList::snap(std::string_view reason) {
    // Only the selected row's frame is read; the whole set only when it is
    // missing, for the count the line reports.
    CommandPaletteItemFrames frames;
    std::optional<CommandPaletteRect> frame;
    if (selected_) frame = content_.frameOf(*selected_);
    if (frame) {
        frames.emplace(*selected_, *frame);
    } else if (selected_) {
        frames = itemFrames();
    }
    // With nothing selected, frames stays empty and the snap gets an empty selection.
    CommandPaletteSelectionSnap::snapSelectedItemIntoView(frames, selected_, reason, reference_, log_);
}

void CommandPaletteResultsList::afterLayout(std::function<void()> step) {
    auto clock = get_frame_clock();
    // Unmapped, or with no frame clock, no paint would come, so the step runs at once.
    if (!get_mapped() || !clock) {
        step();
        return;
    }
    pending_.push_back(std::move(step));
    // One paint handler serves every queued step; later calls only append to pending_.
    if (!afterPaint_.connected()) {
        afterPaint_ = clock->signal_paint().connect([this] {
            // The handler disconnects itself and moves the queue out first, so a step that calls
            // afterLayout connects anew and waits for the following paint.
            afterPaint_.disconnect();
            auto steps = std::move(pending_);
            pending_.clear();
            for (auto& run : steps) run();
        });
    }
    // Requesting the layout phase asks the clock for a frame even when nothing else queued one.
    clock->request_phase(Gdk::FrameClock::Phase::LAYOUT);
}

void CommandPaletteResultsList::mapped() {
    // A new resolver is made on each mapping; its callback stores the found surface in the
    // reference and snaps with the reason "resolver".
    resolver_ = std::make_unique<CommandPaletteScrollViewResolver>(
        "commands",
        [this](const std::shared_ptr<CommandPaletteScrollSurface>& found) {
            reference_.setScrollView(found);
            snap("resolver");
        },
        log_);
    // Found once the scrolled window has its first size.
    afterLayout([this] {
        if (resolver_) resolver_->attach(surface_);
    });
}

void CommandPaletteResultsList::unmapped() {
    // What waited for a layout is dropped: the next showing snaps anew.
    afterPaint_.disconnect();
    pending_.clear();
    selectionSnapPending_ = false;
    // Detached before it is destroyed, so the next mapping starts from no surface.
    if (resolver_) resolver_->detach();
    resolver_.reset();
}

}  // namespace tavrin
