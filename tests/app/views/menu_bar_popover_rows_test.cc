// The popover's pieces under a real X server with a window manager: the
// bottom drag strip under real pointer drags, a command row in every run
// state, and rows reordered by real drags that rewrite "commands.json".
#include "app/viewmodels/command_list_model_fixture.h"

#include <gtkmm.h>

#include "app/views/common/application_style.h"
#include "app/views/popover/menu_bar_command_list_view.h"
#include "app/views/popover/menu_bar_popover_resize_handle_view.h"
#include "core/command_store.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
using State = app::CommandRuntimeState;

// Fixture for each popover piece: every test gets its own undecorated window over the command-list
// model fixture, and SetUp stops the test at once if the application style can't be installed.
class PopoverPiecesTest : public CommandListModelTest {
protected:
    Gtk::Window window;

    void SetUp() override {
        // The window manager is started before anything is shown, so the pointer drags, clicks and
        // resizes below act on windows it manages.
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
        window.set_decorated(false);
    }
    // Detaches the piece under test and hides the window, then runs the loop for 20ms so the unmap
    // and the child's removal are processed before the next test.
    void TearDown() override {
        window.unset_child();
        window.set_visible(false);
        iterateFor(20ms);
    }
    // Runs GTK and the model's runtime until `condition` holds (bounded).
    bool settle(const std::function<bool()>& condition) {
        // Each round first drains every pending GTK event without blocking, then checks
        // `condition`; pumpUntil supplies the bound and the model runtime's turn.
        return pumpUntil([&] {
            while (g_main_context_iteration(nullptr, false)) {
            }
            return condition();
        });
    }
    // Presses on `from`, moves through `steps` (screen pixels from it), releases.
    void drag(ScreenPoint from, const std::vector<ScreenPoint>& steps) {
        // The pointer is moved onto `from` and given time before the press so the press lands on
        // the widget already under it; the wait after each step lets each motion arrive as its own
        // event, which is what makes the strip report one delta per step.
        movePointer(from);
        iterateFor(50ms);
        pressButton(from);
        iterateFor(80ms);
        for (const auto& step : steps) {
            movePointer(step);
            iterateFor(60ms);
        }
        releaseButton();
        iterateFor(80ms);
    }
};

// Deltas are reported per motion, relative to the previous pointer position, not to the press
// point.
TEST_F(PopoverPiecesTest, TheDragStripReportsScreenDistancesFromItsCentredGrip) {
    MenuBarPopoverResizeHandleView handle;
    std::vector<double> reports;
    // The receiver grows the window by each delta so the strip keeps moving with the pointer, as
    // it does inside the popover.
    handle.onDrag = [&](double delta) {
        reports.push_back(delta);
        // The window grows under the pointer, as the popover does.
        window.set_default_size(200, window.get_height() + static_cast<int>(delta));
    };
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    auto* filler = Gtk::make_managed<Gtk::Label>("content");
    filler->set_vexpand(true);
    box->append(*filler);
    box->append(handle);
    window.set_child(*box);
    window.set_default_size(200, 200);
    showAndWait(window);

    EXPECT_EQ(std::string(handle.get_cursor()->get_name()), "ns-resize");
    auto start = centreOf(handle);
    // Steps at +4 and +10 from the press give two reports: 4, then 10 - 4 = 6.
    drag(start, {{start.x, start.y + 4}, {start.x, start.y + 10}});
    EXPECT_EQ(reports, (std::vector<double>{4, 6}));

    reports.clear();
    auto again = centreOf(handle);
    // Upward, only the sign of each report and their total are pinned: the three steps at -3, -7
    // and -10 must add up to -10, however the motions are split.
    drag(again, {{again.x, again.y - 3}, {again.x, again.y - 7}, {again.x, again.y - 10}});
    double sum = 0;
    for (double d : reports) {
        EXPECT_LT(d, 0);
        sum += d;
    }
    EXPECT_EQ(sum, -10);

    // Without a receiver: nothing reported, the position still followed.
    handle.onDrag = nullptr;
    reports.clear();
    auto third = centreOf(handle);
    drag(third, {{third.x, third.y + 5}});
    EXPECT_TRUE(reports.empty());
    // With no receiver the strip still tracks the pointer: after the +5 step its last screen Y is
    // the press Y plus 5.
    EXPECT_EQ(handle.lastScreenY(), third.y + 5);

    // The grip stays centred however the strip is sized.
    for (int width : {120, 420}) {
        resizeAndWait(window, width, 200);
        // The new width has to be allocated before the grip's position is measured.
        ASSERT_TRUE(iterateUntil([&] { return handle.get_width() == width; }));
        double x = 0, y = 0;
        // The grip's origin is translated into the strip's coordinates; adding half the grip's
        // size gives its centre, which must be within 1px of the strip's centre in both
        // directions.
        handle.grip().translate_coordinates(handle, 0, 0, x, y);
        EXPECT_NEAR(x + handle.grip().get_width() / 2.0, width / 2.0, 1) << width;
        EXPECT_NEAR(y + handle.grip().get_height() / 2.0, handle.get_height() / 2.0, 1) << width;
        EXPECT_EQ(handle.grip().get_width(), 32);
        EXPECT_EQ(handle.grip().get_height(), 3);
    }
}

