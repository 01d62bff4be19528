// The dashboard's card grid under a real X server and window manager, against
// the real command list model on the GLib main loop, its store in a temporary
// data folder and a private tmux server: columns by width, the cards, real
// clicks, menus, drags that rewrite "commands.json", the editor and the
// deletion it confirms.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include <gtkmm.h>

#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/viewmodels/command_grid_layout.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/common/application_style.h"
#include "app/views/dashboard/command_dashboard_view.h"
#include "core/command_store.h"
#include "support/app/no_clipboard.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
using State = app::CommandRuntimeState;

// The model's own state and operations, as the window hands them over.
class ForwardingRunControl : public CommandRunControl {
public:
    // Holds a reference to the fixture's pointer, not to a model: `control` is built before
    // `start()` assigns `model`, so each call reaches whichever model is current.
    explicit ForwardingRunControl(std::shared_ptr<CommandListModel>& model) : model_(model) {}
    State runtimeState(const SavedCommand& c) const override { return model_->runtimeState(c); }
    void run(const SavedCommand& c) override { model_->run(c); }
    void stop(const SavedCommand& c) override { model_->stop(c); }
    void restart(const SavedCommand& c) override { model_->restart(c); }

private:
    std::shared_ptr<CommandListModel>& model_;
};

Gdk::Rectangle boundsIn(Gtk::Widget& widget, Gtk::Widget& target) {
    graphene_rect_t bounds;
    EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), target.gobj(), &bounds));
    return Gdk::Rectangle(static_cast<int>(bounds.origin.x + 0.5), static_cast<int>(bounds.origin.y + 0.5),
                          static_cast<int>(bounds.size.width + 0.5), static_cast<int>(bounds.size.height + 0.5));
}

// Member order matters: `paths` needs `world`, `control` refers to `model`, and the window
// outlives the dashboard it holds; the destructor takes them apart in an explicit order.
class CommandGridViewTest : public ::testing::Test {
protected:
    IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<GlibMainLoopRuntime> runtime = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<CommandListModel> model;
    ForwardingRunControl control{model};
    Gtk::Window window;
    std::unique_ptr<CommandDashboardView> dashboard;
    std::vector<std::string> opened, duplicated, removed;
    std::vector<SavedCommand> stored;
    // How the dashboard orders what it shows (the stored order when empty).
    std::function<std::vector<SavedCommand>(std::vector<SavedCommand>)> order;
    // Connected in `start()`, so every change to the model's list is shown again; it is
    // disconnected first in teardown.
    sigc::connection listChanged;

    CommandGridViewTest() {
        TestDisplay::current().startWindowManager();
        installApplicationStyle(Gdk::Display::get_default());
        std::filesystem::create_directories(world.workingDirectory());
        // Commands in the card test live in an "api" folder under home, which must exist.
        std::filesystem::create_directories(world.home() / "api");
    }
    // Disconnect first so no model change calls `show()` on a dashboard being reset; unset the
    // child before resetting so the window never holds a destroyed widget; the last iteration lets
    // queued work run.
    ~CommandGridViewTest() override {
        listChanged.disconnect();
        window.unset_child();
        dashboard.reset();
        window.hide();
        iterateFor(50ms);
    }

    // Each command gets a fresh random id and the current time, so two commands with the same text
    // are still distinct.
    SavedCommand at(const std::string& folder, const std::string& line, std::optional<std::string> alias) {
        return SavedCommand::make(Uuid::random(), std::move(alias), folder, line, Timestamp::now());
    }
    // Commands "A", "B", ... in the working directory.
    std::vector<SavedCommand> lettered(int count) {
        std::vector<SavedCommand> list;
        for (int i = 0; i < count; ++i) {
            // One upper-case letter per command, 'A' for 0, 'B' for 1, and so on, used as both
            // alias and echoed text.
            std::string name(1, static_cast<char>('A' + i));
            list.push_back(at(world.workingDirectory().string(), "echo " + name, name));
        }
        return list;
    }

