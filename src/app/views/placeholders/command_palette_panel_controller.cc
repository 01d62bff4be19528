/*
 * Defines the placeholder palette: a root view listing each command's title, and a controller
 * owning an undecorated, fixed-size window that hosts it. show does nothing until installContent
 * has run; it then centres the window in the desktop work area and focuses the list. Escape, or
 * losing activation while visible, reports a dismissal through onDismiss once, until orderOut
 * hides the window and clears the flag.
 */
#include "app/views/placeholders/command_palette_panel_controller.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "platform/x11_desktop.h"
#include "app/views/placeholders/placeholder_rows.h"

namespace tavrin {

CommandPaletteWindowRoot::CommandPaletteWindowRoot(std::shared_ptr<CommandListModel> model,
                                                   CommandPaletteActions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL), model_(std::move(model)), actions_(std::move(actions)) {
    add_css_class("command-palette-placeholder");
    auto* heading = Gtk::make_managed<Gtk::Label>("Commands");
    heading->add_css_class("heading");
    heading->set_margin(12);
    heading->set_xalign(0);
    append(*heading);
    // Rows are made once from the commands at construction; this view never rebuilds them.
    for (const auto& command : model_->commands().get()) {
        list_.append(*plainRowLabel(command.displayTitle()));
    }
    auto* scrolled = Gtk::make_managed<Gtk::ScrolledWindow>();
    scrolled->set_child(list_);
    scrolled->set_vexpand(true);
    append(*scrolled);
    // Maps a row back to the command at the same index, giving nothing for a null row or for an
    // index past the current list.
    auto commandAt = [this](Gtk::ListBoxRow* row) -> std::optional<SavedCommand> {
        const auto& commands = model_->commands().get();
        if (!row || static_cast<std::size_t>(row->get_index()) >= commands.size()) return std::nullopt;
        return commands[static_cast<std::size_t>(row->get_index())];
    };
    list_.signal_row_activated().connect([this, commandAt](Gtk::ListBoxRow* row) {
        if (auto command = commandAt(row)) actions_.openCommand(*command);
    });
    // Ctrl+Return or keypad Enter edits the selected row's command and consumes the key even when
    // no row is selected; other keys pass on.
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this, commandAt](guint key, guint, Gdk::ModifierType state) {
            // Only the Control bits are compared, so other modifiers held at the same time still
            // count.
            const bool control = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
            if (control && (key == GDK_KEY_Return || key == GDK_KEY_KP_Enter)) {
                if (auto command = commandAt(list_.get_selected_row())) actions_.editCommand(*command);
                return true;
            }
            return false;
        },
        false);
    add_controller(keys);
}

CommandPalettePanelController::CommandPalettePanelController(std::shared_ptr<CommandListModel> model)
    : model_(std::move(model)) {
    panel_.set_title("Command Palette");
    panel_.set_decorated(false);
    panel_.set_resizable(false);
    panel_.set_default_size(kWidth, kHeight);
    // Closing hides the window instead of destroying it, so the same window and root can be shown
    // again.
    panel_.set_hide_on_close(true);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape) return false;
            dismissByItself();
            return true;
        },
        false);
    panel_.add_controller(keys);
    // Reacts only while visible, so hiding the panel, which also clears is-active, doesn't dismiss
    // it again.
    panel_.property_is_active().signal_changed().connect([this] {
        if (panel_.get_visible() && !panel_.is_active()) dismissByItself();
    });
    panel_.signal_map().connect([this] {
        // The window manager forgets the state on every map.
        x11::keepAbove(panel_);
    });
}

CommandPalettePanelController::~CommandPalettePanelController() = default;

void CommandPalettePanelController::installContent(CommandPaletteActions actions) {
    // Each call makes a new root with the given actions, and the panel's child is replaced by it.
    root_ = Gtk::make_managed<CommandPaletteWindowRoot>(model_, std::move(actions));
    panel_.set_child(*root_);
}

void CommandPalettePanelController::show() {
    if (!root_) return;
    panel_.set_default_size(kWidth, kHeight);
    panel_.present();
    // Centres in the work area; e.g. x 0 and width 1920 put the left edge at (1920 − 688) / 2 =
    // 616. Without a work area the window stays where it was placed.
    if (auto area = x11::workArea()) {
        x11::moveWindow(panel_, area->x + (area->width - kWidth) / 2, area->y + (area->height - kHeight) / 2);
    }
    // Focuses the list so arrows and Return act on its rows at once.
    root_->list().grab_focus();
}

void CommandPalettePanelController::orderOut() {
    panel_.set_visible(false);
    // Clearing the flag re-arms dismissByItself for the next showing.
    isDismissing_ = false;
}

void CommandPalettePanelController::dismissByItself() {
    // Blocks a second report while one is pending, e.g. Escape followed by the focus loss, and any
    // report while hidden; the window stays visible until orderOut.
    if (isDismissing_ || !panel_.get_visible()) return;
    isDismissing_ = true;
    if (onDismiss_) onDismiss_();
}

}  // namespace tavrin
