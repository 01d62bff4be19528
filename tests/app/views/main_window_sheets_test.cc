// The main window's sheets and confirmations under a real X server and window
// manager, against the real command list model on the GLib main loop, its
// store in a temporary data folder and a private tmux server.
#include <gtest/gtest.h>

#include <gtkmm.h>

#include "app/services/process_runner.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/viewmodels/main_window_sheet_state.h"
#include "app/views/common/app_alert_presenter.h"
#include "app/views/common/application_style.h"
#include "app/views/window/main_window_sheets.h"
#include "core/command_store.h"
#include "support/app/no_clipboard.h"
#include "support/display/test_display.h"
#include "support/display/ui_driver.h"
#include "support/app/real_command_list_model.h"
#include "support/isolated_tmux.h"

namespace tavrin {
namespace {

using namespace testing;
using namespace std::chrono_literals;

// The main window's side of the workspace sheets, recorded.
class RecordedWorkspaces : public MainWindowWorkspaceOperations {
public:
    // Each call on the main window's side appends one readable line in call order, so a test can
    // compare the whole sequence; an empty log means no workspace operation was asked for.
    std::vector<std::string> log;
    void createWorkspace(const std::string& name) override { log.push_back("create " + name); }
    void renameWorkspace(const SavedWorkspace& workspace, const std::string& name) override {
        log.push_back("rename " + workspace.name + " to " + name);
    }
    // The call names no workspace: the sheet state holds the one pending removal, so the log can
    // only record that a deletion was asked for.
    void deletePendingWorkspace() override { log.push_back("delete pending"); }
};

// Members are built in declaration order, which matters: paths reads world.dataRoot(), and web and
// api must exist before start() saves them. The model, state, sheets and alerts stay empty until
// start(), so each test can prepare disk and folders first.
class MainWindowSheetsTest : public ::testing::Test {
protected:
    IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<GlibMainLoopRuntime> runtime = std::make_shared<GlibMainLoopRuntime>();
    // The aliased command, run in the world's working directory; the edit and delete tests use it.
    SavedCommand web = SavedCommand::make(Uuid::random(), "web", world.workingDirectory().string(), "echo web",
                                          Timestamp::now());
    // No alias and a folder whose name holds an ampersand and spaces. Tests use it to check that
    // the alias falls back to empty and that the folder is shown literally.
    SavedCommand api = SavedCommand::make(Uuid::random(), std::nullopt, (world.root() / "a & b").string(),
                                          "echo api", Timestamp::now());
    std::shared_ptr<CommandListModel> model;
    // The selection shared with the sheet state; the deletion tests check that cancelling keeps it
    // and confirming clears it.
    Observed<std::optional<Uuid>> selected;
    RecordedWorkspaces workspaces;
    // Declared before state, sheets and alerts, so it is destroyed after them; sheets and alerts
    // hold it as their parent.
    Gtk::Window window;
    std::unique_ptr<MainWindowSheetState> state;
    std::unique_ptr<MainWindowSheets> sheets;
    std::unique_ptr<AppAlertPresenter> alerts;

    // The window manager must run before any window appears, or sheets never become active and
    // waitFor times out. The directories are web's working directory, api's "a & b" folder and
    // home/proj, which the folder panel test reaches through "~/proj".
    MainWindowSheetsTest() {
        TestDisplay::current().startWindowManager();
        installApplicationStyle(Gdk::Display::get_default());
        std::filesystem::create_directories(world.workingDirectory());
        std::filesystem::create_directories(world.root() / "a & b");
        std::filesystem::create_directories(world.home() / "proj");
    }
    // Order matters: alerts goes first because its parent callback reaches into sheets, then
    // sheets, then the window. The short iteration lets pending GTK events run while the members
    // still exist.
    ~MainWindowSheetsTest() override {
        alerts.reset();
        sheets.reset();
        window.hide();
        iterateFor(50ms);
    }

