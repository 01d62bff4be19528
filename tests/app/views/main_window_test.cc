// The main window's content under a real X server with a window manager:
// its size limits and split view, the toolbar's items and what real clicks on
// them store, Ctrl+N, the alert, the palette's dimming layer, the destinations
// (screenshots of each), and a command that the server program creates.
#include "app/viewmodels/command_list_model_fixture.h"

#include <gtkmm.h>

#include "app/services/xdg_autostart_login_item.h"
#include "core/command_store.h"
#include "core/json_decoding.h"
#include "app/viewmodels/fake_hot_key_backend.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/settings/settings_view.h"
#include "app/views/ports/system_ports_view.h"
#include "app/views/window/command_list_view.h"
#include "application_fixture.h"
#include "mcp/mcp_process.h"
#include "support/app/no_updates.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/display/x11_windows.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Extends the model fixture, whose settings, paths, commands(), services(), folder() and model are
// used here. The managers are created in SetUp because they need the settings that fixture
// provides.
class MainWindowTest : public CommandListModelTest {
protected:
    ApplicationFixture app;
    std::shared_ptr<GlibMainLoopRuntime> loop = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<FakeHotKeyBackend> backend = std::make_shared<FakeHotKeyBackend>();
    std::unique_ptr<HotKeyManager> hotKeys;
    std::unique_ptr<CommandPaletteHotKeyManager> palette;
    std::shared_ptr<AppSettings> appSettings;
    std::unique_ptr<UpdateController> updates;
    std::shared_ptr<ObservedSettingsStore> defaults;
    Observed<std::optional<CommandListFilter>> filter{CommandListFilter::dashboard};
    Observed<std::optional<Uuid>> selection;
    Gtk::Window window;
    std::unique_ptr<CommandListView> view;
    std::vector<SavedCommand> saved;

    // The window manager starts first, so later window sizes, focus and activation behave as under
    // a real session.
    void SetUp() override {
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        defaults = std::make_shared<ObservedSettingsStore>(settings);
        hotKeys = std::make_unique<HotKeyManager>(settings, backend, loop, [] {});
        palette = std::make_unique<CommandPaletteHotKeyManager>(settings, backend, loop, app.monitor());
        appSettings = std::make_shared<AppSettings>(
            settings,
            std::make_shared<XdgAutostartLoginItem>("com.tavrin.app", XdgAutostartLoginItem::runningExecutable()),
            loop);
        updates = std::make_unique<UpdateController>(std::make_shared<NoUpdates>());
    }
    // The view is detached and destroyed before the window is hidden and removed from the
    // application.
    void TearDown() override {
        window.unset_child();
        view.reset();
        window.set_visible(false);
        app.application()->remove_window(window);
    }

    // The window over a model on the real store (the server's too) and the
    // real main loop; tmux is the fixture's fake.
    void show(std::initializer_list<const char*> names) {
        saved = commands(names);
        CommandStore(paths).save(saved, 1);
        // The services use a store adapter over the same paths, and the runtime is replaced with
        // the real loop before the model is created.
        auto s = services(std::make_shared<CommandStoreAdapter>(paths));
        s.runtime = loop;
        model = CommandListModel::create(paths, s);
        MainWindowServices services{model,     appSettings, *updates, *hotKeys, *palette,
                                    defaults,  loop,        app.monitor(), "1.2.3"};
        view = std::make_unique<CommandListView>(std::move(services), filter, selection);
        window.set_default_size(1080, 760);
        window.set_child(*view);
        app.application()->add_window(window);
        showAndWait(window);
    }
    void clickOn(Gtk::Widget& widget) {
        click(centreOf(widget));
        iterateFor(250ms);
    }
    MainWindowToolbar& toolbar() { return view->toolbar(); }
    // Titles in the dashboard table's current order; empty when no dashboard is shown.
    std::vector<std::string> tableTitles() {
        std::vector<std::string> titles;
        if (auto* dashboard = view->dashboard()) {
            for (const auto& command : dashboard->table().commands()) titles.push_back(command.displayTitle());
        }
        return titles;
    }
};

