#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tavrin {

// Fetches an https URL (redirects only to https, at most five) into memory.
// Throws SoftwareUpdateError on a transport failure, an HTTP error status, a
// body longer than `maximumBytes` (reading stops there) or a URL that is not
// https. `certificateAuthorities` replaces the system's trusted roots.
std::string downloadHttps(const std::string& url, std::size_t maximumBytes,
                          const std::optional<std::filesystem::path>& certificateAuthorities,
                          std::chrono::seconds timeout);

}  // namespace tavrin
