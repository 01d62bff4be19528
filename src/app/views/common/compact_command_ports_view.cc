/*
 * Custom widget with two directly parented children: a row of port chips and a menu button with a
 * network symbol and a count title. rebuild regenerates chips, menu items, title and tooltip from
 * the endpoints. With no endpoint it hides the widget; with one it fixes the chip presentation.
 * For two or more, the presentation is chosen in size_allocate_vfunc from the row's natural width
 * against the given width. show only toggles child visibility, so the choice never triggers a new
 * layout pass. Both children are unparented on destroy or in the destructor.
 */
#include "app/views/common/compact_command_ports_view.h"

#include <algorithm>


#include "app/views/common/symbol_image.h"

namespace tavrin {
namespace {

// Minimum and natural size of one widget in one orientation.
struct Size {
    int minimum = 0;
    int natural = 0;
};

// Measures without a for-size (-1) and drops the baselines.
Size measured(const Gtk::Widget& widget, Gtk::Orientation orientation) {
    int minimum = 0, natural = 0, ignored = 0;
    widget.measure(orientation, -1, minimum, natural, ignored, ignored);
    return {minimum, natural};
}

}  // namespace

CompactCommandPortsView::CompactCommandPortsView(std::vector<DetectedEndpoint> endpoints, PortAddressOpener opener)
    : endpoints_(std::move(endpoints)), opener_(std::move(opener)), row_(Gtk::Orientation::HORIZONTAL) {
    add_css_class("compact-command-ports");
    set_overflow(Gtk::Overflow::HIDDEN);
    row_.add_css_class("port-chip-row");
    row_.set_valign(Gtk::Align::CENTER);

    // Managed label box inside the menu button: the network symbol followed by the count title.
    auto* label = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    label->append(*makeSymbolImage("network"));
    label->append(menuTitle_);
    menuButton_.set_child(*label);
    menuButton_.set_has_frame(false);
    menuButton_.add_css_class("ports-menu-button");
    menuButton_.set_popover(menu_);

    // Both stay children; only the chosen one is mapped.
    row_.set_child_visible(false);
    menuButton_.set_child_visible(false);
    // The two children are parented straight to this widget, so measure and allocate here must
    // handle them.
    row_.set_parent(*this);
    menuButton_.set_parent(*this);
    // A managed view is disposed by its parent before this object goes away.
    destroyed_ = signal_destroy().connect([this] { releaseChildren(); });
    rebuild();
}

CompactCommandPortsView::~CompactCommandPortsView() {
    // The base class emits "destroy" after the members are gone.
    destroyed_.disconnect();
    releaseChildren();
}

void CompactCommandPortsView::releaseChildren() {
    // Checking the parent makes release safe to run both on destroy and in the destructor.
    if (row_.get_parent()) row_.unparent();
    if (menuButton_.get_parent()) menuButton_.unparent();
}

void CompactCommandPortsView::setEndpoints(std::vector<DetectedEndpoint> endpoints) {
    // Equal endpoints skip the rebuild, so chips and menu are not recreated.
    if (endpoints == endpoints_) return;
    endpoints_ = std::move(endpoints);
    rebuild();
}

void CompactCommandPortsView::rebuild() {
    // chips_ holds only the chips this view appended, so exactly those are removed.
    for (auto* chip : chips_) row_.remove(*chip);
    chips_.clear();
    for (const auto& endpoint : endpoints_) {
        // Each chip gets its own copy of the opener.
        auto* chip = Gtk::make_managed<ListeningPortLink>(endpoint, opener_);
        row_.append(*chip);
        chips_.push_back(chip);
    }

    menuTitle_.set_text(PortDisplay::menuTitle(endpoints_.size()));
    menuButton_.set_tooltip_text(PortDisplay::menuTooltip(endpoints_));
    std::vector<MenuItemDescriptor> items;
    for (const auto& endpoint : endpoints_) {
        // The item captures its endpoint by value. It opens only when openableAddress yields an
        // address and an opener is set.
        items.push_back({PortDisplay::address(endpoint), "", false, [this, endpoint] {
                             if (auto address = PortDisplay::openableAddress(endpoint); address && opener_) {
                                 opener_(*address);
                             }
                         }});
    }
    menu_.setItems(std::move(items));

    // No endpoint: no widget and no space.
    set_visible(!endpoints_.empty());
    // For none or one endpoint the presentation is fixed here. For two or more, allocation decides
    // it each time.
    if (endpoints_.size() < 2) show(endpoints_.empty() ? CompactPortsPresentation::nothing : CompactPortsPresentation::chip);
    // The counts and texts changed, so the size must be measured again.
    queue_resize();
}

void CompactCommandPortsView::show(CompactPortsPresentation presentation) {
    presentation_ = presentation;
    const bool rowShown = presentation == CompactPortsPresentation::chip || presentation == CompactPortsPresentation::row;
    const bool menuShown = presentation == CompactPortsPresentation::menu;
    // set_child_visible is called only when the value changes.
    if (row_.get_child_visible() != rowShown) row_.set_child_visible(rowShown);
    if (menuButton_.get_child_visible() != menuShown) menuButton_.set_child_visible(menuShown);
}

Gtk::SizeRequestMode CompactCommandPortsView::get_request_mode_vfunc() const {
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void CompactCommandPortsView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                            int& minimumBaseline, int& naturalBaseline) const {
    minimumBaseline = naturalBaseline = -1;
    minimum = natural = 0;
    // No endpoint: 0 x 0.
    if (endpoints_.empty()) return;
    const Size row = measured(row_, orientation);
    if (endpoints_.size() == 1) {
        minimum = row.minimum;
        natural = row.natural;
        return;
    }
    const Size menu = measured(menuButton_, orientation);
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        // Narrower than the row, the menu takes over; the row never shrinks.
        minimum = std::min(row.natural, menu.natural);
        natural = row.natural;
    } else {
        // The height must fit whichever child is shown, so it takes the larger of the two.
        minimum = std::max(row.minimum, menu.natural);
        natural = std::max(row.natural, menu.natural);
    }
}

void CompactCommandPortsView::size_allocate_vfunc(int width, int height, int) {
    // Nothing to place for no endpoint.
    if (endpoints_.empty()) return;
    const Size rowWidth = measured(row_, Gtk::Orientation::HORIZONTAL);
    const Size rowHeight = measured(row_, Gtk::Orientation::VERTICAL);
    // The choice uses the count, the row's natural width and the width just given.
    if (endpoints_.size() >= 2) show(compactPortsPresentation(endpoints_.size(), rowWidth.natural, width));

    // The row keeps its natural width; a single chip is sized by the container.
    const int rowAllocated = endpoints_.size() == 1 ? std::max(width, rowWidth.minimum) : rowWidth.natural;
    // The row gets the full height, but at least its minimum.
    row_.size_allocate(Gtk::Allocation(0, 0, rowAllocated, std::max(height, rowHeight.minimum)), -1);

    const Size menuWidth = measured(menuButton_, Gtk::Orientation::HORIZONTAL);
    const Size menuHeight = measured(menuButton_, Gtk::Orientation::VERTICAL);
    // The menu button is centred vertically at its natural height, clamped to 0 when taller than
    // the widget.
    const int menuY = std::max(0, (height - menuHeight.natural) / 2);
    // Both children are allocated on each pass; only the one chosen by show is mapped.
    menuButton_.size_allocate(Gtk::Allocation(0, menuY, menuWidth.natural, menuHeight.natural), -1);
}

}  // namespace tavrin
