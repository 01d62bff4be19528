/*
 * Virtualizes the palette's result rows. `setItems` turns items into entries with ids, kinds and
 * assumed heights in a `CommandPaletteRowLayout`. `rebind` then gives widgets only to the entries
 * inside the visible range plus an overscan, parking the rest for reuse. Heights are learned by
 * measuring bound rows: once per kind, plus per-row overrides. A change in the layout makes
 * `rebind` take a second round. While the widget is mapped, scroll and adjustment changes schedule
 * the rebind for the next frame; otherwise it runs at once. `measure_vfunc` reports the whole
 * document's height, and `size_allocate_vfunc` places only the bound rows at their layout frames.
 */
#include "app/views/palette/command_palette_virtual_rows.h"

#include <algorithm>
#include <cmath>

#include <gtkmm/adjustment.h>

namespace tavrin {
namespace {

// How far beyond the visible area rows get widgets, so a small scroll shows
// rows that are already laid out.
constexpr double kOverscan = 48;
// The height of a row of a kind not measured yet.
constexpr double kFallbackHeight = 44;

}  // namespace

CommandPaletteVirtualRows::CommandPaletteVirtualRows(Gtk::ScrolledWindow& window, CommandListModel& model,
                                                     CommandPaletteRowActions actions)
    : Glib::ObjectBase("TavrinCommandPaletteVirtualRows"),
      window_(window),
      model_(model),
      actions_(std::move(actions)) {
    // Rows are clipped to the widget's bounds.
    set_overflow(Gtk::Overflow::HIDDEN);
    auto vertical = window_.get_vadjustment();
    // `value_changed` fires on scrolling, and `changed` fires when the page size or range changes;
    // both may change which rows are wanted.
    connections_.push_back(vertical->signal_value_changed().connect([this] { scheduleRebind(); }));
    connections_.push_back(vertical->signal_changed().connect([this] { scheduleRebind(); }));
    // Measured again once styled on screen.
    signal_map().connect([this] {
        // Heights measured before styling are dropped, and `remeasure_` makes the next frame
        // rebind even if the wanted range is unchanged.
        resetHeights();
        remeasure_ = true;
        scheduleRebind();
    });
    // A pending rebind waits for the next showing, which schedules its own.
    signal_unmap().connect([this] {
        // The next map schedules its own rebind, so nothing is lost by dropping this one.
        if (tick_) remove_tick_callback(tick_);
        tick_ = 0;
    });
}

CommandPaletteVirtualRows::~CommandPaletteVirtualRows() {
    // The handlers go first so no rebind runs during teardown; then every row, bound or parked, is
    // unparented because each one was parented here.
    for (auto& connection : connections_) connection.disconnect();
    if (tick_) remove_tick_callback(tick_);
    for (auto& [id, row] : rows_) row->unparent();
    for (auto* row : spareCommandRows_) row->unparent();
    for (auto& [id, row] : spareOtherRows_) row->unparent();
}

CommandPaletteVirtualRows::Kind CommandPaletteVirtualRows::kindOf(const CommandPaletteItem& item) {
    struct Visit {
        Kind operator()(const CommandPaletteItem::Command&) const { return Kind::command; }
        Kind operator()(const CommandPaletteItem::Tab&) const { return Kind::tab; }
        Kind operator()(const CommandPaletteItem::Action&) const { return Kind::action; }
        Kind operator()(const CommandPaletteItem::Application&) const { return Kind::application; }
        Kind operator()(const CommandPaletteItem::Separator&) const { return Kind::separator; }
    };
    return std::visit(Visit{}, item.value);
}

// The lookup order is the row's own height, then its kind's, then a command row's, then 44. For
// example, a tab row before any tab is measured, with command rows measured at 52, is assumed to
// be 52.
double CommandPaletteVirtualRows::assumedHeight(const Entry& entry) const {
    if (!ownHeights_.empty()) {
        if (auto own = ownHeights_.find(entry.id); own != ownHeights_.end()) return own->second;
    }
    if (auto known = kindHeights_.find(entry.kind); known != kindHeights_.end()) return known->second;
    // Selectable rows share one layout; a command row's height is the best guess.
    if (auto command = kindHeights_.find(Kind::command); command != kindHeights_.end()) return command->second;
    return kFallbackHeight;
}

// Every row falls back to the fallback height until rows are measured again.
void CommandPaletteVirtualRows::resetHeights() {
    kindHeights_.clear();
    ownHeights_.clear();
    std::vector<double> heights;
    heights.reserve(entries_.size());
    for (const auto& entry : entries_) heights.push_back(assumedHeight(entry));
    layout_.setHeights(std::move(heights));
}

// Rebuilds the entries and indices from scratch, keeping the first of any repeated id. For
// example, items a, b, a give entries a, b with `indexOf_` {a: 0, b: 1}.
void CommandPaletteVirtualRows::setItems(const std::vector<CommandPaletteItem>& items, bool isDeletionConfirmation) {
    deletion_ = isDeletionConfirmation;
    entries_.clear();
    entries_.reserve(items.size());
    indexOf_.clear();
    indexOf_.reserve(items.size());
    std::vector<double> heights;
    heights.reserve(items.size());
    for (const auto& item : items) {
        std::string id = item.id();
        if (!indexOf_.emplace(id, entries_.size()).second) continue;  // an id listed twice is drawn once
        entries_.push_back(Entry{item, std::move(id), kindOf(item)});
        heights.push_back(assumedHeight(entries_.back()));
    }
    layout_.setHeights(std::move(heights));
    // Parked non-command rows whose id left the list are dropped; parked command rows stay, since
    // any command can reuse them.
    for (auto it = spareOtherRows_.begin(); it != spareOtherRows_.end();) {
        if (indexOf_.count(it->first)) {
            ++it;
        } else {
            discard(it->second);
            it = spareOtherRows_.erase(it);
        }
    }
    // Binding happens at once; the resize follows because the document's height may differ.
    rebind();
    queue_resize();
}

// Only rows that have widgets are toggled here; a row bound later gets its selection in `rebind`.
void CommandPaletteVirtualRows::setSelectedItemID(const std::optional<std::string>& id) {
    if (id == selected_) return;
    if (selected_) {
        if (auto* row = rowFor(*selected_)) row->setSelected(false);
    }
    selected_ = id;
    if (selected_) {
        if (auto* row = rowFor(*selected_)) row->setSelected(true);
    }
}

void CommandPaletteVirtualRows::refreshRows() {
    for (auto& [id, row] : rows_) row->refresh();
    // Refreshing may change the bound rows' heights; a resize is queued only when that changed the
    // layout.
    if (measureBound()) queue_resize();
}

std::vector<CommandPaletteItemRowView*> CommandPaletteVirtualRows::boundRows() const {
    std::vector<CommandPaletteItemRowView*> rows;
    // `bound_` is also checked against `entries_.size()`, so indexing stays in range.
    for (std::size_t i = bound_.first; i < bound_.last && i < entries_.size(); ++i) {
        if (auto* row = rowFor(entries_[i].id)) rows.push_back(row);
    }
    return rows;
}

CommandPaletteItemRowView* CommandPaletteVirtualRows::rowFor(const std::string& id) const {
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

double CommandPaletteVirtualRows::scrollY() const { return window_.get_vadjustment()->get_value(); }

int CommandPaletteVirtualRows::rowWidth() const {
    // A width of -1 before allocation asks for an unconstrained measure; otherwise padding is
    // taken from both sides, so 560 gives 544.
    return get_width() > 0 ? std::max(0, get_width() - 2 * static_cast<int>(kPadding)) : -1;
}

std::optional<CommandPaletteRect> CommandPaletteVirtualRows::frameOf(const std::string& id) const {
    if (get_width() <= 0) return std::nullopt;
    const auto found = indexOf_.find(id);
    if (found == indexOf_.end()) return std::nullopt;
    // The frame is computed from the layout, so it exists for rows without a widget.
    return layout_.frame(found->second, get_width(), scrollY());
}

CommandPaletteItemFrames CommandPaletteVirtualRows::frames() const {
    CommandPaletteItemFrames frames;
    if (get_width() <= 0) return frames;
    const double y = scrollY();
    // Every entry gets a frame, not only the bound ones.
    for (std::size_t i = 0; i < entries_.size(); ++i) frames.emplace(entries_[i].id, layout_.frame(i, get_width(), y));
    return frames;
}

CommandPaletteRowLayout::Range CommandPaletteVirtualRows::wantedRange() const {
    const auto vertical = window_.get_vadjustment();
    double page = vertical->get_page_size();
    // A page size of 0 means the window has not been laid out; the window's height is used, but
    // never less than 420.
    if (page <= 0) page = std::max(window_.get_height(), 420);  // not laid out yet: a card's worth
    // Where the window will clamp the scroll once the document changed.
    const double y = std::clamp(vertical->get_value(), 0.0, std::max(0.0, layout_.documentHeight() - page));
    // 48 is added above and below the visible span.
    return layout_.rowsIn(y - kOverscan, y + page + kOverscan);
}

void CommandPaletteVirtualRows::rebind() {
    remeasure_ = false;
    // A second round follows when measuring moved the rows.
    for (int round = 0; round < 2; ++round) {
        const auto wanted = wantedRange();
        // Rows outside the range, or whose id is no longer listed, are parked.
        for (auto it = rows_.begin(); it != rows_.end();) {
            const auto index = indexOf_.find(it->first);
            if (index != indexOf_.end() && wanted.contains(index->second)) {
                ++it;
            } else {
                park(it->second);
                it = rows_.erase(it);
            }
        }
        for (std::size_t i = wanted.first; i < wanted.last; ++i) {
            const Entry& entry = entries_[i];
            auto found = rows_.find(entry.id);
            // A bound row that cannot take the entry's current item is discarded, and a fresh one
            // is taken below.
            if (found != rows_.end() && !found->second->update(entry.item, deletion_)) {
                discard(found->second);
                rows_.erase(found);
                found = rows_.end();
            }
            CommandPaletteItemRowView* row = found != rows_.end() ? found->second : takeRow(entry);
            rows_[entry.id] = row;
            row->setSelected(selected_ && *selected_ == entry.id);
        }
        bound_ = wanted;
        queue_allocate();
        // The loop stops when measuring left the layout unchanged.
        if (!measureBound()) break;
        queue_resize();
    }
}

// The first measured row of a kind sets that kind's height. A later row of the kind that differs
// gets its own override, and one that matches loses any override. For example, commands measured
// 52, 52 and 60 give a kind height of 52 and an override of 60 for the third.
bool CommandPaletteVirtualRows::measureBound() {
    const int width = rowWidth();
    bool changed = false;
    bool kindsChanged = false;
    for (std::size_t i = bound_.first; i < bound_.last && i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        auto* row = rowFor(entry.id);
        if (!row) continue;
        int minimum = 0, natural = 0, ignored = 0;
        row->measure(Gtk::Orientation::VERTICAL, width, minimum, natural, ignored, ignored);
        const double height = natural;
        auto kind = kindHeights_.find(entry.kind);
        if (kind == kindHeights_.end()) {
            kindHeights_.emplace(entry.kind, height);
            kindsChanged = true;
        } else if (kind->second != height) {
            ownHeights_[entry.id] = height;
        } else {
            ownHeights_.erase(entry.id);
        }
        if (!kindsChanged) changed = layout_.setHeight(i, height) || changed;
    }
    // When a kind is new, the per-row updates above are skipped and all heights are recomputed;
    // the result counts as a change only if some height differs from before.
    if (kindsChanged) {
        // Rows of a newly measured kind take its height everywhere.
        std::vector<double> heights;
        heights.reserve(entries_.size());
        for (const auto& entry : entries_) heights.push_back(assumedHeight(entry));
        std::vector<double> before;
        before.reserve(entries_.size());
        for (std::size_t i = 0; i < layout_.count(); ++i) before.push_back(layout_.height(i));
        changed = changed || heights != before;
        layout_.setHeights(std::move(heights));
    }
    return changed;
}

void CommandPaletteVirtualRows::scheduleRebind() {
    // At most one tick is pending.
    if (tick_) return;
    // An unmapped widget gets no frame ticks, so it rebinds at once.
    if (!get_mapped()) {
        rebind();
        return;
    }
    // The adjustment also moves while the window lays out: widgets are made
    // and measured at the start of the next frame instead.
    tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        tick_ = 0;
        // Scrolling within the rows that have widgets needs nothing: the
        // window moves the whole document.
        if (remeasure_ || wantedRange() != bound_) rebind();
        // Returning false removes the tick callback after this one run.
        return false;
    });
}

