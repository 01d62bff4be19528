#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// Why a folder could not be opened in an application. `what()` is the text.
class OpenInServiceError : public std::runtime_error {
public:
    enum class Kind { missingDirectory, missingApplication };

    // "Folder not found: " and the normalized path.
    static OpenInServiceError missingDirectory(const std::string& path);
    // The application's name and " is not available.".
    static OpenInServiceError missingApplication(const std::string& name);

    Kind kind() const { return kind_; }
    const std::string& detail() const { return detail_; }

private:
    OpenInServiceError(Kind kind, std::string detail, const std::string& text)
        : std::runtime_error(text), kind_(kind), detail_(std::move(detail)) {}

    Kind kind_;
    std::string detail_;
};

}  // namespace tavrin