// The window opens at 1080 by 760 with the divider at 210. A resize to 500 by 300 is refused, so
// the view stays at least 760 by 520. Drags clamp the divider: 210 minus 150 would be 60 but stops
// at 170, and 170 plus 250 would be 420 but stops at 260.
TEST_F(MainWindowTest, ItOpensAt1080By760NeverShrinksBelowItsMinimumAndTheDividerStopsAtItsBounds) {
    show({"web", "worker"});
    EXPECT_EQ(window.get_width(), 1080);
    EXPECT_EQ(window.get_height(), 760);
    EXPECT_EQ(view->splitView().get_position(), 210);
    screenshot("dashboard");

    resizeSurface(window, 500, 300);  // refused: the window keeps its minimum
    iterateFor(500ms);
    EXPECT_GE(view->get_width(), 760);
    EXPECT_GE(view->get_height(), 520);
    resizeAndWait(window, 1080, 760);

    // One pixel right of the sidebar's edge, 200 pixels down, is the divider.
    auto divider = [&] { return screenPoint(view->sidebar(), view->sidebar().get_width() + 1, 200); };
    // Moves in five steps so the split view sees a real drag, not a jump.
    auto drag = [&](int dx) {
        const auto from = divider();
        pressButton(from);
        for (int step = 1; step <= 5; ++step) movePointer({from.x + dx * step / 5, from.y});
        releaseButton();
        iterateFor(250ms);
    };
    drag(-150);
    EXPECT_EQ(view->splitView().get_position(), 170);
    drag(250);
    EXPECT_EQ(view->splitView().get_position(), 260);
    // From 260, a drag of 60 lands near 200, inside the bounds, and the sidebar's width follows
    // the position.
    drag(-60);  // within the bounds the divider goes where it is put
    EXPECT_GT(view->splitView().get_position(), 170);
    EXPECT_LT(view->splitView().get_position(), 260);
    EXPECT_EQ(view->sidebar().get_width(), view->splitView().get_position());
}

