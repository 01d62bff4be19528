// The palette's state over a command list model on fakes: levels and their
// queries, selection, filters, activation, the key router, and hostile input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/viewmodels/command_palette_view_state.h"
#include "app/viewmodels/command_list_model_fixture.h"

namespace tavrin {
namespace {

using namespace testing;

// Remembers which command each start was given.
class RecordingTmux : public FakeTmuxControl {
public:
    std::vector<std::string> startedLines;
    std::uint64_t start(const SavedCommand& command) override {
        {
            std::lock_guard lock(linesMutex_);
            startedLines.push_back(command.command);
        }
        return FakeTmuxControl::start(command);
    }

private:
    std::mutex linesMutex_;
};

class RecordingBeep : public SystemBeep {
public:
    int beeps = 0;
    void beep() override { ++beeps; }
};

class PaletteStateTest : public CommandListModelTest {
protected:
    std::shared_ptr<RecordingTmux> recordingTmux = std::make_shared<RecordingTmux>();
    std::shared_ptr<CommandPaletteKeyRouter> router = std::make_shared<CommandPaletteKeyRouter>();
    std::shared_ptr<RecordingBeep> beep = std::make_shared<RecordingBeep>();
    std::shared_ptr<CommandPaletteViewState> state;
    // What reached the outside, in order: "open:<alias>", "edit:<alias>",
    // "tab:<raw>", "dismiss", "folder:<app>:<folder>".
    std::vector<std::string> events;
    bool failOpen = false;

    PaletteStateTest() {
        recordingTmux->logFolder = paths.logsDirectory();
        tmux = recordingTmux;
    }

    // The model over `list`, and the palette over the model.
    void make(std::vector<SavedCommand> list) {
        storage->setDisk(std::move(list));
        makeModel();
        CommandPaletteViewState::Handlers handlers;
        handlers.openCommand = [this](const SavedCommand& c) { events.push_back("open:" + c.alias.value_or("")); };
        handlers.editCommand = [this](const SavedCommand& c) { events.push_back("edit:" + c.alias.value_or("")); };
        handlers.openTab = [this](CommandListFilter tab) { events.push_back("tab:" + std::string(rawValue(tab))); };
        handlers.dismiss = [this] { events.push_back("dismiss"); };
        CommandPaletteViewState::Seams seams;
        seams.clipboard = clipboard;
        seams.beep = beep;
        seams.applications = [] {
            return std::vector<OpenInApplication>{{"File Manager", "file-manager"},
                                                  {"Code Editor", "code.desktop"},
                                                  {"Terminal App", "term.desktop"}};
        };
        seams.openFolder = [this](const std::string& folder, const OpenInApplication& app,
                                  OpenInFolderService::Completion done) {
            events.push_back("folder:" + app.bundleIdentifier + ":" + folder);
            done(failOpen ? std::make_exception_ptr(std::runtime_error("gone")) : nullptr);
        };
        state = CommandPaletteViewState::create(model, handlers, router, seams);
        state->syncKeyRouter();
        state->prepareForPresentation();
    }

    const SavedCommand& byAlias(const std::string& alias) const {
        for (const auto& c : model->commands().get()) {
            if (c.alias == alias) return c;
        }
        throw std::logic_error("no command " + alias);
    }

