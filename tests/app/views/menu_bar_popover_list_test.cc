// The popover's list opened the way the desktop opens it: a private session
// bus with a watcher of the test's own, Activate on the status item, then
// real clicks and keys on the chips, the sort button, the search field, the
// rows and their menu, the editor and the deletion question.
#include "app/viewmodels/command_list_model_fixture.h"

#include <gtkmm.h>

#include "app/shell/status_item_controller.h"
#include "app/viewmodels/main_window_state.h"
#include "app/views/common/alert_overlay_view.h"
#include "app/views/common/application_style.h"
#include "app/views/popover/menu_bar_command_list_view.h"
#include "core/command_store.h"
#include "support/app/no_updates.h"
#include "support/display/fake_status_notifier_watcher.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
using Filter = MenuBarCommandFilter;

// Each test builds a model over a real command store, a status item controller registered with a
// fake watcher, and the popover list view inside an alert overlay as the controller's content.
// open builds all of these, not SetUp, so a test can first set up settings and commands. stored
// holds the list that was saved; opened records each command the view asks to open.
class PopoverListTest : public CommandListModelTest {
protected:
    std::unique_ptr<FakeWatcher> watcher;
    MenuBarCommandSnapshot snapshot;
    std::unique_ptr<MenuBarPopoverHeightStore> heights;
    std::shared_ptr<NoUpdates> updater = std::make_shared<NoUpdates>();
    // The application's settings wrapper, which the main window writes through.
    std::shared_ptr<ObservedSettingsStore> observed = std::make_shared<ObservedSettingsStore>(settings);
    std::unique_ptr<UpdateController> updates;
    std::unique_ptr<StatusItemController> controller;
    MenuBarCommandListView* view = nullptr;
    std::vector<SavedCommand> stored;
    std::vector<SavedCommand> opened;

    // SetUp only starts the window manager and installs the style; everything else waits for open.
    void SetUp() override {
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
    }
    // The popover is closed before the controller is destroyed, and the watcher is dropped after
    // the controller. The 30 ms pump then runs work still queued from teardown.
    void TearDown() override {
        if (controller) controller->closePopover();
        controller.reset();
        watcher.reset();
        iterateFor(30ms);
    }

