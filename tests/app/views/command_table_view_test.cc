// The dashboard's table and the shared command pieces under a real X server
// with a window manager: real clicks, keys, menus and drags over a model on
// the real command store.
#include "app/viewmodels/command_list_model_fixture.h"

#include <gtkmm.h>

#include "app/views/common/application_style.h"
#include "app/views/common/command_run_button.h"
#include "app/views/common/command_status_view.h"
#include "app/views/common/command_title_view.h"
#include "app/views/dashboard/command_dashboard_view.h"
#include "core/command_store.h"
#include "support/app/open_in_world.h"
#include "support/app/sample_images.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/display/widget_tree.h"
#include "support/fresh_process.h"

namespace tavrin::testing {
namespace {

using State = app::CommandRuntimeState;

// The model's own state, and run, stop and restart recorded; the test moves
// the state through the model's sets.
class ModelRunControl : public CommandRunControl {
public:
    // Holds a reference to the fixture's `raw` pointer, not the model itself, so it can be built
    // as a member before any model exists. `runtimeState` reads through that pointer, so it may
    // only be called after `start()` has set `raw`. Each of run, stop and restart only appends
    // "verb title" to `calls`, for example "run api".
    explicit ModelRunControl(CommandListModel*& model) : model_(model) {}
    State runtimeState(const SavedCommand& c) const override { return model_->runtimeState(c); }
    void run(const SavedCommand& c) override { calls.push_back("run " + c.displayTitle()); }
    void stop(const SavedCommand& c) override { calls.push_back("stop " + c.displayTitle()); }
    void restart(const SavedCommand& c) override { calls.push_back("restart " + c.displayTitle()); }
    std::vector<std::string> calls;

private:
    // Refers to `CommandTableViewTest::raw`, which lives in the same fixture and is declared
    // before `control`, so the reference is bound to an initialised member.
    CommandListModel*& model_;
};

// Fixture for the whole table. `start()` saves the list to the real store, builds the model over
// it, and wires each dashboard action to record the command's title in its own vector. It then
// shows the dashboard in list mode, filling a 900x360 window.
class CommandTableViewTest : public CommandListModelTest {
protected:
    CommandListModel* raw = nullptr;
    // Must stay below `raw`: members are initialised in declaration order, and `ModelRunControl`
    // binds a reference to `raw`.
    ModelRunControl control{raw};
    Gtk::Window window;
    std::unique_ptr<CommandDashboardView> dashboard;
    std::vector<std::string> opened, edited, duplicated, removed;
    std::optional<std::string> deletionTitle;
    // Holds the callback handed to `confirmDeletion`. Calling it performs the deletion, while
    // leaving it uncalled stands for the user cancelling.
    std::function<void()> confirmDeletion;
    std::vector<SavedCommand> stored;
    bool workspace = false;

    void SetUp() override {
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
    }
    // The dashboard is unset from the window before it is destroyed, so the window never keeps a
    // child that is gone. The main loop then runs for 20 ms before the fixture's members are torn
    // down.
    void TearDown() override {
        window.unset_child();
        dashboard.reset();
        iterateFor(std::chrono::milliseconds(20));
    }