    // The store is written before the model is built, so the model loads web and api from disk.
    // After that the order is fixed by what each part needs: state needs the model, sheets need a
    // shown window and the state, and alerts need sheets for their parent window.
    void start() {
        CommandStore(paths).save({web, api}, 1);
        model = makeRealCommandListModel(paths, runtime, world.root() / "settings.json", std::make_shared<NoClipboard>());
        state = std::make_unique<MainWindowSheetState>(model, selected);
        window.set_title("Tavrin");
        window.set_default_size(900, 600);
        showAndWait(window);
        sheets = std::make_unique<MainWindowSheets>(window, *state, workspaces);
        // Dismissing an alert clears the model's alert through setAlert(nullopt). The alert is
        // parented on sheets->topmostWindow(), so one raised while a sheet is open sits over that
        // sheet rather than the main window.
        alerts = std::make_unique<AppAlertPresenter>(
            model->alert(), [this] { model->setAlert(std::nullopt); }, [this] { return &sheets->topmostWindow(); });
    }

    // Polls until the getter returns a sheet that is also active, meaning it has keyboard focus,
    // then waits another 100 ms so the first layout settles before any keys or clicks are sent.
    template <class Sheet>
    Sheet& waitFor(const std::function<Sheet*()>& sheet) {
        EXPECT_TRUE(iterateUntil([&] { return sheet() && sheet()->is_active(); })) << "the sheet never took focus";
        iterateFor(100ms);
        return *sheet();
    }
    CommandEditorView& addEditor() { return waitFor<CommandEditorView>([this] { return sheets->addEditor(); }); }
    CommandEditorView& editEditor() { return waitFor<CommandEditorView>([this] { return sheets->editEditor(); }); }
    WorkspaceNameView& newWorkspaceSheet() {
        return waitFor<WorkspaceNameView>([this] { return sheets->newWorkspaceSheet(); });
    }