TEST_F(PopoverPiecesTest, ARowShowsTheCommandAsItsStateAllows) {
    // The alias holds markup-like text to show it is set as plain text, and the 300 trailing
    // characters make the command line far wider than the window.
    auto command = SavedCommand::make(Uuid::random(), "web <b>bold</b>", folder().string(),
                                      "npm run dev -- " + std::string(300, 'x'), Timestamp::now());
    storage->disk = {command};
    makeModel();
    auto p = probe();
    // Endpoints are known from the start, but the table below expects them listed only in the
    // running state.
    p.setEndpoints({{command.id, {DetectedEndpoint{"http", 3000}}}});
    MenuBarCommandRowView row(command, *model);
    window.set_child(row);
    window.set_default_size(420, 80);
    showAndWait(window);

    EXPECT_EQ(row.titleView().title().get_text(), "web <b>bold</b>");  // plain text
    EXPECT_FALSE(row.titleView().showsFavicon());
    EXPECT_EQ(row.branchView(), nullptr);
    EXPECT_EQ(row.commandLine().get_tooltip_text().raw(), command.command);
    EXPECT_EQ(row.commandLine().get_ellipsize(), Pango::EllipsizeMode::END);
    // The one-line height is taken here, in the idle state, and every state must keep it.
    const int oneLine = row.get_height();
    // The window asks for 420px; staying under 440 shows the end-ellipsized command line does not
    // widen the row.
    EXPECT_LT(row.get_width(), 440);  // the long line is cut, not widening the row

    struct Case {
        const char* name;
        std::function<void()> enter;
        State state;
        bool ports;
        bool runEnabled;
    };
    const std::vector<Case> cases{
        {"idle", [&] { p.setRunning({}); }, State::idle, false, true},
        {"starting", [&] { p.beginStarting(command.id); }, State::starting, false, false},
        {"running", [&] { p.finishStarting(command.id, std::nullopt), p.setRunning({command.id}); }, State::running,
         true, true},
        {"stopping", [&] { p.beginStopping(command.id); }, State::stopping, false, false},
    };
    // The restart button's X is measured once in the first layout, so non-running states can be
    // checked against it.
    const int restartX = [&] {
        double x = 0, y = 0;
        row.restartButton().translate_coordinates(row, 0, 0, x, y);
        return static_cast<int>(x);
    }();
    for (const auto& c : cases) {
        c.enter();
        // The row is refreshed explicitly after each probe change before its widgets are read.
        row.refresh();
        iterateFor(30ms);
        EXPECT_EQ(row.statusView().state(), c.state) << c.name;
        EXPECT_EQ(row.runButton().state(), c.state) << c.name;
        EXPECT_EQ(row.runButton().get_sensitive(), c.runEnabled) << c.name;
        EXPECT_EQ(row.portsView().endpoints().size(), c.ports ? 1u : 0u) << c.name;
        const bool running = c.state == State::running;
        EXPECT_EQ(row.restartButton().get_sensitive(), running) << c.name;
        // Outside running, the restart button is disabled and fully transparent but stays visible
        // and 30px wide, so the row's layout doesn't move between states.
        EXPECT_EQ(row.restartButton().get_opacity(), running ? 1.0 : 0.0) << c.name;
        EXPECT_TRUE(row.restartButton().get_visible()) << c.name;
        EXPECT_EQ(row.restartButton().get_width(), 30) << c.name;
        EXPECT_EQ(row.get_height(), oneLine) << c.name;
        if (!running) {
            double x = 0, y = 0;
            row.restartButton().translate_coordinates(row, 0, 0, x, y);
            EXPECT_NEAR(x, restartX, 1) << c.name << ": its place is kept";
        }
        if (running) screenshot("running row");
    }

    // Running: the restart button restarts.
    p.finishStopping(command.id, std::nullopt);
    row.refresh();
    click(centreOf(row.restartButton()));
    ASSERT_TRUE(settle([&] { return tmux->count("restart") == 1; }));

    // The branch view exists only once a branch is known for the command; it was null at the start
    // of the test.
    p.setBranches({{command.id, "feature/popover"}});
    row.refresh();
    ASSERT_NE(row.branchView(), nullptr);
    EXPECT_EQ(row.branchView()->branch(), "feature/popover");
}

