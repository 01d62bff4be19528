/*
 * Holds the state of the open-in split button: the folder, the loaded application list, the hover
 * flags and an opening flag, all reported through one changed signal. The preferred application is
 * recomputed from the settings each time it is asked for. A write of the preference key by any
 * holder of the same ObservedSettingsStore re-emits here. Both `openPreferred` and `choose` go
 * through `open`, which sets opening, starts the launcher, and clears opening from the launcher's
 * completion through a weak pointer.
 */
#include "app/viewmodels/open_in_folder_button_state.h"

#include <algorithm>

#include "app/services/open_in_application_catalog.h"
#include "app/utilities/tilde_path.h"
#include "core/file_error.h"

namespace tavrin {

std::shared_ptr<OpenInFolderButtonState> OpenInFolderButtonState::create(std::string directoryPath, bool showsLabel,
                                                                          std::shared_ptr<ObservedSettingsStore> settings,
                                                                          Seams seams) {
    // The constructor is private, so every instance is owned by a shared_ptr, which
    // `weak_from_this` in `open` needs.
    return std::shared_ptr<OpenInFolderButtonState>(
        new OpenInFolderButtonState(std::move(directoryPath), showsLabel, std::move(settings), std::move(seams)));
}

OpenInFolderButtonState::OpenInFolderButtonState(std::string directoryPath, bool showsLabel,
                                                 std::shared_ptr<ObservedSettingsStore> settings, Seams seams)
    : directoryPath_(std::move(directoryPath)),
      showsLabel_(showsLabel),
      settings_(std::move(settings)),
      seams_(std::move(seams)) {
    // With no applications seam given, the catalog's current list is used.
    if (!seams_.applications) seams_.applications = [] { return OpenInApplicationCatalog::currentApplications(); };
    settingsChanged_ = settings_->signalChanged().connect([this](const std::string& key) {
        // Only the preference key redraws the button; other keys written through the same store
        // are ignored.
        if (key == kPreferenceKey) changed_.emit();
    });
}

void OpenInFolderButtonState::setDirectoryPath(std::string directoryPath) {
    if (directoryPath == directoryPath_) return;
    directoryPath_ = std::move(directoryPath);
    // A loaded list is fetched again for the new folder (`load` emits); an unloaded one only
    // signals the path change.
    if (loaded_) {
        load();
    } else {
        changed_.emit();
    }
}

void OpenInFolderButtonState::setShowsLabel(bool showsLabel) {
    if (showsLabel == showsLabel_) return;
    showsLabel_ = showsLabel;
    changed_.emit();
}

void OpenInFolderButtonState::load() {
    applications_ = seams_.applications();
    loaded_ = true;
    changed_.emit();
}

std::optional<std::string> OpenInFolderButtonState::preferredBundleIdentifier() const {
    std::optional<std::string> stored = settings_->stringValue(kPreferenceKey);
    // An empty stored text is treated like an absent one.
    if (!stored || stored->empty()) return std::nullopt;
    return stored;
}

OpenInApplication OpenInFolderButtonState::preferred() const {
    return OpenInApplicationCatalog::preferred(applications_, preferredBundleIdentifier());
}

std::string OpenInFolderButtonState::helpText() const {
    return "Open " + abbreviatingWithTilde(directoryPath_) + " in " + preferred().name;
}

std::string OpenInFolderButtonState::accessibilityLabel() const { return "Open folder in " + preferred().name; }

void OpenInFolderButtonState::setPrimaryHovered(bool hovered) {
    if (hovered == primaryHovered_) return;
    primaryHovered_ = hovered;
    changed_.emit();
}

void OpenInFolderButtonState::setMenuHovered(bool hovered) {
    if (hovered == menuHovered_) return;
    menuHovered_ = hovered;
    changed_.emit();
}

void OpenInFolderButtonState::openPreferred() {
    // False while an open is in flight or while no applications are loaded, so a click then does
    // nothing.
    if (!isPrimaryEnabled()) return;
    open(preferred());
}

void OpenInFolderButtonState::choose(const std::string& bundleIdentifier) {
    if (!isMenuEnabled()) return;
    auto chosen = std::find_if(applications_.begin(), applications_.end(), [&](const OpenInApplication& application) {
        return application.bundleIdentifier == bundleIdentifier;
    });
    if (chosen == applications_.end()) return;
    // A copy, so the open below no longer reads through the iterator after the settings signal has
    // run its listeners.
    const OpenInApplication application = *chosen;
    try {
        // Stored before the open starts, whether or not the open succeeds.
        settings_->setValue(kPreferenceKey, application.bundleIdentifier);
    } catch (const FileError&) {
        // The choice is not remembered; the folder still opens as asked.
    }
    open(application);
}

void OpenInFolderButtonState::open(const OpenInApplication& application) {
    // A second open while one is in flight is dropped.
    if (opening_) return;
    setOpening(true);
    // The completion may run after this object is gone, so it clears opening only if the object
    // still lives. It may also run before `openOrBeep` returns, in which case opening is already
    // false again.
    std::weak_ptr<OpenInFolderButtonState> weak = weak_from_this();
    seams_.launcher.openOrBeep(directoryPath_, application, [weak] {
        if (auto self = weak.lock()) self->setOpening(false);
    });
}

void OpenInFolderButtonState::setOpening(bool opening) {
    if (opening == opening_) return;
    opening_ = opening;
    changed_.emit();
}

}  // namespace tavrin
