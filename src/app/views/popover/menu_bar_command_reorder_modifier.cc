/*
 * Attaches drag-and-drop reordering to one row widget. The constructor builds one drag source and
 * one drop target, and `update` adds them to the row or takes them off when the enabled flag
 * changes. A drag carries the current command's id as a string value and shows a preview built
 * from the command and favicon last given to `update`. A drop hands the dropped string and this
 * row's command to `moveCommands`. The controllers are attached only inside `update`, so any drag
 * or drop reads a command already stored there.
 */
#include "app/views/popover/menu_bar_command_reorder_modifier.h"

#include <gdkmm/contentprovider.h>
#include <gtkmm/dragicon.h>
#include <gtkmm/label.h>

#include "app/views/common/accessible_text.h"
#include "app/views/common/command_title_view.h"

namespace tavrin {

MenuBarCommandReorderModifier::MenuBarCommandReorderModifier(Gtk::Widget& row, MoveCommands moveCommands)
    : row_(row), moveCommands_(std::move(moveCommands)) {
    dragSource_ = Gtk::DragSource::create();
    dragSource_->set_actions(Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    // The id is read when a drag starts, not when the handler is connected, so a later `update`
    // changes what the next drag carries.
    dragSource_->signal_prepare().connect(
        [this](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
            Glib::Value<Glib::ustring> id;
            // A Glib::Value has to be initialised to its GType before `set` can store into it.
            id.init(Glib::Value<Glib::ustring>::value_type());
            id.set(command_.id.string());
            return Gdk::ContentProvider::create(id);
        },
        false);
    dragSource_->signal_drag_begin().connect([this](const Glib::RefPtr<Gdk::Drag>& drag) {
        // The icon can be absent, in which case the drag shows no preview; the managed preview
        // goes to the icon as its child.
        if (auto icon = Gtk::DragIcon::get_for_drag(drag)) icon->set_child(*makePreview());
    });

    // Accepts only string values, the same type the drag source offers, so one row can receive
    // another row's id.
    dropTarget_ = Gtk::DropTarget::create(G_TYPE_STRING, Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    dropTarget_->signal_drop().connect(
        [this](const Glib::ValueBase& value, double, double) { return receiveDrop(value); }, false);
}

MenuBarCommandReorderModifier::~MenuBarCommandReorderModifier() = default;

void MenuBarCommandReorderModifier::update(bool enabled, const SavedCommand& command,
                                           Glib::RefPtr<Gdk::Texture> favicon) {
    command_ = command;
    favicon_ = std::move(favicon);
    // The command and favicon are refreshed on every call, but the controllers are only touched
    // when the flag flips, so neither is added twice.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) {
        row_.add_controller(dragSource_);
        row_.add_controller(dropTarget_);
        setAccessibleText(row_, Gtk::Accessible::Property::DESCRIPTION, kAccessibleHint);
    } else {
        row_.remove_controller(dragSource_);
        row_.remove_controller(dropTarget_);
        row_.reset_property(Gtk::Accessible::Property::DESCRIPTION);
    }
}

bool MenuBarCommandReorderModifier::receiveDrop(const Glib::ValueBase& value) {
    // Returning false tells GTK the drop was not taken, for values that are not strings or hold a
    // null string.
    if (!G_VALUE_HOLDS_STRING(value.gobj())) return false;
    const char* text = g_value_get_string(value.gobj());
    if (!text) return false;
    // GTK hands the text over with the drop; the move's answer is not used.
    if (moveCommands_) moveCommands_({std::string(text)}, command_);
    return true;
}

Gtk::Widget* MenuBarCommandReorderModifier::makePreview() const {
    // Built fresh for each drag from the stored command and favicon.
    auto* preview = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    preview->add_css_class("menu-bar-drag-preview");
    // The width is fixed at kPreviewWidth and the height stays natural.
    preview->set_size_request(kPreviewWidth, -1);
    auto* title = Gtk::make_managed<CommandTitleView>(command_, favicon_);
    title->set_hexpand(false);
    // Capping the title at 28 characters leaves room in the fixed width for the command line
    // beside it.
    title->title().set_max_width_chars(28);
    preview->append(*title);
    auto* line = Gtk::make_managed<Gtk::Label>();
    line->add_css_class("command-line");
    line->set_text(command_.command);
    line->set_single_line_mode(true);
    line->set_ellipsize(Pango::EllipsizeMode::END);
    line->set_xalign(0);
    line->set_hexpand(true);
    line->set_max_width_chars(1);  // the preview's width, not the text's
    preview->append(*line);
    return preview;
}

}  // namespace tavrin
