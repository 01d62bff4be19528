#pragma once

#include <functional>
#include <optional>

#include "core/saved_command.h"
#include "app/views/common/capped_centre_box.h"
#include "app/views/dashboard/command_grid_card_view.h"

namespace tavrin {

// What the grid puts in each of its cells: bound to a command at once, but
// holding its card only from the first time the cell comes into view, so a
// long list builds cards for what is seen, not for every cell GTK keeps
// around the visible rows. Until then it takes the size a card would take.
// Its card stays at most the cap wide, at the leading edge.
class CommandGridCardSlot : public CappedCentreBox {
public:
    using CardMaker = std::function<CommandGridCardView*()>;

    // `makeCard` returns a new managed card, not yet placed anywhere.
    CommandGridCardSlot(int maxCardWidth, CardMaker makeCard);

    const std::optional<SavedCommand>& command() const { return command_; }
    void bind(const SavedCommand& command);
    void unbind();

    // The card, once built.
    CommandGridCardView* card() const { return card_; }
    // Builds the card for the bound command, if there is one and none yet.
    CommandGridCardView* buildCard();

    // The size to take while there is no card: what a cell with its card
    // measures.
    struct Size {
        int minimumWidth = 0;
        int naturalWidth = 0;
        int minimumHeight = 0;
        int naturalHeight = 0;
        bool operator==(const Size&) const = default;
    };
    void setPlaceholderSize(Size size);

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;

private:
    CardMaker makeCard_;
    std::optional<SavedCommand> command_;
    CommandGridCardView* card_ = nullptr;  // managed, owned through this slot
    Size placeholder_;
};

}  // namespace tavrin
