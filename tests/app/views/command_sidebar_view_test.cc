// The sidebar under a real X server with a window manager: real presses,
// double clicks, menus and drags over the real command list model on the real
// store, with the workspaces and the expanded set in a settings file of the
// test's own.
#include "app/viewmodels/command_list_model_fixture.h"

#include <gtkmm.h>

#include "app/models/command_sort_order.h"
#include "app/models/workspace_collection.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/sidebar/command_sidebar_view.h"
#include "core/command_store.h"
#include "support/app/no_updates.h"
#include "support/app/sample_images.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin::testing {
namespace {

using State = app::CommandRuntimeState;

// Fixture that puts a real CommandSidebarView in a real window over the model from
// CommandListModelTest. The navigation values are shared with the sidebar. Each action callback
// appends one line to `asked`, so tests can check what the sidebar asked for and in what order.
class CommandSidebarViewTest : public CommandListModelTest {
protected:
    // A NoUpdates instance held as a shared pointer, so a test can fire its callbacks directly and
    // watch the footer react.
    std::shared_ptr<NoUpdates> updater = std::make_shared<NoUpdates>();
    UpdateController updateController{updater};
    // Starts on the dashboard destination. The sidebar reads and writes these three through
    // SidebarNavigationState, so a test can both set them and watch the sidebar change them.
    Observed<std::optional<CommandListFilter>> selection{CommandListFilter::dashboard};
    Observed<std::optional<Uuid>> selectedWorkspaceID;
    Observed<std::optional<Uuid>> selectedCommandID;
    // Declared before `sidebar`, so it is destroyed after it. TearDown also detaches the sidebar
    // first.
    Gtk::Window window;
    std::unique_ptr<CommandSidebarView> sidebar;
    // The commands exactly as saved, so a test can reach their ids (for example stored[0].id)
    // after start.
    std::vector<SavedCommand> stored;
    // One entry per action call, such as "create", "open beta" or "drop <id> on C".
    std::vector<std::string> asked;

    // Each test needs a window manager and the application's style on the default display. A
    // failed install ends the test here.
    void SetUp() override {
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
    }
    // Takes the sidebar out of the window before destroying it. The 20 ms of iteration then lets
    // pending GTK work run before the next test.
    void TearDown() override {
        window.unset_child();
        sidebar.reset();
        iterateFor(std::chrono::milliseconds(20));
    }

    // Read fresh from the settings file on each call. With no "workspaceData" key the list is
    // empty.
    std::vector<SavedWorkspace> workspaces() const {
        auto value = settings->value("workspaceData");
        return value ? decodeWorkspaces(*value) : std::vector<SavedWorkspace>{};
    }
    // Writes the list, then hands the sidebar the decoded copy read back from settings, so the
    // sidebar sees what was stored. It skips the sidebar if none exists yet and waits for layout.
    void storeWorkspaces(const std::vector<SavedWorkspace>& list) {
        settings->setValue("workspaceData", encodeWorkspaces(list));
        if (sidebar) sidebar->setWorkspaces(workspaces());
        laidOut();
    }
    // Lets GTK lay out and draw what changed, so points on screen are current.
    void laidOut() { iterateFor(std::chrono::milliseconds(100)); }
    // The main window's drop rule, as far as these tests need it.
    bool handleDrop(const std::string& payload, const SavedWorkspace& target) {
        // Recorded before any checks, so drops that are then refused also show up in `asked`.
        asked.push_back("drop " + payload + " on " + target.name);
        // rfind from position 0 is a prefix test. substr(10) skips the ten characters of
        // "workspace:" and leaves the id.
        if (payload.rfind("workspace:", 0) == 0) {
            if (auto id = Uuid::parse(payload.substr(10))) {
                // When the id parses but no move results, control falls through to the command
                // path below.
                if (auto moved = WorkspaceCollection::moving(*id, target.id, workspaces())) {
                    storeWorkspaces(*moved);
                    return true;
                }
            }
        }
        // Otherwise the payload must be a plain id naming a command the model holds. Anything else
        // is refused.
        auto id = Uuid::parse(payload);
        if (!id || !std::any_of(model->commands().get().begin(), model->commands().get().end(),
                                [&](const SavedCommand& c) { return c.id == *id; })) {
            return false;
        }
        // Every workspace whose id matches the target gets the command, and the whole list is
        // stored again.
        auto list = workspaces();
        for (auto& workspace : list) {
            if (workspace.id == target.id) workspace.addCommand(*id);
        }
        storeWorkspaces(list);
        return true;
    }