    // Order matters here. The store is written first and the model is made over it. `raw` is set
    // before the dashboard exists because `control` reads states through it. `removeFromWorkspace`
    // is only filled in with a workspace, and that is what adds "Remove from Workspace" to the row
    // menu.
    void start(std::vector<SavedCommand> list, bool withWorkspace = false) {
        stored = std::move(list);
        workspace = withWorkspace;
        CommandStore(paths).save(stored, 1);
        makeModelOverRealStore();
        raw = model.get();
        CommandTableActions actions;
        actions.open = [this](const SavedCommand& c) { opened.push_back(c.displayTitle()); };
        actions.edit = [this](const SavedCommand& c) { edited.push_back(c.displayTitle()); };
        actions.duplicate = [this](const SavedCommand& c) { duplicated.push_back(c.displayTitle()); };
        if (withWorkspace) {
            actions.removeFromWorkspace = [this](const SavedCommand& c) { removed.push_back(c.displayTitle()); };
        }
        actions.confirmDeletion = [this](const std::string& title, std::function<void()> confirmed) {
            deletionTitle = title;
            confirmDeletion = std::move(confirmed);
        };
        dashboard = std::make_unique<CommandDashboardView>(model, control, actions);
        // The table is re-fed on every change of the model's list, so deletions and drag reorders
        // reach the screen. The direct `show` call below gives the first list.
        model->commands().signalChanged().connect([this] { show(model->commands().get()); });
        show(model->commands().get());
        window.set_default_size(900, 360);
        window.set_child(*dashboard);
        showAndWait(window);
    }
    void show(const std::vector<SavedCommand>& commands) {
        dashboard->setCommands(commands, CommandDisplayMode::list);
    }
    CommandTableView& table() { return dashboard->table(); }
    // Takes the command id at `row` in the table's current order, then picks the cell of `column`
    // among that id's cells. It throws if there is no such cell, and `at(row)` throws past the
    // end.
    CommandTableCell& cell(std::size_t row, CommandTableColumn column) {
        for (auto* c : table().cellsOf(table().commands().at(row).id)) {
            if (c->column() == column) return *c;
        }
        throw std::runtime_error("no cell");
    }
    // Each call gives a fresh random id and the current time. With `alias` empty, the title falls
    // back to the folder, as row 1 of the first test shows ("/srv/web").
    SavedCommand at(const char* folder, const char* line, std::optional<std::string> alias) {
        return SavedCommand::make(Uuid::random(), std::move(alias), folder, line, Timestamp::now());
    }
    // Separators read as "-" and disabled items gain " (off)", so a disabled Start would read
    // "Start (off)".
    std::vector<std::string> menuTitles() {
        std::vector<std::string> titles;
        for (const auto& item : table().menu().items()) {
            std::string title = item.separator ? "-" : item.title;
            titles.push_back(title + (item.enabled ? "" : " (off)"));
        }
        return titles;
    }
    // The item's index in `items()` is also used on `itemButtons()`, separators counted, so the
    // two lists are taken to line up. The method waits for the menu to close after the click, and
    // fails the test if no non-separator item has that title.
    void chooseMenuItem(const std::string& title) {
        const auto& items = table().menu().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].separator && items[i].title == title) {
                click(centreOf(*table().menu().itemButtons()[i]));
                ASSERT_TRUE(iterateUntil([&] { return !table().menu().get_mapped(); }));
                return;
            }
        }
        FAIL() << "no item " << title;
    }
    // Clicks with button 3 on the row's command cell and waits until the menu is mapped.
    void rightClick(std::size_t row) {
        click(centreOf(cell(row, CommandTableColumn::command)), 3);
        ASSERT_TRUE(iterateUntil([&] { return table().menu().get_mapped(); }));
    }
};