    // The store is written before the model is created, so the model loads exactly `stored`; the
    // recents use their own settings file in the world's root.
    void start(std::vector<SavedCommand> list, bool withWorkspace = false, int width = 900, int height = 560) {
        stored = std::move(list);
        CommandStore(paths).save(stored, 1);
        auto recents = std::make_shared<RecentCommandStore>(
            std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world.root() / "settings.json"));
        model = CommandListModel::createForApplication(paths, recents, runtime, std::make_shared<NoClipboard>());
        CommandTableActions actions;
        actions.open = [this](const SavedCommand& c) { opened.push_back(c.displayTitle()); };
        actions.duplicate = [this](const SavedCommand& c) { duplicated.push_back(c.displayTitle()); };
        // "Remove from Workspace" is offered only when this action is set, so only workspace tests
        // give it.
        if (withWorkspace) {
            actions.removeFromWorkspace = [this](const SavedCommand& c) { removed.push_back(c.displayTitle()); };
        }
        dashboard = std::make_unique<CommandDashboardView>(model, control, actions);
        listChanged = model->commands().signalChanged().connect([this] { show(); });
        // The first list is set before the window is shown; later lists come through
        // `listChanged`.
        show();
        window.set_default_size(width, height);
        window.set_child(*dashboard);
        showAndWait(window);
        // Cards are built only for cells in view, so wait for at most three, and fewer when fewer
        // are stored.
        if (dashboard->grid()) {
            iterateUntil([&] { return grid().cards().size() >= std::min<std::size_t>(stored.size(), 3); });
        }
    }
    // With `order` set, the grid shows a sorted list while the model and the file keep the stored
    // order.
    void show() {
        auto commands = model->commands().get();
        if (order) commands = order(std::move(commands));
        dashboard->setCommands(std::move(commands), CommandDisplayMode::grid);
    }
    CommandGridView& grid() { return *dashboard->grid(); }
    // Index is the position in the grid's own list; a cell that has not been shown has no card
    // yet, hence the throw.
    CommandGridCardView& card(std::size_t index) {
        auto* found = grid().cardOf(grid().commands().at(index).id);
        if (!found) throw std::runtime_error("card not built");
        return *found;
    }
    // Reads "commands.json" afresh and joins the aliases in stored order, "?" for a missing one:
    // three lettered commands give "ABC".
    std::string onDisk() const {
        std::string out;
        for (const auto& c : CommandStore::loadSynchronously(paths)) out += c.alias.value_or("?");
        return out;
    }
    std::string inGrid() {
        std::string out;
        for (const auto& c : grid().commands()) out += c.alias.value_or("?");
        return out;
    }
    // Aliases of the built cards now highlighted as a drop target, in grid order; an empty string
    // means none.
    std::string targeted() {
        std::string out;
        for (std::size_t i = 0; i < grid().commands().size(); ++i) {
            auto* c = grid().cardOf(grid().commands()[i].id);
            if (c && c->isDropTargeted()) out += grid().commands()[i].alias.value_or("?");
        }
        return out;
    }
    // A real drag: press on `from`, move in steps over `via` (each held a
    // moment), release over the last.
    void drag(Gtk::Widget& from, const std::vector<Gtk::Widget*>& via, const std::function<void()>& whileOver = {}) {
        auto start = centreOf(from);
        pressButton(start);
        iterateFor(100ms);
        auto at = start;
        for (auto* widget : via) {
            auto to = centreOf(*widget);
            for (int step = 1; step <= 8; ++step) {
                movePointer({at.x + (to.x - at.x) * step / 8, at.y + (to.y - at.y) * step / 8});
                iterateFor(30ms);
            }
            at = to;
            iterateFor(150ms);
        }
        if (whileOver) whileOver();
        releaseButton();
        iterateFor(200ms);
    }
    // Separators come out as "-", so a menu can be compared as one list of strings.
    std::vector<std::string> menuTitles(CommandGridCardView& c) {
        std::vector<std::string> titles;
        for (const auto& item : c.menu().items()) titles.push_back(item.separator ? "-" : item.title);
        return titles;
    }
    // A right click (button 3) on the folder label opens the card's menu; `itemButtons()` is
    // indexed like `items()`, so the matching item's button is the one clicked, and the test fails
    // if no item has that title.
    void choose(CommandGridCardView& c, const std::string& title) {
        click(centreOf(c.folderLabel()), 3);
        ASSERT_TRUE(iterateUntil([&] { return c.menu().get_mapped(); }));
        iterateFor(100ms);
        const auto& items = c.menu().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].separator && items[i].title == title) {
                click(centreOf(*c.menu().itemButtons()[i]));
                ASSERT_TRUE(iterateUntil([&] { return !c.menu().get_mapped(); }));
                return;
            }
        }
        FAIL() << "no item " << title;
    }
};

