/*
 * A window sheet for a command's alias, working directory and command line, with
 * CommandEditorState holding the texts and deciding the title, the confirm label, the placeholder
 * and whether saving is allowed. Every edit of the three fields goes through textsChanged, which
 * copies all texts into the state and updates the placeholder and the confirm button. Confirm
 * calls state_.save and closes the window only when that succeeds. The native folder chooser lives
 * in folderPanel_ only while it is open.
 */
#include "app/views/editor/command_editor_view.h"

#include <giomm/file.h>
#include <gtkmm/dialog.h>
#include <gtkmm/shortcutcontroller.h>

#include "app/views/common/sheet_window.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {
namespace {

// The padded editor is 88 to 180 high; the scrolled text sits 4 px inside
// its frame, so it gets 8 less.
constexpr int kFieldInset = 4;
// With the inset on both sides the text's content height runs from 88 − 8 = 80 to 180 − 8 = 172
// px.
constexpr int kMinimumFieldHeight = 88;
constexpr int kMaximumFieldHeight = 180;

}  // namespace

CommandEditorView::CommandEditorView(const std::optional<SavedCommand>& command, SaveCommand saveCommand)
    : state_(command, std::move(saveCommand)) {
    buildLayout();
    alias_.set_text(state_.alias);
    folder_.set_text(state_.workingDirectory);
    command_.get_buffer()->set_text(state_.command);
    // Handlers are connected after the fields are filled, so filling them does not run
    // textsChanged; the one explicit call then brings placeholder and confirm button in line with
    // the initial texts.
    alias_.signal_changed().connect([this] { textsChanged(); });
    folder_.signal_changed().connect([this] { textsChanged(); });
    command_.get_buffer()->signal_changed().connect([this] { textsChanged(); });
    textsChanged();
}

CommandEditorView::~CommandEditorView() {
    // A chooser still open is hidden so it does not remain after the editor is gone.
    if (folderPanel_) folderPanel_->hide();
}

void CommandEditorView::buildLayout() {
    configureSheetWindow(*this, state_.title(), [this] { close(); });
    // With confirm as default widget, Return in the alias or folder entry presses confirm, which
    // only works while it is sensitive.
    set_default_widget(confirm_);

    content_.set_margin(16);
    content_.set_size_request(520, 320);
    set_child(content_);

    title_.set_text(state_.title());
    title_.set_xalign(0);
    title_.add_css_class("sheet-title-2");
    content_.append(title_);

    rows_.set_row_spacing(16);
    rows_.set_column_spacing(8);
    content_.append(rows_);

    alias_.set_placeholder_text("Optional display name");
    alias_.set_tooltip_text("Shown instead of the folder path.");
    alias_.set_activates_default(true);
    alias_.set_hexpand(true);
    rows_.attach(rowLabel("Alias"), 0, 0);
    rows_.attach(alias_, 1, 0);

    folder_.set_placeholder_text("/path/to/project");
    folder_.set_activates_default(true);
    folder_.set_hexpand(true);
    auto* chooseLabel = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    chooseLabel->append(*makeSymbolImage("folder"));
    chooseLabel->append(*Gtk::make_managed<Gtk::Label>("Choose folder"));
    chooseFolder_.set_child(*chooseLabel);
    chooseFolder_.signal_clicked().connect([this] { chooseDirectory(); });
    folderRow_.set_valign(Gtk::Align::CENTER);
    folderRow_.append(folder_);
    folderRow_.append(chooseFolder_);
    rows_.attach(rowLabel("Working directory"), 0, 1);
    rows_.attach(folderRow_, 1, 1);

    // Return in the command field is a line break, as in any multi-line editor.
    command_.set_monospace(true);
    command_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    command_.set_left_margin(5);
    command_.set_right_margin(5);
    command_.set_top_margin(7);
    command_.set_bottom_margin(4);
    commandScroller_.set_child(command_);
    // Lines wrap, so there is no horizontal scrolling; the natural height grows with the text
    // between 80 and 172 px, and only beyond that does it scroll.
    commandScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    commandScroller_.set_propagate_natural_height(true);
    commandScroller_.set_min_content_height(kMinimumFieldHeight - 2 * kFieldInset);
    commandScroller_.set_max_content_height(kMaximumFieldHeight - 2 * kFieldInset);
    commandScroller_.set_hexpand(true);
    commandScroller_.set_margin(kFieldInset);
    commandFrame_.add_css_class("command-editor-field");
    commandFrame_.append(commandScroller_);
    // Clips the scrolled text to the frame.
    commandFrame_.set_overflow(Gtk::Overflow::HIDDEN);
    commandLayers_.set_child(commandFrame_);
    commandLayers_.set_valign(Gtk::Align::START);
    // Over the editor only while it is empty, and never in the way of a click.
    placeholder_.add_css_class("command-editor-placeholder");
    placeholder_.set_halign(Gtk::Align::START);
    placeholder_.set_valign(Gtk::Align::START);
    placeholder_.set_margin_start(9);
    placeholder_.set_margin_top(11);
    // Not targetable, so clicks on the placeholder reach the text view beneath.
    placeholder_.set_can_target(false);
    commandLayers_.add_overlay(placeholder_);
    auto& commandLabel = rowLabel("Command");
    commandLabel.set_valign(Gtk::Align::START);
    // 4 px inset plus the text's 7 px top margin puts the label on the first text line, at the
    // same 11 px as the placeholder.
    commandLabel.set_margin_top(kFieldInset + 7);
    rows_.attach(commandLabel, 0, 2);
    rows_.attach(commandLayers_, 1, 2);

    spacer_.set_vexpand(true);
    content_.append(spacer_);

    buttons_.set_halign(Gtk::Align::END);
    cancel_.signal_clicked().connect([this] { close(); });
    confirm_.set_label(state_.confirmTitle());
    confirm_.add_css_class("suggested-action");
    confirm_.signal_clicked().connect([this] { save(); });
    buttons_.append(cancel_);
    buttons_.append(confirm_);
    content_.append(buttons_);
}