// Any parked command row can serve any command entry. A parked non-command row serves only its own
// id. When neither fits, a new managed row is made and parented here.
CommandPaletteItemRowView* CommandPaletteVirtualRows::takeRow(const Entry& entry) {
    CommandPaletteItemRowView* row = nullptr;
    if (entry.kind == Kind::command && !spareCommandRows_.empty()) {
        row = spareCommandRows_.back();
        spareCommandRows_.pop_back();
        row->update(entry.item, deletion_);
        // The model may have moved on while it was parked.
        row->refresh();
    } else if (auto spare = spareOtherRows_.find(entry.id); spare != spareOtherRows_.end()) {
        row = spare->second;
        spareOtherRows_.erase(spare);
        if (!row->update(entry.item, deletion_)) {
            discard(row);
            row = nullptr;
        }
    }
    if (!row) {
        row = Gtk::make_managed<CommandPaletteItemRowView>(entry.item, model_, deletion_, actions_);
        row->set_parent(*this);
    }
    // This undoes `park`'s hiding for reused rows and shows new ones.
    row->set_child_visible(true);
    return row;
}

// Hidden and deselected rows go to spares. Command rows go to a shared stack; others are keyed by
// id, and a second parked row for the same id replaces and discards the older one.
void CommandPaletteVirtualRows::park(CommandPaletteItemRowView* row) {
    row->set_child_visible(false);
    row->setSelected(false);
    if (std::holds_alternative<CommandPaletteItem::Command>(row->item().value)) {
        spareCommandRows_.push_back(row);
        return;
    }
    auto [spare, inserted] = spareOtherRows_.emplace(row->item().id(), row);
    if (!inserted) {
        discard(spare->second);
        spare->second = row;
    }
}