// The line's first 12 characters become "<b>a</b> & c", exactly 12 long, so the label must show
// the markup literally across all 10000 characters. A folder under home shows as "~/api", while
// the tooltip keeps the full path.
TEST_F(CommandTableViewTest, ColumnsRowsAndTextsAsPlainText) {
    const std::string home = Glib::get_home_dir();
    std::string longLine(10000, 'x');
    longLine.replace(0, 12, "<b>a</b> & c");
    start({at((home + "/api").c_str(), "npm run dev", "api"), at("/srv/web", longLine.c_str(), std::nullopt)});
    CommandListModelProbe{*model}.setBranches({{stored[0].id, "feature/very-long-branch-name-with-MIXED-case/end"}});
    std::vector<std::string> titles;
    auto columns = table().columnView().get_columns();
    for (guint i = 0; i < columns->get_n_items(); ++i) {
        titles.push_back(std::dynamic_pointer_cast<Gtk::ColumnViewColumn>(columns->get_object(i))->get_title());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Name", "Command", "", "Ports", ""}));

    EXPECT_EQ(cell(0, CommandTableColumn::command).folderLabel()->get_text(), "~/api");
    EXPECT_EQ(cell(0, CommandTableColumn::command).commandLabel()->get_tooltip_text(), "npm run dev");
    EXPECT_EQ(cell(0, CommandTableColumn::name).titleView()->title().get_text(), "api");
    EXPECT_EQ(std::string(cell(0, CommandTableColumn::name).titleView()->get_tooltip_text()), home + "/api");
    auto& line = *cell(1, CommandTableColumn::command).commandLabel();
    EXPECT_EQ(std::string(line.get_text()), longLine);
    EXPECT_FALSE(line.get_use_markup());
    EXPECT_EQ(cell(1, CommandTableColumn::name).titleView()->title().get_text(), "/srv/web");
    EXPECT_FALSE(cell(1, CommandTableColumn::name).branchView()->get_visible());
    auto* branch = cell(0, CommandTableColumn::name).branchView();
    EXPECT_TRUE(branch->get_visible());
    EXPECT_EQ(branch->branch(), "feature/very-long-branch-name-with-MIXED-case/end");
    EXPECT_EQ(branch->get_tooltip_text(), "On branch feature/very-long-branch-name-with-MIXED-case/end");
    EXPECT_EQ(cell(0, CommandTableColumn::status).statusView()->get_tooltip_text(), "Idle");
    EXPECT_EQ(cell(0, CommandTableColumn::run).runButton()->get_tooltip_text(), "Start");
    // Row 0 shows a branch and row 1 does not, yet both rows have the same height, so a branch
    // never makes a row taller.
    const int withoutBranch = cell(0, CommandTableColumn::name).get_height();
    EXPECT_EQ(cell(1, CommandTableColumn::name).get_height(), withoutBranch);
    EXPECT_EQ(cell(1, CommandTableColumn::command).get_height(),
              cell(0, CommandTableColumn::command).get_height());
    EXPECT_EQ(cell(0, CommandTableColumn::status).statusView()->get_width(), 18);
    EXPECT_EQ(cell(0, CommandTableColumn::run).runButton()->get_width(), 30);
    EXPECT_EQ(cell(0, CommandTableColumn::run).runButton()->get_height(), 26);
    // The columns fit the window: the run button is drawn whole inside it.
    graphene_rect_t bounds;
    // Bounds are computed in the window's coordinates, so the button's right edge can be compared
    // with the window's width.
    ASSERT_TRUE(gtk_widget_compute_bounds(GTK_WIDGET(cell(0, CommandTableColumn::run).runButton()->gobj()),
                                          GTK_WIDGET(window.gobj()), &bounds));
    EXPECT_LE(bounds.origin.x + bounds.size.width, window.get_width());
    screenshot("light");

    auto settings = Gtk::Settings::get_default();
    // The dark theme is switched back off so later tests start in light.
    settings->property_gtk_application_prefer_dark_theme() = true;
    screenshot("dark");
    settings->property_gtk_application_prefer_dark_theme() = false;
}

TEST_F(CommandTableViewTest, ClicksAndKeysOpenAndMonitoringKeepsTheSelection) {
    start({at("/srv/a", "a", "a"), at("/srv/b", "b", "b"), at("/srv/c", "c", "c")});
    click(centreOf(cell(1, CommandTableColumn::command)));
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, std::vector<std::string>{"b"});
    pressKey("Down");
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.back(), "c");
    pressKey("Return");
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 3; }));
    EXPECT_EQ(opened.back(), "c");

    // Passes that change states, branches and the list keep the selection
    // and open nothing.
    auto probe = CommandListModelProbe{*model};
    // The number of list splices must not move during the passes, so updates happen to the
    // existing rows instead of rebuilding them.
    const auto before = table().spliceCount();
    for (int pass = 0; pass < 5; ++pass) {
        // Odd passes mark the first command running and even passes clear it, so the state flips
        // on every one of the five passes.
        probe.setRunning(pass % 2 ? std::set<Uuid>{stored[0].id} : std::set<Uuid>{});
        show(model->commands().get());
        iterateFor(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(table().spliceCount(), before);
    EXPECT_EQ(opened.size(), 3u);
    // The selection is still row 2, "c", the row opened last.
    EXPECT_EQ(table().selectionModel()->get_selected(), 2u);
    EXPECT_EQ(table().state().selection(), stored[2].id);
}

TEST_F(CommandTableViewTest, RunButtonFollowsTheStatesAndIgnoresClicksInTransition) {
    start({at("/srv/a", "a", "api")});
    auto probe = CommandListModelProbe{*model};
    auto& button = *cell(0, CommandTableColumn::run).runButton();
    auto& dot = *cell(0, CommandTableColumn::status).statusView();
    click(centreOf(button));
    ASSERT_TRUE(iterateUntil([&] { return control.calls.size() == 1; }));
    EXPECT_EQ(control.calls, std::vector<std::string>{"run api"});

    // While starting, the button is insensitive. A second click within 200 ms adds no call, so
    // `calls` stays at one.
    probe.beginStarting(stored[0].id);
    ASSERT_TRUE(iterateUntil([&] { return button.state() == State::starting; }));
    EXPECT_FALSE(button.get_sensitive());
    EXPECT_EQ(button.get_tooltip_text(), "Starting");
    EXPECT_EQ(dot.get_tooltip_text(), "Starting\u2026");
    screenshot("starting");
    click(centreOf(button));
    iterateFor(std::chrono::milliseconds(200));
    EXPECT_EQ(control.calls.size(), 1u);

    // Running is set before starting finishes and endpoints are added. The wait lasts until the
    // button reaches the running state.
    probe.setRunning({stored[0].id});
    probe.finishStarting(stored[0].id, std::nullopt);
    probe.setEndpoints({{stored[0].id, {DetectedEndpoint::make("http", 3000)}}});
    ASSERT_TRUE(iterateUntil([&] { return button.state() == State::running; }));
    EXPECT_EQ(button.get_tooltip_text(), "Stop");
    EXPECT_EQ(cell(0, CommandTableColumn::ports).portsView()->endpoints().size(), 1u);
    screenshot("running");
    click(centreOf(button));
    ASSERT_TRUE(iterateUntil([&] { return control.calls.size() == 2; }));
    EXPECT_EQ(control.calls.back(), "stop api");

    probe.beginStopping(stored[0].id);
    ASSERT_TRUE(iterateUntil([&] { return button.state() == State::stopping; }));
    // Entering stopping already empties the ports shown, before the command goes idle.
    EXPECT_EQ(cell(0, CommandTableColumn::ports).portsView()->endpoints().size(), 0u);
    EXPECT_EQ(dot.get_tooltip_text(), "Stopping\u2026");
    probe.setRunning({});
    probe.finishStopping(stored[0].id, std::nullopt);
    ASSERT_TRUE(iterateUntil([&] { return button.state() == State::idle; }));
    EXPECT_TRUE(button.get_sensitive());
}

TEST_F(CommandTableViewTest, MenusPerStateAndWorkspaceAndCopyPath) {
    const std::string home = Glib::get_home_dir();
    start({at((home + "/api").c_str(), "a", "api"), at("/srv/b", "b", "b")});
    rightClick(0);
    // On an idle row the first item is Start and there is no Restart.
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Start", "Shell", "Open in", "Copy Path", "-", "Edit",
                                                      "Duplicate", "-", "Delete"}));
    screenshot("menu");
    chooseMenuItem("Copy Path");
    std::optional<std::string> text;
    // The clipboard is read asynchronously, and the wait below lasts until the callback has stored
    // the text.
    window.get_clipboard()->read_text_async([&](const Glib::RefPtr<Gio::AsyncResult>& result) {
        text = window.get_clipboard()->read_text_finish(result);
    });
    ASSERT_TRUE(iterateUntil([&] { return text.has_value(); }));
    EXPECT_EQ(*text, home + "/api");

    // Once the row runs, Start becomes Stop and Restart follows Copy Path.
    CommandListModelProbe{*model}.setRunning({stored[1].id});
    rightClick(1);
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Stop", "Shell", "Open in", "Copy Path", "Restart", "-",
                                                      "Edit", "Duplicate", "-", "Delete"}));
    chooseMenuItem("Restart");
    EXPECT_EQ(control.calls, std::vector<std::string>{"restart b"});
    rightClick(1);
    chooseMenuItem("Edit");
    rightClick(1);
    chooseMenuItem("Duplicate");
    EXPECT_EQ(edited, std::vector<std::string>{"b"});
    EXPECT_EQ(duplicated, std::vector<std::string>{"b"});

    // Below the rows: no menu.
    auto& view = table().columnView();
    // The point is 5 px above the column view's bottom, below the two short rows in a 360 px
    // window. A right click there must map no menu within 300 ms.
    click(screenPoint(view, view.get_width() / 2.0, view.get_height() - 5.0), 3);
    iterateFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(table().menu().get_mapped());
}