    // The list as short texts: aliases, "tab:<raw>", action raw values,
    // application ids and "--" for the separator.
    std::vector<std::string> shownItems() const {
        std::vector<std::string> out;
        for (const auto& item : state->paletteItems()) {
            if (auto* c = std::get_if<CommandPaletteItem::Command>(&item.value)) {
                out.push_back(c->command.alias.value_or("?"));
            } else if (auto* t = std::get_if<CommandPaletteItem::Tab>(&item.value)) {
                out.push_back("tab:" + std::string(rawValue(t->tab)));
            } else if (auto* a = std::get_if<CommandPaletteItem::Action>(&item.value)) {
                out.push_back(std::string(rawValue(a->action)));
            } else if (auto* app = std::get_if<CommandPaletteItem::Application>(&item.value)) {
                out.push_back(app->application.bundleIdentifier);
            } else {
                out.push_back("--");
            }
        }
        return out;
    }
    std::string selected() const {
        auto item = state->selectedItem();
        if (!item) return "none";
        auto ids = state->selectableItemIDs();
        auto shown = shownItems();
        shown.erase(std::remove(shown.begin(), shown.end(), "--"), shown.end());
        auto at = std::find(ids.begin(), ids.end(), item->id()) - ids.begin();
        return shown[static_cast<std::size_t>(at)];
    }
    // Selects the item shown as `text` by moving down from the first.
    void select(const std::string& text) {
        state->selectFirstItem();
        for (int i = 0; i < 50 && selected() != text; ++i) state->moveSelection(1);
        ASSERT_EQ(selected(), text);
    }
    std::string levelName() const {
        const auto& v = state->level().value;
        if (std::holds_alternative<CommandPaletteLevel::Commands>(v)) return "commands";
        const std::string alias = state->level().command()->alias.value_or("");
        if (std::holds_alternative<CommandPaletteLevel::Actions>(v)) return "actions:" + alias;
        if (std::holds_alternative<CommandPaletteLevel::Applications>(v)) return "applications:" + alias;
        return "deletion:" + alias;
    }
    void storeWorkspaces(const std::vector<SavedWorkspace>& workspaces) {
        state->setWorkspaceData(encodeWorkspaces(workspaces));
    }
    SavedWorkspace workspace(const std::string& name, std::vector<std::string> aliases) const {
        std::vector<Uuid> ids;
        for (const auto& alias : aliases) ids.push_back(byAlias(alias).id);
        return SavedWorkspace::make(Uuid::random(), name, ids, std::nullopt);
    }
};

TEST_F(PaletteStateTest, LevelsTheirQueriesAndWayBack) {
    make(commands({"api", "web", "worker"}));
    EXPECT_EQ(shownItems(), (std::vector<std::string>{"api", "web", "worker", "--", "tab:dashboard", "tab:settings"}));
    EXPECT_EQ(selected(), "api");

    // A command item steps into its actions with an empty query.
    state->setQuery("w");
    select("worker");
    router->submit();
    EXPECT_EQ(levelName(), "actions:worker");
    EXPECT_EQ(state->query(), "");
    EXPECT_EQ(state->queryStack(), std::vector<std::string>{"w"});
    EXPECT_EQ(shownItems(),
              (std::vector<std::string>{"openShell", "edit", "start", "restart", "copyPath", "openIn", "delete"}));
    EXPECT_EQ(selected(), "openShell");

    // Open In, then back: the actions query comes back, the first item selected.
    state->setQuery("o");
    select("openIn");
    router->submit();
    EXPECT_EQ(levelName(), "applications:worker");
    EXPECT_EQ(state->query(), "");
    EXPECT_EQ(state->levelStack().size(), 2u);
    router->cancel();
    EXPECT_EQ(levelName(), "actions:worker");
    EXPECT_EQ(state->query(), "o");
    EXPECT_EQ(selected(), shownItems().front());

    // Left goes back one level, Right does nothing off the root.
    router->moveRight();
    EXPECT_EQ(levelName(), "actions:worker");
    router->moveLeft();
    EXPECT_EQ(levelName(), "commands");
    EXPECT_EQ(state->query(), "w");
    EXPECT_EQ(selected(), shownItems().front());  // not the command left
    EXPECT_NE(selected(), "worker");
    EXPECT_TRUE(events.empty());

    // Escape at the root closes, changing nothing.
    router->cancel();
    EXPECT_EQ(events, std::vector<std::string>{"dismiss"});
    EXPECT_EQ(state->query(), "w");

    // A new presentation: root, empty query, first item, the filter kept.
    state->setSelectedFilter(CommandPaletteFilter::running());
    state->push(CommandPaletteLevel::actions(byAlias("api")));
    const auto focus = state->searchFocusRequest();
    router->prepareForPresentation();
    EXPECT_EQ(levelName(), "commands");
    EXPECT_EQ(state->query(), "");
    EXPECT_TRUE(state->levelStack().empty());
    EXPECT_TRUE(state->queryStack().empty());
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::running());
    EXPECT_GT(state->searchFocusRequest(), focus);
}

TEST_F(PaletteStateTest, StartStopRestartAndCopyGoBackOneLevelAfterOneModelCall) {
    make(commands({"api", "web"}));
    struct Case {
        std::string action;
        bool running;
        std::string tmuxCall;
    };
    const Case cases[] = {{"start", false, "start"}, {"stop", true, "stop"}, {"restart", false, "restart"}};
    for (const Case& c : cases) {
        // The previous case's start or stop is over.
        probe().finishStarting(byAlias("web").id, std::nullopt);
        probe().finishStopping(byAlias("web").id, std::nullopt);
        probe().setRunning(c.running ? std::set<Uuid>{byAlias("web").id} : std::set<Uuid>{});
        idle();
        state->setQuery("we");
        select("web");
        router->submit();
        select(c.action);
        const auto before = recordingTmux->count(c.tmuxCall);
        router->submit();
        idle();
        EXPECT_EQ(recordingTmux->count(c.tmuxCall), before + 1) << c.action;
        EXPECT_EQ(levelName(), "commands") << c.action;
        EXPECT_EQ(state->query(), "we") << c.action;
        EXPECT_TRUE(events.empty()) << c.action;
    }

    // Copy Path: exactly the folder, replacing what was there.
    clipboard->text = "old";
    select("web");
    router->submit();
    select("copyPath");
    router->submit();
    EXPECT_EQ(clipboard->text, byAlias("web").workingDirectory);
    EXPECT_EQ(levelName(), "commands");
}

TEST_F(PaletteStateTest, DeletionTakesTwoActivationsAndReturnsToTheRootQuery) {
    make(commands({"api", "web"}));
    state->setQuery("web");
    router->submit();
    select("delete");
    router->submit();
    idle();
    EXPECT_EQ(levelName(), "deletion:web");
    EXPECT_EQ(shownItems(), std::vector<std::string>{"delete"});
    EXPECT_EQ(recordingTmux->count("removeArtifacts"), 0u);

    // A query the action does not match empties the list; Return does nothing.
    state->setQuery("nothing like it");
    EXPECT_TRUE(shownItems().empty());
    EXPECT_EQ(selected(), "none");
    router->submit();
    EXPECT_EQ(levelName(), "deletion:web");
    // Back returns to the actions level; nothing deleted.
    router->cancel();
    EXPECT_EQ(levelName(), "actions:web");
    select("delete");
    router->submit();
    router->submit();
    EXPECT_EQ(levelName(), "commands");
    EXPECT_EQ(state->query(), "web");
    idle();
    EXPECT_EQ(recordingTmux->count("removeArtifacts"), 1u);
    EXPECT_EQ(shown(), "api");
    EXPECT_TRUE(shownItems().empty());  // "web" matches no command left and no tab
}

TEST_F(PaletteStateTest, HandlersAloneForShellEditTabsAndApplications) {
    make(commands({"api", "web"}));
    struct Case {
        std::string query;
        std::vector<std::string> path;  // items activated in turn
        std::vector<std::string> expected;
    };
    const std::string folder = byAlias("web").workingDirectory;
    const Case cases[] = {
        {"web", {"web", "openShell"}, {"open:web"}},
        {"web", {"web", "edit"}, {"edit:web"}},
        {"", {"tab:settings"}, {"tab:settings"}},
        {"", {"tab:dashboard"}, {"tab:dashboard"}},
        // An application closes the palette before the folder opens.
        {"web", {"web", "openIn", "code.desktop"}, {"dismiss", "folder:code.desktop:" + folder}},
    };
    for (const Case& c : cases) {
        events.clear();
        state->prepareForPresentation();
        state->setQuery(c.query);
        for (const auto& step : c.path) {
            select(step);
            router->submit();
        }
        idle();
        EXPECT_EQ(events, c.expected) << c.path.back();
        EXPECT_EQ(recordingTmux->calls().size(), 0u) << c.path.back();
        EXPECT_EQ(beep->beeps, 0);
    }

    // A failed open only beeps.
    failOpen = true;
    events.clear();
    state->prepareForPresentation();
    state->setQuery("web");
    router->submit();
    select("openIn");
    router->submit();
    state->setQuery("editor");  // the name, as one text
    EXPECT_EQ(shownItems(), std::vector<std::string>{"code.desktop"});
    state->setQuery("editor code");  // not split into words
    EXPECT_TRUE(shownItems().empty());
    state->setQuery("CODE.DESK");
    router->submit();
    EXPECT_EQ(events, (std::vector<std::string>{"dismiss", "folder:code.desktop:" + folder}));
    EXPECT_EQ(beep->beeps, 1);
}

TEST_F(PaletteStateTest, ControlReturnStartsOrStopsOnlyACommandItem) {
    make(commands({"api", "web"}));
    // Idle: starts, and the palette stays as it was.
    select("web");
    router->commandSubmit();
    idle();
    EXPECT_EQ(recordingTmux->count("start"), 1u);
    EXPECT_EQ(levelName(), "commands");
    EXPECT_EQ(selected(), "web");
    // Starting: nothing.
    router->commandSubmit();
    idle();
    EXPECT_EQ(recordingTmux->count("start"), 1u);
    EXPECT_EQ(recordingTmux->count("stop"), 0u);
    // Running: stops.
    recordingTmux->setRunning({byAlias("web").id});
    probe().refreshRuntimeState(false);
    idle();
    ASSERT_EQ(model->runtimeState(byAlias("web")), app::CommandRuntimeState::running);
    router->commandSubmit();
    idle();
    EXPECT_EQ(recordingTmux->count("stop"), 1u);
    EXPECT_EQ(selected(), "web");

    // Tab, action and application items: nothing.
    const auto calls = recordingTmux->calls().size();
    select("tab:settings");
    router->commandSubmit();
    select("api");
    router->submit();
    select("start");
    router->commandSubmit();
    select("openIn");
    router->submit();
    router->commandSubmit();
    idle();
    EXPECT_EQ(recordingTmux->calls().size(), calls);
    EXPECT_TRUE(events.empty());
}

TEST_F(PaletteStateTest, SelectionStaysInsideTheListAndFollowsTheModel) {
    make(commands({"api", "web", "worker"}));
    router->moveUp();
    EXPECT_EQ(selected(), "api");
    for (int i = 0; i < 10; ++i) router->moveDown();
    EXPECT_EQ(selected(), "tab:settings");

    // A list change the user did not cause keeps the selection while listed.
    select("worker");
    const auto edited = byAlias("worker");
    ASSERT_TRUE(model->update(edited, edited.workingDirectory, "echo changed", "worker"));
    EXPECT_EQ(selected(), "worker");
    // A new query selects the first item even when the old one is still listed.
    state->setQuery("we");
    EXPECT_EQ(selected(), "web");

    // Nothing selected: up or down selects the first item.
    state->setQuery("zzzz");
    EXPECT_EQ(selected(), "none");
    router->moveDown();
    EXPECT_EQ(selected(), "none");
    state->setQuery("");
    EXPECT_EQ(selected(), "api");

    // Start selected while the command starts running elsewhere: Stop takes
    // its place and the first action is selected.
    router->submit();
    select("start");
    probe().setRunning({byAlias("api").id});
    EXPECT_EQ(shownItems()[2], "stop");
    EXPECT_EQ(selected(), "openShell");

    // Under Ports nothing is listed or selected; Return and Ctrl+Return do nothing.
    router->cancel();
    state->setSelectedFilter(CommandPaletteFilter::ports());
    EXPECT_TRUE(shownItems().empty());
    EXPECT_EQ(selected(), "none");
    router->moveDown();
    router->submit();
    router->commandSubmit();
    idle();
    EXPECT_EQ(levelName(), "commands");
    EXPECT_EQ(recordingTmux->count("start"), 0u);
    EXPECT_EQ(recordingTmux->count("stop"), 0u);
}

TEST_F(PaletteStateTest, FiltersAndTheirChips) {
    make(commands({"api", "web", "worker", "db"}));
    // The workspace lists its commands in the model's order, not its own.
    const auto backend = workspace("Backend", {"db", "api"});
    const auto front = workspace("Front", {"web"});
    storeWorkspaces({backend, front});
    EXPECT_EQ(state->availableFilters().size(), 5u);
    state->setSelectedFilter(CommandPaletteFilter::workspace(backend.id));
    EXPECT_EQ(shownItems(), (std::vector<std::string>{"api", "db"}));  // no tabs off All
    EXPECT_EQ(selected(), "api");

    // Right and Left stop at the ends.
    for (int i = 0; i < 6; ++i) router->moveRight();
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::workspace(front.id));
    for (int i = 0; i < 6; ++i) router->moveLeft();
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::all());

    // A query that hides the selected workspace's chip switches to All;
    // clearing it keeps All.
    state->setSelectedFilter(CommandPaletteFilter::workspace(front.id));
    state->setQuery("db");
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::all());
    EXPECT_EQ(state->visibleWorkspaces().size(), 1u);
    EXPECT_EQ(selected(), "db");
    state->setQuery("");
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::all());

    // A selected chip hidden otherwise (the Ports chip strip shows all): either arrow gives All.
    state->setSelectedFilter(CommandPaletteFilter::workspace(Uuid::random()));
    EXPECT_EQ(shownItems().size(), 4u);  // an unknown workspace admits everything
    router->moveRight();
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::all());

    // The workspace removed from the stored data: All, at any level.
    state->setSelectedFilter(CommandPaletteFilter::workspace(backend.id));
    router->submit();
    ASSERT_EQ(levelName(), "actions:api");
    storeWorkspaces({front});
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::all());
    EXPECT_EQ(levelName(), "actions:api");

    // Running lists only running commands, not starting ones.
    router->cancel();
    state->setSelectedFilter(CommandPaletteFilter::running());
    probe().beginStarting(byAlias("web").id);
    probe().setRunning({byAlias("worker").id});
    EXPECT_EQ(shownItems(), std::vector<std::string>{"worker"});
    probe().finishStarting(byAlias("web").id, std::nullopt);
    probe().setRunning({byAlias("worker").id, byAlias("web").id});
    EXPECT_EQ(shownItems(), (std::vector<std::string>{"web", "worker"}));
}

