/*
 * A custom widget that holds one horizontal row box and lays it out itself. The constructor builds
 * the row, connects six model signals that all call refresh, and applies the starting density.
 * refresh copies the command's title, favicon, folder, branch, command line, endpoints and runtime
 * state into the child views. size_allocate_vfunc turns each new width into a
 * TerminalHeaderDensity. When the density changes, it defers applyDensity to an idle callback,
 * which shows or hides parts of the row. The destructor disconnects the signals and the idle, then
 * unparents the row and the menu.
 */
#include "app/views/terminal/terminal_command_header_view.h"

#include <algorithm>

#include <gdk/gdk.h>
#include <glibmm/main.h>
#include <gtkmm/gestureclick.h>

#include "app/utilities/tilde_path.h"
#include "app/views/common/symbol_icons.h"

namespace tavrin {
namespace {

// Returns an empty pointer when the favicon has no pixbuf; otherwise wraps a new texture made from
// it.
Glib::RefPtr<Gdk::Texture> textureOf(const FaviconImage& image) {
    if (!image.pixbuf()) return {};
    return Glib::wrap(gdk_texture_new_for_pixbuf(image.pixbuf()));
}

// Sets up a separator as a 24-pixel-high vertical divider and returns it so it can be appended
// inline.
Gtk::Separator* divider(Gtk::Separator& separator) {
    separator.set_orientation(Gtk::Orientation::VERTICAL);
    separator.set_size_request(-1, 24);
    separator.set_valign(Gtk::Align::CENTER);
    return &separator;
}

}  // namespace

// Members are built in declaration order, so openIn_ reads density_, which was initialised from
// kInitialWidth, before the constructor body runs.
TerminalCommandHeaderView::TerminalCommandHeaderView(std::shared_ptr<CommandListModel> model,
                                                     const SavedCommand& command,
                                                     std::shared_ptr<ObservedSettingsStore> settings,
                                                     std::function<void()> editCommand)
    : model_(std::move(model)),
      command_(command),
      editCommand_(std::move(editCommand)),
      row_(Gtk::Orientation::HORIZONTAL, 12),
      identity_(Gtk::Orientation::VERTICAL, 1),
      title_(command),
      secondRow_(Gtk::Orientation::HORIZONTAL, 8),
      openIn_(OpenInFolderButton::makeState(command.workingDirectory,
                                            TerminalHeaderLayout::of(density_).showsOpenInLabel, std::move(settings))),
      run_(app::CommandRuntimeState::idle, nullptr, nullptr) {
    // The row carries the margins, so the width measured here includes them.
    row_.add_css_class("terminal-header");
    // The row may be allocated wider than this widget (see size_allocate_vfunc); whatever lies
    // past the edge is clipped.
    set_overflow(Gtk::Overflow::HIDDEN);
    set_hexpand(true);

    identity_.add_css_class("terminal-header-identity");
    // The identity column keeps a width of at least 150.
    identity_.set_size_request(150, -1);
    identity_.set_valign(Gtk::Align::CENTER);
    title_.add_css_class("terminal-header-title");
    title_.set_halign(Gtk::Align::START);
    identity_.append(title_);
    folder_.add_css_class("terminal-header-folder");
    folder_.set_single_line_mode(true);
    // A middle ellipsis keeps both the start and the end of the path visible.
    folder_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    folder_.set_max_width_chars(40);
    folder_.set_xalign(0);
    secondRow_.append(folder_);
    branch_.set_valign(Gtk::Align::CENTER);
    secondRow_.append(branch_);
    identity_.append(secondRow_);
    row_.append(identity_);

    row_.append(openIn_);

    row_.append(*divider(commandDivider_));
    commandLine_.add_css_class("terminal-header-command-line");
    commandLine_.set_single_line_mode(true);
    commandLine_.set_ellipsize(Pango::EllipsizeMode::END);
    commandLine_.set_xalign(0);
    row_.append(commandLine_);
    spacer_.set_hexpand(true);
    row_.append(spacer_);
    ports_.set_valign(Gtk::Align::CENTER);
    row_.append(ports_);
    status_.set_valign(Gtk::Align::CENTER);
    row_.append(status_);
    row_.append(*divider(runDivider_));
    run_.set_valign(Gtk::Align::CENTER);
    // Run and stop go through the shared model. The lambdas capture this, so they are valid only
    // while the header lives.
    run_.setActions([this] { model_->run(command_); }, [this] { model_->stop(command_); });
    row_.append(run_);
    restart_.set_icon_name(iconNameForSymbol("arrow.clockwise"));
    restart_.set_has_frame(false);
    restart_.set_tooltip_text("Restart");
    restart_.set_valign(Gtk::Align::CENTER);
    restart_.signal_clicked().connect([this] { model_->restart(command_); });
    row_.append(restart_);
    // The row and the menu are parented straight to this widget, so the destructor has to unparent
    // them.
    row_.set_parent(*this);

    menu_.set_parent(*this);
    menu_.setItems({MenuItemDescriptor{"Edit Command", "pencil", false, [this] {
                                           if (editCommand_) editCommand_();
                                       }}});
    auto rightClick = Gtk::GestureClick::create();
    rightClick->set_button(GDK_BUTTON_SECONDARY);
    rightClick->signal_pressed().connect([this](int, double x, double y) { menu_.popupAt(x, y); });
    add_controller(rightClick);

    // A change to the running, starting or stopping ids, the endpoints, the favicons or the
    // branches refreshes the whole header. The connections are kept so the destructor can cut
    // them.
    auto changed = [this] { refresh(); };
    connections_.push_back(model_->runningCommandIDs().signalChanged().connect(changed));
    connections_.push_back(model_->startingCommandIDs().signalChanged().connect(changed));
    connections_.push_back(model_->stoppingCommandIDs().signalChanged().connect(changed));
    connections_.push_back(model_->detectedEndpointsByCommandID().signalChanged().connect(changed));
    connections_.push_back(model_->faviconImagesByCommandID().signalChanged().connect(changed));
    connections_.push_back(model_->gitBranchesByCommandID().signalChanged().connect(changed));
    // The starting density's visibility is applied before refresh fills in the text.
    applyDensity();
    refresh();
}

TerminalCommandHeaderView::~TerminalCommandHeaderView() {
    for (auto& connection : connections_) connection.disconnect();
    densityIdle_.disconnect();
    // Each child is unparented only if it still has a parent.
    if (menu_.get_parent()) menu_.unparent();
    if (row_.get_parent()) row_.unparent();
}

void TerminalCommandHeaderView::setCommand(const SavedCommand& command) {
    command_ = command;
    openIn_.state().setDirectoryPath(command_.workingDirectory);
    refresh();
}

void TerminalCommandHeaderView::refresh() {
    title_.setCommand(command_);
    const auto& favicons = model_->faviconImagesByCommandID().get();
    auto favicon = favicons.find(command_.id);
    // A command with no favicon entry gets an empty texture.
    title_.setFavicon(favicon == favicons.end() ? Glib::RefPtr<Gdk::Texture>() : textureOf(favicon->second));
    folder_.set_text(abbreviatingWithTilde(command_.workingDirectory));
    const auto& branches = model_->gitBranchesByCommandID().get();
    auto branch = branches.find(command_.id);
    branch_.set_visible(branch != branches.end());
    // setBranch is called only when the branch text differs from what is shown.
    if (branch != branches.end() && branch_.branch() != branch->second) branch_.setBranch(branch->second);
    commandLine_.set_text(command_.command);
    commandLine_.set_tooltip_text(command_.command);
    identity_.set_tooltip_text(TerminalHeaderLayout::identityTooltip(command_, density_));

    auto state = model_->runtimeState(command_);
    std::vector<DetectedEndpoint> endpoints;
    // In states where showsPorts is false, the endpoint list is emptied, not just hidden.
    if (TerminalHeaderLayout::showsPorts(state)) {
        const auto& all = model_->detectedEndpointsByCommandID().get();
        if (auto found = all.find(command_.id); found != all.end()) endpoints = found->second;
    }
    ports_.setEndpoints(std::move(endpoints));
    status_.setState(state);
    run_.setState(state);
    restart_.set_sensitive(TerminalHeaderLayout::restartEnabled(state));
}

void TerminalCommandHeaderView::applyDensity() {
    auto layout = TerminalHeaderLayout::of(density_);
    folder_.set_visible(layout.showsFolderLine);
    // The second row stays visible for the branch even when the folder line is hidden.
    secondRow_.set_visible(layout.showsFolderLine || branch_.get_visible());
    openIn_.state().setShowsLabel(layout.showsOpenInLabel);
    commandDivider_.set_visible(layout.showsCommandLine);
    commandLine_.set_visible(layout.showsCommandLine);
    // Full: the command line takes the free width; regular: at most 180.
    commandLine_.set_hexpand(layout.showsCommandLine && !layout.commandLineMaxWidth);
    // Caps the line at 22 characters when a maximum width is set; -1 means no cap.
    commandLine_.set_max_width_chars(layout.commandLineMaxWidth ? 22 : -1);
    if (layout.commandLineMaxWidth) commandLine_.set_size_request(-1, -1);
    spacer_.set_visible(layout.showsSpacer);
    identity_.set_tooltip_text(TerminalHeaderLayout::identityTooltip(command_, density_));
}

Gtk::SizeRequestMode TerminalCommandHeaderView::get_request_mode_vfunc() const {
    // The width and height requests do not depend on each other.
    return Gtk::SizeRequestMode::CONSTANT_SIZE;
}

void TerminalCommandHeaderView::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                              int& minimumBaseline, int& naturalBaseline) const {
    int rowMinimum = 0, rowNatural = 0, ignored = 0;
    row_.measure(orientation, forSize, rowMinimum, rowNatural, ignored, ignored);
    minimumBaseline = naturalBaseline = -1;
    // Narrower than its elements it drops some of them, so it asks for no width.
    minimum = orientation == Gtk::Orientation::HORIZONTAL ? 0 : rowMinimum;
    natural = rowNatural;
}

void TerminalCommandHeaderView::size_allocate_vfunc(int width, int height, int) {
    // The density is recomputed only when the allocated width actually changes.
    if (width != availableWidth_) {
        availableWidth_ = width;
        auto density = TerminalHeaderLayout::density(availableWidth_);
        if (density != density_) {
            density_ = density;
            // No resize may be queued inside an allocation: apply it afterwards.
            densityIdle_.disconnect();
            densityIdle_ = Glib::signal_idle().connect([this] {
                applyDensity();
                return false;
            });
        }
    }
    int rowMinimum = 0, rowNatural = 0, ignored = 0;
    row_.measure(Gtk::Orientation::HORIZONTAL, -1, rowMinimum, rowNatural, ignored, ignored);
    // The row gets at least its minimum width. For example, width 300 with a row minimum of 420
    // allocates 420, and the overflow is clipped.
    row_.size_allocate(Gtk::Allocation(0, 0, std::max(width, rowMinimum), height), -1);
    // As a parented child, the menu is presented on every allocation.
    menu_.present();
}

}  // namespace tavrin