    // Saves the commands to the real store before building the model over it, so the model loads
    // them from disk. `order` fixes how commands are sorted both now and on every later model
    // change.
    void start(std::vector<SavedCommand> commands, std::vector<SavedWorkspace> list,
               CommandSortOrder order = CommandSortOrder::custom) {
        stored = std::move(commands);
        CommandStore(paths).save(stored, 1);
        makeModelOverRealStore();
        // Written only when non-empty. An empty list leaves the key absent, which is how the
        // no-workspaces test starts.
        if (!list.empty()) settings->setValue("workspaceData", encodeWorkspaces(list));
        // The actions stand in for the main window. Most only record what was asked. openCommand
        // also selects the command and switches to the detail destination.
        CommandSidebarActions actions;
        actions.createWorkspace = [this] { asked.push_back("create"); };
        actions.handleDrop = [this](const std::string& payload, const SavedWorkspace& target) {
            return handleDrop(payload, target);
        };
        actions.renameWorkspace = [this](const SavedWorkspace& w) { asked.push_back("rename " + w.name); };
        actions.removeWorkspace = [this](const SavedWorkspace& w) { asked.push_back("remove " + w.name); };
        actions.openCommand = [this](const SavedCommand& c) {
            asked.push_back("open " + c.displayTitle());
            selectedCommandID.set(c.id);
            selection.set(CommandListFilter::detail);
        };
        actions.editCommand = [this](const SavedCommand& c) { asked.push_back("edit " + c.displayTitle()); };
        actions.removeCommand = [this](const SavedCommand& c) { asked.push_back("delete " + c.displayTitle()); };
        CommandSidebarServices services{model, updateController, settings,
                                        std::make_shared<GlibMainLoopRuntime>()};
        // Built with the workspaces from settings and the model's commands sorted by `order`.
        sidebar = std::make_unique<CommandSidebarView>(SidebarNavigationState{selection, selectedWorkspaceID,
                                                                              selectedCommandID},
                                                       services, actions, workspaces(),
                                                       sorted(order, model->commands().get()));
        // Keeps the sidebar's rows in step with the model, sorted the same way. The null check
        // matters once TearDown has reset the sidebar.
        model->commands().signalChanged().connect([this, order] {
            if (sidebar) sidebar->setCommands(sorted(order, model->commands().get()));
        });
        // Shows the window at 260 by 560 and waits for it, so on-screen points are valid for
        // pointer input.
        window.set_default_size(260, 560);
        window.set_child(*sidebar);
        showAndWait(window);
    }

