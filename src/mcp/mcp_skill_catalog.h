#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_writer.h"

namespace tavrin {

inline constexpr std::string_view kSkillURIPrefix = "skill://tavrin/";
inline constexpr std::string_view kSkillEntryURI = "skill://tavrin/SKILL.md";

// The agent skill the server carries: every regular file of the skill folder,
// held in memory, and the frontmatter of its "SKILL.md". Loaded once at start
// and never changed; each file is served as the resource "skill://tavrin/<path>".
class MCPSkillCatalog {
public:
    // Loads "skills/tavrin" of the server's resource folder ("share/tavrin/mcp").
    // Throws MCPServerError (skillUnavailable, invalidSkill) or the FileError of
    // a file that cannot be read.
    static MCPSkillCatalog load(const std::filesystem::path& resourceDirectory);

    // Keyed by the path relative to the skill folder, "/" between folder names;
    // ascending byte order, so "SKILL.md" precedes lower-case names.
    const std::map<std::string, std::string>& filesByPath() const { return filesByPath_; }
    const Json& frontmatter() const { return frontmatter_; }

    // The "resources/list" descriptions: uri, name, mimeType, size and, for
    // "SKILL.md", the frontmatter's description.
    Json resourceMetadata() const;

    // The skill entry of "skills/list" and "skills/get": uri, frontmatter and
    // a manifest (uri, sha256 digest, size) of every file. Hashes every file.
    Json entry() const;

    // The "resources/read" content of a URI (as requested, text or Base64 blob),
    // or none for a URI that names no stored file.
    std::optional<Json> resourceContent(const std::string& uri) const;

    // The stored path a URI names: refuses an empty path, one beginning with
    // "/", any "." or ".." piece, and anything that is not stored exactly so.
    std::optional<std::string> path(std::string_view uri) const;

    Json resourceManifest(const std::string& path) const;

    // "text/markdown" for a path ending in ".md" (any case), else
    // "application/octet-stream".
    static std::string mimeType(std::string_view path);

private:
    MCPSkillCatalog(std::map<std::string, std::string> filesByPath, Json frontmatter)
        : filesByPath_(std::move(filesByPath)), frontmatter_(std::move(frontmatter)) {}

    const std::string& bytes(const std::string& path) const;

    std::map<std::string, std::string> filesByPath_;
    Json frontmatter_;
};

}  // namespace tavrin
