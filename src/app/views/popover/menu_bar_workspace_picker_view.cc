/*
 * Lays out a sideways-scrolling row of filter chips beside the sort button and rebuilds the chips
 * whenever the list state signals a change. `rebuild` compares the state's chip list with the one
 * shown. Only when they differ does it remove every chip widget and create one new chip per entry.
 * Each chip is bound to the state's selected filter through a getter, a setter and the property's
 * change signal.
 */
#include "app/views/popover/menu_bar_workspace_picker_view.h"

namespace tavrin {

MenuBarWorkspacePickerView::MenuBarWorkspacePickerView(MenuBarCommandListState& state)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4), state_(state), sortButton_(state) {
    add_css_class("menu-bar-filter-strip");
    set_margin(8);
    // EXTERNAL: scrolls, but shows no bar.
    scroller_.set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::NEVER);
    scroller_.set_hexpand(true);
    scroller_.set_propagate_natural_height(true);
    chipRow_.set_valign(Gtk::Align::CENTER);
    scroller_.set_child(chipRow_);
    append(scroller_);
    append(sortButton_);
    changed_ = state_.signalChanged().connect([this] { rebuild(); });
    rebuild();
}

void MenuBarWorkspacePickerView::rebuild() {
    auto chips = state_.chips();
    // An unchanged list keeps the existing chip widgets across state changes that leave the chips
    // alone.
    if (chips == shown_) return;
    shown_ = std::move(chips);
    while (auto* child = chipRow_.get_first_child()) chipRow_.remove(*child);
    // `chipWidgets_` pointed at the chips just removed, so it is emptied before refilling.
    chipWidgets_.clear();
    for (const auto& chip : shown_) {
        // The lambdas capture this local reference to the state rather than `this`.
        auto& state = state_;
        FilterChipSelection<MenuBarCommandFilter> selection(
            [&state] { return state.selectedFilter(); }, [&state](MenuBarCommandFilter filter) { state.selectFilter(filter); },
            state.selectedFilterProperty().signalChanged());
        auto* widget = Gtk::make_managed<Chip>(chip.title, chip.filter, std::move(selection));
        chipRow_.append(*widget);
        chipWidgets_.push_back(widget);
    }
}

}  // namespace tavrin
