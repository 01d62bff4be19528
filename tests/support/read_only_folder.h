#pragma once

#include <filesystem>

namespace tavrin::testing {

// Makes a folder refuse new files for as long as the value lives: mode 0500,
// and for root (whom modes do not stop) the immutable attribute as well.
// `effective()` tells whether creating a file there now really fails; a test
// skips itself when it does not (root without the capability, or a file
// system without the attribute).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool effective() const;
    // Writable again (also done on destruction).
    void restore();

private:
    std::filesystem::path folder_;
    bool immutable_ = false;
    bool restored_ = false;
};

}  // namespace tavrin::testing
