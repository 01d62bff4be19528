/*
 * Builds a workspace row with three parts: a chevron button, the name, and the count of command
 * ids. It adds gestures for selecting, toggling, a context menu, dragging the workspace out as
 * "workspace:" plus its id, and accepting dropped text. Expansion and highlight are set from
 * outside through setExpanded and setHighlighted. A drop is accepted at once, but the text is
 * handed on from an idle callback. That callback is guarded by a shared alive flag that the
 * destructor clears.
 */
#include "app/views/sidebar/workspace_sidebar_row_view.h"

#include <gdkmm/contentprovider.h>
#include <glibmm/main.h>
#include <gtkmm/dragicon.h>

#include "app/viewmodels/sidebar_menus.h"
#include "app/views/common/dropped_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {
namespace {

// How long the chevron's turn lasts (the stylesheet's transition).
constexpr unsigned kTurnMilliseconds = 160;

// Wraps a string in a GValue of Glib::ustring so a drop target that asks for G_TYPE_STRING can
// read it.
Glib::RefPtr<Gdk::ContentProvider> textContent(const std::string& text) {
    Glib::Value<Glib::ustring> value;
    value.init(Glib::Value<Glib::ustring>::value_type());
    value.set(text);
    return Gdk::ContentProvider::create(value);
}

// The image that follows the pointer while a workspace is dragged.
Gtk::Widget* makeDragPreview(const SavedWorkspace& workspace) {
    // The widgets are managed, so the drag icon that takes the box as its child owns them.
    auto* preview = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    preview->add_css_class("workspace-drag-preview");
    auto* name = Gtk::make_managed<Gtk::Label>();
    name->set_text(workspace.name);
    name->set_single_line_mode(true);
    name->set_ellipsize(Pango::EllipsizeMode::END);
    name->set_max_width_chars(32);
    auto* count = Gtk::make_managed<Gtk::Label>();
    // Counts the ids the workspace lists; a workspace listing 3 ids shows "3".
    count->set_text(std::to_string(workspace.commandIDs.size()));
    count->add_css_class("secondary");
    preview->append(*name);
    preview->append(*count);
    return preview;
}

}  // namespace

WorkspaceSidebarRowView::WorkspaceSidebarRowView(SavedWorkspace workspace, WorkspaceRowActions actions)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), workspace_(std::move(workspace)), actions_(std::move(actions)) {
    add_css_class("workspace-row");
    set_hexpand(true);
    set_size_request(-1, 28);

    chevron_.add_css_class("workspace-chevron");
    chevron_.set_has_frame(false);
    chevron_.set_focus_on_click(false);
    chevron_.set_child(*makeSymbolImage("chevron.right"));
    chevron_.set_size_request(12, 20);
    chevron_.set_valign(Gtk::Align::CENTER);
    // The chevron only toggles. Selecting comes from the row's capture-phase press, which sees the
    // same press.
    chevron_.signal_clicked().connect([this] {
        if (actions_.toggleExpanded) actions_.toggleExpanded();
    });
    append(chevron_);

    name_.add_css_class("workspace-name");
    name_.set_single_line_mode(true);
    name_.set_ellipsize(Pango::EllipsizeMode::END);
    name_.set_xalign(0);
    name_.set_hexpand(true);
    append(name_);

    count_.add_css_class("workspace-count");
    count_.add_css_class("numeric");
    count_.set_margin_start(4);
    append(count_);

    // In the capture phase, so presses on the chevron select as well; nothing
    // is claimed, so the chevron and a drag still get the same press.
    auto press = Gtk::GestureClick::create();
    press->set_button(GDK_BUTTON_PRIMARY);
    press->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    press->signal_pressed().connect([this](int count, double x, double y) { pressed(count, x, y); });
    add_controller(press);

    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this](int, double x, double y) {
        // With no showMenu action, a right click does nothing.
        if (!actions_.showMenu) return;
        actions_.showMenu(workspaceRowMenuItems(actions_.rename, actions_.remove), *this, x, y);
    });
    add_controller(secondary);

    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    // The payload is built when the drag is prepared, so it uses the workspace set at that moment.
    drag->signal_prepare().connect([this](double, double) { return textContent(dragPayload()); }, false);
    drag->signal_drag_begin().connect([this](const Glib::RefPtr<Gdk::Drag>& started) {
        // get_for_drag may return null; then no preview is shown.
        if (auto* icon = Gtk::DragIcon::get_for_drag(started)) icon->set_child(*makeDragPreview(workspace_));
    });
    add_controller(drag);

    // Only drags that offer text are highlighted and accepted.
    auto drop = Gtk::DropTarget::create(G_TYPE_STRING, Gdk::DragAction::MOVE | Gdk::DragAction::COPY);
    drop->signal_enter().connect(
        [this, target = drop.get()](double, double) {
            setDropTargeted(true);
            // With no current drop, no actions are offered.
            auto offered = target->get_current_drop() ? target->get_current_drop()->get_actions() : Gdk::DragAction{};
            // A drag offering both MOVE and COPY gets COPY. A drag offering only MOVE, or nothing,
            // gets MOVE.
            return (offered & Gdk::DragAction::COPY) == Gdk::DragAction::COPY ? Gdk::DragAction::COPY
                                                                              : Gdk::DragAction::MOVE;
        },
        false);
    drop->signal_leave().connect([this] { setDropTargeted(false); });
    drop->signal_drop().connect(
        [this](const Glib::ValueBase& value, double, double) {
            // The highlight is cleared before the text is checked, so a rejected drop leaves no
            // highlight behind.
            setDropTargeted(false);
            auto text = droppedText(value);
            // Returning false rejects the drop when the value holds no readable text.
            if (!text) return false;
            dropped(std::move(*text));
            return true;
        },
        false);
    add_controller(drop);

    setWorkspace(workspace_);
}