    // Each call makes a fresh random id, so two workspaces with the same name are still distinct.
    SavedWorkspace workspace(const char* name, std::vector<Uuid> ids) {
        return SavedWorkspace::make(Uuid::random(), name, ids, std::nullopt);
    }
    // Throws instead of returning null, so a missing workspace fails the test with its name.
    SidebarWorkspaceRows& rows(const SavedWorkspace& w) {
        auto* found = sidebar->workspaceRows(w.id);
        if (!found) throw std::runtime_error("no rows for " + w.name);
        return *found;
    }
    WorkspaceSidebarRowView& row(const SavedWorkspace& w) { return rows(w).workspaceView(); }
    // Titles in on-screen order, each followed by a comma, e.g. "web,db,".
    std::string commandTitles(const SavedWorkspace& w) {
        std::string out;
        for (auto* view : rows(w).commandViews()) out += view->title().get_text() + ",";
        return out;
    }
    // Command rows on screen (slid in and shown).
    int shownCommandRows(const SavedWorkspace& w) {
        int shown = 0;
        // A row counts only when mapped and taller than 20 pixels. A row still mid-slide is not
        // counted.
        for (auto* view : rows(w).commandViews()) shown += view->get_mapped() && view->get_height() > 20 ? 1 : 0;
        return shown;
    }
    // Ids from "expandedWorkspaceIDs". A missing key gives an empty set.
    std::set<Uuid> storedExpansion() const {
        std::set<Uuid> ids;
        for (const auto& text : settings->stringArrayValue("expandedWorkspaceIDs").value_or(std::vector<std::string>{})) {
            ids.insert(*Uuid::parse(text));
        }
        return ids;
    }
    // A separator reads "-" and a disabled item gets " (off)", e.g. "Restart (off)".
    std::vector<std::string> menuTitles() {
        std::vector<std::string> titles;
        for (const auto& item : sidebar->menu().items()) {
            titles.push_back((item.separator ? "-" : item.title) + (item.enabled ? "" : " (off)"));
        }
        return titles;
    }
    // A click with button 3 opens the context menu. It waits until the menu is mapped before
    // returning.
    void openMenu(Gtk::Widget& on) {
        click(centreOf(on), 3);
        ASSERT_TRUE(iterateUntil([&] { return sidebar->menu().get_mapped(); }));
    }
    // itemButtons() is indexed like items(), so the match found at i is the button clicked.
    // Separators are skipped. The menu must close before this returns.
    void choose(const std::string& title) {
        const auto& items = sidebar->menu().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].separator && items[i].title == title) {
                click(centreOf(*sidebar->menu().itemButtons()[i]));
                ASSERT_TRUE(iterateUntil([&] { return !sidebar->menu().get_mapped(); }));
                return;
            }
        }
        FAIL() << "no item " << title;
    }
    // `hovering` runs over the target, before the button comes up.
    void drag(Gtk::Widget& from, Gtk::Widget& to, const std::function<void()>& hovering = {}) {
        // Presses, pauses 100 ms, then moves in ten steps 40 ms apart. For example, from x 100 to
        // x 200, step 3 lands at 100 + 100 * 3 / 10 = 130. Slow steps let GTK notice a drag.
        auto start = centreOf(from);
        auto end = centreOf(to);
        pressButton(start);
        iterateFor(std::chrono::milliseconds(100));
        for (int step = 1; step <= 10; ++step) {
            movePointer({start.x + (end.x - start.x) * step / 10, start.y + (end.y - start.y) * step / 10});
            iterateFor(std::chrono::milliseconds(40));
        }
        if (hovering) hovering();
        releaseButton();
    }
};

// Concatenates the text of every label inside the row, depth first, e.g. "Commands".
std::string labelOf(Gtk::ListBoxRow& row) {
    std::string text;
    std::function<void(Gtk::Widget&)> visit = [&](Gtk::Widget& widget) {
        if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) text += label->get_text();
        for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) visit(*child);
    };
    visit(row);
    return text;
}