    // The list is saved to the store before the model is made over it. The watcher exists before
    // installStatusItemIfNeeded, and registration is asserted. The item is then activated at (640,
    // 10) with nullopt expected back, as a desktop click would do it. Opening counts as done once
    // the popover is shown and active and the view has a width.
    void open(std::vector<SavedCommand> list) {
        stored = std::move(list);
        CommandStore(paths).save(stored, 1);
        makeModelOverRealStore();
        heights = std::make_unique<MenuBarPopoverHeightStore>(settings, runtime);
        updates = std::make_unique<UpdateController>(updater);
        watcher = std::make_unique<FakeWatcher>();
        // The first callback captures the model into snapshot, the same object the view is given.
        // The other two callbacks and the empty path list do nothing here.
        controller = std::make_unique<StatusItemController>(
            *heights, [this] { snapshot.capture(*model); }, [] {}, [] {}, std::vector<std::filesystem::path>{});
        view = Gtk::make_managed<MenuBarCommandListView>(
            model, updates.get(), *heights, snapshot, observed,
            [this](const SavedCommand& command) { opened.push_back(command); });
        // Dismissing the overlay's alert clears the model's alert. The edit test also sets and
        // clears alerts through the model directly.
        auto* content = Gtk::make_managed<AlertOverlayView>(*view, model->alert(), [this] { model->setAlert(std::nullopt); });
        controller->setContent(content);
        controller->installStatusItemIfNeeded();
        ASSERT_TRUE(iterateUntil([&] { return controller->statusItem()->isRegistered(); }));
        ASSERT_EQ(watcher->activate(640, 10), std::nullopt);
        ASSERT_TRUE(iterateUntil([&] {
            return controller->isPopoverShown() && controller->popover().is_active() && view->get_width() > 0;
        }));
        iterateFor(100ms);
    }
    // On each poll of pumpUntil, every pending main-context event is run without blocking before
    // the condition is tested. Conditions that depend on chains of queued work, such as a settings
    // change reaching the view and re-sorting its rows, are therefore checked after that work has
    // run.
    bool settle(const std::function<bool()>& condition) {
        return pumpUntil([&] {
            while (g_main_context_iteration(nullptr, false)) {
            }
            return condition();
        });
    }
    std::vector<std::string> chipTitles() {
        std::vector<std::string> titles;
        for (auto* chip : view->picker().chips()) titles.push_back(chip->titleLabel().get_text());
        return titles;
    }
    // occurrence picks among chips that share a title: the post-decrement counts down on each
    // match. For example, occurrence 1 passes the first "Same" (1 becomes 0) and clicks the
    // second. If no chip matches, the test fails.
    void clickChip(const std::string& title, std::size_t occurrence = 0) {
        for (auto* chip : view->picker().chips()) {
            if (chip->titleLabel().get_text().raw() == title && occurrence-- == 0) {
                click(centreOf(*chip));
                ASSERT_TRUE(iterateUntil([&] { return chip->isSelected(); }));
                iterateFor(30ms);
                return;
            }
        }
        FAIL() << "no chip " << title;
    }
    // Row aliases are joined with "|" in the view's row order, with "?" for a row without an
    // alias, so "web|api" means web comes before api. No rows give "".
    std::string onScreen() {
        std::string out;
        for (auto* row : view->rows()) out += (out.empty() ? "" : "|") + row->command().alias.value_or("?");
        return out;
    }
    // The first row with the alias is returned, so with duplicate aliases later rows cannot be
    // reached here. It throws rather than using FAIL because it must return a reference.
    MenuBarCommandRowView& rowOf(const std::string& alias) {
        for (auto* row : view->rows()) {
            if (row->command().alias == alias) return *row;
        }
        throw std::runtime_error("no row " + alias);
    }
    // A right click (button 3) on the row's command line opens its menu. Separators are skipped,
    // and items and itemButtons are read with the same index, so the i-th button is taken to
    // belong to the i-th item. The helper waits for the menu to close after the click.
    void chooseMenuItem(const std::string& alias, const std::string& title) {
        click(centreOf(rowOf(alias).commandLine()), 3);
        ASSERT_TRUE(iterateUntil([&] { return view->menu().get_mapped(); }));
        const auto& items = view->menu().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].separator && items[i].title == title) {
                click(centreOf(*view->menu().itemButtons()[i]));
                ASSERT_TRUE(iterateUntil([&] { return !view->menu().get_mapped(); }));
                return;
            }
        }
        FAIL() << "no item " << title;
    }
    // Each character is sent as a key name: a space becomes "space", and any other character is
    // sent as itself, so only characters that are their own key names can be typed.
    void type(const std::string& keys) {
        for (char key : keys) pressKey(key == ' ' ? "space" : std::string(1, key));
        iterateFor(50ms);
    }
};

// With no saved commands, every chip shows the "setup" content, and the search field is visible
// only under All. The popover is 420 by 420 whichever chip is chosen.
TEST_F(PopoverListTest, WithoutCommandsEveryFilterShowsTheSetUpState) {
    open({});
    EXPECT_EQ(chipTitles(), (std::vector<std::string>{"All", "Recent", "Running"}));
    EXPECT_TRUE(view->picker().sortButton().get_visible());
    EXPECT_EQ(view->visibleContent(), "setup");
    EXPECT_TRUE(view->searchField().get_visible());
    screenshot("no commands");
    for (const char* chip : {"Recent", "Running", "All"}) {
        clickChip(chip);
        EXPECT_EQ(view->visibleContent(), "setup") << chip;
        EXPECT_EQ(view->searchField().get_visible(), std::string(chip) == "All") << chip;
    }
    EXPECT_EQ(controller->popover().get_width(), 420);
    EXPECT_EQ(controller->popover().get_height(), 420);
}

