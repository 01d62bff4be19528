/*
 * Builds a placeholder main view whose toggle buttons write the shared filter; the filter's change
 * signal then picks the stack page and syncs the toggles. Both command lists are rebuilt in full
 * when the commands, the running/starting/stopping sets or the selection change. Activating a row
 * selects that command and switches to detail. The model's monitoring starts on first map and is
 * cancelled on destruction, and the ports page is made only when first chosen.
 */
#include "app/views/placeholders/command_list_view.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>

#include "app/views/ports/system_ports_view.h"
#include "app/views/placeholders/placeholder_rows.h"

namespace tavrin {
namespace {

// Gives the word shown after a command's title; the final empty return is reached only for a value
// outside the four cases.
std::string stateText(app::CommandRuntimeState state) {
    switch (state) {
        case app::CommandRuntimeState::idle: return "Idle";
        case app::CommandRuntimeState::starting: return "Starting";
        case app::CommandRuntimeState::running: return "Running";
        case app::CommandRuntimeState::stopping: return "Stopping";
    }
    return "";
}

// Wraps a child in a managed, vertically expanding scrolled window and returns it for adding to a
// container.
Gtk::ScrolledWindow& scrolled(Gtk::Widget& child) {
    auto* window = Gtk::make_managed<Gtk::ScrolledWindow>();
    window->set_child(child);
    window->set_vexpand(true);
    return *window;
}

}  // namespace

CommandListView::CommandListView(std::shared_ptr<CommandListModel> model, std::shared_ptr<MainLoopRuntime> runtime,
                                 Observed<std::optional<CommandListFilter>>& filter,
                                 Observed<std::optional<Uuid>>& selectedCommandID)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      model_(std::move(model)),
      runtime_(std::move(runtime)),
      filter_(filter),
      selectedCommandID_(selectedCommandID) {
    add_css_class("command-list-placeholder");
    switcher_.add_css_class("linked");
    switcher_.set_halign(Gtk::Align::CENTER);
    switcher_.set_margin(8);
    for (auto section : {CommandListFilter::dashboard, CommandListFilter::detail, CommandListFilter::ports,
                         CommandListFilter::settings}) {
        // The label is the filter's raw value with its first letter upper-cased, e.g. "dashboard"
        // becomes "Dashboard".
        std::string name(rawValue(section));
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        auto* button = Gtk::make_managed<Gtk::ToggleButton>(name);
        // Only a button turning on writes the filter. Turn-offs, and toggles made by showSection
        // while updatingSwitches_ is set, are ignored so the buttons don't feed back into the
        // filter.
        button->signal_toggled().connect([this, section, button] {
            if (updatingSwitches_ || !button->get_active()) return;
            filter_.set(section);
        });
        switcher_.append(*button);
        switches_.emplace_back(section, button);
    }
    append(switcher_);

    // Page names must equal each filter's rawValue, because showSection picks the visible page by
    // that string.
    stack_.add(scrolled(dashboardList_), "dashboard");
    detailTitle_.add_css_class("title-2");
    detailTitle_.set_margin(12);
    detailPage_.append(detailTitle_);
    detailPage_.append(scrolled(detailList_));
    stack_.add(detailPage_, "detail");
    auto* settings = Gtk::make_managed<Gtk::Label>("Settings");
    stack_.add(*settings, "settings");
    stack_.set_vexpand(true);
    append(stack_);

    for (auto* list : {&dashboardList_, &detailList_}) {
        // A row's index is its command's position in the model, since rebuildRows appends one row
        // per command in order to each list; indices past the list are ignored.
        list->signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
            const auto& commands = model_->commands().get();
            const auto index = static_cast<std::size_t>(row->get_index());
            if (index >= commands.size()) return;
            selectedCommandID_.set(commands[index].id);
            filter_.set(CommandListFilter::detail);
        });
    }

    // Each of these changes rebuilds both lists from scratch.
    auto redraw = [this] { rebuildRows(); };
    connections_.emplace_back(model_->commands().signalChanged().connect(redraw));
    connections_.emplace_back(model_->runningCommandIDs().signalChanged().connect(redraw));
    connections_.emplace_back(model_->startingCommandIDs().signalChanged().connect(redraw));
    connections_.emplace_back(model_->stoppingCommandIDs().signalChanged().connect(redraw));
    connections_.emplace_back(selectedCommandID_.signalChanged().connect(redraw));
    connections_.emplace_back(filter_.signalChanged().connect([this] { showSection(); }));
    // The map signal fires on every map; the flag starts monitoring only once, with an empty
    // completion callback.
    signal_map().connect([this] {
        if (monitoringStarted_) return;
        monitoringStarted_ = true;
        model_->monitor(monitoring_, [] {});
    });
    // Fills the rows and shows the current section at once instead of waiting for a first change.
    rebuildRows();
    showSection();
}