    // Each input helper then runs the main loop for a while, so GTK has handled the X events
    // before the next check.
    void press(const std::string& keys) {
        pressKey(keys);
        iterateFor(150ms);
    }
    void type(const std::string& text) {
        // xdotool types through the X server with 20 ms between keys, so the text arrives as real
        // key events in the focused field.
        ProcessRunner::run("/usr/bin/xdotool", {"type", "--delay", "20", text});
        iterateFor(150ms);
    }
    void clickOn(Gtk::Widget& widget) {
        click(centreOf(widget));
        iterateFor(200ms);
    }
    // Reads the store file directly, apart from the model, so checks see what was actually
    // written.
    std::vector<SavedCommand> disk() const { return CommandStore::loadSynchronously(paths); }
    // The command field is a multi-line text view, so its text comes from its buffer.
    std::string commandText(CommandEditorView& editor) { return editor.commandField().get_buffer()->get_text(); }
};

// The add sheet opens on the home folder with an empty alias and a disabled Add button. In the
// command field Return inserts a line break. In the alias field Return confirms. The trailing line
// break is not saved.
TEST_F(MainWindowSheetsTest, AddingTypesACommandAndReturnInTheAliasFieldAddsItLast) {
    start();
    state->isAddingCommand.set(true);
    auto& editor = addEditor();
    EXPECT_EQ(editor.titleLabel().get_text(), "Add Command");
    EXPECT_EQ(editor.confirmButton().get_label(), "Add");
    EXPECT_EQ(std::string(editor.folderField().get_text()), world.home().string());
    EXPECT_EQ(editor.aliasField().get_text(), "");
    EXPECT_FALSE(editor.confirmButton().get_sensitive());
    EXPECT_TRUE(editor.commandPlaceholder().get_visible());

    // One space hides the placeholder, but a blank command still keeps Add disabled.
    clickOn(editor.commandField());
    press("space");
    EXPECT_FALSE(editor.commandPlaceholder().get_visible());  // a space is enough
    EXPECT_FALSE(editor.confirmButton().get_sensitive());     // but blank
    press("BackSpace");
    EXPECT_TRUE(editor.commandPlaceholder().get_visible());
    type("pnpm dev");
    press("Return");  // a line break inside the command, no save
    EXPECT_EQ(commandText(editor), "pnpm dev\n");
    EXPECT_TRUE(editor.confirmButton().get_sensitive());
    // Typing alone saves nothing: the model still holds only web and api.
    EXPECT_EQ(model->commands().get().size(), 2u);

    clickOn(editor.aliasField());
    type("site");
    screenshot("add-command");
    press("Return");
    // Confirming closes the sheet and clears the adding flag through the shared state.
    ASSERT_TRUE(iterateUntil([&] { return !sheets->addEditor(); }));
    EXPECT_FALSE(state->isAddingCommand.get());
    ASSERT_EQ(model->commands().get().size(), 3u);
    // After the first write, wait another 300 ms so that a second Return handled as a second save
    // would have time to add a fourth entry.
    ASSERT_TRUE(iterateUntil([&] { return disk().size() == 3; }));
    iterateFor(300ms);
    auto saved = disk();
    ASSERT_EQ(saved.size(), 3u);  // one Return, one command
    // The new command goes last, after web and api.
    EXPECT_EQ(saved.back().alias, "site");
    EXPECT_EQ(saved.back().command, "pnpm dev");
    EXPECT_EQ(saved.back().workingDirectory, world.home().string());
    // Adding goes through the model alone; no workspace operation is logged.
    EXPECT_TRUE(workspaces.log.empty());
}

// Setting commandToEdit opens the edit sheet prefilled from web. Ctrl+A selects the whole command
// so the typed text replaces it. After saving, web keeps index 0, its id and its creation time,
// and api stays second.
TEST_F(MainWindowSheetsTest, EditingKeepsIdPositionAndCreationTime) {
    start();
    state->commandToEdit.set(web);
    auto& editor = editEditor();
    EXPECT_EQ(editor.titleLabel().get_text(), "Edit Command");
    EXPECT_EQ(editor.confirmButton().get_label(), "Save");
    EXPECT_EQ(editor.aliasField().get_text(), "web");
    clickOn(editor.commandField());
    press("ctrl+a");
    type("echo new");
    clickOn(editor.confirmButton());
    ASSERT_TRUE(iterateUntil([&] { return !sheets->editEditor(); }));
    EXPECT_EQ(state->commandToEdit.get(), std::nullopt);
    ASSERT_TRUE(iterateUntil([&] { return !disk().empty() && disk()[0].command == "echo new"; }));
    auto saved = disk();
    EXPECT_EQ(saved[0].id, web.id);
    EXPECT_EQ(saved[0].createdAt, web.createdAt);
    EXPECT_EQ(saved[1].id, api.id);
}

// The sheet is enlarged first so that only the command field's own height limits decide the
// measured height. Heights are read from the frame's parent.
TEST_F(MainWindowSheetsTest, TheCommandFieldStaysBetween88And180High) {
    start();
    state->isAddingCommand.set(true);
    auto& editor = addEditor();
    resizeAndWait(editor, 640, 720);  // room to spare: only the field's own limits bind
    // Builds a text of the given number of "line" lines. For zero or one the loop never runs and
    // the text is one line, so heightWith(0) checks that the field shrinks back to 88 after
    // growing to eight lines.
    auto heightWith = [&](int lines) {
        std::string text = "line";
        for (int i = 1; i < lines; ++i) text += "\nline";
        editor.commandField().get_buffer()->set_text(text);
        iterateFor(300ms);
        // The layers hold exactly the frame's border box: the padded editor.
        return editor.commandFrame().get_parent()->get_height();
    };
    EXPECT_EQ(heightWith(1), 88);
    EXPECT_EQ(heightWith(40), 180);
    screenshot("forty-lines");
    // Eight lines grow the field past its minimum but stay under its maximum.
    auto three = heightWith(8);
    EXPECT_GT(three, 88);
    EXPECT_LT(three, 180);
    EXPECT_EQ(heightWith(0), 88);
}

// The field holds " ~/proj " with spaces and a tilde. The file chooser must open at home/proj, so
// the field is trimmed and the tilde expanded before the chooser opens. Accepting a folder writes
// its full path into the field.
TEST_F(MainWindowSheetsTest, TheFolderPanelStartsInTheNormalizedFieldAndFillsTheChoice) {
    start();
    state->isAddingCommand.set(true);
    auto& editor = addEditor();
    editor.folderField().set_text(" ~/proj ");
    clickOn(editor.chooseFolderButton());
    // Looks for the chooser among the visible top-level windows, since it is its own window and
    // not a child of the editor.
    auto chooser = [&]() -> GtkWidget* {
        for (auto* window : Gtk::Window::list_toplevels()) {
            if (GTK_IS_FILE_CHOOSER(window->gobj()) && window->get_visible()) return GTK_WIDGET(window->gobj());
        }
        return nullptr;
    };
    ASSERT_TRUE(iterateUntil([&] { return chooser() != nullptr; }));
    iterateFor(300ms);
    screenshot("folder-panel");
    // The GFile returned is owned by the caller, hence the unref; the path string is freed with
    // g_free.
    GFile* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser()));
    ASSERT_TRUE(current);
    char* currentPath = g_file_get_path(current);
    EXPECT_EQ(std::string(currentPath), (world.home() / "proj").string());
    g_free(currentPath);
    g_object_unref(current);