// Two workspaces share the title "Same", so they must be told apart by position and id. Six long
// names overflow the chip strip, and a title with markup must appear as literal text. The strip
// must scroll with its bar hidden, while the sort button lies wholly inside the view and in its
// right half.
TEST_F(PopoverListTest, ChipsScrollBesideTheSortButtonWhichCyclesTheStoredOrder) {
    std::vector<SavedWorkspace> workspaces;
    auto saved = commands({"web", "api", "db"});
    workspaces.push_back({Uuid::random(), "Same", {saved[0].id}, std::nullopt});
    workspaces.push_back({Uuid::random(), "Same", {saved[1].id}, std::nullopt});
    for (int i = 0; i < 6; ++i) {
        workspaces.push_back({Uuid::random(), "A rather long workspace name " + std::to_string(i), {}, std::nullopt});
    }
    workspaces.push_back({Uuid::random(), "<b>not bold</b>", {}, std::nullopt});
    settings->setValue("workspaceData", encodeWorkspaces(workspaces));
    open(saved);
    screenshot("chips");
    ASSERT_EQ(chipTitles().size(), 3 + workspaces.size());
    EXPECT_EQ(chipTitles().back(), "<b>not bold</b>");

    // Too wide for the strip: it scrolls, with no bar, and the button stays whole.
    auto adjustment = view->picker().scroller().get_hadjustment();
    EXPECT_GT(adjustment->get_upper(), adjustment->get_page_size());
    EXPECT_FALSE(view->picker().scroller().get_hscrollbar()->get_child_visible());
    auto& sort = view->picker().sortButton();
    double x = 0, y = 0;
    sort.translate_coordinates(*view, 0, 0, x, y);
    EXPECT_LE(x + sort.get_width(), view->get_width());
    EXPECT_GT(x, view->get_width() / 2.0);

    clickChip("Same", 0);
    EXPECT_EQ(view->state().selectedFilter(), Filter::workspace(workspaces[0].id));
    EXPECT_EQ(onScreen(), "web");
    clickChip("Same", 1);
    EXPECT_EQ(view->state().selectedFilter(), Filter::workspace(workspaces[1].id));
    EXPECT_EQ(onScreen(), "api");
    EXPECT_FALSE(view->searchField().get_visible());

    clickChip("All");
    // Three clicks on the sort button record each title with the stored setting. A–Z gives
    // api|db|web, Z–A gives web|db|api, and Custom returns to the saved order web|api|db.
    std::vector<std::pair<std::string, std::string>> cycle;
    for (int i = 0; i < 3; ++i) {
        click(centreOf(sort));
        iterateFor(60ms);
        cycle.emplace_back(sort.title(), settings->stringValue("menuBarCommandSortOrder").value_or("?"));
        if (i == 0) {
            EXPECT_EQ(onScreen(), "api|db|web");
        }
        if (i == 1) {
            EXPECT_EQ(onScreen(), "web|db|api");
        }
    }
    EXPECT_EQ(cycle, (std::vector<std::pair<std::string, std::string>>{
                         {"A\u2013Z", "nameAscending"}, {"Z\u2013A", "nameDescending"}, {"Custom", "custom"}}));
    // The tooltip names the current order and the one the next click gives.
    EXPECT_EQ(sort.get_tooltip_text(), "Sorted in custom order. Click to sort A\u2013Z.");
    EXPECT_EQ(onScreen(), "web|api|db");

    // The selected workspace removed from the settings, as the main window
    // does: back to All.
    clickChip("Same", 1);
    // With the second "Same" selected, its workspace is removed from the settings and the state is
    // told. The filter must fall back to All with every command shown, and there must be one chip
    // fewer.
    workspaces.erase(workspaces.begin() + 1);
    settings->setValue("workspaceData", encodeWorkspaces(workspaces));
    view->state().settingsChanged();
    EXPECT_TRUE(settle([&] { return view->state().selectedFilter() == Filter::all() && onScreen() == "web|api|db"; }));
    EXPECT_EQ(chipTitles().size(), 3 + workspaces.size());
}

