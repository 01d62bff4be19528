#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/views/common/item_menu.h"
#include "app/views/common/port_address_opener.h"
#include "core/detected_endpoint.h"

namespace tavrin {

// One green chip for one endpoint: shows the port, underlines it under the
// pointer, opens the address on a click (web addresses only) and offers
// "Copy Address" in its context menu.
class ListeningPortLink : public Gtk::Button {
public:
    explicit ListeningPortLink(DetectedEndpoint endpoint, PortAddressOpener opener = defaultPortAddressOpener());
    ~ListeningPortLink() override;

    const DetectedEndpoint& endpoint() const { return endpoint_; }
    bool isHovered() const { return isHovered_; }
    ItemMenu& contextMenu() { return menu_; }

    // What a click does.
    void openAddress();
    // Replaces the clipboard's content with the address as plain text.
    void copyAddress();

private:
    void setHovered(bool hovered);
    void releaseMenu();

    DetectedEndpoint endpoint_;
    PortAddressOpener opener_;
    bool isHovered_ = false;
    Gtk::Label label_;
    ItemMenu menu_;
    sigc::connection destroyed_;
};

}  // namespace tavrin