// The list alone in a window: five commands on the real store.
class PopoverReorderTest : public PopoverPiecesTest {
protected:
    // Captured from the model before the running filter is selected in the reorder test.
    MenuBarCommandSnapshot snapshot;
    // Owned here and passed to the view by reference, so it must outlive the view.
    std::unique_ptr<MenuBarPopoverHeightStore> heights;
    // Managed by GTK and owned by the window once set as its child; this is only an observing
    // pointer.
    MenuBarCommandListView* view = nullptr;
    // The five commands in their saved order: index 0 is A, index 4 is E.
    std::vector<SavedCommand> stored;

    // The commands are saved through the real store before the model is made over it, so reorders
    // can be read back from disk.
    void startList() {
        stored = commands({"A", "B", "C", "D", "E"});
        CommandStore(paths).save(stored, 1);
        makeModelOverRealStore();
        heights = std::make_unique<MenuBarPopoverHeightStore>(settings, runtime);
        view = Gtk::make_managed<MenuBarCommandListView>(model, nullptr, *heights, snapshot,
                                                        std::make_shared<ObservedSettingsStore>(settings),
                                                        [](const SavedCommand&) {});
        window.set_child(*view);
        window.set_default_size(420, 560);
        showAndWait(window);
    }
    // Concatenates the aliases of the rows in display order; a row without an alias shows as "?".
    std::string onScreen() const {
        std::string out;
        for (auto* row : view->rows()) out += row->command().alias.value_or("?");
        return out;
    }
    // Throws when no shown row has the alias, e.g. one hidden by a filter.
    MenuBarCommandRowView& rowOf(const std::string& alias) {
        for (auto* row : view->rows()) {
            if (row->command().alias == alias) return *row;
        }
        throw std::runtime_error("no row " + alias);
    }
    // A real drag from the middle of one row to the middle of another.
    void dragRow(const std::string& from, const std::string& to) {
        // The drag runs from title centre to title centre in eight equal steps; integer division
        // truncates, e.g. from y 100 to y 20 the first step is 100 + (-80 * 1) / 8 = 90.
        auto start = centreOf(rowOf(from).titleView());
        auto end = centreOf(rowOf(to).titleView());
        std::vector<ScreenPoint> steps;
        for (int i = 1; i <= 8; ++i) steps.push_back({start.x + (end.x - start.x) * i / 8, start.y + (end.y - start.y) * i / 8});
        drag(start, steps);
    }
    // Holds only when the model's order and the rows on screen agree.
    bool settled(const std::string& order) {
        return settle([&] { return shown() == order && onScreen() == order; });
    }
};