// The width goes up and then back down, so the column count is checked in both directions.
TEST_F(CommandGridViewTest, ColumnsFollowTheWidthAndCardsStayAtMost320) {
    start(lettered(8), false, 400, 560);
    struct Case {
        int windowWidth;
        int columns;
    };
    for (auto c : std::vector<Case>{{400, 1}, {600, 2}, {800, 3}, {560, 2}, {500, 1}}) {
        resizeAndWait(window, c.windowWidth, 560);
        auto& view = grid();
        const int width = view.get_width();
        // The column count is derived from the grid's own width, which is less than the window's.
        ASSERT_EQ(CommandGridLayout::columnCount(width), c.columns) << "window " << c.windowWidth << ", grid " << width;
        ASSERT_TRUE(iterateUntil([&] {
            std::set<int> lefts;
            // Only the first three cards are measured: with three columns they sit side by side,
            // so the number of distinct left edges equals the column count, capped at three.
            for (std::size_t i = 0; i < 3; ++i) lefts.insert(boundsIn(card(i), view).get_x());
            return static_cast<int>(lefts.size()) == std::min(c.columns, 3);
        })) << c.windowWidth;
        EXPECT_EQ(view.gridView().get_max_columns(), static_cast<guint>(c.columns));
        for (std::size_t i = 0; i < 3; ++i) {
            auto bounds = boundsIn(card(i), view);
            EXPECT_LE(bounds.get_width(), 320);
            EXPECT_EQ(bounds.get_width(), CommandGridLayout::cardWidth(width)) << c.windowWidth;
            EXPECT_GE(bounds.get_height(), 104);
        }
        auto first = boundsIn(card(0), view);
        // The first card sits one padding of 12 from the top-left corner, and neighbours are 12
        // apart.
        EXPECT_EQ(first.get_x(), 12);
        EXPECT_EQ(first.get_y(), 12);
        if (c.columns > 1) {
            EXPECT_EQ(boundsIn(card(1), view).get_x() - (first.get_x() + first.get_width()), 12);
        }
        screenshot(std::to_string(c.columns) + "-columns-" + std::to_string(c.windowWidth));
    }
}