    auto target = world.root() / "a & b";
    GFile* file = g_file_new_for_path(target.c_str());
    // The folder is set and accepted through GTK calls rather than clicks, so the test does not
    // depend on the chooser's own layout.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser()), file, nullptr);
    g_object_unref(file);
    iterateFor(300ms);
    gtk_dialog_response(GTK_DIALOG(chooser()), GTK_RESPONSE_ACCEPT);
    EXPECT_TRUE(iterateUntil([&] { return std::string(editor.folderField().get_text()) == target.string(); }))
        << editor.folderField().get_text();

    // Cancelling leaves a half-typed path as it was.
    editor.folderField().set_text("/tm");
    clickOn(editor.chooseFolderButton());
    ASSERT_TRUE(iterateUntil([&] { return chooser() != nullptr; }));
    iterateFor(300ms);
    // Escape cancels the chooser. The typed "/tm" must stay, and the add sheet stays open.
    press("Escape");
    ASSERT_TRUE(iterateUntil([&] { return chooser() == nullptr; }));
    iterateFor(200ms);
    EXPECT_EQ(editor.folderField().get_text(), "/tm");
    EXPECT_TRUE(sheets->addEditor());
}

// Names made only of whitespace keep Create disabled, and Return does nothing there. The name
// reaches createWorkspace trimmed. A reopened sheet starts empty, and Escape closes it without a
// call.
TEST_F(MainWindowSheetsTest, NewWorkspaceCreatesOnceWithTheTrimmedNameAndEscapeSavesNothing) {
    start();
    state->isCreatingWorkspace.set(true);
    auto& sheet = newWorkspaceSheet();
    EXPECT_EQ(sheet.titleLabel().get_text(), "New Workspace");
    EXPECT_EQ(sheet.confirmButton().get_label(), "Create");
    EXPECT_FALSE(sheet.confirmButton().get_sensitive());
    clickOn(sheet.nameField());
    type("   ");
    EXPECT_FALSE(sheet.confirmButton().get_sensitive());
    // Return with a blank name leaves the sheet open.
    press("Return");
    EXPECT_TRUE(sheets->newWorkspaceSheet());
    // A line break alone counts as blank too.
    sheet.nameField().set_text("\n");
    EXPECT_FALSE(sheet.confirmButton().get_sensitive());
    sheet.nameField().set_text("");
    type("  my team  ");
    screenshot("new-workspace");
    press("Return");
    ASSERT_TRUE(iterateUntil([&] { return !sheets->newWorkspaceSheet(); }));
    iterateFor(200ms);
    EXPECT_EQ(workspaces.log, (std::vector<std::string>{"create my team"}));
    EXPECT_FALSE(state->isCreatingWorkspace.get());

    state->isCreatingWorkspace.set(true);
    auto& again = newWorkspaceSheet();
    EXPECT_EQ(again.nameField().get_text(), "");
    clickOn(again.nameField());
    type("other");
    // Escape after typing closes the sheet, and the log still holds only the first creation.
    press("Escape");
    ASSERT_TRUE(iterateUntil([&] { return !sheets->newWorkspaceSheet(); }));
    EXPECT_FALSE(state->isCreatingWorkspace.get());
    EXPECT_EQ(workspaces.log.size(), 1u);
}

// The name holds markup tags and must show as plain text. Confirming with the name unchanged still
// calls renameWorkspace, with the same text as the old and new name.
TEST_F(MainWindowSheetsTest, RenameOpensWithTheCurrentNameShownLiterally) {
    start();
    state->workspaceToRename.set(SavedWorkspace::make(Uuid::random(), "<b>x</b>", {}, std::nullopt));
    auto& sheet = waitFor<WorkspaceNameView>([this] { return sheets->renameSheet(); });
    EXPECT_EQ(sheet.titleLabel().get_text(), "Rename Workspace");
    EXPECT_EQ(sheet.confirmButton().get_label(), "Rename");
    EXPECT_EQ(sheet.nameField().get_text(), "<b>x</b>");
    clickOn(sheet.confirmButton());
    ASSERT_TRUE(iterateUntil([&] { return !sheets->renameSheet(); }));
    EXPECT_EQ(workspaces.log, (std::vector<std::string>{"rename <b>x</b> to <b>x</b>"}));
    EXPECT_EQ(state->workspaceToRename.get(), std::nullopt);
}

