// The input rules of the add and edit sheet, the workspace name sheet and the
// deletion confirmations, and what the main window's sheet fields do.
#include "app/viewmodels/command_list_model_fixture.h"

#include "app/viewmodels/command_editor_state.h"
#include "app/viewmodels/deletion_confirmation.h"
#include "app/viewmodels/main_window_sheet_state.h"
#include "app/viewmodels/workspace_name_state.h"

namespace tavrin::testing {
namespace {

// One recorded call of the save callback. The defaulted equality lets a whole call log be checked
// in a single expectation.
struct SaveCall {
    std::string workingDirectory, command, alias;
    friend bool operator==(const SaveCall&, const SaveCall&) = default;
};

// Hands out a SaveCommand that logs each call and returns `result`, so a test can make a save fail
// or succeed. The lambda captures `this`, so the Recorder must outlive any state holding the
// callback.
struct Recorder {
    std::vector<SaveCall> calls;
    bool result = true;
    CommandEditorState::SaveCommand callback() {
        return [this](const std::string& folder, const std::string& command, const std::string& alias) {
            calls.push_back({folder, command, alias});
            return result;
        };
    }
};

// Blankness counts Unicode whitespace too. An em space and newline around "make" still leave a
// command, while a no-break space plus a line separator is blank. Whether the alias is empty or
// only spaces, `canSave` comes out the same.
TEST(CommandEditorStateTest, CanSaveNeedsANonBlankFolderAndCommandButNeverAnAlias) {
    struct Case {
        const char* folder;
        const char* command;
        bool canSave;
    };
    const Case cases[] = {
        {"/srv", "make", true},       {"/srv", "", false},         {"/srv", " \t\n", false},
        {"", "make", false},          {" \t", "make", false},      {"\n\r\n", "make", false},
        {"/srv", "\u2003make\n", true}, {"/srv", "\u00a0\u2028", false},
    };
    for (const auto& c : cases) {
        // The third argument gives the home folder directly, so these cases do not depend on HOME.
        // The empty callback is never called, because only `canSave` is queried.
        CommandEditorState state(std::nullopt, {}, "/home/u");
        state.workingDirectory = c.folder;
        state.command = c.command;
        state.alias = "";
        EXPECT_EQ(state.canSave(), c.canSave) << "folder '" << c.folder << "' command '" << c.command << "'";
        state.alias = "   ";
        EXPECT_EQ(state.canSave(), c.canSave);
    }
}

TEST(CommandEditorStateTest, AddingStartsEmptyInTheHomeFolder) {
    // Without a home argument the state takes its folder from HOME, so the test sets HOME to a
    // path containing a space and expects it back unchanged.
    ScopedEnvironment environment;
    environment.set("HOME", "/home/some one");
    CommandEditorState state(std::nullopt, {});
    EXPECT_EQ(state.title(), "Add Command");
    EXPECT_EQ(state.confirmTitle(), "Add");
    EXPECT_EQ(state.alias, "");
    EXPECT_EQ(state.command, "");
    EXPECT_EQ(state.workingDirectory, "/home/some one");
    EXPECT_TRUE(state.showsCommandPlaceholder());
    EXPECT_FALSE(state.canSave());
    // The placeholder follows whether the command is empty, not whether it is blank. A lone space
    // hides it even though the blank command still cannot be saved.
    state.command = " ";  // a space is a character: the placeholder goes
    EXPECT_FALSE(state.showsCommandPlaceholder());
    state.command = "x";
    // The folder already holds HOME, so a non-blank command is all "Add" needs.
    EXPECT_TRUE(state.canSave());  // the command alone enables "Add"
}

TEST(CommandEditorStateTest, EditingStartsFromTheCommandAsStored) {
    // Editing loads alias, folder and command exactly as stored, with "~" and outer spaces intact.
    // A missing alias becomes the empty string.
    auto withAlias = SavedCommand::make(Uuid::random(), "api", "~/srv/ app", "  pnpm dev ", Timestamp::now());
    CommandEditorState editing(withAlias, {}, "/home/u");
    EXPECT_EQ(editing.title(), "Edit Command");
    EXPECT_EQ(editing.confirmTitle(), "Save");
    EXPECT_EQ(editing.alias, "api");
    EXPECT_EQ(editing.workingDirectory, "~/srv/ app");
    EXPECT_EQ(editing.command, "  pnpm dev ");

    auto withoutAlias = SavedCommand::make(Uuid::random(), std::nullopt, "/srv/a & b", "make", Timestamp::now());
    CommandEditorState noAlias(withoutAlias, {}, "/home/u");
    EXPECT_EQ(noAlias.alias, "");
    EXPECT_EQ(noAlias.workingDirectory, "/srv/a & b");
}

// The callback receives folder, command and alias untrimmed. A false result leaves the sheet open
// with every field intact, and a true result dismisses it.
TEST(CommandEditorStateTest, SaveHandsOverTheTextsAsTypedAndClosesOnlyOnSuccess) {
    Recorder recorder;
    recorder.result = false;
    CommandEditorState state(std::nullopt, recorder.callback(), "/home/u");
    state.alias = " web ";
    state.workingDirectory = " ~/proj\n";
    state.command = "\tpnpm dev  ";
    EXPECT_FALSE(state.save());
    EXPECT_FALSE(state.isDismissed());
    EXPECT_EQ(state.workingDirectory, " ~/proj\n");  // a rejected save keeps every field

    recorder.result = true;
    EXPECT_TRUE(state.save());
    EXPECT_TRUE(state.isDismissed());
    // The log holds only the failed call and the successful one, so a press after dismissal never
    // reaches the callback.
    EXPECT_FALSE(state.save());  // a second press after closing saves nothing
    SaveCall expected{" ~/proj\n", "\tpnpm dev  ", " web "};
    EXPECT_EQ(recorder.calls, (std::vector<SaveCall>{expected, expected}));
}

// `save` applies the `canSave` rule first. A blank command or a blank folder returns false without
// calling back or dismissing.
TEST(CommandEditorStateTest, BlankFieldsNeverReachTheCallback) {
    Recorder recorder;
    CommandEditorState state(std::nullopt, recorder.callback(), "/home/u");
    state.command = " \n ";
    EXPECT_FALSE(state.save());
    state.command = "make";
    state.workingDirectory = "\t";
    EXPECT_FALSE(state.save());
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_FALSE(state.isDismissed());
}

// `folderPanelStart` trims the field and expands "~" against HOME, and it answers only for a
// directory that exists. " ~/proj " becomes HOME/proj, while "~/pro" names nothing on disk and
// gives nullopt.
TEST(CommandEditorStateTest, TheFolderPanelStartsInTheNormalizedFolderWhenItExists) {
    // A real temporary directory as HOME lets the existence check succeed for proj.
    TempDir dir;
    ScopedEnvironment environment;
    environment.set("HOME", dir.path().string());
    std::filesystem::create_directories(dir / "proj");
    CommandEditorState state(std::nullopt, {});
    state.workingDirectory = " ~/proj ";
    EXPECT_EQ(state.folderPanelStart(), (dir / "proj").string());
    EXPECT_EQ(state.workingDirectory, " ~/proj ");  // the field itself stays as typed
    state.workingDirectory = "~/pro";
    EXPECT_EQ(state.folderPanelStart(), std::nullopt);
}

TEST(WorkspaceNameStateTest, ABlankNameNeitherEnablesNorSaves) {
    // Each blank initial name is tried in its own state, with fresh logs.
    for (const char* blank : {"", "   ", "\n", " \t\r\n "}) {
        std::vector<std::string> saved;
        int dismissed = 0;
        // The arguments are the sheet title, the confirm title, the initial name, then the save
        // and dismiss callbacks.
        WorkspaceNameState state("New Workspace", "Create", blank,
                                 [&](const std::string& name) { saved.push_back(name); }, [&] { ++dismissed; });
        EXPECT_FALSE(state.canSave()) << '"' << blank << '"';
        state.saveAndDismiss();
        EXPECT_TRUE(saved.empty());
        EXPECT_EQ(dismissed, 0);
        EXPECT_FALSE(state.isDismissed());
    }
}

// The save callback gets the name with its outer whitespace trimmed and its inner double space
// kept. It runs before dismiss, and a second `saveAndDismiss` after dismissal does nothing.
TEST(WorkspaceNameStateTest, SavingTrimsTheNameOnceAndDismisses) {
    std::vector<std::string> log;
    WorkspaceNameState state(
        "Rename Workspace", "Rename", "Dev", [&](const std::string& name) { log.push_back("save " + name); },
        [&] { log.push_back("dismiss"); });
    EXPECT_EQ(state.name, "Dev");
    EXPECT_TRUE(state.canSave());
    state.name = " \n my  tools \t";
    state.saveAndDismiss();
    state.saveAndDismiss();  // the same Return reaching the field and the default button
    EXPECT_EQ(log, (std::vector<std::string>{"save my  tools", "dismiss"}));
}

// `dismiss` runs only the dismiss callback. After it, `saveAndDismiss` stays inert even though the
// edited name is not blank.
TEST(WorkspaceNameStateTest, DismissingSavesNothing) {
    std::vector<std::string> log;
    WorkspaceNameState state(
        "New Workspace", "Create", "", [&](const std::string& name) { log.push_back("save " + name); },
        [&] { log.push_back("dismiss"); });
    state.name = "edited";
    state.dismiss();
    state.saveAndDismiss();
    EXPECT_EQ(log, (std::vector<std::string>{"dismiss"}));
}

// Titles use the workspace name or command alias as is, with no trimming or escaping. A command
// without an alias falls back to its working directory, and a nullopt subject gets a generic
// title. The message and destructive button text depend only on the kind.
TEST(DeletionConfirmationTest, TitlesNameTheSubjectVerbatim) {
    auto dev = SavedWorkspace::make(Uuid::random(), "Dev", {}, std::nullopt);
    auto markup = SavedWorkspace::make(Uuid::random(), " <b>x</b> ", {}, std::nullopt);
    auto api = SavedCommand::make(Uuid::random(), "api", "/srv/app", "make", Timestamp::now());
    auto bare = SavedCommand::make(Uuid::random(), std::nullopt, "/srv/app", "make", Timestamp::now());
    EXPECT_EQ(DeletionConfirmation::workspace(dev).title, "Delete Dev?");
    EXPECT_EQ(DeletionConfirmation::workspace(markup).title, "Delete  <b>x</b> ?");
    EXPECT_EQ(DeletionConfirmation::workspace(std::nullopt).title, "Delete this workspace?");
    EXPECT_EQ(DeletionConfirmation::command(api).title, "Delete api?");
    EXPECT_EQ(DeletionConfirmation::command(bare).title, "Delete /srv/app?");
    EXPECT_EQ(DeletionConfirmation::command(std::nullopt).title, "Delete this command?");

    EXPECT_EQ(DeletionConfirmation::command(api).message,
              "Its saved definition, tmux session, runner, and log will be deleted.");
    EXPECT_EQ(DeletionConfirmation::command(api).destructiveTitle, "Delete Command");
    EXPECT_EQ(DeletionConfirmation::workspace(dev).message,
              "Commands in this workspace will remain saved in Commands and Shell View.");
    EXPECT_EQ(DeletionConfirmation::workspace(dev).destructiveTitle, "Delete Workspace");
}

// Adds a selection that the sheet state reads and clears. `make` seeds storage with one command
// per name, builds the model and then the sheet state on it, so `make` must run before `sheets` is
// used.
class MainWindowSheetStateTest : public CommandListModelTest {
protected:
    Observed<std::optional<Uuid>> selected;
    std::unique_ptr<MainWindowSheetState> sheets;