// GTK keeps cells for a band of rows around the visible ones; only the cells
// in view get a card, on the frame that shows them, and scrolling builds the
// cards that come into view, each once.
TEST_F(CommandGridViewTest, CardsAreBuiltOnlyForTheCellsInViewAndAsTheyScrollIn) {
    std::vector<SavedCommand> list;
    for (int i = 0; i < 300; ++i) {
        char name[8];
        // Names run "N000" to "N299"; eight bytes hold the four characters and the terminator.
        std::snprintf(name, sizeof name, "N%03d", i);
        list.push_back(at(world.workingDirectory().string(), std::string("echo ") + name, name));
    }
    start(list);
    auto& view = grid();
    auto& cells = view.gridView();
    const int columns = CommandGridLayout::columnCount(view.get_width());
    // The default 900-wide window gives three columns, which the row checks below rely on.
    ASSERT_EQ(columns, 3);
    const auto count = view.commands().size();
    // The commands whose card is built, drawn and meets the visible area, in
    // order (GTK stops drawing the cells it scrolls out, where they stay).
    auto shownNow = [&] {
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < count; ++i) {
            auto* c = view.cardOf(view.commands()[i].id);
            if (!c || !c->get_mapped()) continue;
            auto bounds = boundsIn(*c, cells);
            if (bounds.get_y() < cells.get_height() && bounds.get_y() + bounds.get_height() > 0) shown.push_back(i);
        }
        return shown;
    };
    // What a drawn frame must show: whole rows of cards, one after the other,
    // from the top of the area (at most the padding free) to its bottom or
    // the list's end. A cell in view without its card leaves a hole.
    auto holes = [&]() -> std::string {
        auto shown = shownNow();
        if (shown.empty()) return "nothing shown";
        // With three columns, a frame whose first shown index is 4 starts mid-row, which leaves a
        // hole.
        if (shown.front() % columns != 0) return "row starting at " + std::to_string(shown.front()) + " incomplete";
        for (std::size_t k = 1; k < shown.size(); ++k) {
            if (shown[k] != shown[k - 1] + 1) return "hole after " + std::to_string(shown[k - 1]);
        }
        // With 300 commands in three columns the last row is row 99, so a last shown index of 297,
        // 298 or 299 counts as the end of the list.
        const bool endOfList = shown.back() / columns == (count - 1) / columns;
        if ((shown.back() + 1) % columns != 0 && shown.back() != count - 1) return "last row incomplete";
        auto top = boundsIn(*view.cardOf(view.commands()[shown.front()].id), cells);
        auto bottom = boundsIn(*view.cardOf(view.commands()[shown.back()].id), cells);
        // The top band may be at most the padding; the bottom band counts only when the list goes
        // on below, and one spacing is allowed for.
        if (top.get_y() > CommandGridLayout::kPadding) return "empty band at the top";
        if (!endOfList && bottom.get_y() + bottom.get_height() < cells.get_height() - CommandGridLayout::kSpacing) {
            return "empty band at the bottom";
        }
        return {};
    };
    std::vector<std::string> faults;
    std::set<const CommandGridCardView*> everShown;
    auto noteShown = [&] {
        for (auto i : shownNow()) everShown.insert(view.cardOf(view.commands()[i].id));
    };
    int frames = 0;
    auto adjustment = view.scroller().get_vadjustment();
    // Checked on every painted frame, so a hole that lasts a single frame is still caught; the
    // scoped connection ends with the test.
    ScopedConnection painting = window.get_frame_clock()->signal_paint().connect([&] {
        ++frames;
        noteShown();
        if (auto fault = holes(); !fault.empty()) {
            faults.push_back(fault + " at " + std::to_string(adjustment->get_value()));
        }
    });
    // Waits for two more frames past the current count, so at least one whole frame is painted
    // after the new offset.
    auto scrollTo = [&](double offset) {
        const int before = frames;
        adjustment->set_value(offset);
        ASSERT_TRUE(iterateUntil([&] { return frames > before + 1; }));
    };

    EXPECT_EQ(holes(), "");
    const auto first = shownNow();
    // Before any scrolling, exactly one card is built per command in view.
    EXPECT_EQ(view.cardsCreated(), first.size());
    noteShown();
    EXPECT_GT(view.slots().size(), 2 * first.size()) << "GTK keeps more cells than it shows";

    // A command out of view changes before its cell ever shows: its card,
    // built later, shows the change.
    const std::size_t renamed = first.back() + 3 * columns;
    ASSERT_TRUE(model->update(view.commands()[renamed], view.commands()[renamed].workingDirectory,
                              view.commands()[renamed].command, std::string("renamed")));
    // The grid's list changes only after the model's change reaches `show()` through
    // `listChanged`.
    ASSERT_TRUE(iterateUntil([&] { return view.commands()[renamed].alias == "renamed"; }));

    // Half a row, a few rows, a long jump, the end: each step builds at most
    // the cards that came into view (GTK may move a card to another command),
    // and no card that never showed.
    std::set<std::size_t> seen(first.begin(), first.end());
    // Height of one row, spacing included, measured from card 0 to the first card of the second
    // row.
    const double row = boundsIn(card(columns), cells).get_y() - boundsIn(card(0), cells).get_y();
    // The last offset is the adjustment's upper bound, which GTK clamps to the bottom of the list.
    for (double offset : {row / 2, 3 * row, 40 * row, adjustment->get_upper()}) {
        scrollTo(offset);
        for (auto i : shownNow()) seen.insert(i);
        // GTK can move a card to another command, so the built cards are at most the distinct
        // commands ever in view.
        EXPECT_LE(view.cardsCreated(), seen.size()) << "at " << offset;
        // Every card that exists must have been in view on some painted frame.
        for (auto* c : view.cards()) EXPECT_EQ(everShown.count(c), 1u) << "a card never shown, at " << offset;
        if (offset == 3 * row) {
            auto* shown = view.cardOf(view.commands()[renamed].id);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(std::string(shown->titleView().title().get_text()), "renamed");
            screenshot("scrolled");
        }
    }
    EXPECT_EQ(shownNow().back(), count - 1);
    // Scrolling through all 300 commands builds fewer than 150 cards.
    EXPECT_LT(view.cardsCreated(), count / 2);
    EXPECT_EQ(faults, std::vector<std::string>{});
    screenshot("scrolled-to-the-end");

    // A card built after a scroll opens on a click like the others.
    auto last = shownNow().back();
    // A plain left click on the folder label opens the card, counted by `opened`.
    click(centreOf(card(last).folderLabel()));
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.front(), *view.commands()[last].alias);
}

