#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtkmm/box.h>

#include "app/viewmodels/command_palette_view_state.h"
#include "app/views/common/empty_state_view.h"
#include "app/views/common/fixed_size_box.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/palette/command_palette_filter_picker_view.h"
#include "app/views/palette/command_palette_footer_view.h"
#include "app/views/palette/command_palette_results_list.h"
#include "app/views/palette/command_palette_search_field.h"
#include "app/views/palette/command_palette_submenu_header.h"

namespace tavrin {

class SystemPortsView;

// The palette card, always 560 x 420: the search field, the filter chips (at
// the commands level) or a sub-level's header, the results (the listening
// ports under the Ports filter, else the rows, else an empty state) and the
// footer of key hints, on a rounded translucent surface with a shadow. It
// draws the palette state and calls its operations; it decides nothing.
class CommandPaletteView : public FixedSizeBox {
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 420;

    // Makes the listening-ports table for a query; none: no ports table.
    using PortsViewFactory = std::function<SystemPortsView*(const std::string& query)>;

    CommandPaletteView(std::shared_ptr<CommandPaletteViewState> state, PortsViewFactory makePortsView,
                       CommandPaletteScrollLog log = commandPaletteScrollLog());
    ~CommandPaletteView() override;

    CommandPaletteViewState& state() { return *state_; }
    CommandPaletteSearchField& searchField() { return searchField_; }
    CommandPaletteFilterPickerView& filterPicker() { return filters_; }
    CommandPaletteSubmenuHeader& submenuHeader() { return header_; }
    CommandPaletteResultsList& resultsList() { return results_; }
    EmptyStateView& emptyState() { return empty_; }
    CommandPaletteFooterView& footer() { return footer_; }
    // Shown only under the Ports filter.
    SystemPortsView* portsView() { return ports_; }
    Gtk::Box& card() { return card_; }

private:
    void redraw();
    void showItems();
    void showResultArea();

    std::shared_ptr<CommandPaletteViewState> state_;
    PortsViewFactory makePortsView_;
    Gtk::Box card_;
    Gtk::Box searchArea_;
    CommandPaletteSearchField searchField_;
    CommandPaletteFilterPickerView filters_;
    CommandPaletteSubmenuHeader header_;
    Gtk::Box resultArea_;
    CommandPaletteResultsList results_;
    EmptyStateView empty_;
    SystemPortsView* ports_ = nullptr;
    CommandPaletteFooterView footer_;
    bool presented_ = false;
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