// A popover left on the Team chip must follow a rename, a new workspace and a sort change made
// through a MainWindowState over the same observed settings. It must do so without closing or
// being mapped again: openings counts map signals and must stay 0. The renamed chip, fourth in the
// strip, stays selected.
TEST_F(PopoverListTest, AnOpenPopoverFollowsWorkspacesAndOrderChangedInTheMainWindow) {
    auto saved = commands({"web", "api", "db"});
    const SavedWorkspace team{Uuid::random(), "Team", {saved[0].id, saved[2].id}, std::nullopt};
    settings->setValue("workspaceData", encodeWorkspaces({team}));
    open(saved);
    int openings = 0;
    ScopedConnection counted = view->signal_map().connect([&] { ++openings; });
    clickChip("Team");
    EXPECT_EQ(onScreen(), "web|db");

    // The main window's state over the same wrapper, as its sidebar and sort
    // button use it.
    Observed<std::optional<CommandListFilter>> destination;
    Observed<std::optional<Uuid>> selection;
    // destination and selection are local observables, needed here only to construct
    // MainWindowState.
    MainWindowState mainWindow(model, observed, destination, selection);
    mainWindow.renameWorkspace(team, "Crew <i>");
    mainWindow.createWorkspace("Ops");
    EXPECT_TRUE(settle([&] {
        return chipTitles() == std::vector<std::string>{"All", "Recent", "Running", "Crew <i>", "Ops"};
    }));
    EXPECT_TRUE(view->picker().chips()[3]->isSelected());
    EXPECT_EQ(onScreen(), "web|db");
    // One cycle from the custom order gives A–Z, so Team's web and db show as db|web.
    mainWindow.cycleSortOrder();
    EXPECT_TRUE(settle([&] { return view->picker().sortButton().title() == "A\u2013Z" && onScreen() == "db|web"; }))
        << onScreen();
    screenshot("followed from the main window");
    EXPECT_TRUE(controller->isPopoverShown());
    EXPECT_EQ(openings, 0);

    // The popover's own sort button reaches the main window the same way.
    std::vector<std::string> keys;
    // In the other direction, one click on the popover's sort button must emit exactly one change
    // through the shared wrapper, on menuBarCommandSortOrder, and that change moves the main
    // window to Z–A.
    ScopedConnection heard = observed->signalChanged().connect([&](const std::string& key) { keys.push_back(key); });
    click(centreOf(view->picker().sortButton()));
    EXPECT_TRUE(settle([&] { return mainWindow.sortOrder() == CommandSortOrder::nameDescending; }));
    EXPECT_EQ(keys, std::vector<std::string>{"menuBarCommandSortOrder"});
    EXPECT_TRUE(settle([&] { return onScreen() == "web|db"; })) << onScreen();
}

// Typing "w" narrows the rows to web and webhooks and shows the clear button. Backspace empties
// the field and hides the button, and "zzz" gives the "No Results" state. The clear button
// restores every row. Text typed under All survives a visit to Recent, where the field is hidden,
// and filters again on return.
TEST_F(PopoverListTest, TheSearchFieldClearsAndKeepsItsTextAcrossFilters) {
    std::vector<SavedCommand> list;
    for (const char* name : {"web", "api", "webhooks"}) {
        list.push_back(SavedCommand::make(Uuid::random(), name, std::string("/srv/") + name, "true", Timestamp::now()));
    }
    open(list);
    auto& field = view->searchField();
    EXPECT_EQ(field.entry().get_placeholder_text(), "Search commands");
    EXPECT_FALSE(field.clearButton().get_visible());
    // The entry is clicked first so that the typed keys reach it.
    click(centreOf(field.entry()));
    type("w");
    EXPECT_TRUE(field.clearButton().get_visible());
    EXPECT_TRUE(settle([&] { return onScreen() == "web|webhooks"; })) << onScreen();
    pressKey("BackSpace");
    iterateFor(50ms);
    EXPECT_FALSE(field.clearButton().get_visible());
    type("zzz");
    EXPECT_TRUE(settle([&] { return view->visibleContent() == "empty"; }));
    EXPECT_EQ(view->filterEmptyState().title(), "No Results");
    screenshot("no results");
    click(centreOf(field.clearButton()));
    EXPECT_TRUE(settle([&] { return field.entry().get_text().empty() && onScreen() == "web|api|webhooks"; }));
    EXPECT_FALSE(field.clearButton().get_visible());

    click(centreOf(field.entry()));
    type("hooks");
    clickChip("Recent");
    EXPECT_FALSE(field.get_visible());
    EXPECT_EQ(view->visibleContent(), "empty");
    EXPECT_EQ(view->filterEmptyState().title(), "No Recent Commands");
    clickChip("All");
    EXPECT_EQ(field.entry().get_text(), "hooks");
    EXPECT_TRUE(settle([&] { return onScreen() == "webhooks"; }));
}