TEST_F(CommandGridViewTest, CardShowsItsCommandPlainAndOpensOnAClickOutsideItsButtons) {
    const std::string home = Glib::get_home_dir();
    // Markup and "&" in aliases, folders and command lines must show as literal text.
    start({at(home + "/api", "<b>npm</b> run dev --port 3000 && tail -f log/development.log", "api"),
           at("/srv/web & co", "make serve", std::nullopt), at(home + "/api", "x", "<b>bold</b>")});
    // The probe sets branches, endpoints and run states on the model directly, with no tmux
    // involved.
    auto probe = CommandListModelProbe{*model};
    probe.setBranches({{stored[0].id, "feature/grid"}});
    auto& api = card(0);
    auto& web = card(1);
    EXPECT_EQ(api.titleView().title().get_text(), "api");
    EXPECT_EQ(api.folderLabel().get_text(), "~/api");
    EXPECT_TRUE(api.branchView().get_visible());
    EXPECT_EQ(api.branchView().branch(), "feature/grid");
    EXPECT_EQ(std::string(api.commandLabel().get_text()), stored[0].command);
    EXPECT_EQ(std::string(api.commandLabel().get_tooltip_text()), stored[0].command);
    EXPECT_FALSE(api.commandLabel().get_use_markup());
    EXPECT_EQ(web.titleView().title().get_text(), "/srv/web & co");  // no alias: the whole folder
    EXPECT_EQ(web.folderLabel().get_text(), "/srv/web & co");
    EXPECT_FALSE(web.branchView().get_visible());
    EXPECT_EQ(card(2).titleView().title().get_text(), "<b>bold</b>");
    EXPECT_FALSE(card(2).titleView().title().get_use_markup());
    EXPECT_EQ(api.statusView().state(), State::idle);
    EXPECT_EQ(api.runButton().state(), State::idle);

    // Ports only while running, even though the model keeps them while stopping.
    probe.setEndpoints({{stored[0].id, {DetectedEndpoint::make("http", 3000), DetectedEndpoint::make("http", 5173)}}});
    EXPECT_TRUE(api.portsView().endpoints().empty());
    // Endpoints appear only once the command counts as running.
    probe.setRunning({stored[0].id});
    ASSERT_TRUE(iterateUntil([&] { return api.portsView().endpoints().size() == 2; }));
    EXPECT_EQ(api.statusView().state(), State::running);
    EXPECT_EQ(api.runButton().state(), State::running);
    iterateFor(200ms);
    screenshot("running-with-ports");
    // While stopping, the ports go, though the model still holds them.
    probe.beginStopping(stored[0].id);
    ASSERT_TRUE(iterateUntil([&] { return api.portsView().endpoints().empty(); }));
    EXPECT_EQ(api.runButton().state(), State::stopping);
    // The stop finishes with no error, and with nothing running the button returns to idle.
    probe.finishStopping(stored[0].id, std::nullopt);
    probe.setRunning({});
    ASSERT_TRUE(iterateUntil([&] { return api.runButton().state() == State::idle; }));

    // Empty parts of the card open it: beside the status, below the command line.
    auto bounds = boundsIn(web, web);
    click(screenPoint(web, bounds.get_width() - 40.0, 12.0));
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 1; }));
    click(screenPoint(web, 20.0, bounds.get_height() - 14.0));
    ASSERT_TRUE(iterateUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (std::vector<std::string>{"/srv/web & co", "/srv/web & co"}));

    // Hovering: the hover look; leaving: plain again.
    movePointer(centreOf(api.folderLabel()));
    ASSERT_TRUE(iterateUntil([&] { return api.isHovered() && api.has_css_class("hovered"); }));
    EXPECT_FALSE(web.has_css_class("hovered"));
    screenshot("hovered-light");
    // The dark theme is turned on only for a screenshot and off again before the pointer leaves.
    auto settings = Gtk::Settings::get_default();
    settings->property_gtk_application_prefer_dark_theme() = true;
    iterateFor(300ms);
    screenshot("hovered-dark");
    settings->property_gtk_application_prefer_dark_theme() = false;
    // The window's bottom-right corner is away from every card, so no card stays hovered.
    movePointer(screenPoint(window, window.get_width() - 5.0, window.get_height() - 5.0));
    ASSERT_TRUE(iterateUntil([&] { return !api.isHovered() && api.has_css_class("normal"); }));
}