// With no workspaces, only the three destinations and the header row are visible.
TEST_F(CommandSidebarViewTest, WithoutWorkspacesTheDestinationsAndTheHeaderOnly) {
    start({command("api")}, {});
    std::vector<std::string> rowsShown;
    for (auto* child = sidebar->list().get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* listRow = dynamic_cast<Gtk::ListBoxRow*>(child); listRow && listRow->get_visible()) {
            rowsShown.push_back(labelOf(*listRow));
        }
    }
    // The "WORKSPACES" header shows even when the list is empty.
    EXPECT_EQ(rowsShown, (std::vector<std::string>{"Commands", "Ports", "Settings", "WORKSPACES"}));
    auto& expandAll = sidebar->header().expandAllButton();
    EXPECT_FALSE(expandAll.get_sensitive());
    EXPECT_EQ(expandAll.get_tooltip_text(), "Expand All Workspaces");
    EXPECT_EQ(sidebar->header().expandAllSymbol(), "rectangle.expand.vertical");
    EXPECT_EQ(sidebar->header().newWorkspaceButton().get_tooltip_text(), "New Workspace");
    // The dashboard row is selected because `selection` starts on the dashboard.
    EXPECT_EQ(sidebar->list().get_selected_row(), &sidebar->destinationRow(CommandListFilter::dashboard));
    // First shown with none: an empty set is kept, so a first workspace starts collapsed.
    EXPECT_EQ(settings->value("expandedWorkspaceIDs"), Json::array());
    EXPECT_FALSE(sidebar->footer().get_visible());

    // The new-workspace button only calls createWorkspace. The test then stores a workspace
    // itself.
    click(centreOf(sidebar->header().newWorkspaceButton()));
    ASSERT_TRUE(iterateUntil([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked, std::vector<std::string>{"create"});
    // Added after the first showing, so the stored empty set leaves it collapsed.
    auto dev = workspace("Dev", {stored[0].id});
    storeWorkspaces({dev});
    EXPECT_FALSE(rows(dev).isExpanded());
    EXPECT_EQ(shownCommandRows(dev), 0);

    screenshot("before-ports");
    // A press on a destination row writes the shared selection.
    click(centreOf(sidebar->destinationRow(CommandListFilter::ports)));
    ASSERT_TRUE(iterateUntil([&] { return selection.get() == CommandListFilter::ports; }));
    EXPECT_EQ(sidebar->list().get_selected_row(), &sidebar->destinationRow(CommandListFilter::ports));

    // The footer comes with a waiting update.
    updater->callbacks.willInstallUpdateOnQuit(UpdateItem{"2.0"}, [] {});
    ASSERT_TRUE(iterateUntil([&] { return sidebar->footer().get_mapped(); }));
    // The footer's first child is the button. Its label is found among the children of the
    // button's child.
    auto* button = dynamic_cast<Gtk::Button*>(sidebar->footer().get_first_child());
    ASSERT_NE(button, nullptr);
    // The footer is separate from the list, whose first row is still Commands.
    EXPECT_EQ(labelOf(*dynamic_cast<Gtk::ListBoxRow*>(sidebar->list().get_first_child())), "Commands");
    std::string buttonText;
    for (auto* w = button->get_child()->get_first_child(); w; w = w->get_next_sibling()) {
        if (auto* label = dynamic_cast<Gtk::Label*>(w)) buttonText = label->get_text();
    }
    EXPECT_EQ(buttonText, "Restart to Update");
    screenshot("update-ready");
    // An aborted update hides the footer again.
    updater->callbacks.didAbort("gone");
    ASSERT_TRUE(iterateUntil([&] { return !sidebar->footer().get_visible(); }));
}

// With no "expandedWorkspaceIDs" key at start, every workspace opens expanded and the full set is
// stored.
TEST_F(CommandSidebarViewTest, FirstStartExpandsEveryWorkspaceAndCollapseAllEmptiesTheSetting) {
    auto commands = this->commands({"web", "api", "db"});
    // The third id matches no command, so the count reads 3 while only two rows show. The rows
    // follow the sidebar's command order, not the workspace's id order: "web,db,".
    auto dev = workspace("Dev", {commands[2].id, commands[0].id, Uuid::random()});
    auto ops = workspace("A rather long workspace name that cannot fit the sidebar at all", {commands[1].id});
    start(commands, {dev, ops});
    EXPECT_TRUE(rows(dev).isExpanded());
    EXPECT_TRUE(rows(ops).isExpanded());
    EXPECT_EQ(storedExpansion(), (std::set<Uuid>{dev.id, ops.id}));
    EXPECT_EQ(commandTitles(dev), "web,db,");
    EXPECT_EQ(row(dev).count().get_text(), "3");
    // The first row of a workspace's rows is exposed to accessibility as a button.
    EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(rows(dev).rows()[0]->gobj())),
              GTK_ACCESSIBLE_ROLE_BUTTON);

    // The long name is cut; its count stays whole at the trailing edge.
    auto& longRow = row(ops);
    EXPECT_TRUE(longRow.name().get_layout()->is_ellipsized());
    double countX = 0, countY = 0;
    longRow.count().translate_coordinates(longRow, 0, 0, countX, countY);
    EXPECT_LE(countX + longRow.count().get_width(), longRow.get_width());
    double nameX = 0, nameY = 0;
    longRow.name().translate_coordinates(longRow, 0, 0, nameX, nameY);
    EXPECT_GE(countX - (nameX + longRow.name().get_width()), 4);
    EXPECT_FALSE(longRow.count().get_layout()->is_ellipsized());

    auto& expandAll = sidebar->header().expandAllButton();
    EXPECT_EQ(expandAll.get_tooltip_text(), "Collapse All Workspaces");
    EXPECT_EQ(sidebar->header().expandAllSymbol(), "rectangle.compress.vertical");
    // Waits for the rows to finish sliding in.
    ASSERT_TRUE(iterateUntil([&] { return shownCommandRows(dev) == 2 && shownCommandRows(ops) == 1; }));
    // The screenshot path is returned and the file exists.
    const auto kept = screenshot("two-expanded-workspaces");
    EXPECT_TRUE(std::filesystem::exists(kept));

    // Collapse All stores an empty array, not an absent key, so it is not mistaken for a first
    // start.
    click(centreOf(expandAll));
    ASSERT_TRUE(iterateUntil([&] { return storedExpansion().empty(); }));
    EXPECT_EQ(settings->value("expandedWorkspaceIDs"), Json::array());
    ASSERT_TRUE(iterateUntil([&] { return shownCommandRows(dev) == 0 && shownCommandRows(ops) == 0; }));
    EXPECT_EQ(expandAll.get_tooltip_text(), "Expand All Workspaces");
    // Expand All stores both ids again and slides the rows back in.
    click(centreOf(expandAll));
    ASSERT_TRUE(iterateUntil([&] { return storedExpansion().size() == 2 && shownCommandRows(dev) == 2; }));
}

