/*
 * Builds the two open-in failures, keeping the path or application name as the detail and
 * composing the text that what() returns.
 */
#include "app/services/open_in_service_error.h"

namespace tavrin {

OpenInServiceError OpenInServiceError::missingDirectory(const std::string& path) {
    return OpenInServiceError(Kind::missingDirectory, path, "Folder not found: " + path);
}

OpenInServiceError OpenInServiceError::missingApplication(const std::string& name) {
    return OpenInServiceError(Kind::missingApplication, name, name + " is not available.");
}

}  // namespace tavrin