TEST_F(CommandGridViewTest, TheRunButtonRunsAndStopsInTmuxWithoutOpening) {
    start({at(world.workingDirectory().string(), "sleep 30", "sleeper")});
    auto& sleeper = card(0);
    // The click lands on the run button alone; `opened` stays empty at the end, so neither it nor
    // the menu opened the card.
    click(centreOf(sleeper.runButton()));
    ASSERT_TRUE(iterateUntil([&] { return sleeper.runButton().state() == State::running; }, 15s));
    EXPECT_EQ(sleeper.statusView().state(), State::running);
    EXPECT_TRUE(world.hasSession(stored[0].sessionName()));
    choose(sleeper, "Stop");
    ASSERT_TRUE(iterateUntil([&] { return sleeper.runButton().state() == State::idle; }, 15s));
    EXPECT_TRUE(opened.empty());
}

TEST_F(CommandGridViewTest, RealDragsReorderTheStoredListAndHighlightTheCardUnderThePointer) {
    start(lettered(3));
    auto& a = card(0);
    auto& b = card(1);
    auto& c = card(2);
    std::optional<int> previewWidth;
    std::string targetedOverB, targetedOverC;
    // A passes over B and is dropped on C, going just after it, so the stored order becomes "BCA".
    drag(a, {&b, &c}, [&] {
        targetedOverC = targeted();
        if (auto* preview = grid().dragPreview()) previewWidth = boundsIn(*preview, *preview).get_width();
        screenshot("dragging-over-C");
    });
    ASSERT_TRUE(iterateUntil([&] { return onDisk() == "BCA"; }));
    EXPECT_EQ(targetedOverC, "C");
    // The drag preview has a width of 240 while it is shown.
    EXPECT_EQ(previewWidth, 240);
    EXPECT_EQ(inGrid(), "BCA");
    ASSERT_TRUE(iterateUntil([&] { return targeted().empty(); }));
    EXPECT_TRUE(opened.empty());

    // The third card onto the first: just before it.
    drag(card(2), {&card(1), &card(0)}, [&] { targetedOverB = targeted(); });
    ASSERT_TRUE(iterateUntil([&] { return onDisk() == "ABC"; }));
    EXPECT_EQ(targetedOverB, "B");
    ASSERT_TRUE(iterateUntil([&] { return targeted().empty(); }));
}