// Selection happens on press. A double click on the name toggles expansion. A chevron click
// toggles once per click.
TEST_F(CommandSidebarViewTest, PressSelectsAtOnceDoubleClickTogglesTheChevronOnlyToggles) {
    auto commands = this->commands({"web"});
    auto dev = workspace("Dev", {commands[0].id});
    auto ops = workspace("Ops", {});
    start(commands, {dev, ops});
    auto& devRow = row(dev);

    // Pressed, not yet released: the workspace is selected, the destination is not.
    pressButton(centreOf(devRow.name()));
    ASSERT_TRUE(iterateUntil([&] { return selectedWorkspaceID.get() == dev.id; }));
    EXPECT_FALSE(selection.get());
    EXPECT_EQ(sidebar->list().get_selected_row(), nullptr);
    EXPECT_TRUE(devRow.has_css_class("selected-workspace"));
    screenshot("pressed");
    // Releasing a single click does not toggle expansion.
    releaseButton();
    iterateFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(rows(dev).isExpanded());

    // A double click on Ops selects it and collapses it.
    auto& opsRow = row(ops);
    EXPECT_TRUE(rows(ops).isExpanded());
    // Two quick clicks on the name collapse Ops and move the highlight to it.
    click(centreOf(opsRow.name()));
    click(centreOf(opsRow.name()));
    ASSERT_TRUE(iterateUntil([&] { return !rows(ops).isExpanded(); }));
    EXPECT_EQ(selectedWorkspaceID.get(), ops.id);
    EXPECT_FALSE(devRow.has_css_class("selected-workspace"));
    EXPECT_TRUE(opsRow.has_css_class("selected-workspace"));
    EXPECT_FALSE(storedExpansion().count(ops.id));

    // The chevron toggles once per click, whatever the click count.
    click(centreOf(devRow.chevron()));
    ASSERT_TRUE(iterateUntil([&] { return !rows(dev).isExpanded(); }));
    // Lets the collapse and any click timing settle before the next clicks.
    iterateFor(std::chrono::milliseconds(450));
    // Two clicks toggle twice, expand then collapse, so Dev ends collapsed, as the next checks
    // confirm.
    click(centreOf(devRow.chevron()));
    click(centreOf(devRow.chevron()));
    iterateFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(rows(dev).isExpanded());
    EXPECT_FALSE(storedExpansion().count(dev.id));

    // A destination takes the highlight back.
    click(centreOf(sidebar->destinationRow(CommandListFilter::settings)));
    ASSERT_TRUE(iterateUntil([&] { return selection.get() == CommandListFilter::settings; }));
    EXPECT_FALSE(selectedWorkspaceID.get());
    EXPECT_FALSE(opsRow.has_css_class("selected-workspace"));
}