TEST_F(CommandTableViewTest, WorkspaceMenuOffersRemoval) {
    // Passing true fills `removeFromWorkspace`, which puts the removal item after Duplicate.
    start({at("/srv/a", "a", "api")}, true);
    rightClick(0);
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Start", "Shell", "Open in", "Copy Path", "-", "Edit",
                                                      "Duplicate", "Remove from Workspace", "-", "Delete"}));
    chooseMenuItem("Remove from Workspace");
    EXPECT_EQ(removed, std::vector<std::string>{"api"});
}

// Applications of the test's own, in place before anything (a window
// included) asks GIO or GTK for the desktop's folders.
struct OpenInWorldFirst {
    // Base classes initialise in the order they are listed, so this runs before
    // `CommandTableViewTest` creates its window. It registers a folder handler and an entry, and
    // links the system icons and MIME data into the world's root.
    OpenInWorldFirst() {
        world.addFolderHandler("files.desktop");
        world.addEntry("dev.zed.Zed.desktop");
        // The system's icon themes and MIME database, without its applications.
        for (const char* shared : {"icons", "mime"}) {
            std::filesystem::create_directory_symlink(std::filesystem::path("/usr/share") / shared,
                                                      world.root() / "system" / shared);
        }
    }
    OpenInWorld world;
};

