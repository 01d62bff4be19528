// The palette card under a real X server: its size with no, few and many
// rows, keeping the selection in view with real keys, the chip strip, the
// rows, the footer and the toolbar button, with screenshots of every level.
#include "app/viewmodels/command_list_model_fixture.h"

#include <gtkmm.h>

#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/palette/command_palette_action_row_view.h"
#include "app/views/palette/command_palette_row_view.h"
#include "app/views/palette/command_palette_shortcut_hint_view.h"
#include "app/views/palette/command_palette_toolbar_button.h"
#include "app/views/palette/command_palette_view.h"
#include "app/views/ports/system_ports_view.h"
#include "core/command_store.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/display/widget_tree.h"

namespace tavrin::testing {
namespace {

using Lines = std::vector<std::string>;

// Returns the widget's box in the target's coordinate space as x, y, width and height. Passing the
// widget as its own target, as the footer check does, measures the widget's own size.
CommandPaletteRect boundsIn(Gtk::Widget& widget, Gtk::Widget& target) {
    graphene_rect_t bounds;
    EXPECT_TRUE(gtk_widget_compute_bounds(widget.gobj(), target.gobj(), &bounds));
    return {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
}

// Counts beep calls in place of the real beep seam, so a test can read how many times the palette
// asked for one.
class RecordingBeep : public SystemBeep {
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// Builds one palette card over a real command store inside a real window. Every callback the card
// makes is recorded: opened commands and edits go to `opened`, tab switches to `tabs`, dismissals
// to a counter and log lines to `lines`.
class CommandPaletteCardTest : public CommandListModelTest {
protected:
    Gtk::Window window;
    // The key router is created with the fixture and handed to the view state in `start`, so every
    // card a test builds shares this one router.
    std::shared_ptr<CommandPaletteKeyRouter> router = std::make_shared<CommandPaletteKeyRouter>();
    std::shared_ptr<CommandPaletteViewState> state;
    std::unique_ptr<CommandPaletteView> card;
    Lines lines;
    std::vector<std::string> opened, tabs;
    int dismissals = 0;

    // A failed style install aborts the test here, before any card is built, because every size
    // and class check depends on the application's stylesheet.
    void SetUp() override {
        TestDisplay::current().startWindowManager();
        ASSERT_TRUE(installApplicationStyle(Gdk::Display::get_default()));
    }
    // The card is unparented from the window before it is destroyed, and the view is released
    // before the state it was built on. The short iteration lets pending main-loop work run out.
    // Tests may call this themselves between runs; calling it again at the fixture's end only
    // resets empty pointers.
    void TearDown() override {
        window.unset_child();
        card.reset();
        state.reset();
        iterateFor(std::chrono::milliseconds(20));
    }

    // Saves the list to the store at the fixture's paths, builds the model over that store, then
    // the state and the card. It waits until the results list is either hidden (no rows) or has
    // found its scroll view, so later scroll and frame checks see a laid-out list.
    void start(const std::vector<SavedCommand>& list, const std::vector<SavedWorkspace>& workspaces = {}) {
        CommandStore(paths).save(list, 1);
        makeModelOverRealStore();
        CommandPaletteViewState::Handlers handlers;
        handlers.openCommand = [this](const SavedCommand& c) { opened.push_back(c.displayTitle()); };
        handlers.editCommand = [this](const SavedCommand& c) { opened.push_back("edit " + c.displayTitle()); };
        handlers.openTab = [this](CommandListFilter tab) { tabs.push_back(std::string(rawValue(tab))); };
        handlers.dismiss = [this] { ++dismissals; };
        CommandPaletteViewState::Seams seams;
        seams.clipboard = clipboard;
        seams.beep = std::make_shared<RecordingBeep>();
        // Offers exactly one application, so the Open In level always has one row to show.
        seams.applications = [] { return std::vector<OpenInApplication>{{"Files", "org.gnome.Nautilus"}}; };
        // Completes at once with a null argument and opens nothing. `done` is checked first
        // because the completion may be empty.
        seams.openFolder = [](const std::string&, const OpenInApplication&, OpenInFolderService::Completion done) {
            if (done) done(nullptr);
        };
        state = CommandPaletteViewState::create(model, handlers, router, seams);
        // Workspace data is set only when some are given, so the default chip strip holds just the
        // built-in filters.
        if (!workspaces.empty()) state->setWorkspaceData(encodeWorkspaces(workspaces));
        auto runtime = std::make_shared<GlibMainLoopRuntime>();
        card = std::make_unique<CommandPaletteView>(
            state, [runtime](const std::string& query) { return Gtk::make_managed<SystemPortsView>(runtime, query); },
            [this](const std::string& line) { lines.push_back(line); });
        card->set_margin(40);
        window.set_child(*card);
        showAndWait(window);
        // Waits until the results list is either hidden or has found its scroll view, so later
        // scroll and frame checks see a laid-out list.
        ASSERT_TRUE(iterateUntil([&] { return !card->resultsList().get_visible() || card->resultsList().scrollReference().scrollView(); }));
    }
    // Each call makes a new command with a fresh id in the fixture's folder, so equal aliases
    // still give distinct rows.
    SavedCommand at(const std::string& alias, const std::string& line = "npm run dev") {
        return SavedCommand::make(Uuid::random(), alias, folder().string(), line, Timestamp::now());
    }
    // Matches by prefix against every line logged since `start` or since the test last cleared
    // `lines`.
    bool logged(const std::string& prefix) const {
        for (const auto& line : lines) {
            if (line.starts_with(prefix)) return true;
        }
        return false;
    }
    // Runs the main loop briefly after the key, so the card's key handlers and any relayout have
    // happened before the test looks.
    void key(const std::string& name) {
        pressKey(name);
        iterateFor(std::chrono::milliseconds(30));
    }
    void focusSearch() {
        card->searchField().grab_focus();
        ASSERT_TRUE(iterateUntil([&] { return card->searchField().has_focus(); }));
    }
    // Returns null when the list has no widget for this command's item right now (it is scrolled
    // out of view) or when that widget is not a command row view.
    CommandPaletteRowView* commandRow(const SavedCommand& command) {
        auto* row = card->resultsList().rowFor(CommandPaletteItem::command(command).id());
        return row ? dynamic_cast<CommandPaletteRowView*>(row->row()) : nullptr;
    }
};

// Builds the card twice in the same window, empty and with three rows, and expects the same 560 by
// 420 card both times. The explicit TearDown lets the next `start` set a fresh card as the
// window's child.
TEST_F(CommandPaletteCardTest, TheCardKeepsItsSizeWithNoFewAndManyRows) {
    // The third command has no alias, so its title comes from its folder.
    std::vector<SavedCommand> few{at("api"), at("web"), SavedCommand::make(Uuid::random(), std::nullopt,
                                                                           "/srv/worker", "make watch", Timestamp::now())};
    for (const auto& list : {std::vector<SavedCommand>{}, few}) {
        start(list);
        EXPECT_EQ(card->card().get_width(), 560);
        EXPECT_EQ(card->card().get_height(), 420);
        screenshot(list.empty() ? "no commands" : "three commands");
        TearDown();
    }
}

// Five thousand rows, so the list must scroll once the selection passes the visible page.
TEST_F(CommandPaletteCardTest, DownPastTheLastVisibleRowKeepsItEightPixelsAboveTheBottom) {
    std::vector<SavedCommand> many;
    for (int i = 0; i < 5000; ++i) many.push_back(at("command " + std::to_string(i), "run " + std::to_string(i)));
    start(many);
    EXPECT_EQ(card->card().get_width(), 560);
    EXPECT_EQ(card->card().get_height(), 420);
    focusSearch();
    auto& list = card->resultsList();
    // The page height is read before any key. The selected row's bottom is later expected 8 px
    // above it, within one pixel.
    const double page = list.get_vadjustment()->get_page_size();
    // Down until the list has to scroll, then a few more.
    for (int i = 0; i < 12; ++i) key("Down");
    const auto selected = state->selectedItemID();
    ASSERT_TRUE(selected);
    // The selection log proves the list, not just the state, has seen the new selection before the
    // scroll offset is checked.
    ASSERT_TRUE(iterateUntil([&] { return logged("commands selection: selected=" + *selected); }));
    ASSERT_TRUE(iterateUntil([&] { return list.get_vadjustment()->get_value() > 0; }));
    iterateFor(std::chrono::milliseconds(50));
    const auto frame = list.itemFrames().at(*selected);
    EXPECT_NEAR(frame.maxY(), page - 8, 1.0);
    EXPECT_TRUE(logged("commands scroll: flipped=true"));
    screenshot("scrolled by keys");
}

TEST_F(CommandPaletteCardTest, ManyRowsHaveWidgetsOnlyInViewEachAtItsFrameShowingItsOwnItem) {
    std::vector<SavedCommand> many;
    for (int i = 0; i < 5000; ++i) many.push_back(at("command " + std::to_string(i), "run " + std::to_string(i)));
    start(many);
    auto& list = card->resultsList();
    const auto adjustment = list.get_vadjustment();
    // Every row with a widget draws its own item where the list says it lies.
    auto checkRows = [&](const std::string& where) {
        SCOPED_TRACE(where);
        const auto rows = list.shownRows();
        ASSERT_FALSE(rows.empty());
        EXPECT_LT(rows.size(), 20u);
        const auto frames = list.itemFrames();
        for (auto* row : rows) {
            const auto id = row->item().id();
            const auto drawn = boundsIn(*row, list);
            const auto frame = frames.at(id);
            EXPECT_NEAR(drawn.y, frame.y, 0.5) << id;
            EXPECT_NEAR(drawn.height, frame.height, 0.5) << id;
            EXPECT_NEAR(drawn.x, frame.x, 0.5) << id;
            EXPECT_NEAR(drawn.width, frame.width, 0.5) << id;
            const auto* command = std::get_if<CommandPaletteItem::Command>(&row->item().value);
            auto* view = dynamic_cast<CommandPaletteRowView*>(row->row());
            ASSERT_EQ(command != nullptr, view != nullptr) << id;
            if (!view) continue;
            EXPECT_EQ(std::string(view->title().get_text()), command->command.displayTitle());
            EXPECT_EQ(std::string(view->commandLine().get_text()), command->command.command);
            EXPECT_EQ(view->status().state(), model->runtimeState(command->command)) << id;
        }
    };
    checkRows("top");

    // A command far down starts while it has no widget; at the end of the
    // list its reused row shows it running, and the last row (a tab after
    // the separator) ends 8 px above the bottom.
    probe().setRunning({many[4995].id});
    // Scrolls to the very end: the largest offset is the upper bound minus one page.
    adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
    ASSERT_TRUE(iterateUntil([&] { return commandRow(many[4999]) && commandRow(many[4999])->get_mapped(); }));
    iterateFor(std::chrono::milliseconds(50));
    checkRows("end");
    ASSERT_NE(commandRow(many[4995]), nullptr);
    EXPECT_EQ(commandRow(many[4995])->status().state(), app::CommandRuntimeState::running);
    const auto items = state->paletteItems();
    // The list ends with a tab item, after the separator, and that last frame must end 8 px above
    // the page bottom.
    ASSERT_TRUE(std::holds_alternative<CommandPaletteItem::Tab>(items.back().value));
    EXPECT_NEAR(list.itemFrames().at(items.back().id()).maxY(), adjustment->get_page_size() - 8, 1.0);
    screenshot("end of many rows");

    // A query narrows the list: the rows shown are the matches, from the top.
    state->setQuery("command 4995");
    ASSERT_TRUE(iterateUntil([&] { return commandRow(many[4995]) && commandRow(many[4995])->get_mapped(); }));
    iterateFor(std::chrono::milliseconds(50));
    // A new query resets the scroll to the top even though the list was scrolled to its end.
    EXPECT_EQ(adjustment->get_value(), 0);
    checkRows("filtered");
    EXPECT_TRUE(commandRow(many[4995])->isSelected());
}

TEST_F(CommandPaletteCardTest, ChipStrip) {
    // Without workspaces: three chips. Two workspaces of one name: two chips.
    const auto a = SavedWorkspace::make(Uuid::random(), "Same", {}, std::nullopt);
    const auto b = SavedWorkspace::make(Uuid::random(), "Same", {}, std::nullopt);
    const auto api = at("api");
    start({api});
    auto titles = [&] {
        std::vector<std::string> out;
        for (auto* chip : card->filterPicker().chips()) out.push_back(chip->titleLabel().get_text());
        return out;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"All", "Running", "Ports"}));
    state->setWorkspaceData(encodeWorkspaces({a, b}));
    iterateFor(std::chrono::milliseconds(30));
    EXPECT_EQ(titles(), (std::vector<std::string>{"All", "Running", "Ports", "Same", "Same"}));
    click(centreOf(*card->filterPicker().chips()[4]));
    ASSERT_TRUE(iterateUntil([&] { return state->selectedFilter() == CommandPaletteFilter::workspace(b.id); }));

    // Twenty workspaces: Right to the last chip leaves it 16 px inside the right edge.
    std::vector<SavedWorkspace> twenty;
    // Every workspace holds `api`, making twenty extra chips after the three built-in ones, 23 in
    // all.
    for (int i = 0; i < 20; ++i) {
        twenty.push_back(SavedWorkspace::make(Uuid::random(), "Workspace " + std::to_string(i), {api.id}, std::nullopt));
    }
    state->setWorkspaceData(encodeWorkspaces(twenty));
    state->setSelectedFilter(CommandPaletteFilter::all());
    iterateFor(std::chrono::milliseconds(50));
    auto& strip = card->filterPicker();
    // The strip scrolls without showing a horizontal scrollbar.
    EXPECT_FALSE(strip.get_hscrollbar()->get_mapped());
    focusSearch();
    // From All, 22 presses reach the last of the 23 chips. The test presses 23 times and still
    // expects the last chip, so Right past the end must not wrap.
    for (int i = 0; i < 23; ++i) key("Right");
    ASSERT_EQ(state->selectedFilter(), CommandPaletteFilter::workspace(twenty.back().id));
    ASSERT_TRUE(iterateUntil([&] { return strip.get_hadjustment()->get_value() > 0; }));
    iterateFor(std::chrono::milliseconds(50));
    auto* last = strip.chips().back();
    const auto inView = boundsIn(*last, strip);
    // The scrolled-in chip's right edge must sit 16 px inside the strip, within one pixel.
    EXPECT_NEAR(inView.maxX(), strip.get_width() - 16, 1.0);
    screenshot("last chip");

    // Into the actions level and back: the far chip is scrolled in again.
    key("Return");
    ASSERT_TRUE(iterateUntil([&] { return !strip.get_mapped(); }));
    EXPECT_TRUE(logged("filters resolver detached"));
    // Clearing the log here ensures the item-frames line waited for next comes from the strip's
    // return, not from before.
    lines.clear();
    key("Escape");
    ASSERT_TRUE(iterateUntil([&] { return strip.get_mapped(); }));
    ASSERT_TRUE(iterateUntil([&] { return logged("filters item frames: "); }));
    ASSERT_TRUE(iterateUntil([&] { return strip.get_hadjustment()->get_value() > 0; }));

    // All brings the strip back to its start.
    state->setSelectedFilter(CommandPaletteFilter::all());
    ASSERT_TRUE(iterateUntil([&] { return strip.get_hadjustment()->get_value() == 0; }));

    // A selected workspace without a chip only logs.
    lines.clear();
    const auto stray = Uuid::random();
    strip.setSelectedFilter(CommandPaletteFilter::workspace(stray));
    ASSERT_TRUE(iterateUntil([&] { return logged("filters selection: missing frame for " + stray.string() + ", known=23"); }));
}

TEST_F(CommandPaletteCardTest, RowsDrawTheirItemsAndTakeClicks) {
    auto plain = SavedCommand::make(Uuid::random(), std::nullopt, "/srv/worker", "make watch", Timestamp::now());
    auto web = at("web");
    auto api = at("api");
    start({plain, web, api});
    // No alias: the folder is the title.
    ASSERT_NE(commandRow(plain), nullptr);
    EXPECT_EQ(commandRow(plain)->title().get_text(), "/srv/worker");

    // Starting and stopping: the run button takes no clicks.
    auto attempt = probe().beginStarting(web.id);
    iterateFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(commandRow(web)->runButton().get_sensitive());
    probe().finishStarting(web.id, attempt);
    probe().setRunning({web.id});
    probe().setBranches({{web.id, "main"}});
    // `api` gets an endpoint too, but it is idle, so its row must show no ports.
    probe().setEndpoints({{web.id, {DetectedEndpoint::make("http", 5173)}}, {api.id, {DetectedEndpoint::make("http", 8080)}}});
    iterateFor(std::chrono::milliseconds(20));
    EXPECT_TRUE(commandRow(web)->runButton().get_sensitive());
    EXPECT_TRUE(commandRow(web)->branch().get_visible());
    EXPECT_FALSE(commandRow(api)->branch().get_visible());
    EXPECT_EQ(commandRow(web)->ports().endpoints().size(), 1u);
    EXPECT_TRUE(commandRow(api)->ports().endpoints().empty());  // idle: no ports
    // Stopping disables the run button again and hides the running row's ports.
    probe().beginStopping(web.id);
    iterateFor(std::chrono::milliseconds(20));
    EXPECT_FALSE(commandRow(web)->runButton().get_sensitive());
    EXPECT_TRUE(commandRow(web)->ports().endpoints().empty());
    screenshot("commands level");

    // Hovered and selected: the selected fill only.
    auto* first = commandRow(plain);
    ASSERT_TRUE(first->isSelected());
    movePointer(centreOf(first->title()));
    ASSERT_TRUE(iterateUntil([&] { return first->isHovered(); }));
    EXPECT_TRUE(first->has_css_class("selected"));
    EXPECT_FALSE(first->has_css_class("hovered"));

    // The separator takes no clicks.
    auto* separator = card->resultsList().rowFor("separator");
    ASSERT_NE(separator, nullptr);
    click(centreOf(*separator));
    iterateFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(std::holds_alternative<CommandPaletteLevel::Commands>(state->level().value));

    // A click on an unselected row opens it at once.
    click(centreOf(commandRow(api)->title()));
    ASSERT_TRUE(iterateUntil([&] { return state->level() == CommandPaletteLevel::actions(api); }));
    iterateFor(std::chrono::milliseconds(50));
    EXPECT_EQ(card->submenuHeader().title(), "Actions");
    EXPECT_EQ(card->submenuHeader().commandTitle(), "api");
    screenshot("actions level");

    // Collects every action row view, mapped or not. `rowOf` returns only a mapped one, because
    // reused rows that are no longer shown may still carry an action.
    auto actionRows = [&] { return descendants<CommandPaletteActionRowView>(card->resultsList()); };
    auto rowOf = [&](CommandPaletteAction action) -> CommandPaletteActionRowView* {
        for (auto* row : actionRows()) {
            if (row->action() == action && row->get_mapped()) return row;
        }
        return nullptr;
    };
    // At the actions level only Delete has a red tile and only Open In has a chevron; no title is
    // red yet.
    for (auto* row : actionRows()) {
        if (!row->get_mapped()) continue;
        EXPECT_EQ(row->tile().has_css_class("red"), row->action() == CommandPaletteAction::deletion);
        EXPECT_EQ(row->chevron() != nullptr, row->action() == CommandPaletteAction::openIn);
        EXPECT_FALSE(row->title().has_css_class("red"));
    }
    // Open In: the applications level.
    click(centreOf(rowOf(CommandPaletteAction::openIn)->title()));
    ASSERT_TRUE(iterateUntil([&] { return state->level() == CommandPaletteLevel::applications(api); }));
    iterateFor(std::chrono::milliseconds(50));
    EXPECT_EQ(card->submenuHeader().title(), "Open In");
    screenshot("applications level");
    click(centreOf(card->submenuHeader().backButton()));
    ASSERT_TRUE(iterateUntil([&] { return state->level() == CommandPaletteLevel::actions(api); }));
    iterateFor(std::chrono::milliseconds(50));
    // Delete, the last row, once it is scrolled into view: the deletion
    // level, red title and red selected fill.
    for (int i = 0; i < 6; ++i) state->moveSelection(1);
    ASSERT_TRUE(iterateUntil([&] { return card->resultsList().get_vadjustment()->get_value() > 0; }));
    iterateFor(std::chrono::milliseconds(50));
    click(centreOf(rowOf(CommandPaletteAction::deletion)->title()));
    ASSERT_TRUE(iterateUntil([&] { return state->level() == CommandPaletteLevel::deletion(api); }));
    iterateFor(std::chrono::milliseconds(50));
    // At the deletion level the confirming row turns its title red and uses the destructive
    // selected fill.
    auto* confirm = rowOf(CommandPaletteAction::deletion);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->tile().has_css_class("red"));
    EXPECT_TRUE(confirm->title().has_css_class("red"));
    EXPECT_TRUE(confirm->has_css_class("destructive-selected"));
    EXPECT_EQ(card->searchField().get_placeholder_text(), "Confirm deletion");
    screenshot("deletion level");
}

TEST_F(CommandPaletteCardTest, FooterEmptyStatesAndPorts) {
    start({at("api")});
    // Hints are compared by accessibility label, which joins the key caps and the hint text.
    auto keysOf = [](const std::vector<CommandPaletteShortcutHintView*>& views) {
        std::vector<std::string> out;
        for (auto* view : views) out.push_back(view->hint().accessibilityLabel());
        return out;
    };
    EXPECT_EQ(keysOf(card->footer().leadingViews()), std::vector<std::string>{"Esc Dismiss"});
    EXPECT_EQ(keysOf(card->footer().trailingViews()),
              (std::vector<std::string>{"← → Filter", "↵ Actions", "Ctrl ↵ Start/Stop"}));
    // Every key cap of the trailing hints must be at least 22 by 24 px.
    for (auto* view : card->footer().trailingViews()) {
        for (auto* cap = view->caps().get_first_child(); cap; cap = cap->get_next_sibling()) {
            EXPECT_GE(boundsIn(*cap, *cap).width, 22);
            EXPECT_GE(boundsIn(*cap, *cap).height, 24);
        }
    }
    // The trailing hints sit at the right edge, the leading one at the left.
    const auto trailing = boundsIn(*card->footer().trailingViews().back(), card->card());
    EXPECT_NEAR(trailing.maxX(), 560 - 16, 1.0);
    EXPECT_NEAR(boundsIn(*card->footer().leadingViews().front(), card->card()).minX(), 16, 1.0);

    // Running with nothing running: its empty state; a query of spaces is empty.
    state->setSelectedFilter(CommandPaletteFilter::running());
    state->setQuery("   ");
    iterateFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(card->emptyState().get_visible());
    EXPECT_EQ(card->emptyState().title(), "Nothing Running");
    screenshot("nothing running");
    state->setQuery("zzz");
    iterateFor(std::chrono::milliseconds(30));
    EXPECT_EQ(card->emptyState().title(), "No Results");

    // Ports: the table with the query, "Search ports", one trailing hint.
    state->setQuery("");
    // The ports filter hides both the results list and the empty state in favour of a ports view.
    // The footer keeps only the Filter hint.
    state->setSelectedFilter(CommandPaletteFilter::ports());
    iterateFor(std::chrono::milliseconds(50));
    ASSERT_NE(card->portsView(), nullptr);
    EXPECT_FALSE(card->resultsList().get_visible());
    EXPECT_FALSE(card->emptyState().get_visible());
    EXPECT_EQ(card->searchField().get_placeholder_text(), "Search ports");
    EXPECT_EQ(keysOf(card->footer().trailingViews()), std::vector<std::string>{"← → Filter"});
    EXPECT_EQ(keysOf(card->footer().leadingViews()), std::vector<std::string>{"Esc Dismiss"});
    // The search field keeps the focus.
    focusSearch();
    iterateFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(card->searchField().has_focus());
    screenshot("ports");
    state->setSelectedFilter(CommandPaletteFilter::all());
    iterateFor(std::chrono::milliseconds(30));
    // The ports view is released once another filter is chosen.
    EXPECT_EQ(card->portsView(), nullptr);
}

TEST_F(CommandPaletteCardTest, OutsideTextStaysPlainAndOnOneLine) {
    // The 300-character title and line carry markup. Rows must keep the normal height and the
    // card's width, ellipsize both labels, and show markup characters literally.
    const std::string longTitle(300, 'T');
    const std::string longLine = "<b>x</b> &amp; " + std::string(300, 'c');
    auto odd = at(longTitle, longLine);
    auto markup = at("<b>x</b>", "&amp;");
    auto normal = at("api");
    start({odd, markup, normal});
    auto* oddRow = commandRow(odd);
    auto* normalRow = commandRow(normal);
    ASSERT_TRUE(oddRow && normalRow);
    EXPECT_EQ(oddRow->get_height(), normalRow->get_height());
    EXPECT_LE(oddRow->get_width(), 560);
    EXPECT_TRUE(oddRow->title().get_layout()->is_ellipsized());
    EXPECT_TRUE(oddRow->commandLine().get_layout()->is_ellipsized());
    EXPECT_EQ(commandRow(markup)->title().get_layout()->get_text(), "<b>x</b>");
    EXPECT_EQ(commandRow(markup)->commandLine().get_layout()->get_text(), "&amp;");
    EXPECT_EQ(card->card().get_width(), 560);
    screenshot("long and markup texts");
}

TEST_F(CommandPaletteCardTest, ToolbarButtonKeepsItsSize) {
    int presses = 0;
    // The button counts presses through its callback, so the test can check that one click reaches
    // it exactly once.
    CommandPaletteToolbarButton button("Super+K", [&] { ++presses; });
    Gtk::Box box(Gtk::Orientation::HORIZONTAL);
    box.set_margin(20);
    box.append(button);
    window.set_child(box);
    showAndWait(window);
    // The button stays 270 by 28 px even after a much longer shortcut text is set.
    EXPECT_EQ(button.get_width(), 270);
    EXPECT_EQ(button.get_height(), 28);
    button.setShortcutDisplay("Ctrl+Alt+Shift+Super+Page Down and more");
    iterateFor(std::chrono::milliseconds(50));
    EXPECT_EQ(button.get_width(), 270);
    EXPECT_EQ(button.get_height(), 28);
    EXPECT_EQ(button.button().get_tooltip_text(), "Open command palette");
    click(centreOf(button));
    ASSERT_TRUE(iterateUntil([&] { return presses == 1; }));
    button.setShortcutDisplay("Super+K");
    iterateFor(std::chrono::milliseconds(50));
    screenshot("toolbar button");
    // The button is a local, so the window gives it up before the button is destroyed at the end
    // of the test.
    window.unset_child();
}

}  // namespace
}  // namespace tavrin::testing