TEST_F(CommandSidebarViewTest, CommandRowsFollowTheOrderOpenTheDetailAndShowTheirState) {
    auto commands = this->commands({"beta", "alpha", "gamma"});
    // Characters that are special in markup. The tooltip and title must show them as plain text.
    commands[2].command = "npm run <dev> & echo 'done'";
    auto dev = workspace("Dev", {commands[2].id, commands[0].id, commands[1].id});
    // With nameAscending the rows read alpha, beta, gamma, whatever order the workspace lists ids
    // in.
    start(commands, {dev}, CommandSortOrder::nameAscending);
    EXPECT_EQ(commandTitles(dev), "alpha,beta,gamma,");
    // A new order passed straight to setCommands reorders the rows.
    sidebar->setCommands(sorted(CommandSortOrder::nameDescending, model->commands().get()));
    laidOut();
    EXPECT_EQ(commandTitles(dev), "gamma,beta,alpha,");
    auto* gamma = rows(dev).commandViews()[0];
    EXPECT_EQ(gamma->get_tooltip_text(), "npm run <dev> & echo 'done'");
    EXPECT_FALSE(gamma->title().get_use_markup());

    // A selected command id alone does not mark its row while the dashboard is the destination.
    selectedCommandID.set(commands[2].id);
    EXPECT_FALSE(gamma->isSelected());  // the dashboard shows
    auto* beta = rows(dev).commandViews()[1];
    // The click goes through openCommand, which sets both the id and the detail destination.
    click(centreOf(*beta));
    ASSERT_TRUE(iterateUntil([&] { return selection.get() == CommandListFilter::detail; }));
    EXPECT_EQ(asked, std::vector<std::string>{"open beta"});
    EXPECT_TRUE(beta->isSelected());
    EXPECT_FALSE(gamma->isSelected());
    // Leaving the detail destination clears the row's selected look.
    selection.set(CommandListFilter::dashboard);
    EXPECT_FALSE(beta->isSelected());

    // Run states redraw the rows they concern; a favicon replaces the symbol.
    EXPECT_EQ(beta->status().state(), State::idle);
    // beta is commands[0]. Only its row changes state, and gamma stays idle.
    probe().setRunning({commands[0].id});
    EXPECT_EQ(beta->status().state(), State::running);
    EXPECT_EQ(gamma->status().state(), State::idle);
    EXPECT_FALSE(beta->showsFavicon());
    // A favicon for commands[0] shows on beta's row only.
    probe().setFavicons({{commands[0].id, *FaviconImage::decode(pngBytes(32))}});
    EXPECT_TRUE(beta->showsFavicon());
    EXPECT_FALSE(gamma->showsFavicon());
    iterateFor(std::chrono::milliseconds(50));
    screenshot("running-with-favicon");
}