    void make(std::initializer_list<const char*> names) {
        storage->disk = commands(names);
        makeModel();
        sheets = std::make_unique<MainWindowSheetState>(model, selected);
    }
};

TEST_F(MainWindowSheetStateTest, DeletingTheSelectedCommandEmptiesTheSelectionAtOnce) {
    make({"a", "b"});
    auto a = model->commands().get()[0];
    selected.set(a.id);
    std::string titleWhenRaised;
    // The handler reads the confirmation while the flag's change is being announced. The title it
    // captures proves the pending command is set before the flag flips.
    sigc::connection raised = sheets->isConfirmingCommandDeletion.signalChanged().connect(
        [&] { titleWhenRaised = sheets->commandDeletionConfirmation().title; });
    sheets->requestCommandDeletion(a);
    // Disconnecting keeps the later clearing of the flag from overwriting the captured title.
    raised.disconnect();
    EXPECT_EQ(titleWhenRaised, "Delete a?");

    // The selection and the pending command are cleared at once. Removal from the list and from
    // disk waits for the teardown that `idle()` runs.
    sheets->deletePendingCommand();
    EXPECT_EQ(selected.get(), std::nullopt);
    EXPECT_EQ(sheets->commandPendingDeletion.get(), std::nullopt);
    EXPECT_EQ(shown(), "ab");  // still listed while the teardown runs
    idle();
    EXPECT_EQ(shown(), "b");
    EXPECT_EQ(aliases(storage->onDisk()), "b");
    // Exactly one teardown ran, the one for command a.
    EXPECT_EQ(tmux->count("removeArtifacts"), 1u);

    // A second call with nothing pending starts no further teardown.
    sheets->deletePendingCommand();  // nothing pending: nothing happens
    idle();
    EXPECT_EQ(tmux->count("removeArtifacts"), 1u);
}

// The selection is cleared only when it names the command being deleted.
TEST_F(MainWindowSheetStateTest, DeletingAnotherCommandKeepsTheSelection) {
    make({"a", "b"});
    auto a = model->commands().get()[0];
    auto b = model->commands().get()[1];
    selected.set(b.id);
    sheets->requestCommandDeletion(a);
    sheets->deletePendingCommand();
    idle();
    EXPECT_EQ(selected.get(), b.id);
    EXPECT_EQ(shown(), "b");
}

TEST_F(MainWindowSheetStateTest, AFailedTeardownKeepsTheCommand) {
    make({"a"});
    // Makes the fixture's tmux throw a missing-executable error from `removeArtifacts`.
    tmux->failures["removeArtifacts"] = [] { throw TmuxError::executableMissing(); };
    sheets->requestCommandDeletion(model->commands().get()[0]);
    sheets->deletePendingCommand();
    idle();
    // A failed teardown leaves the command listed and stored, and raises an alert with the
    // deletion title.
    EXPECT_EQ(shown(), "a");
    EXPECT_EQ(aliases(storage->onDisk()), "a");
    ASSERT_TRUE(alertTexts());
    EXPECT_EQ(alertTexts()->first, "Couldn’t delete command");
}

TEST_F(MainWindowSheetStateTest, TheWorkspaceRemovalNamesItsSubject) {
    make({});
    auto dev = SavedWorkspace::make(Uuid::random(), "Dev", {}, std::nullopt);
    // A removal request raises the confirmation flag, with a title worded as in
    // DeletionConfirmation.
    sheets->requestWorkspaceRemoval(dev);
    EXPECT_TRUE(sheets->isConfirmingWorkspaceRemoval.get());
    EXPECT_EQ(sheets->workspaceRemovalConfirmation().title, "Delete Dev?");
}

}  // namespace
}  // namespace tavrin::testing