// Opening web's terminal configuration starts its tmux session, which can take a while, hence the
// 10 s limit. The test first cancels the deletion, then confirms it, and checks the selection, the
// store and the session each time.
TEST_F(MainWindowSheetsTest, DeletingACommandRemovesItsDefinitionAndSession) {
    start();
    std::optional<CommandListModel::OptionalConfiguration> opened;
    model->terminalConfigurationForDisplay(web, [&](auto configuration) { opened = configuration; });
    ASSERT_TRUE(iterateUntil([&] { return opened.has_value(); }, 10s));
    ASSERT_TRUE(world.hasSession(web.sessionName()));

    // Cancel changes nothing.
    selected.set(web.id);
    state->requestCommandDeletion(web);
    ASSERT_TRUE(iterateUntil([&] { return sheets->commandDeletionDialog() != nullptr; }));
    iterateFor(200ms);
    clickOn(sheets->commandDeletionDialog()->cancelButton());
    ASSERT_TRUE(iterateUntil([&] { return !sheets->commandDeletionDialog(); }));
    EXPECT_FALSE(state->isConfirmingCommandDeletion.get());
    iterateFor(300ms);
    EXPECT_EQ(selected.get(), web.id);
    EXPECT_EQ(disk().size(), 2u);
    EXPECT_TRUE(world.hasSession(web.sessionName()));

    state->requestCommandDeletion(web);
    ASSERT_TRUE(iterateUntil([&] { return sheets->commandDeletionDialog() != nullptr; }));
    iterateFor(200ms);
    auto& dialog = *sheets->commandDeletionDialog();
    // The question names the command by its alias, web.
    EXPECT_EQ(dialog.property_text().get_value(), "Delete web?");
    EXPECT_EQ(dialog.property_secondary_text().get_value(),
              "Its saved definition, tmux session, runner, and log will be deleted.");
    EXPECT_EQ(dialog.destructiveButton().get_label(), "Delete Command");
    EXPECT_TRUE(dialog.destructiveButton().has_css_class("destructive-action"));
    screenshot("delete-command");
    clickOn(dialog.destructiveButton());
    // Checked straight after the click with no wait: the selection is cleared before the slower
    // teardown finishes.
    EXPECT_EQ(selected.get(), std::nullopt);
    ASSERT_TRUE(iterateUntil([&] { return disk().size() == 1; }, 10s));
    EXPECT_EQ(disk()[0].id, api.id);
    // Confirming removes both the saved definition and the live tmux session.
    EXPECT_FALSE(world.hasSession(web.sessionName()));
}

// The removal dialog shows the workspace name literally, with markup off. Confirming calls
// deletePendingWorkspace. Both commands, including web, which was a member, stay on disk.
TEST_F(MainWindowSheetsTest, DeletingAWorkspaceKeepsEveryCommand) {
    start();
    state->requestWorkspaceRemoval(SavedWorkspace::make(Uuid::random(), "<b>x</b>", {web.id}, std::nullopt));
    ASSERT_TRUE(iterateUntil([&] { return sheets->workspaceRemovalDialog() != nullptr; }));
    iterateFor(200ms);
    auto& dialog = *sheets->workspaceRemovalDialog();
    EXPECT_EQ(dialog.property_text().get_value(), "Delete <b>x</b>?");
    EXPECT_FALSE(dialog.property_use_markup().get_value());
    EXPECT_EQ(dialog.property_secondary_text().get_value(),
              "Commands in this workspace will remain saved in Commands and Shell View.");
    EXPECT_EQ(dialog.destructiveButton().get_label(), "Delete Workspace");
    screenshot("delete-workspace");
    clickOn(dialog.destructiveButton());
    ASSERT_TRUE(iterateUntil([&] { return !sheets->workspaceRemovalDialog(); }));
    EXPECT_EQ(workspaces.log, (std::vector<std::string>{"delete pending"}));
    EXPECT_FALSE(state->isConfirmingWorkspaceRemoval.get());
    iterateFor(300ms);
    EXPECT_EQ(disk().size(), 2u);
}

