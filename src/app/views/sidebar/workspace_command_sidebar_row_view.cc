/*
 * Builds one command row under a workspace and wires its gestures. The row keeps its own copy of
 * the command and a reference to the model, which must outlive it. setCommand replaces the copy
 * and ends in refresh. refresh re-reads run state and favicon from the model and swaps between the
 * favicon picture and the terminal symbol. A primary release opens the command, a secondary press
 * builds the menu from the current state, and a drag offers the command id as a string.
 */
#include "app/views/sidebar/workspace_command_sidebar_row_view.h"

#include <gdkmm/contentprovider.h>
#include <gdkmm/texture.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/widgetpaintable.h>

#include "app/viewmodels/sidebar_menus.h"
#include "app/views/common/desktop_open_in_launcher.h"
#include "app/views/common/favicon_texture.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

WorkspaceCommandSidebarRowView::WorkspaceCommandSidebarRowView(SavedCommand command, CommandListModel& model,
                                                               WorkspaceCommandRowActions actions)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), command_(std::move(command)), model_(model),
      actions_(std::move(actions)) {
    add_css_class("workspace-command-row");
    set_hexpand(true);
    set_size_request(-1, 26);

    icon_.add_css_class("command-row-icon");
    icon_.set_size_request(16, 16);
    icon_.set_valign(Gtk::Align::CENTER);
    // The favicon is inset by 2 on every side and keeps its aspect ratio.
    picture_.set_pixel_size(12);
    picture_.set_margin(2);
    // Hidden until refresh finds a favicon; the terminal symbol shows in its place.
    picture_.set_visible(false);
    icon_.append(picture_);
    auto* symbol = makeSymbolImage("terminal");
    symbol->add_css_class("terminal-symbol");
    symbol->set_size_request(16, 16);
    symbol_.append(*symbol);
    icon_.append(symbol_);
    append(icon_);

    title_.set_single_line_mode(true);
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    title_.set_xalign(0);
    title_.set_hexpand(true);
    append(title_);
    status_.set_valign(Gtk::Align::CENTER);
    status_.set_hexpand(false);
    status_.set_halign(Gtk::Align::END);
    append(status_);

    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    click->signal_released().connect([this](int, double, double) {
        // An unset open action makes the click do nothing.
        if (actions_.open) actions_.open(command_);
    });
    add_controller(click);

    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    // The items are rebuilt at each press, so the menu reflects the runtime state at that moment.
    secondary->signal_pressed().connect([this](int, double x, double y) {
        if (actions_.showMenu) actions_.showMenu(menuItems(), *this, x, y);
    });
    add_controller(secondary);

    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    // The content is built when the drag is prepared, from the current command_, so a row whose
    // command was replaced by setCommand drags the new id. The false connects this handler before
    // the default one.
    drag->signal_prepare().connect(
        [this](double, double) {
            Glib::Value<Glib::ustring> id;
            id.init(Glib::Value<Glib::ustring>::value_type());
            id.set(command_.id.string());
            return Gdk::ContentProvider::create(id);
        },
        false);
    drag->signal_drag_begin().connect([this, source = drag.get()](const Glib::RefPtr<Gdk::Drag>&) {
        // The drag icon is a paintable of the row itself, anchored at its top-left corner.
        source->set_icon(Gtk::WidgetPaintable::create(*this), 0, 0);
    });
    add_controller(drag);

    // Passes a copy of command_, so the title, tooltip, status and favicon are set by the same
    // path as later updates.
    setCommand(command_);
}

void WorkspaceCommandSidebarRowView::setCommand(SavedCommand command) {
    command_ = std::move(command);
    title_.set_text(command_.displayTitle());
    set_tooltip_text(command_.command);
    refresh();
}

void WorkspaceCommandSidebarRowView::refresh() {
    // The status is updated on every call, even when the favicon check below returns early.
    status_.setState(model_.runtimeState(command_));
    std::optional<FaviconImage> favicon = commandFavicon(model_, command_.id);
    // An unchanged favicon, including none both times, leaves the picture and symbol as they are.
    if (favicon == favicon_) return;
    favicon_ = std::move(favicon);
    if (auto texture = faviconTexture(favicon_)) {
        picture_.set(texture);
    } else {
        picture_.clear();
    }
    // Exactly one of the picture and the terminal symbol is visible, depending on whether a
    // favicon exists.
    picture_.set_visible(favicon_.has_value());
    symbol_.set_visible(!favicon_.has_value());
}

void WorkspaceCommandSidebarRowView::setSelected(bool selected) {
    // selected_ mirrors the CSS class so isSelected can report it.
    selected_ = selected;
    if (selected) {
        add_css_class("selected-command");
    } else {
        remove_css_class("selected-command");
    }
}

std::vector<MenuItemDescriptor> WorkspaceCommandSidebarRowView::menuItems() {
    // Edit and remove come from the sidebar's actions. The model itself is handed over as
    // runControl. The open-in launcher comes from the desktop helper.
    SidebarCommandMenuActions menuActions;
    menuActions.runControl = &model_;
    menuActions.openIn = desktopOpenInLauncher();
    menuActions.edit = actions_.edit;
    // The copy is the model's alone: it joins no workspace.
    menuActions.duplicate = [&model = model_](const SavedCommand& c) { model.duplicate(c); };
    menuActions.remove = actions_.remove;
    // The items are chosen from the command and its runtime state as read now.
    return sidebarCommandMenuItems(command_, model_.runtimeState(command_), menuActions);
}

}  // namespace tavrin