Gtk::Label& CommandEditorView::rowLabel(const char* text) {
    // Managed: the grid owns the label once it is attached.
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_xalign(1);
    label->set_halign(Gtk::Align::END);
    return *label;
}

void CommandEditorView::textsChanged() {
    state_.alias = alias_.get_text();
    state_.workingDirectory = folder_.get_text();
    state_.command = command_.get_buffer()->get_text();
    // Both decisions are read from the state after the three texts are copied in.
    placeholder_.set_visible(state_.showsCommandPlaceholder());
    confirm_.set_sensitive(state_.canSave());
}

void CommandEditorView::save() {
    if (state_.save()) close();
}

void CommandEditorView::chooseDirectory() {
    // Only one panel at a time; further clicks do nothing while it is open.
    if (folderPanel_) return;
    folderPanel_ = Gtk::FileChooserNative::create("Choose folder", *this, Gtk::FileChooser::Action::SELECT_FOLDER,
                                                  "Choose", "Cancel");
    folderPanel_->set_modal(true);
    folderPanel_->set_create_folders(true);
    folderPanel_->set_select_multiple(false);
    // Otherwise the chooser's own default folder.
    if (auto start = state_.folderPanelStart()) folderPanel_->set_current_folder(Gio::File::create_for_path(*start));
    folderPanel_->signal_response().connect([this](int response) { folderPanelAnswered(response); });
    folderPanel_->show();
}

void CommandEditorView::folderPanelAnswered(int response) {
    // Moving it out empties folderPanel_ at once, so a new panel can be opened, while the local
    // reference keeps this one alive until the end of the function.
    auto panel = std::move(folderPanel_);
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto chosen = panel->get_file();
    if (!chosen) return;
    auto path = chosen->get_path();
    // Cancel, no file, or a file without a local path leaves the folder text as it was.
    if (path.empty()) return;
    // Setting the text runs textsChanged through the entry's signal.
    folder_.set_text(path);
}

}  // namespace tavrin
