#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/viewmodels/command_empty_state_model.h"
#include "app/views/common/capped_centre_box.h"
#include "app/views/common/mcp_setup_tab_content_view.h"

namespace tavrin {

// Where commands would be listed but there are none: a card, centred in the
// host and at most 720 x 520, with the agent set-up prompt and its copy
// button. Its "Copied" mark lives as long as the widget.
class CommandEmptyStateView : public CappedCentreBox {
public:
    static constexpr int kMaxWidth = 720;
    static constexpr int kMaxHeight = 520;

    // `configuration` gives the configuration of the moment; the default one
    // unless given.
    explicit CommandEmptyStateView(MCPInstallConfigurationSource configuration = {});
    ~CommandEmptyStateView() override { clearChild(); }

    Gtk::Box& card() { return card_; }
    MCPSetupTabContentView& body() { return body_; }
    std::string title() const { return title_.get_text(); }

private:
    void refresh();

    CommandEmptyStateModel model_;
    Gtk::Box card_{Gtk::Orientation::VERTICAL, 12};
    Gtk::Box header_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Label title_;
    MCPSetupTabContentView body_;
};

}  // namespace tavrin
