#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtkmm/scrolledwindow.h>
#include <gtkmm/widget.h>

#include "app/viewmodels/command_palette_rect.h"
#include "app/viewmodels/command_palette_row_layout.h"
#include "app/views/palette/command_palette_item_row_view.h"

namespace tavrin {

// The palette's rows inside its scrolled window, with widgets only for the
// rows the visible area reaches (and a little beyond): the document's height
// and every row's frame come from the rows' heights, each kind of row
// measured once from a real row. Rows scrolled away are parked and reused,
// command rows for any command, other rows for their own item.
class CommandPaletteVirtualRows : public Gtk::Widget {
public:
    static constexpr double kPadding = 8;
    static constexpr double kSpacing = 4;

    CommandPaletteVirtualRows(Gtk::ScrolledWindow& window, CommandListModel& model, CommandPaletteRowActions actions);
    ~CommandPaletteVirtualRows() override;

    void setItems(const std::vector<CommandPaletteItem>& items, bool isDeletionConfirmation);
    void setSelectedItemID(const std::optional<std::string>& id);
    // Redraws what the command rows read from the model.
    void refreshRows();

    // The rows that have widgets now, in order, and the row of an id among them.
    std::vector<CommandPaletteItemRowView*> boundRows() const;
    CommandPaletteItemRowView* rowFor(const std::string& id) const;
    // Where a row lies from the visible area's top-left, widget or not;
    // none before the list is laid out.
    std::optional<CommandPaletteRect> frameOf(const std::string& id) const;
    CommandPaletteItemFrames frames() const;

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
    void size_allocate_vfunc(int width, int height, int baseline) override;

private:
    enum class Kind { command, tab, action, application, separator };
    struct Entry {
        CommandPaletteItem item;
        std::string id;
        Kind kind;
    };

    static Kind kindOf(const CommandPaletteItem& item);
    double assumedHeight(const Entry& entry) const;
    void resetHeights();
    CommandPaletteRowLayout::Range wantedRange() const;
    // Gives the wanted rows widgets; runs outside layout only.
    void rebind();
    // Reads the bound rows' heights; true when the document changed.
    bool measureBound();
    void scheduleRebind();
    CommandPaletteItemRowView* takeRow(const Entry& entry);
    void park(CommandPaletteItemRowView* row);
    void discard(CommandPaletteItemRowView* row);
    double scrollY() const;
    int rowWidth() const;

    Gtk::ScrolledWindow& window_;
    CommandListModel& model_;
    CommandPaletteRowActions actions_;
    bool deletion_ = false;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> indexOf_;
    CommandPaletteRowLayout layout_{kPadding, kSpacing};
    std::map<Kind, double> kindHeights_;
    // Rows measured unlike the rest of their kind.
    std::unordered_map<std::string, double> ownHeights_;
    CommandPaletteRowLayout::Range bound_;
    std::unordered_map<std::string, CommandPaletteItemRowView*> rows_;
    std::vector<CommandPaletteItemRowView*> spareCommandRows_;
    std::unordered_map<std::string, CommandPaletteItemRowView*> spareOtherRows_;
    std::optional<std::string> selected_;
    guint tick_ = 0;
    // Set when shown: the heights are read again from the styled rows.
    bool remeasure_ = false;
    std::vector<sigc::connection> connections_;
};

}  // namespace tavrin