TEST_F(CommandSidebarViewTest, RealDragsReorderWorkspacesAndAddCommands) {
    auto commands = this->commands({"web", "api"});
    auto a = workspace("A", {commands[0].id});
    auto b = workspace("B", {});
    auto c = workspace("C", {});
    start(commands, {a, b, c});
    // While hovering, C alone must be marked as the drop target.
    drag(row(a).name(), row(c).name(), [&] {
        EXPECT_TRUE(iterateUntil([&] { return row(c).isDropTargeted(); }));
        EXPECT_TRUE(row(c).has_css_class("drop-targeted"));
        EXPECT_FALSE(row(b).isDropTargeted());
        screenshot("drop-target");
    });
    // Dropping A on C, the last workspace, leaves the order B, C, A.
    ASSERT_TRUE(iterateUntil([&] { return workspaces().size() == 3 && workspaces()[2].name == "A"; }));
    std::string order;
    for (const auto& w : workspaces()) order += w.name;
    EXPECT_EQ(order, "BCA");
    EXPECT_EQ(asked, std::vector<std::string>{"drop workspace:" + a.id.string() + " on C"});
    // The list follows the stored order.
    std::vector<std::string> names;
    // The list's workspace rows follow the stored order after the drop.
    for (auto* child = sidebar->list().get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* view = dynamic_cast<WorkspaceSidebarRowView*>(dynamic_cast<Gtk::ListBoxRow*>(child)->get_child())) {
            names.push_back(view->name().get_text());
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "A"}));
    // The drop-target mark is cleared once the drop ends.
    EXPECT_FALSE(row(c).isDropTargeted());
    EXPECT_FALSE(row(c).has_css_class("drop-targeted"));
    iterateFor(std::chrono::milliseconds(200));

    // A command row dropped on a workspace joins it, at the end.
    auto* web = rows(a).commandViews()[0];
    drag(*web, row(b).name());
    ASSERT_TRUE(iterateUntil([&] { return workspaces()[0].commandIDs.size() == 1; }));
    EXPECT_EQ(asked.back(), "drop " + commands[0].id.string() + " on B");
    // Appended to B's previously empty id list.
    EXPECT_EQ(workspaces()[0].commandIDs, std::vector<Uuid>{commands[0].id});
    EXPECT_EQ(row(b).count().get_text(), "1");
    EXPECT_EQ(commandTitles(b), "web,");
}

TEST_F(CommandSidebarViewTest, MenusOfWorkspacesAndCommands) {
    auto commands = this->commands({"web", "api"});
    auto dev = workspace("Dev", {commands[0].id, commands[1].id});
    start(commands, {dev});
    openMenu(row(dev).name());
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Rename\u2026", "Delete Workspace"}));
    choose("Rename\u2026");
    openMenu(row(dev).name());
    choose("Delete Workspace");
    EXPECT_EQ(asked, (std::vector<std::string>{"rename Dev", "remove Dev"}));
    // Choosing Delete only asks. The workspace stays stored.
    EXPECT_EQ(workspaces().size(), 1u);  // it only asks

    auto* web = rows(dev).commandViews()[0];
    openMenu(*web);
    // For an idle command, Restart is present but disabled.
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Start", "Restart (off)", "Open in", "Edit", "Duplicate",
                                                      "-", "Delete"}));
    choose("Edit");
    openMenu(*web);
    choose("Delete");
    EXPECT_EQ(asked.back(), "delete web");
    EXPECT_EQ(asked[asked.size() - 2], "edit web");

    // Opened while running; the run ended before "Stop" was chosen: it runs.
    probe().setRunning({commands[0].id});
    openMenu(*web);
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Stop", "Restart", "Open in", "Edit", "Duplicate", "-",
                                                      "Delete"}));
    // The run ends with the menu still open. Choosing "Stop" now starts the command, and no stop
    // reaches tmux.
    probe().setRunning({});
    choose("Stop");
    EXPECT_TRUE(model->startingCommandIDs().get().count(commands[0].id));
    ASSERT_TRUE(pumpUntil([&] { return tmux->count("start") == 1; }));
    EXPECT_EQ(tmux->count("stop"), 0u);
    idle();

    // The copy is the model's alone: no workspace gets it.
    auto* api = rows(dev).commandViews()[1];
    openMenu(*api);
    choose("Duplicate");
    EXPECT_EQ(model->commands().get().size(), 3u);
    EXPECT_EQ(workspaces()[0].commandIDs.size(), 2u);
    EXPECT_EQ(commandTitles(dev), "web,api,");

    // Duplicating a command deleted meanwhile: the model's alert.
    openMenu(*rows(dev).commandViews()[1]);
    model->deleteCommand(commands[1]);
    ASSERT_TRUE(pumpUntil([&] { return model->commands().get().size() == 2; }));
    choose("Duplicate");
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("Command not found"),
                                           std::string("The command may have been removed.")));
    idle();
}

}  // namespace
}  // namespace tavrin::testing
