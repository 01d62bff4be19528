/*
 * Builds the palette card and keeps it in step with a shared `CommandPaletteViewState`. Input from
 * the search field, filter chips, submenu header and rows reaches the state through callbacks that
 * hold weak pointers. The state's signals come back as `redraw`, `showItems`, selection updates or
 * row refreshes. `redraw` sets the placeholder, query, chips or header and the footer from the
 * level and filter, and `showItems` hands the items to the results list. Both end in
 * `showResultArea`, which chooses between the ports table, the rows and the empty state.
 */
#include "app/views/palette/command_palette_view.h"

#include <gtkmm/separator.h>

#include "app/viewmodels/command_palette_card_texts.h"
#include "app/views/ports/system_ports_view.h"

namespace tavrin {
namespace {

// True only at the commands level with the Ports filter selected; any sub-level or other filter
// means no ports table.
bool isPorts(const CommandPaletteViewState& state) {
    return std::holds_alternative<CommandPaletteLevel::Commands>(state.level().value) &&
           std::holds_alternative<CommandPaletteFilter::Ports>(state.selectedFilter().value);
}

// The field's keys call the state's operations; its edits are the query.
CommandPaletteSearchField::Callbacks fieldCallbacks(const std::weak_ptr<CommandPaletteViewState>& weak) {
    // `call` wraps an operation on the state into a no-argument callback that does nothing once
    // the state is gone.
    auto call = [weak](auto operation) {
        return [weak, operation] {
            if (auto state = weak.lock()) operation(*state);
        };
    };
    CommandPaletteSearchField::Callbacks callbacks;
    callbacks.onTextChanged = [weak](const std::string& text) {
        if (auto state = weak.lock()) state->setQuery(text);
    };
    callbacks.onMoveUp = call([](CommandPaletteViewState& state) { state.moveSelection(-1); });
    callbacks.onMoveDown = call([](CommandPaletteViewState& state) { state.moveSelection(1); });
    callbacks.onMoveLeft = call([](CommandPaletteViewState& state) { state.moveFilter(-1); });
    callbacks.onMoveRight = call([](CommandPaletteViewState& state) { state.moveFilter(1); });
    callbacks.onSubmit = call([](CommandPaletteViewState& state) { state.activateSelectedItem(); });
    callbacks.onCommandSubmit = call([](CommandPaletteViewState& state) { state.startOrStopSelectedCommand(); });
    callbacks.onCancel = call([](CommandPaletteViewState& state) { state.navigateBackOrDismiss(); });
    return callbacks;
}

// Each row kind becomes an item or action passed to the state's `activate`; as with the field, a
// call after the state is gone does nothing.
CommandPaletteRowActions rowActions(const std::weak_ptr<CommandPaletteViewState>& weak) {
    CommandPaletteRowActions actions;
    actions.openCommand = [weak](const SavedCommand& command) {
        if (auto state = weak.lock()) state->activate(CommandPaletteItem::command(command));
    };
    actions.openTab = [weak](CommandListFilter tab) {
        if (auto state = weak.lock()) state->activate(CommandPaletteItem::tab(tab));
    };
    actions.activateAction = [weak](CommandPaletteAction action, const SavedCommand& command) {
        if (auto state = weak.lock()) state->activate(action, command);
    };
    actions.openApplication = [weak](const OpenInApplication& application, const SavedCommand& command) {
        if (auto state = weak.lock()) state->activate(CommandPaletteItem::application(application, command));
    };
    return actions;
}

}  // namespace

CommandPaletteView::CommandPaletteView(std::shared_ptr<CommandPaletteViewState> state, PortsViewFactory makePortsView,
                                       CommandPaletteScrollLog log)
    : FixedSizeBox(kWidth, kHeight),
      state_(std::move(state)),
      makePortsView_(std::move(makePortsView)),
      card_(Gtk::Orientation::VERTICAL, 0),
      searchField_(fieldCallbacks(state_)),
      filters_([weak = std::weak_ptr<CommandPaletteViewState>(state_)](
                   const CommandPaletteFilter& filter) {
                   if (auto state = weak.lock()) state->setSelectedFilter(filter);
               },
               log),
      header_([weak = std::weak_ptr<CommandPaletteViewState>(state_)] {
          if (auto state = weak.lock()) state->navigateBackOrDismiss();
      }),
      resultArea_(Gtk::Orientation::VERTICAL, 0),
      results_(state_->model(), rowActions(state_), log) {
    add_css_class("command-palette");
    card_.add_css_class("command-palette-card");
    // Children are clipped to the card's bounds.
    card_.set_overflow(Gtk::Overflow::HIDDEN);

    searchArea_.set_margin(16);
    searchField_.set_size_request(-1, 28);
    searchField_.set_valign(Gtk::Align::CENTER);
    searchArea_.append(searchField_);
    card_.append(searchArea_);
    card_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    card_.append(filters_);
    card_.append(header_);
    card_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    resultArea_.set_vexpand(true);
    resultArea_.append(results_);
    empty_.set_vexpand(true);
    resultArea_.append(empty_);
    card_.append(resultArea_);
    card_.append(footer_);
    setChild(card_);

    // Focus requests come from the state; the field receives the state's current kind of focus
    // request.
    connections_.emplace_back(
        state_->signalFocusRequested().connect([this] { searchField_.requestFocus(state_->searchFocusRequest()); }));
    connections_.emplace_back(state_->signalChanged().connect([this] { redraw(); }));
    connections_.emplace_back(state_->signalItemsChanged().connect([this] { showItems(); }));
    connections_.emplace_back(
        state_->signalSelectionChanged().connect([this] { results_.setSelectedItemID(state_->selectedItemID()); }));
    auto& model = state_->model();
    // Changes to running, starting, stopping, endpoint or branch data only refresh the existing
    // rows; the item list is not rebuilt.
    for (auto* signal : {&model.runningCommandIDs().signalChanged(), &model.startingCommandIDs().signalChanged(),
                         &model.stoppingCommandIDs().signalChanged(),
                         &model.detectedEndpointsByCommandID().signalChanged(),
                         &model.gitBranchesByCommandID().signalChanged()}) {
        connections_.emplace_back(signal->connect([this] { results_.refreshRows(); }));
    }
    // The first map prepares the state; `presented_` stays true afterwards, so later maps of the
    // same view do nothing here.
    signal_map().connect([this] {
        if (presented_) return;
        presented_ = true;
        state_->syncKeyRouter();
        state_->prepareForPresentation();
    });
    // The signals report only later changes, so the current state is drawn here once.
    showItems();
    results_.setSelectedItemID(state_->selectedItemID());
    redraw();
    searchField_.requestFocus(state_->searchFocusRequest());
}

CommandPaletteView::~CommandPaletteView() { clearChild(); }

void CommandPaletteView::showItems() {
    // At the deletion level the list draws its rows as a deletion confirmation.
    results_.setItems(state_->paletteItems(),
                      std::holds_alternative<CommandPaletteLevel::Deletion>(state_->level().value));
    showResultArea();
}

void CommandPaletteView::redraw() {
    // Every redraw resyncs the key router with the level being drawn.
    state_->syncKeyRouter();
    const auto& level = state_->level();
    const auto& filter = state_->selectedFilter();
    searchField_.setPlaceholder(CommandPaletteCardTexts::searchPlaceholder(level, filter));
    searchField_.setQuery(state_->query());
    const auto submenu = CommandPaletteCardTexts::submenuTitle(level);
    // A sub-level replaces the chips with its header; the chips get workspaces and the selected
    // filter only while they are shown.
    filters_.set_visible(!submenu);
    header_.set_visible(submenu.has_value());
    if (submenu) {
        // A level without a command title gets an empty second title.
        header_.setTitles(*submenu, CommandPaletteCardTexts::submenuCommandTitle(level).value_or(""));
    } else {
        filters_.setWorkspaces(state_->visibleWorkspaces());
        filters_.setSelectedFilter(filter);
    }
    footer_.setHints(CommandPaletteCardTexts::leadingFooterHints(level),
                     CommandPaletteCardTexts::trailingFooterHints(level, filter));
    showResultArea();
}

void CommandPaletteView::showResultArea() {
    const bool ports = isPorts(*state_);
    // The table is made once on entering the Ports filter and kept while the filter stays.
    if (ports && !ports_ && makePortsView_) {
        ports_ = makePortsView_(state_->query());
        if (ports_) {
            ports_->set_vexpand(true);
            resultArea_.append(*ports_);
        }
    } else if (!ports && ports_) {
        // The table and its scanning go with the filter.
        resultArea_.remove(*ports_);
        // The pointer is cleared so that the next entry into Ports makes a new table.
        ports_ = nullptr;
    }
    // An existing table follows the query on every redraw and item change.
    if (ports_) ports_->setQuery(state_->query());
    // The ids alone: the items themselves are copied out only when read.
    const bool hasItems = !state_->selectableItemIDs().empty();
    results_.set_visible(!ports && hasItems);
    empty_.set_visible(!ports && !hasItems);
    if (!ports && !hasItems) {
        // The empty-state texts depend on the query, the level and the filter together.
        const auto empty = CommandPaletteCardTexts::emptyState(state_->query(), state_->level(), state_->selectedFilter());
        empty_.showMessage(empty.symbol, empty.title, empty.description);
    }
}

}  // namespace tavrin