// Two clicks on api's title must open it exactly once, and Shell in its menu must open the same
// command again; api is stored second. Duplicate places a copy with a new id after web. Edit with
// a missing folder raises an alert and keeps the sheet and its text. With the folder fixed it
// saves and closes, while the popover stays shown and active. Delete asks first, and Cancel keeps
// all three commands.
TEST_F(PopoverListTest, RowsOpenDuplicateEditAndAskBeforeDeleting) {
    open(commands({"web", "api"}));
    click(centreOf(rowOf("api").titleView()));
    click(centreOf(rowOf("api").titleView()));
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 1; }));
    chooseMenuItem("api", "Shell");
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(opened[0].id, stored[1].id);
    std::vector<std::string> titles;
    // The menu's items are still readable after it has closed; a separator is written as "-".
    for (const auto& item : view->menu().items()) titles.push_back(item.separator ? "-" : item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Shell", "Open in", "Edit", "Duplicate", "-", "Delete"}));

    chooseMenuItem("web", "Duplicate");
    ASSERT_TRUE(settle([&] { return onScreen() == "web|web|api"; })) << onScreen();
    EXPECT_NE(view->rows()[1]->command().id, stored[0].id);
    EXPECT_TRUE(controller->isPopoverShown());

    // Edit: the sheet over the popover, which stays open under it.
    chooseMenuItem("api", "Edit");
    ASSERT_TRUE(iterateUntil([&] { return view->editor() && view->editor()->get_visible(); }));
    iterateFor(300ms);
    EXPECT_TRUE(controller->isPopoverShown());
    screenshot("editor over the popover");
    auto* editor = view->editor();
    // A path under the fixture's folder that is expected not to exist, so that confirming raises
    // the model's alert.
    editor->folderField().set_text((folder() / "missing").string());
    editor->aliasField().set_text("api 2");
    click(centreOf(editor->confirmButton()));
    ASSERT_TRUE(settle([&] { return model->alert().get().has_value(); }));
    iterateFor(100ms);
    EXPECT_TRUE(editor->get_visible());
    EXPECT_EQ(editor->aliasField().get_text(), "api 2");
    // The alert is cleared through the model, as the overlay's dismiss callback does.
    model->setAlert(std::nullopt);
    editor->folderField().set_text(folder().string());
    click(centreOf(editor->confirmButton()));
    ASSERT_TRUE(settle([&] { return !view->editor() || !view->editor()->get_visible(); }));
    EXPECT_TRUE(settle([&] { return onScreen() == "web|web|api 2"; })) << onScreen();
    EXPECT_FALSE(view->state().commandToEdit().get());
    iterateFor(400ms);  // longer than a passing loss of focus may last
    EXPECT_TRUE(controller->isPopoverShown());
    EXPECT_TRUE(controller->popover().is_active());

    // Delete asks; Cancel deletes nothing.
    chooseMenuItem("web", "Delete");
    ASSERT_TRUE(iterateUntil([&] { return view->deletionDialog() && view->deletionDialog()->get_visible(); }));
    auto* dialog = view->deletionDialog();
    // The question names the alias of the row whose menu was used.
    EXPECT_EQ(dialog->property_text().get_value(), "Delete web?");
    EXPECT_EQ(dialog->property_secondary_text().get_value(),
              "Its saved definition, tmux session, runner, and log will be deleted.");
    EXPECT_EQ(dialog->destructiveButton().get_label(), "Delete Command");
    iterateFor(200ms);
    EXPECT_TRUE(controller->isPopoverShown());
    screenshot("deletion question");
    click(centreOf(dialog->cancelButton()));
    ASSERT_TRUE(iterateUntil([&] { return !dialog->get_visible(); }));
    // idle() runs after the dialog hides, so any change Cancel set off is applied before the rows
    // and commands are counted.
    idle();
    EXPECT_EQ(onScreen(), "web|web|api 2");
    EXPECT_EQ(model->commands().get().size(), 3u);
    EXPECT_FALSE(view->state().isConfirmingDeletion().get());
}

// An update reported through the updater's callback must bring up the notice as the view's first
// child, placed above the chips. A second window taking the focus must then close the popover.
TEST_F(PopoverListTest, AReadyUpdateTopsTheChipsWithItsButton) {
    open(commands({"web"}));
    EXPECT_FALSE(view->showsUpdateNotice());
    updater->callbacks.willInstallUpdateOnQuit(UpdateItem{"2.0"}, [] {});
    ASSERT_TRUE(iterateUntil([&] { return view->showsUpdateNotice(); }));
    iterateFor(100ms);
    double noticeY = 0, chipsY = 0, x = 0;
    view->get_first_child()->translate_coordinates(*view, 0, 0, x, noticeY);
    view->picker().translate_coordinates(*view, 0, 0, x, chipsY);
    EXPECT_LT(noticeY, chipsY);
    screenshot("update ready");

    // Another window taking the focus closes the popover.
    Gtk::Window other;
    other.set_default_size(200, 100);
    other.present();
    EXPECT_TRUE(iterateUntil([&] { return !controller->isPopoverShown(); }));
    // The other window is hidden before it goes out of scope at the end of the test.
    other.set_visible(false);
}

}  // namespace
}  // namespace tavrin::testing