TEST_F(CommandGridViewTest, InASortedViewADropMovesTheStoredOrderAndTheGridStaysSorted) {
    order = [](std::vector<SavedCommand> commands) {
        // Sorted by alias; every lettered command has one, so dereferencing is fine here.
        std::sort(commands.begin(), commands.end(), [](const auto& l, const auto& r) { return *l.alias < *r.alias; });
        return commands;
    };
    auto list = lettered(3);
    start({list[2], list[0], list[1]});  // stored C, A, B; shown A, B, C
    EXPECT_EQ(inGrid(), "ABC");
    drag(card(0), {&card(1)});  // A onto B: A stood before B, so it goes just after it
    // Stored C, A, B with A moved just after B gives C, B, A on disk, while the grid still shows
    // A, B, C.
    ASSERT_TRUE(iterateUntil([&] { return onDisk() == "CBA"; }));
    EXPECT_EQ(inGrid(), "ABC");
}

TEST_F(CommandGridViewTest, DropsThatNameNoOtherCommandAreAcceptedAndWriteNothing) {
    start(lettered(3));
    const auto file = paths.commandsFile();
    // The file's write time and the model's revision are taken before any drop, to show later that
    // none was written.
    const auto before = std::filesystem::last_write_time(file);
    const auto revision = model->revision();
    // A card onto itself, by a real drag.
    auto& a = card(0);
    auto from = centreOf(a);
    pressButton(from);
    iterateFor(100ms);
    for (int step = 1; step <= 6; ++step) {
        // Six steps of 6 right and 2 down, 36 by 12 in all, stay within card A, so the drag ends
        // on itself.
        movePointer({from.x + 6 * step, from.y + 2 * step});
        iterateFor(30ms);
    }
    releaseButton();
    iterateFor(300ms);
    ASSERT_TRUE(iterateUntil([&] { return targeted().empty(); }));
    for (const std::vector<std::string>& texts :
         std::vector<std::vector<std::string>>{{"hello"}, {Uuid::random().string()}, {stored[1].id.string()}, {}}) {
        grid().drop(texts, stored[1].id);
    }
    iterateFor(200ms);
    EXPECT_EQ(model->revision(), revision);
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
    EXPECT_EQ(onDisk(), "ABC");
    EXPECT_EQ(inGrid(), "ABC");
    EXPECT_TRUE(opened.empty());
}