TEST_F(PaletteStateTest, ActsOnTheCommandAsItIsNow) {
    make(commands({"api", "web"}));
    // Edited meanwhile (as another program would): Start runs the new line.
    state->setQuery("web");
    router->submit();
    select("start");
    const auto old = byAlias("web");
    ASSERT_TRUE(model->update(old, old.workingDirectory, "echo edited", "web"));
    router->submit();
    idle();
    EXPECT_EQ(recordingTmux->startedLines, std::vector<std::string>{"echo edited"});

    // Deleted meanwhile: back to the root, no model call.
    state->setQuery("web");
    router->submit();
    select("restart");
    model->deleteCommand(byAlias("web"));
    idle();
    const auto calls = recordingTmux->calls().size();
    router->submit();
    idle();
    EXPECT_EQ(levelName(), "commands");
    EXPECT_EQ(state->query(), "web");
    EXPECT_EQ(recordingTmux->calls().size(), calls);
    EXPECT_TRUE(events.empty());
}

TEST_F(PaletteStateTest, KeyRouterBindsToTheLiveStateAndAReleasedRouterIsLeftAlone) {
    make(commands({"api", "web"}));
    // All nine closures reach this state.
    router->moveDown();
    EXPECT_EQ(selected(), "web");
    router->moveUp();
    EXPECT_EQ(selected(), "api");
    router->moveRight();
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::running());
    router->moveLeft();
    EXPECT_EQ(state->selectedFilter(), CommandPaletteFilter::all());
    const auto focus = state->searchFocusRequest();
    router->focusSearch();
    EXPECT_EQ(state->searchFocusRequest(), focus + 1);
    router->submit();
    EXPECT_EQ(levelName(), "actions:api");
    router->cancel();
    router->prepareForPresentation();
    router->commandSubmit();
    idle();
    EXPECT_EQ(recordingTmux->count("start"), 1u);

    // A state that is gone leaves the closures harmless.
    std::weak_ptr<CommandPaletteViewState> weak = state;
    state.reset();
    ASSERT_TRUE(weak.expired());
    router->submit();
    router->cancel();
    EXPECT_TRUE(events.empty());

    // A released router: syncing does nothing.
    make(commands({"db"}));
    router.reset();
    state->syncKeyRouter();
    SUCCEED();
}

