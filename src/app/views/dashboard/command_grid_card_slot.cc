/*
 * A grid cell that stores its bound command right away but builds its card through the maker only
 * when buildCard is called. Until a card exists, measure_vfunc reports the placeholder size in
 * place of the box's own measurement. bind and unbind always update the stored command and pass it
 * on to a card once one exists.
 */
#include "app/views/dashboard/command_grid_card_slot.h"

#include <climits>

namespace tavrin {

CommandGridCardSlot::CommandGridCardSlot(int maxCardWidth, CardMaker makeCard)
    : Glib::ObjectBase("TavrinCommandGridCardSlot"), CappedCentreBox(maxCardWidth, INT_MAX / 2, 0),
      makeCard_(std::move(makeCard)) {
    setLeadingAligned(true);
}

void CommandGridCardSlot::bind(const SavedCommand& command) {
    command_ = command;
    if (card_) card_->bind(command);
}

void CommandGridCardSlot::unbind() {
    command_.reset();
    if (card_) card_->unbind();
}

CommandGridCardView* CommandGridCardSlot::buildCard() {
    // Returns the existing card unchanged. With no bound command or no maker, it returns null and
    // builds nothing.
    if (card_ || !command_ || !makeCard_) return card_;
    card_ = makeCard_();
    if (!card_) return nullptr;
    // Clears the pointer when the card is destroyed, so card() and measuring never reach a
    // destroyed widget.
    card_->signal_destroy().connect([this] { card_ = nullptr; });
    // The new card is bound to the command held now, which may have changed since the slot was
    // created.
    card_->bind(*command_);
    setChild(*card_);
    return card_;
}

void CommandGridCardSlot::setPlaceholderSize(Size size) {
    if (size == placeholder_) return;
    placeholder_ = size;
    // A new placeholder size only matters for measuring while there is no card, so only then is a
    // resize queued.
    if (!card_) queue_resize();
}

void CommandGridCardSlot::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                        int& minimumBaseline, int& naturalBaseline) const {
    if (card_) {
        CappedCentreBox::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
        return;
    }
    // Reports no baseline, and the placeholder size stands in for each orientation.
    minimumBaseline = naturalBaseline = -1;
    if (orientation == Gtk::Orientation::HORIZONTAL) {
        minimum = placeholder_.minimumWidth;
        natural = placeholder_.naturalWidth;
    } else {
        minimum = placeholder_.minimumHeight;
        natural = placeholder_.naturalHeight;
    }
}

}  // namespace tavrin