// Ends the monitoring loop started on the first map.
CommandListView::~CommandListView() { monitoring_.cancel(); }

void CommandListView::showSection() {
    const auto section = filter_.get();
    updatingSwitches_ = true;
    // Every toggle is set to match the filter, and none is active when the filter is empty.
    for (auto& [each, button] : switches_) button->set_active(section && *section == each);
    updatingSwitches_ = false;
    if (!section) return;  // a workspace: the placeholder has none
    if (*section == CommandListFilter::ports && !portsShown_) {
        // The real table, made on first use so its scans run only once shown.
        stack_.add(*Gtk::make_managed<SystemPortsView>(runtime_), "ports");
        portsShown_ = true;
    }
    stack_.set_visible_child(std::string(rawValue(*section)));
}

void CommandListView::rebuildRows() {
    const auto& selected = selectedCommandID_.get();
    // Reset first, so the heading stays "No Command Selected" when no command matches the
    // selection.
    detailTitle_.set_text("No Command Selected");
    for (auto* list : {&dashboardList_, &detailList_}) {
        while (auto* row = list->get_row_at_index(0)) list->remove(*row);
    }
    // Counts commands in model order; it equals the command's row index in detailList_ because
    // each pass appends exactly one row there.
    int index = 0;
    for (const auto& command : model_->commands().get()) {
        const auto state = model_->runtimeState(command);
        const std::string text = command.displayTitle() + " — " + stateText(state);
        for (auto* list : {&dashboardList_, &detailList_}) {
            auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
            auto* label = plainRowLabel(text);
            label->set_hexpand(true);
            row->append(*label);
            // Running or starting shows Stop, otherwise Run. The button is enabled only when idle
            // or running, so a starting command shows a disabled Stop and a stopping one a
            // disabled Run.
            const bool busy = state == app::CommandRuntimeState::running || state == app::CommandRuntimeState::starting;
            auto* button = Gtk::make_managed<Gtk::Button>(busy ? "Stop" : "Run");
            button->set_margin(4);
            button->set_sensitive(state == app::CommandRuntimeState::idle || state == app::CommandRuntimeState::running);
            // Captures the command and busy by value, so the click acts on the state shown when
            // the row was built.
            button->signal_clicked().connect([this, command, busy] {
                if (busy) model_->stop(command);
                else model_->run(command);
            });
            row->append(*button);
            list->append(*row);
        }
        if (selected && *selected == command.id) {
            detailTitle_.set_text(command.displayTitle());
            // Only the detail list marks the selected command; the dashboard list keeps no
            // selection.
            detailList_.select_row(*detailList_.get_row_at_index(index));
        }
        ++index;
    }
}

std::vector<std::string> CommandListView::rowTexts() const {
    std::vector<std::string> texts;
    // Walks the dashboard rows until get_row_at_index returns null; the const_cast only lets this
    // const method call it. Each row's child is the horizontal box, and its first child is the
    // title label.
    for (int index = 0; auto* row = const_cast<Gtk::ListBox&>(dashboardList_).get_row_at_index(index); ++index) {
        auto* box = row->get_child();
        if (auto* label = box ? dynamic_cast<Gtk::Label*>(box->get_first_child()) : nullptr) texts.push_back(label->get_text());
    }
    return texts;
}

}  // namespace tavrin