TEST_F(PopoverReorderTest, RealDragsMoveRowsInTheCustomOrder) {
    startList();
    ASSERT_EQ(onScreen(), "ABCDE");
    // Under the custom order every row can be dragged.
    for (auto* row : view->rows()) EXPECT_TRUE(view->isReorderEnabled(row->command().id));

    // Dropped upward onto a row, the dragged row lands before it: C onto A gives CABDE.
    dragRow("C", "A");
    ASSERT_TRUE(settled("CABDE")) << shown() << " " << onScreen();
    screenshot("after third onto first");
    // Dropped downward, it lands after the target, which restores ABCDE.
    dragRow("C", "B");  // first onto third: after it
    ASSERT_TRUE(settled("ABCDE")) << shown() << " " << onScreen();
    const auto revision = model->revision();
    // A row dropped onto itself leaves the model's revision unchanged.
    dragRow("D", "D");
    iterateFor(200ms);
    EXPECT_EQ(model->revision(), revision);
    idle();
    EXPECT_EQ(aliases(realDisk()), "ABCDE");

    // Under a subset (Running: B and E), B dropped onto E lands after E in the
    // full order; the hidden ones keep theirs.
    probe().setRunning({stored[1].id, stored[4].id});
    snapshot.capture(*model);
    view->state().selectFilter(MenuBarCommandFilter::running());
    ASSERT_TRUE(iterateUntil([&] { return onScreen() == "BE"; }));
    iterateFor(150ms);  // laid out again
    screenshot("running subset");
    dragRow("B", "E");
    // Within the full order, B moves to just after E while A, C and D keep their places: ABCDE
    // becomes ACDEB.
    ASSERT_TRUE(settle([&] { return shown() == "ACDEB"; })) << shown();
    idle();
    EXPECT_EQ(aliases(realDisk()), "ACDEB");
}

TEST_F(PopoverReorderTest, WithoutReorderingRowsNeitherDragNorTakeDrops) {
    startList();
    // The view picks up the new sort only after being told the settings changed.
    settings->setValue("menuBarCommandSortOrder", "nameDescending");
    view->state().settingsChanged();
    ASSERT_TRUE(iterateUntil([&] { return onScreen() == "EDCBA"; }));
    for (auto* row : view->rows()) EXPECT_FALSE(view->isReorderEnabled(row->command().id));
    const auto revision = model->revision();
    dragRow("A", "E");
    iterateFor(200ms);
    for (auto* row : view->rows()) {
        // No row's parent is marked as an active drop target, so the rows don't take the drop.
        EXPECT_EQ(row->get_parent()->get_state_flags() & Gtk::StateFlags::DROP_ACTIVE, Gtk::StateFlags::NORMAL);
    }
    EXPECT_EQ(model->revision(), revision);
    // The stored custom order is still ABCDE even though the rows are shown as EDCBA.
    EXPECT_EQ(shown(), "ABCDE");
}

TEST_F(PopoverReorderTest, DroppedTextThatNamesNoCommandMovesNothing) {
    startList();
    // The modifier is attached straight to A's row; its handler forwards dropped texts to the
    // model and always reports the drop as handled.
    MenuBarCommandReorderModifier modifier(rowOf("A"), [this](const std::vector<std::string>& texts,
                                                             const SavedCommand& target) {
        model->moveCommands(texts, target.id);
        return true;
    });
    // Enables dropping onto the modifier with A as the target.
    modifier.update(true, stored[0], {});
    auto deleted = stored[4];
    // E is deleted so its id names no existing command.
    model->deleteCommand(deleted);
    idle();
    const auto revision = model->revision();
    // Texts naming no single existing command: plain text, the deleted id, two ids joined by a
    // newline, a valid id followed by 1 << 20 = 1,048,576 'x' characters, and an empty string.
    const std::vector<std::string> texts{"hello", deleted.id.string(), stored[2].id.string() + "\n" + stored[3].id.string(),
                                         stored[2].id.string() + std::string(1 << 20, 'x'), ""};
    for (const auto& text : texts) {
        Glib::Value<Glib::ustring> value;
        value.init(Glib::Value<Glib::ustring>::value_type());
        value.set(text);
        // Every string value is taken as handled, yet none of them moves a row.
        EXPECT_TRUE(modifier.receiveDrop(value)) << text.substr(0, 40);
    }
    Glib::Value<int> notText;
    notText.init(Glib::Value<int>::value_type());
    // A value that isn't a string is refused.
    EXPECT_FALSE(modifier.receiveDrop(notText));
    EXPECT_EQ(model->revision(), revision);
    EXPECT_FALSE(model->alert().get().has_value());
    // Only E's deletion shows: ABCD in the original order, and no alert was raised.
    EXPECT_EQ(shown(), "ABCD");
}

}  // namespace
}  // namespace tavrin::testing
