#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// What a repository's HEAD names: a branch (or a whole reference name outside
// refs/heads/), or the first 7 characters of a detached commit.
class GitHeadReference {
public:
    enum class Kind { branch, detached };

    static GitHeadReference branch(std::string name) { return GitHeadReference(Kind::branch, std::move(name)); }
    static GitHeadReference detached(std::string shortId) { return GitHeadReference(Kind::detached, std::move(shortId)); }

    // Absent for anything that is neither "ref:" form nor 7 or more hex digits.
    static std::optional<GitHeadReference> fromHeadFileContents(std::string_view contents);

    Kind kind() const { return kind_; }
    const std::string& displayName() const { return text_; }

    friend bool operator==(const GitHeadReference&, const GitHeadReference&) = default;

private:
    GitHeadReference(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    std::string text_;
};

// Finds the git directory that governs a folder by looking for ".git" in it and
// each of its parents, following the "gitdir:" files of linked worktrees and
// submodules. Reads only; every failure is absent. A ".git" file is read only
// as a small regular file (readSmallOutsideFile), never a FIFO or device.
class GitRepositoryLocator {
public:
    std::optional<std::filesystem::path> gitDirectory(std::string_view directory) const;
    // The git directory's HEAD, when something exists there.
    std::optional<std::filesystem::path> headFileURL(std::string_view directory) const;

private:
    std::optional<std::filesystem::path> gitDirectoryAtDotGit(const std::filesystem::path& dotGit) const;
};

}  // namespace tavrin
