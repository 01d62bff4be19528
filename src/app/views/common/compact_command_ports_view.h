#pragma once

#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/widget.h>

#include "app/viewmodels/port_display.h"
#include "app/views/common/item_menu.h"
#include "app/views/common/listening_port_link.h"
#include "app/views/common/port_address_opener.h"
#include "core/detected_endpoint.h"

namespace tavrin {

// A command's endpoints in the room its container offers: nothing for none,
// one chip for one, and for more the row of chips (4 px apart) while its
// natural width fits, else one "N Ports" menu button. The choice is made when
// the widget is allocated, from sizes measured before, so it never asks for
// another layout pass.
class CompactCommandPortsView : public Gtk::Widget {
public:
    explicit CompactCommandPortsView(std::vector<DetectedEndpoint> endpoints = {},
                                     PortAddressOpener opener = defaultPortAddressOpener());
    ~CompactCommandPortsView() override;

    void setEndpoints(std::vector<DetectedEndpoint> endpoints);
    const std::vector<DetectedEndpoint>& endpoints() const { return endpoints_; }

    CompactPortsPresentation presentation() const { return presentation_; }
    const std::vector<ListeningPortLink*>& chips() const { return chips_; }
    Gtk::MenuButton& menuButton() { return menuButton_; }
    ItemMenu& portsMenu() { return menu_; }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    void rebuild();
    void show(CompactPortsPresentation presentation);
    void releaseChildren();

    std::vector<DetectedEndpoint> endpoints_;
    PortAddressOpener opener_;
    CompactPortsPresentation presentation_ = CompactPortsPresentation::nothing;
    Gtk::Box row_;
    std::vector<ListeningPortLink*> chips_;
    Gtk::MenuButton menuButton_;
    Gtk::Label menuTitle_;
    ItemMenu menu_;
    sigc::connection destroyed_;
};

}  // namespace tavrin