TEST_F(CommandGridViewTest, MenuItemsEditAndDeleteOnlyAfterConfirmation) {
    start(lettered(3), true);
    auto& b = card(1);
    // Right click, button 3, opens the card's menu without opening the card.
    click(centreOf(b.folderLabel()), 3);
    ASSERT_TRUE(iterateUntil([&] { return b.menu().get_mapped(); }));
    EXPECT_EQ(menuTitles(b), (std::vector<std::string>{"Start", "-", "Open Shell", "Open in", "Edit", "Duplicate",
                                                       "Remove from Workspace", "-", "Delete"}));
    iterateFor(100ms);
    screenshot("menu");
    // Escape closes the menu and opens nothing.
    pressKey("Escape");
    ASSERT_TRUE(iterateUntil([&] { return !b.menu().get_mapped(); }));
    EXPECT_TRUE(opened.empty());
    choose(b, "Duplicate");
    // Each of the three items calls its action with B's title.
    choose(b, "Remove from Workspace");
    choose(b, "Open Shell");
    EXPECT_EQ(duplicated, std::vector<std::string>{"B"});
    EXPECT_EQ(removed, std::vector<std::string>{"B"});
    EXPECT_EQ(opened, std::vector<std::string>{"B"});

    // Delete, then Cancel: nothing goes, the request stays pending.
    choose(b, "Delete");
    ASSERT_TRUE(iterateUntil([&] { return grid().deletionDialog() && grid().deletionDialog()->is_active(); }));
    iterateFor(150ms);
    EXPECT_TRUE(grid().state().isConfirmingDeletion());
    screenshot("delete-confirmation");
    click(centreOf(grid().deletionDialog()->cancelButton()));
    ASSERT_TRUE(iterateUntil([&] { return !grid().deletionDialog(); }));
    EXPECT_FALSE(grid().state().isConfirmingDeletion());
    // After Cancel the dialog is gone, but B is still the command pending deletion.
    EXPECT_EQ(grid().state().commandPendingDeletion()->id, stored[1].id);
    iterateFor(300ms);
    EXPECT_EQ(onDisk(), "ABC");

    // Confirmed: exactly that card's command goes.
    choose(card(2), "Delete");
    ASSERT_TRUE(iterateUntil([&] { return grid().deletionDialog() && grid().deletionDialog()->is_active(); }));
    iterateFor(150ms);
    click(centreOf(grid().deletionDialog()->destructiveButton()));
    // The deletion goes through the store, so up to 15 seconds are allowed before only A and B are
    // left on disk.
    ASSERT_TRUE(iterateUntil([&] { return onDisk() == "AB"; }, 15s));
    EXPECT_FALSE(grid().state().commandPendingDeletion());
    ASSERT_TRUE(iterateUntil([&] { return inGrid() == "AB"; }));

    // Edit opens the sheet for the card's command; saving stores the edit.
    choose(card(0), "Edit");
    ASSERT_TRUE(iterateUntil([&] { return grid().editor() && grid().editor()->is_active(); }));
    iterateFor(150ms);
    auto& editor = *grid().editor();
    // The editor is for card 0, which is A, and its alias field starts with "A".
    EXPECT_EQ(grid().state().commandToEdit()->id, stored[0].id);
    EXPECT_EQ(editor.aliasField().get_text(), "A");
    editor.aliasField().set_text("Z");
    click(centreOf(editor.confirmButton()));
    // Saving rewrites the file, with A renamed to Z ahead of B; the sheet closes and the card's
    // title follows.
    ASSERT_TRUE(iterateUntil([&] { return onDisk() == "ZB"; }));
    ASSERT_TRUE(iterateUntil([&] { return !grid().editor(); }));
    EXPECT_FALSE(grid().state().commandToEdit());
    ASSERT_TRUE(iterateUntil([&] { return card(0).titleView().title().get_text() == "Z"; }));
}

TEST_F(CommandGridViewTest, NoCommandsInGridModeShowTheEmptyStateAndTheTableDropsTheGrid) {
    start({});
    // With no commands the dashboard shows its empty state and builds no grid.
    EXPECT_EQ(dashboard->presentation(), DashboardPresentation::emptyState);
    EXPECT_EQ(dashboard->grid(), nullptr);
    auto list = lettered(2);
    dashboard->setCommands(list, CommandDisplayMode::grid);
    ASSERT_NE(dashboard->grid(), nullptr);
    EXPECT_EQ(dashboard->presentation(), DashboardPresentation::grid);
    // Switching the same list to list mode removes the grid and shows the table.
    dashboard->setCommands(list, CommandDisplayMode::list);
    EXPECT_EQ(dashboard->grid(), nullptr);
    EXPECT_EQ(dashboard->presentation(), DashboardPresentation::table);
}

}  // namespace
}  // namespace tavrin::testing