// `OpenInWorldFirst` must stay first in this list for the order above to hold.
class CommandTableOpenInTest : public OpenInWorldFirst, public CommandTableViewTest {};

// The row menu's "Open in" lists the installed applications and opens the
// command's own folder in the one chosen.
TEST_F(CommandTableOpenInTest, OpensTheCommandsFolderInTheChosenApplication) {
    TAVRIN_RUN_IN_FRESH_PROCESS();
    const std::filesystem::path api = world.home() / "api";
    std::filesystem::create_directories(api);
    // The command's folder is created under the world's home, and its row is second, so row 1 is
    // the one opened.
    start({at("/srv/b", "b", "b"), at(api.c_str(), "a", "api")});

    rightClick(1);
    const auto& items = table().menu().items();
    ASSERT_EQ(items.at(2).title, "Open in");
    EXPECT_TRUE(items.at(2).enabled);
    std::vector<std::string> titles;
    for (const auto& item : items.at(2).submenu) titles.push_back(item.title);
    // Submenu button 1 is "Zed". The recorded launch must carry only the folder's path as its
    // argument.
    EXPECT_EQ(titles, (std::vector<std::string>{"File Manager", "Zed"}));
    click(centreOf(*table().menu().itemButtons()[2]));
    ASSERT_TRUE(iterateUntil([&] { return table().menu().submenuButtons().size() == 2; }));
    screenshot("open in submenu");
    click(centreOf(*table().menu().submenuButtons()[1]));
    auto record = world.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, std::vector<std::string>{api.string()});
    EXPECT_FALSE(table().menu().get_mapped());
}

TEST_F(CommandTableViewTest, DeleteAfterConfirmationAndCancelDoesNothing) {
    start({at("/srv/a", "a", "api"), at("/srv/b", "b", "b")});
    click(centreOf(cell(0, CommandTableColumn::command)));
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 1; }));
    // Row 0 was selected by the click above. After deletion the selection must be empty.
    rightClick(0);
    chooseMenuItem("Delete");
    EXPECT_EQ(deletionTitle, "Delete api?");
    // Cancelled: the confirmation never calls back.
    idle();
    EXPECT_EQ(aliases(realDisk()), "apib");

    confirmDeletion();
    ASSERT_TRUE(iterateUntil([&] {
        // The runtime is driven inside the wait so the model's save runs until the disk holds only
        // "b".
        runtime->runUntilIdle();
        return aliases(realDisk()) == "b";
    }));
    EXPECT_FALSE(table().state().selection());
    EXPECT_EQ(table().commands().size(), 1u);
}

