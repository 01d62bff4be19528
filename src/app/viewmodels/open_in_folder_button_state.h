#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "app/models/open_in_application.h"
#include "app/viewmodels/observed_settings_store.h"
#include "app/viewmodels/open_in_launcher.h"
#include "app/viewmodels/scoped_connection.h"

namespace tavrin {

// The open-in split button without its widgets: the folder, the installed
// applications (none until loaded), the preferred one, the busy flag of an
// open started here, and the hover of each segment.
//
// The preferred application is stored as "openInPreferredBundleIdentifier"
// and read afresh on every question: every button of the process follows a
// choice made in any of them. Only a choice from the chevron menu writes it;
// a stored value that is empty, not a text or not listed gives the file
// manager and is never rewritten. Only listed applications are opened.
//
// Main loop only; make it with create() (an open in flight holds it weakly).
class OpenInFolderButtonState : public std::enable_shared_from_this<OpenInFolderButtonState> {
public:
    static constexpr const char* kPreferenceKey = "openInPreferredBundleIdentifier";
    static constexpr const char* kOpenTitle = "Open";
    static constexpr const char* kMenuHelpText = "Choose an app";
    static constexpr const char* kMenuAccessibilityLabel = "Choose app to open folder";

    struct Seams {
        // The installed applications; by default the catalog's kept list.
        std::function<std::vector<OpenInApplication>()> applications;
        OpenInLauncher launcher;
    };

    static std::shared_ptr<OpenInFolderButtonState> create(std::string directoryPath, bool showsLabel,
                                                           std::shared_ptr<ObservedSettingsStore> settings,
                                                           Seams seams = {});
    OpenInFolderButtonState(const OpenInFolderButtonState&) = delete;
    OpenInFolderButtonState& operator=(const OpenInFolderButtonState&) = delete;

    const std::string& directoryPath() const { return directoryPath_; }
    // Another folder; a loaded list is loaded again.
    void setDirectoryPath(std::string directoryPath);
    bool showsLabel() const { return showsLabel_; }
    void setShowsLabel(bool showsLabel);

    // Fills the list (the view does so once it is first shown).
    void load();
    bool isLoaded() const { return loaded_; }
    const std::vector<OpenInApplication>& applications() const { return applications_; }

    // The stored choice; none when absent, not a text, or empty.
    std::optional<std::string> preferredBundleIdentifier() const;
    // The application of a one-click open.
    OpenInApplication preferred() const;

    bool isOpening() const { return opening_; }
    bool isPrimaryEnabled() const { return !opening_ && !applications_.empty(); }
    bool isMenuEnabled() const { return !opening_ && !applications_.empty(); }

    // "Open <folder, home as ~> in <preferred>".
    std::string helpText() const;
    // "Open folder in <preferred>".
    std::string accessibilityLabel() const;

    bool isPrimaryHovered() const { return primaryHovered_; }
    bool isMenuHovered() const { return menuHovered_; }
    // Either segment hovered: the outline is drawn stronger.
    bool isHighlighted() const { return primaryHovered_ || menuHovered_; }
    void setPrimaryHovered(bool hovered);
    void setMenuHovered(bool hovered);

    // The primary segment: opens the folder in the preferred application.
    void openPreferred();
    // A choice from the chevron menu: stores it as the preferred application,
    // then opens the folder in it. An identifier not in the list does nothing.
    void choose(const std::string& bundleIdentifier);

    // Anything the button shows may have changed.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    OpenInFolderButtonState(std::string directoryPath, bool showsLabel, std::shared_ptr<ObservedSettingsStore> settings,
                            Seams seams);

    void open(const OpenInApplication& application);
    void setOpening(bool opening);

    std::string directoryPath_;
    bool showsLabel_;
    std::shared_ptr<ObservedSettingsStore> settings_;
    Seams seams_;
    std::vector<OpenInApplication> applications_;
    bool loaded_ = false;
    bool opening_ = false;
    bool primaryHovered_ = false;
    bool menuHovered_ = false;
    sigc::signal<void()> changed_;
    ScopedConnection settingsChanged_;
};

}  // namespace tavrin
