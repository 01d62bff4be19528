/*
 * A card for one bound command that shows its title and favicon, status, tilde-shortened folder,
 * optional git branch, command line, detected ports and a run or stop button. bind sets the fixed
 * text and then calls refresh. refresh reads the runtime state and the model's favicon, branch and
 * endpoint maps, and updates a widget only when its value has changed. One appearance CSS class at
 * a time reflects the hover and drop-target flags. A single primary click calls actions_.open. A
 * secondary press opens a context menu whose items are built fresh from the current runtime state,
 * and the menu is parented to the card and unparented in the destructor.
 */
#include "app/views/dashboard/command_grid_card_view.h"

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>

#include "app/utilities/tilde_path.h"
#include "app/viewmodels/command_grid_card_menu.h"
#include "app/viewmodels/command_grid_state.h"
#include "app/views/common/favicon_texture.h"

namespace tavrin {

CommandGridCardView::CommandGridCardView(CommandListModel& model, CommandRunControl& runControl,
                                         CommandContextMenuActions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 6), model_(model), runControl_(runControl), actions_(std::move(actions)) {
    add_css_class("command-grid-card");
    // A minimum height of 104 px, with no minimum width.
    set_size_request(-1, 104);
    set_valign(Gtk::Align::FILL);

    title_.set_hexpand(true);
    titleRow_.append(title_);
    status_.set_valign(Gtk::Align::CENTER);
    // The dot inside expands; the status itself stays at the trailing edge.
    status_.set_hexpand(false);
    titleRow_.append(status_);
    append(titleRow_);

    folder_.add_css_class("folder");
    folder_.set_single_line_mode(true);
    folder_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    folder_.set_xalign(0);
    folderRow_.append(folder_);
    branchSpace_.set_hexpand(true);
    folderRow_.append(branchSpace_);
    folderRow_.append(branch_);
    details_.append(folderRow_);
    commandLine_.add_css_class("command-line");
    commandLine_.set_single_line_mode(true);
    commandLine_.set_ellipsize(Pango::EllipsizeMode::END);
    commandLine_.set_xalign(0);
    details_.append(commandLine_);
    details_.set_hexpand(true);
    append(details_);

    ports_.set_halign(Gtk::Align::START);
    ports_.set_valign(Gtk::Align::CENTER);
    bottomRow_.append(ports_);
    // A hidden ports view takes no room: the space keeps the button trailing.
    runSpace_.set_hexpand(true);
    bottomRow_.append(runSpace_);
    run_.set_halign(Gtk::Align::END);
    // Both run and stop do nothing while the card has no bound command.
    run_.setActions([this] { if (command_) runControl_.run(*command_); },
                    [this] { if (command_) runControl_.stop(*command_); });
    bottomRow_.append(run_);
    bottomRow_.set_vexpand(true);
    bottomRow_.set_valign(Gtk::Align::END);
    append(bottomRow_);

    // The menu needs the card as its parent to pop up at card coordinates, and the destructor
    // removes it again.
    menu_.set_parent(*this);

    // The run button and the port chips claim their own presses, so only
    // clicks on the rest of the card open it; a drag cancels the click.
    auto primary = Gtk::GestureClick::create();
    primary->set_button(GDK_BUTTON_PRIMARY);
    primary->signal_released().connect([this](int presses, double, double) {
        // Clicks inside the open menu reach the card too.
        if (menu_.get_visible()) return;
        // Only a release with a press count of 1 opens the command, so the second release of a
        // double click does not open it again.
        if (presses == 1 && command_ && actions_.open) actions_.open(*command_);
    });
    add_controller(primary);
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this](int, double x, double y) {
        // A secondary press while the menu is already open is ignored.
        if (!menu_.get_visible()) openMenu(x, y);
    });
    add_controller(secondary);
    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) {
        hovered_ = true;
        showAppearance();
    });
    motion->signal_leave().connect([this] {
        hovered_ = false;
        showAppearance();
    });
    add_controller(motion);
    showAppearance();
}

CommandGridCardView::~CommandGridCardView() {
    if (menu_.get_parent()) menu_.unparent();
}

void CommandGridCardView::bind(const SavedCommand& command) {
    command_ = command;
    title_.setCommand(command);
    folder_.set_text(abbreviatingWithTilde(command.workingDirectory));
    commandLine_.set_text(command.command);
    commandLine_.set_tooltip_text(command.command);
    refresh();
}

void CommandGridCardView::unbind() {
    command_.reset();
    // Clears the drop highlight along with the command; the hover flag is left as it is.
    dropTargeted_ = false;
    showAppearance();
}

void CommandGridCardView::refresh() {
    // Does nothing while unbound.
    if (!command_) return;
    const auto& id = command_->id;
    const auto state = runControl_.runtimeState(*command_);
    status_.setState(state);
    run_.setState(state);

    std::optional<FaviconImage> favicon = commandFavicon(model_, id);
    // The favicon texture is only rebuilt when the favicon value differs from the one last shown.
    if (favicon != favicon_) {
        favicon_ = favicon;
        title_.setFavicon(faviconTexture(favicon_));
    }

    const auto& branches = model_.gitBranchesByCommandID().get();
    auto branch = branches.find(id);
    const bool hasBranch = branch != branches.end();
    if (hasBranch && branch_.branch() != branch->second) branch_.setBranch(branch->second);
    // The branch label and its spacer show or hide together, and the label's text is only replaced
    // when the branch changes.
    branch_.set_visible(hasBranch);
    branchSpace_.set_visible(hasBranch);

    std::vector<DetectedEndpoint> endpoints;
    // Endpoints are only looked up while the command is running; in any other state the empty list
    // clears the ports.
    if (state == app::CommandRuntimeState::running) {
        const auto& all = model_.detectedEndpointsByCommandID().get();
        if (auto found = all.find(id); found != all.end()) endpoints = found->second;
    }
    if (endpoints != ports_.endpoints()) ports_.setEndpoints(std::move(endpoints));
}

void CommandGridCardView::setDropTargeted(bool targeted) {
    // Setting the same targeted value again changes nothing.
    if (targeted == dropTargeted_) return;
    dropTargeted_ = targeted;
    showAppearance();
}

void CommandGridCardView::showAppearance() {
    const char* wanted = cssClass(commandCardAppearance(dropTargeted_, hovered_));
    // When the wanted class pointer equals the current one, the classes are left as they are.
    if (appearanceClass_ == wanted) return;
    // The first call has no class to remove yet.
    if (appearanceClass_) remove_css_class(appearanceClass_);
    appearanceClass_ = wanted;
    add_css_class(wanted);
}

void CommandGridCardView::openMenu(double x, double y) {
    if (!command_) return;
    // The items are built at each opening, so they match the command's runtime state at that
    // moment.
    menu_.setItems(commandGridCardMenuItems(*command_, runControl_.runtimeState(*command_), actions_));
    menu_.popupAt(x, y);
}

}  // namespace tavrin