// Confirming with a folder that does not exist raises an alert over the editor itself, not the
// main window. Dismissing it clears the model's alert, and every field keeps its exact text,
// including the alias's spaces. No command is added.
TEST_F(MainWindowSheetsTest, AMissingFolderAlertsOverTheSheetWhichKeepsEveryField) {
    start();
    state->isAddingCommand.set(true);
    auto& editor = addEditor();
    editor.folderField().set_text("/no/such folder");
    editor.aliasField().set_text(" name ");
    editor.commandField().get_buffer()->set_text("make run");
    clickOn(editor.confirmButton());
    ASSERT_TRUE(iterateUntil([&] { return alerts->dialog() != nullptr; }));
    iterateFor(200ms);
    auto* alert = alerts->dialog();
    EXPECT_EQ(alert->property_text().get_value(), "Folder not found");
    EXPECT_EQ(alert->property_secondary_text().get_value(), "Choose an existing working directory.");
    EXPECT_EQ(alert->get_transient_for(), &editor);
    screenshot("folder-not-found");
    clickOn(*alert->get_widget_for_response(Gtk::ResponseType::OK));
    ASSERT_TRUE(iterateUntil([&] { return alerts->dialog() == nullptr; }));
    EXPECT_EQ(model->alert().get(), std::nullopt);
    ASSERT_TRUE(sheets->addEditor());
    EXPECT_EQ(editor.folderField().get_text(), "/no/such folder");
    EXPECT_EQ(editor.aliasField().get_text(), " name ");
    EXPECT_EQ(commandText(editor), "make run");
    EXPECT_EQ(model->commands().get().size(), 2u);
}

// The command to edit has a fresh id that is not in the store. Saving raises "Command not found",
// and the sheet stays open. After the alert is dismissed, Escape closes the sheet without saving.
TEST_F(MainWindowSheetsTest, EditingACommandThatIsGoneAlertsAndTheSheetStays) {
    start();
    auto gone = SavedCommand::make(Uuid::random(), "gone", world.workingDirectory().string(), "echo", Timestamp::now());
    state->commandToEdit.set(gone);
    auto& editor = editEditor();
    clickOn(editor.confirmButton());
    ASSERT_TRUE(iterateUntil([&] { return alerts->dialog() != nullptr; }));
    EXPECT_EQ(alerts->dialog()->property_text().get_value(), "Command not found");
    EXPECT_EQ(alerts->dialog()->property_secondary_text().get_value(), "The command may have been deleted.");
    EXPECT_TRUE(sheets->editEditor());
    clickOn(*alerts->dialog()->get_widget_for_response(Gtk::ResponseType::OK));
    ASSERT_TRUE(iterateUntil([&] { return alerts->dialog() == nullptr; }));
    press("Escape");  // closes the sheet, saving nothing
    ASSERT_TRUE(iterateUntil([&] { return !sheets->editEditor(); }));
    EXPECT_EQ(state->commandToEdit.get(), std::nullopt);
}

// Deleting web must fail because its log path is a directory with something in it. The failure
// shows as an alert, and web stays both in the model and on disk.
TEST_F(MainWindowSheetsTest, AFailedTeardownKeepsTheCommandListedAndSaved) {
    start();
    // A log that cannot be removed: a folder with something in it.
    std::filesystem::create_directories(paths.logFile(web) / "kept");
    state->requestCommandDeletion(web);
    ASSERT_TRUE(iterateUntil([&] { return sheets->commandDeletionDialog() != nullptr; }));
    iterateFor(200ms);
    clickOn(sheets->commandDeletionDialog()->destructiveButton());
    ASSERT_TRUE(iterateUntil([&] { return alerts->dialog() != nullptr; }, 10s));
    EXPECT_EQ(alerts->dialog()->property_text().get_value(), "Couldn’t delete command");
    EXPECT_EQ(model->commands().get().size(), 2u);
    EXPECT_EQ(disk().size(), 2u);
}

// api's folder is shown as it is stored, ampersand included. Its alias field is empty because the
// alias is nullopt.
TEST_F(MainWindowSheetsTest, AFolderHoldingAnAmpersandShowsLiterally) {
    start();
    state->commandToEdit.set(api);
    auto& editor = editEditor();
    EXPECT_EQ(std::string(editor.folderField().get_text()), api.workingDirectory);
    EXPECT_EQ(editor.aliasField().get_text(), "");
    // Clearing commandToEdit from outside closes the sheet with no click on it.
    state->commandToEdit.set(std::nullopt);  // the host closing it
    ASSERT_TRUE(iterateUntil([&] { return !sheets->editEditor(); }));
}

}  // namespace
}  // namespace tavrin