TEST_F(PaletteStateTest, BadInputNeverFails) {
    make(commands({"api", "web"}));
    const auto good = workspace("Good", {"api"});
    std::string huge(1 << 20, 'x');
    Json bigArray = Json::array();
    for (int i = 0; i < 4000; ++i) bigArray.push_back(encodeWorkspaces({good})[0]);
    Json oneBad = encodeWorkspaces({good});
    oneBad.push_back(Json{{"name", 3}});
    const std::vector<std::pair<std::string, std::optional<Json>>> cases = {
        {"missing", std::nullopt},
        {"not JSON", Json("not JSON [")},
        {"an object", Json{{"id", good.id.string()}, {"name", "x"}}},
        {"one bad element", oneBad},
        {"1 MB text", Json(huge)},
        {"number", Json(42)},
    };
    for (const auto& [name, data] : cases) {
        storeWorkspaces({good});
        ASSERT_EQ(state->workspaces().size(), 1u);
        state->setWorkspaceData(data);
        EXPECT_TRUE(state->workspaces().empty()) << name;
        EXPECT_EQ(state->availableFilters().size(), 3u) << name;
    }
    // A big valid array decodes.
    state->setWorkspaceData(bigArray);
    EXPECT_EQ(state->workspaces().size(), 4000u);

    // Activation and moves on an empty list.
    state->setQuery("nothing matches this");
    EXPECT_TRUE(shownItems().empty());
    router->submit();
    router->commandSubmit();
    router->moveUp();
    router->moveDown();
    EXPECT_EQ(selected(), "none");
    EXPECT_EQ(levelName(), "commands");
    EXPECT_TRUE(events.empty());

    // A 10,000-character query.
    state->setQuery(std::string(10'000, 'w'));
    EXPECT_TRUE(shownItems().empty());
    state->setQuery(std::string(5'000, ' ') + "web" + std::string(5'000, ' '));
    EXPECT_EQ(shownItems().front(), "web");
}

TEST_F(PaletteStateTest, SignalsTellWhatChangedAfterTheReactions) {
    make(commands({"api", "web"}));
    std::vector<std::string> seen;
    state->signalQueryChanged().connect([&] { seen.push_back("query"); });
    state->signalLevelChanged().connect([&] { seen.push_back("level"); });
    state->signalSelectionChanged().connect([&] { seen.push_back("selection:" + selected()); });
    state->signalItemsChanged().connect([&] { seen.push_back("items"); });
    state->setQuery("web");
    EXPECT_EQ(seen, (std::vector<std::string>{"query", "items", "selection:web"}));
    seen.clear();
    // A model change outside the palette's inputs: nothing.
    probe().setBranches({{byAlias("web").id, "main"}});
    EXPECT_TRUE(seen.empty());
    state->setQuery("web");
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace tavrin