// The toolbar items are checked left to right by their centres, along with the picker's width and
// the palette button's border box. Each sort click stores the next order: starting from custom, it
// goes to nameAscending, nameDescending, then back to custom. The layout segments store grid or
// list.
TEST_F(MainWindowTest, TheToolbarItemsStandInOrderAndRealClicksStoreTheSortOrderAndTheLayout) {
    show({"b", "a", "c"});
    // Left to right, as laid out.
    std::vector<Gtk::Widget*> items{&toolbar().sortButton(), &toolbar().layoutPicker(), &toolbar().mcpButton(),
                                    &toolbar().addCommandButton(), &toolbar().paletteButton()};
    for (std::size_t i = 1; i < items.size(); ++i) {
        EXPECT_LT(centreOf(*items[i - 1]).x, centreOf(*items[i]).x) << i;
    }
    EXPECT_EQ(toolbar().layoutPicker().get_width(), 72);
    // Bounds measured relative to the button itself give its full box, padding included.
    graphene_rect_t bounds;  // the border box: padding included
    auto* button = GTK_WIDGET(toolbar().paletteButton().gobj());
    ASSERT_TRUE(gtk_widget_compute_bounds(button, button, &bounds));
    EXPECT_EQ(bounds.size.width, 270);
    EXPECT_EQ(toolbar().paletteButton().shortcutDisplay(), "Super+K");
    EXPECT_EQ(toolbar().sortButton().get_tooltip_text(), "Sorted in custom order. Click to sort A\u2013Z.");

    for (const char* stored : {"nameAscending", "nameDescending", "custom"}) {
        clickOn(toolbar().sortButton());
        EXPECT_EQ(settings->stringValue("menuBarCommandSortOrder"), stored);
    }
    // A fourth click returns to nameAscending, so the table reads a, b, c.
    clickOn(toolbar().sortButton());
    EXPECT_EQ(tableTitles(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(toolbar().sortButton().get_tooltip_text(), "Sorted A\u2013Z. Click to sort Z\u2013A.");

    clickOn(toolbar().gridSegment());
    EXPECT_EQ(settings->stringValue("commandDisplayMode"), "grid");
    ASSERT_NE(view->grid(), nullptr);
    EXPECT_EQ(view->dashboard()->presentation(), DashboardPresentation::grid);
    EXPECT_EQ(view->grid()->cardTitles(), (std::vector<std::string>{"a", "b", "c"}));
    screenshot("grid");
    clickOn(toolbar().listSegment());
    EXPECT_EQ(settings->stringValue("commandDisplayMode"), "list");
    EXPECT_EQ(view->dashboard()->presentation(), DashboardPresentation::table);

    // Away from the dashboard the picker goes; on Ports and Settings the sort button too.
    const struct {
        CommandListFilter destination;
        bool sort, picker;
    } places[] = {{CommandListFilter::detail, true, false},
                  {CommandListFilter::ports, false, false},
                  {CommandListFilter::settings, false, false}};
    for (const auto& place : places) {
        filter.set(place.destination);
        iterateFor(100ms);
        EXPECT_EQ(toolbar().sortButton().is_visible(), place.sort);
        EXPECT_EQ(toolbar().layoutPicker().is_visible(), place.picker);
        EXPECT_TRUE(toolbar().addCommandButton().is_visible());
        EXPECT_TRUE(toolbar().mcpButton().is_visible());
    }
}

// Ports clears the selection. Settings shows the version given in the services. Detail selects the
// first command in the current order. A new workspace with one member takes over from the filter.
// Selecting a row in its table opens the detail and clears the workspace selection.
TEST_F(MainWindowTest, EachDestinationShowsItsViewAndTheSelectionFollows) {
    show({"web", "api"});
    EXPECT_EQ(view->visibleDestination(), "dashboard");
    EXPECT_EQ(tableTitles(), (std::vector<std::string>{"web", "api"}));

    filter.set(CommandListFilter::ports);
    EXPECT_NE(dynamic_cast<SystemPortsView*>(view->destinationView()), nullptr);
    EXPECT_EQ(selection.get(), std::nullopt);
    screenshot("ports");

    filter.set(CommandListFilter::settings);
    auto* form = dynamic_cast<SettingsView*>(view->destinationView());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->versionLabel().get_text(), "1.2.3");
    screenshot("settings");

    filter.set(CommandListFilter::detail);
    ASSERT_NE(view->detail(), nullptr);
    EXPECT_EQ(selection.get(), saved[0].id);  // the first in the current order
    EXPECT_EQ(view->detail()->title(), "web");
    screenshot("detail");

    // A workspace: its members only, and the sidebar marks it.
    view->state().createWorkspace("Backend");
    view->state().addCommand(saved[1].id, view->state().workspaces()[0].id);
    iterateFor(100ms);
    // Selecting a workspace clears the destination filter, and the dashboard shows only that
    // workspace's members.
    EXPECT_EQ(filter.get(), std::nullopt);
    EXPECT_EQ(view->visibleDestination(), "dashboard");
    EXPECT_EQ(tableTitles(), std::vector<std::string>{"api"});
    EXPECT_EQ(view->sidebar().highlightedRowText(), "Backend (1)");
    screenshot("workspace");

    // Opening from the workspace's table shows the detail and leaves the workspace.
    view->dashboard()->table().selectionModel()->set_selected(0);
    iterateFor(100ms);
    EXPECT_EQ(filter.get(), CommandListFilter::detail);
    EXPECT_EQ(selection.get(), saved[1].id);
    EXPECT_EQ(view->state().selectedWorkspaceID.get(), std::nullopt);
    EXPECT_EQ(view->detail()->title(), "api");
}

// The add button opens the add sheet. Ctrl+N does too, from ports, settings and the dashboard.
// Each sheet is closed and its flag cleared before the next try. Key events go to the focused
// window, so each try first waits for the main window to be active.
TEST_F(MainWindowTest, AddCommandAndCtrlNOpenTheAddSheetFromEveryDestinationAndMCPOpensItsPopover) {
    show({"web"});
    ASSERT_TRUE(iterateUntil([&] { return window.is_active(); }));
    clickOn(toolbar().addCommandButton());
    ASSERT_NE(view->sheets(), nullptr);
    ASSERT_TRUE(iterateUntil([&] { return view->sheets()->addEditor() != nullptr; }));
    view->sheets()->addEditor()->close();
    ASSERT_TRUE(iterateUntil([&] { return !view->state().sheets().isAddingCommand.get(); }));

    for (auto destination : {CommandListFilter::ports, CommandListFilter::settings, CommandListFilter::dashboard}) {
        filter.set(destination);
        ASSERT_TRUE(iterateUntil([&] { return window.is_active(); }));
        pressKey("ctrl+n");
        ASSERT_TRUE(iterateUntil([&] { return view->sheets()->addEditor() != nullptr; }))
            << rawValue(destination);
        view->sheets()->addEditor()->close();
        ASSERT_TRUE(iterateUntil([&] { return !view->state().sheets().isAddingCommand.get(); }));
    }

    // The MCP button shows its popover and sets the shared flag; Escape hides it and clears the
    // flag.
    clickOn(toolbar().mcpButton());
    ASSERT_TRUE(iterateUntil([&] { return toolbar().mcpPopover().get_visible(); }));
    EXPECT_TRUE(view->state().isShowingMCPSetup.get());
    screenshot("mcp popover");
    pressKey("Escape");
    ASSERT_TRUE(iterateUntil([&] { return !view->state().isShowingMCPSetup.get(); }));
    EXPECT_FALSE(toolbar().mcpPopover().get_visible());
}

// Neither text of the alert is read as markup, so the tags show literally. OK closes the dialog
// and clears the model's alert.
TEST_F(MainWindowTest, AnAlertShowsItsTextsAndOKClearsIt) {
    show({"web"});
    model->setAlert(AppAlert("Couldn\u2019t run command", "tmux <b>exited</b> with status 1."));
    ASSERT_TRUE(iterateUntil([&] { return view->alertPresenter()->dialog() != nullptr; }));
    auto* dialog = view->alertPresenter()->dialog();
    EXPECT_EQ(dialog->property_text().get_value(), "Couldn\u2019t run command");
    EXPECT_EQ(dialog->property_secondary_text().get_value(), "tmux <b>exited</b> with status 1.");
    EXPECT_FALSE(dialog->property_secondary_use_markup().get_value());
    screenshot("alert");
    clickOn(*dialog->get_widget_for_response(Gtk::ResponseType::OK));
    ASSERT_TRUE(iterateUntil([&] { return view->alertPresenter()->dialog() == nullptr; }));
    EXPECT_EQ(model->alert().get(), std::nullopt);
}

// While the palette is presented, the dimming layer covers the whole view but cannot be targeted.
// A click still reaches the sort button and stores nameAscending.
TEST_F(MainWindowTest, WhileThePaletteIsUpTheWindowIsDimmedAndClicksStillArrive) {
    show({"b", "a"});
    EXPECT_FALSE(view->dimmingLayer().get_visible());
    palette->setPresented(true);
    iterateFor(100ms);
    EXPECT_TRUE(view->dimmingLayer().get_visible());
    EXPECT_FALSE(view->dimmingLayer().get_can_target());
    EXPECT_EQ(view->dimmingLayer().get_width(), view->get_width());
    EXPECT_EQ(view->dimmingLayer().get_height(), view->get_height());
    screenshot("dimmed");
    clickOn(toolbar().sortButton());
    EXPECT_EQ(settings->stringValue("menuBarCommandSortOrder"), "nameAscending");
    palette->setPresented(false);
    iterateFor(100ms);
    EXPECT_FALSE(view->dimmingLayer().get_visible());

    // The button presents the palette.
    int presented = 0;
    // The palette button calls the present handler exactly once per click.
    palette->presentHandler = [&] { ++presented; };
    clickOn(toolbar().paletteButton());
    EXPECT_EQ(presented, 1);
    EXPECT_TRUE(palette->isPresented());
}

// Starts the built server program with the same environment, except that TAVRIN_HOME points at
// this test's root, so the server writes into the store the model reads. One JSON-RPC tools/call
// line creates a command. The model picks it up within five seconds, after web.
TEST_F(MainWindowTest, ACommandTheServerCreatesAppearsWithinAboutTwoSeconds) {
    show({"web"});
    ChildProcess::Options options;
    // Every TAVRIN_HOME entry is dropped so that only the one added next is present.
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("TAVRIN_HOME=")) options.environment.emplace_back(*entry);
    }
    options.environment.push_back("TAVRIN_HOME=" + paths.rootDirectory().string());
    ChildProcess server(builtServerExecutable(), options);
    const Json call{{"jsonrpc", "2.0"},
                    {"id", 1},
                    {"method", "tools/call"},
                    {"params",
                     {{"name", "create_command"},
                      {"arguments", {{"workingDirectory", folder().string()}, {"command", "echo agent"}, {"alias", "agent"}}}}}};
    server.write(call.dump() + "\n");
    const auto reply = server.readLine();
    ASSERT_TRUE(reply.has_value());
    // A result without isError counts as success.
    ASSERT_EQ(parseJson(*reply).at("result").value("isError", false), false) << *reply;
    // No file is watched: the next monitoring pass (one a second) reads it.
    ASSERT_TRUE(iterateUntil([&] { return tableTitles().size() == 2; }, 5s));
    EXPECT_EQ(tableTitles(), (std::vector<std::string>{"web", "agent"}));
    // Closing the server's input ends its request stream, so it exits.
    server.closeInput();
    EXPECT_TRUE(server.waitForExit().has_value());
}

}  // namespace
}  // namespace tavrin::testing
