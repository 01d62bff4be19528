#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

// Git's figures for a folder and its two network operations, as the terminal
// quick actions use them. Blocking; callers run them off the main loop.
class GitRepositoryOperations {
public:
    struct RepositoryStatus {
        std::int64_t additions = 0;
        std::int64_t deletions = 0;
        std::int64_t commitsToPush = 0;
        std::int64_t commitsToPull = 0;

        friend bool operator==(const RepositoryStatus&, const RepositoryStatus&) = default;
    };

    virtual ~GitRepositoryOperations() = default;
    // Nothing on any failure (no repository, no commit yet, no git, ...).
    virtual std::optional<RepositoryStatus> status(const std::string& folder) = 0;
    // Throw an exception whose text is shown to the user.
    virtual void pull(const std::string& folder) = 0;
    virtual void push(const std::string& folder) = 0;
};

}  // namespace tavrin