// Discarding only unparents the row; it is kept in no list afterwards.
void CommandPaletteVirtualRows::discard(CommandPaletteItemRowView* row) { row->unparent(); }

Gtk::SizeRequestMode CommandPaletteVirtualRows::get_request_mode_vfunc() const {
    // The height does not depend on the width, so one measure pass per orientation suffices.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void CommandPaletteVirtualRows::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                              int& minimumBaseline, int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::VERTICAL) {
        // The vertical size is the whole document rounded up, such as 431.2 to 432, so the
        // scrolled window can scroll to rows without widgets.
        minimum = natural = static_cast<int>(std::ceil(layout_.documentHeight()));
        return;
    }
    // The horizontal size is the widest minimum among bound rows, plus padding on both sides.
    int widest = 0;
    for (const auto& [id, row] : rows_) {
        int rowMinimum = 0, ignored = 0;
        row->measure(Gtk::Orientation::HORIZONTAL, -1, rowMinimum, ignored, ignored, ignored);
        widest = std::max(widest, rowMinimum);
    }
    minimum = natural = widest + 2 * static_cast<int>(kPadding);
}

// Frames are computed at scroll 0 because the scrolled window moves this whole widget. Each row
// gets at least its own minimum height even when its layout frame is shorter.
void CommandPaletteVirtualRows::size_allocate_vfunc(int width, int, int) {
    const int rowWidth = std::max(0, width - 2 * static_cast<int>(kPadding));
    for (std::size_t i = bound_.first; i < bound_.last && i < entries_.size(); ++i) {
        auto* row = rowFor(entries_[i].id);
        if (!row) continue;
        int minimum = 0, ignored = 0;
        row->measure(Gtk::Orientation::VERTICAL, rowWidth, minimum, ignored, ignored, ignored);
        const auto frame = layout_.frame(i, width, 0);
        row->size_allocate(Gtk::Allocation(static_cast<int>(frame.x), static_cast<int>(frame.y), rowWidth,
                                           static_cast<int>(std::max<double>(minimum, frame.height))),
                           -1);
    }
}

}  // namespace tavrin