TEST_F(CommandTableViewTest, DragInTheFullOrderSavesWhatTheTableShows) {
    start({at("/srv/a", "a", "A"), at("/srv/b", "b", "B"), at("/srv/c", "c", "C")});
    auto& source = cell(0, CommandTableColumn::command);
    auto& target = cell(2, CommandTableColumn::command);
    // The button is held on row A, and the pointer moves in 10 steps of 40 ms to 2 px above the
    // bottom of row C before release. The drop lands after C, giving "BCA" on screen and on disk.
    pressButton(centreOf(source));
    iterateFor(std::chrono::milliseconds(100));
    auto from = centreOf(source);
    auto to = screenPoint(target, target.get_width() / 2.0, target.get_height() - 2.0);
    for (int step = 1; step <= 10; ++step) {
        movePointer({from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
        iterateFor(std::chrono::milliseconds(40));
    }
    releaseButton();
    ASSERT_TRUE(iterateUntil([&] { return shown() == "BCA"; }));
    idle();
    EXPECT_EQ(aliases(realDisk()), "BCA");
    std::string onScreen;
    // Every command here has an alias, so dereferencing it is defined.
    for (const auto& c : table().commands()) onScreen += *c.alias;
    EXPECT_EQ(onScreen, "BCA");

    // Foreign texts change and save nothing.
    auto revision = model->revision();
    table().dropTexts({"workspace:" + stored[0].id.string()}, 0);
    table().dropTexts({"hello"}, 0);
    table().dropTexts({Uuid::random().string()}, 0);
    EXPECT_EQ(model->revision(), revision);
}

TEST_F(CommandTableViewTest, EmptyListShowsTheEmptyStateInEveryMode) {
    start({});
    EXPECT_EQ(dashboard->presentation(), DashboardPresentation::emptyState);
    // Both list and grid show the empty state for no commands, and one command in grid mode
    // switches to the grid.
    dashboard->setCommands({}, CommandDisplayMode::grid);
    EXPECT_EQ(dashboard->presentation(), DashboardPresentation::emptyState);
    dashboard->setCommands({at("/srv/a", "a", "a")}, CommandDisplayMode::grid);
    EXPECT_EQ(dashboard->presentation(), DashboardPresentation::grid);
}

TEST_F(CommandTableViewTest, TitleIconShowsTheFaviconOrTheTerminalSymbol) {
    start({at("/srv/a", "a", "api"), at("/srv/b", "b", "web")});
    CommandTitleView title(at("/srv/a", "a", std::nullopt));
    EXPECT_FALSE(title.showsFavicon());
    // A 32x16 RGBA texture needs 4 bytes per pixel: 2048 bytes in all, all set to 0x80, with a
    // stride of 32*4 = 128.
    auto bytes = Glib::Bytes::create(std::string(32 * 16 * 4, '\x80').data(), 32 * 16 * 4);
    title.setFavicon(Gdk::MemoryTexture::create(32, 16, Gdk::MemoryTexture::Format::R8G8B8A8, bytes, 32 * 4));
    EXPECT_TRUE(title.showsFavicon());
    // An empty texture pointer removes the favicon and brings back the terminal symbol.
    title.setFavicon({});
    EXPECT_FALSE(title.showsFavicon());
    EXPECT_EQ(title.title().get_text(), "/srv/a");

    // In the table, each row's title follows the model's favicons.
    CommandListModelProbe{*model}.setFavicons({{stored[1].id, *FaviconImage::decode(pngBytes(32))}});
    ASSERT_TRUE(iterateUntil([&] { return cell(1, CommandTableColumn::name).titleView()->showsFavicon(); }));
    EXPECT_FALSE(cell(0, CommandTableColumn::name).titleView()->showsFavicon());
    screenshot("favicon");
    CommandListModelProbe{*model}.setFavicons({});
    ASSERT_TRUE(iterateUntil([&] { return !cell(1, CommandTableColumn::name).titleView()->showsFavicon(); }));
}

}  // namespace
}  // namespace tavrin::testing
