#include "app/views/palette/command_palette_results_list.h"

#include <set>

#include <gdkmm/frameclock.h>
#include <gtkmm/adjustment.h>

#include "app/viewmodels/command_palette_selection_snap.h"
#include "app/views/palette/scrolled_window_scroll_surface.h"

namespace tavrin {

CommandPaletteResultsList::CommandPaletteResultsList(CommandListModel& model, CommandPaletteRowActions actions,
                                                     CommandPaletteScrollLog log)
    : model_(model),
      actions_(std::move(actions)),
      log_(std::move(log)),
      content_(Gtk::Orientation::VERTICAL, 4),
      surface_(std::make_shared<ScrolledWindowScrollSurface>(*this)) {
    add_css_class("palette-results");
    set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    set_hexpand(true);
    set_vexpand(true);
    content_.set_margin(8);
    content_.set_valign(Gtk::Align::START);
    set_child(content_);
    signal_map().connect([this] { mapped(); });
    signal_unmap().connect([this] { unmapped(); });
}

CommandPaletteResultsList::~CommandPaletteResultsList() { afterPaint_.disconnect(); }

void CommandPaletteResultsList::setItems(const std::vector<CommandPaletteItem>& items, bool isDeletionConfirmation) {
    std::set<std::string> wanted;
    std::vector<CommandPaletteItemRowView*> shown;
    shown.reserve(items.size());
    Gtk::Widget* previous = nullptr;
    for (const auto& item : items) {
        const std::string id = item.id();
        if (!wanted.insert(id).second) continue;  // an id listed twice is drawn once
        auto found = rows_.find(id);
        if (found != rows_.end() && !found->second->update(item, isDeletionConfirmation)) {
            content_.remove(*found->second);
            rows_.erase(found);
            found = rows_.end();
        }
        CommandPaletteItemRowView* row;
        if (found == rows_.end()) {
            row = Gtk::make_managed<CommandPaletteItemRowView>(item, model_, isDeletionConfirmation, actions_);
            rows_.emplace(id, row);
            if (previous) {
                content_.insert_child_after(*row, *previous);
            } else {
                content_.prepend(*row);
            }
        } else {
            row = found->second;
            if (row->get_prev_sibling() != previous) {
                if (previous) {
                    content_.reorder_child_after(*row, *previous);
                } else {
                    content_.reorder_child_at_start(*row);
                }
            }
        }
        row->set_visible(true);
        row->setSelected(selected_ && *selected_ == id);
        shown.push_back(row);
        previous = row;
    }
    // Rows not listed now are hidden and kept for the next keystroke, except
    // those of other levels and of commands gone from the model.
    std::set<Uuid> commandIDs;
    for (const auto& command : model_.commands().get()) commandIDs.insert(command.id);
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        const auto* command = std::get_if<CommandPaletteItem::Command>(&it->second->item().value);
        if (command && commandIDs.count(command->command.id)) {
            it->second->set_visible(false);
            ++it;
        } else {
            content_.remove(*it->second);
            it = rows_.erase(it);
        }
    }
    shown_ = std::move(shown);
}

void CommandPaletteResultsList::setSelectedItemID(const std::optional<std::string>& id) {
    if (id == selected_) return;
    if (selected_) {
        if (auto* row = rowFor(*selected_)) row->setSelected(false);
    }
    selected_ = id;
    if (selected_) {
        if (auto* row = rowFor(*selected_)) row->setSelected(true);
    }
    if (selectionSnapPending_) return;
    selectionSnapPending_ = true;
    afterLayout([this] {
        selectionSnapPending_ = false;
        snap("selection");
    });
}

void CommandPaletteResultsList::refreshRows() {
    for (auto* row : shown_) row->refresh();
}

std::vector<CommandPaletteItemRowView*> CommandPaletteResultsList::shownRows() const { return shown_; }

CommandPaletteItemRowView* CommandPaletteResultsList::rowFor(const std::string& id) const {
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

std::optional<CommandPaletteRect> CommandPaletteResultsList::frameOf(CommandPaletteItemRowView& row) const {
    if (!row.get_visible() || row.get_width() <= 0) return std::nullopt;
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(GTK_WIDGET(row.gobj()), const_cast<GtkWidget*>(GTK_WIDGET(gobj())), &bounds)) {
        return std::nullopt;
    }
    return CommandPaletteRect{bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
}

CommandPaletteItemFrames CommandPaletteResultsList::itemFrames() const {
    CommandPaletteItemFrames frames;
    for (auto* row : shown_) {
        if (auto frame = frameOf(*row)) frames.emplace(row->item().id(), *frame);
    }
    return frames;
}

void CommandPaletteResultsList::snap(std::string_view reason) {
    // Only the selected row's frame is measured; the whole set only when it
    // is missing, for the count the line reports.
    CommandPaletteItemFrames frames;
    std::optional<CommandPaletteRect> frame;
    if (selected_) {
        if (auto* row = rowFor(*selected_)) frame = frameOf(*row);
    }
    if (frame) {
        frames.emplace(*selected_, *frame);
    } else if (selected_) {
        frames = itemFrames();
    }
    CommandPaletteSelectionSnap::snapSelectedItemIntoView(frames, selected_, reason, reference_, log_);
}

void CommandPaletteResultsList::afterLayout(std::function<void()> step) {
    auto clock = get_frame_clock();
    if (!get_mapped() || !clock) {
        step();
        return;
    }
    pending_.push_back(std::move(step));
    if (!afterPaint_.connected()) {
        afterPaint_ = clock->signal_paint().connect([this] {
            afterPaint_.disconnect();
            auto steps = std::move(pending_);
            pending_.clear();
            for (auto& run : steps) run();
        });
    }
    clock->request_phase(Gdk::FrameClock::Phase::LAYOUT);
}

void CommandPaletteResultsList::mapped() {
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
    if (resolver_) resolver_->detach();
    resolver_.reset();
}

}  // namespace tavrin