void WorkspaceSidebarRowView::setWorkspace(SavedWorkspace workspace) {
    workspace_ = std::move(workspace);
    name_.set_text(workspace_.name);
    count_.set_text(std::to_string(workspace_.commandIDs.size()));
}

void WorkspaceSidebarRowView::setExpanded(bool expanded, bool animated) {
    // The "turning" class is kept 40 ms past the 160 ms turn, 200 ms in all. A one-shot timeout
    // then removes it; its returning false stops it from repeating.
    if (animated) {
        chevron_.add_css_class("turning");
        animationEnd_ = Glib::signal_timeout().connect(
            [this] {
                chevron_.remove_css_class("turning");
                return false;
            },
            kTurnMilliseconds + 40);
    }
    // The expanded class is set either way; only the turning class depends on animated.
    expanded_ = expanded;
    if (expanded) {
        chevron_.add_css_class("expanded");
    } else {
        chevron_.remove_css_class("expanded");
    }
}

void WorkspaceSidebarRowView::setHighlighted(bool highlighted) {
    if (highlighted) {
        add_css_class("selected-workspace");
    } else {
        remove_css_class("selected-workspace");
    }
}

void WorkspaceSidebarRowView::pressed(int count, double x, double y) {
    if (actions_.select) actions_.select();
    // Every press selects. Only the second press of a double click, with count 2, may go on to
    // toggle.
    if (count != 2) return;
    // A double click on the chevron is two chevron clicks, not a third toggle.
    auto* hit = pick(x, y, Gtk::PickFlags::DEFAULT);
    for (auto* widget = hit; widget && widget != this; widget = widget->get_parent()) {
        if (widget == &chevron_) return;
    }
    if (actions_.toggleExpanded) actions_.toggleExpanded();
}

void WorkspaceSidebarRowView::setDropTargeted(bool targeted) {
    dropTargeted_ = targeted;
    if (targeted) {
        add_css_class("drop-targeted");
    } else {
        remove_css_class("drop-targeted");
    }
}

void WorkspaceSidebarRowView::dropped(std::string text) {
    // Accepted now; the handler runs once the drop has finished.
    Glib::signal_idle().connect_once([this, alive = alive_, text = std::move(text)] {
        if (!*alive || !actions_.handleDrop) return;
        actions_.handleDrop(text);
    });
}

}  // namespace tavrin
