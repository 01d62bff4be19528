/*
 * Loads the skill folder into memory and answers catalog queries from that snapshot.
 * readSkillFolder walks the folder once and keeps each regular file whose resolved path stays
 * inside it, keyed by its relative path. load then parses the frontmatter of SKILL.md and requires
 * the name "tavrin". Later calls only read the stored map: resourceMetadata and entry cover every
 * file, path maps a skill URI back to a stored key, and resourceContent returns that key's bytes
 * as text or Base64.
 */
#include "mcp/mcp_skill_catalog.h"

#include <system_error>

#include "core/file_system.h"
#include "core/text.h"
#include "mcp/mcp_encoding.h"
#include "mcp/mcp_server_error.h"
#include "mcp/mcp_skill_frontmatter.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSkillFileName = "SKILL.md";

std::string uriFor(std::string_view path) { return std::string(kSkillURIPrefix) + std::string(path); }

std::map<std::string, std::string> readSkillFolder(const fs::path& resourceDirectory) {
    // Without a known resource folder there is nothing to look up; an empty path
    // would otherwise name the current folder.
    if (resourceDirectory.empty()) throw MCPServerError::skillUnavailable();
    std::error_code error;
    fs::path skillFile = resourceDirectory / "skills" / "tavrin" / kSkillFileName;
    if (!fs::exists(skillFile, error)) throw MCPServerError::skillUnavailable();
    // The folder is resolved with canonical, so the prefix check below compares real paths with
    // links resolved.
    fs::path folder = fs::canonical(skillFile.parent_path(), error);
    if (error) throw MCPServerError::skillUnavailable();
    // The trailing "/" stops a sibling folder such as "tavrin-extra" from matching the prefix of
    // "tavrin".
    const std::string folderPrefix = folder.string() + "/";

    // Subfolders that cannot be read are skipped instead of failing the whole walk.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) throw MCPServerError::skillUnavailable();

    std::map<std::string, std::string> files;
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        // An iteration error ends the walk with the files gathered so far; the check after the
        // loop decides whether that is enough.
        if (error) break;
        std::error_code entryError;
        fs::path resolved = fs::canonical(it->path(), entryError);
        // Entries that cannot be resolved, or that are not regular files once resolved (folders,
        // broken links), are skipped.
        if (entryError || !fs::is_regular_file(resolved, entryError) || entryError) continue;
        // A link that leads out of the skill folder would serve a file the skill
        // does not ship: such entries are skipped.
        const std::string& resolvedText = resolved.string();
        if (!resolvedText.starts_with(folderPrefix) || resolvedText.size() == folderPrefix.size()) continue;
        // The key is the resolved path with the folder prefix removed: /s/tavrin/refs/a.md becomes
        // "refs/a.md". Two links to one file therefore share one key.
        files[resolvedText.substr(folderPrefix.size())] = readFile(resolved);
    }
    // SKILL.md itself must have survived the walk.
    if (files.empty() || !files.contains(kSkillFileName)) throw MCPServerError::skillUnavailable();
    return files;
}

}  // namespace

MCPSkillCatalog MCPSkillCatalog::load(const fs::path& resourceDirectory) {
    std::map<std::string, std::string> files = readSkillFolder(resourceDirectory);
    // Cannot throw, since readSkillFolder guarantees SKILL.md is present and parseFrontmatter
    // guarantees a text "name".
    Json frontmatter = parseFrontmatter(files.at(kSkillFileName));
    const Json& name = frontmatter.at("name");
    if (name != "tavrin") throw MCPServerError::invalidSkill("The Tavrin skill name must be tavrin.");
    return MCPSkillCatalog(std::move(files), std::move(frontmatter));
}

// Unknown paths get a reference to a static empty string, so callers always receive a valid
// reference.
const std::string& MCPSkillCatalog::bytes(const std::string& path) const {
    static const std::string kNone;
    auto it = filesByPath_.find(path);
    return it == filesByPath_.end() ? kNone : it->second;
}

std::string MCPSkillCatalog::mimeType(std::string_view path) {
    if (path.size() >= 3) {
        std::string_view suffix = path.substr(path.size() - 3);
        // `| 0x20` lower-cases ASCII letters, so ".MD" and ".Md" match as well; for example, 'M'
        // (0x4D) becomes 'm' (0x6D).
        if (suffix[0] == '.' && (suffix[1] | 0x20) == 'm' && (suffix[2] | 0x20) == 'd') return "text/markdown";
    }
    return "application/octet-stream";
}

Json MCPSkillCatalog::resourceMetadata() const {
    Json resources = Json::array();
    for (const auto& [path, data] : filesByPath_) {
        // The name is the part after the last slash: "refs/a.md" gives "a.md", and "SKILL.md"
        // stays as it is.
        std::size_t slash = path.rfind('/');
        Json description{{"uri", uriFor(path)},
                         {"name", slash == std::string::npos ? path : path.substr(slash + 1)},
                         {"mimeType", mimeType(path)},
                         {"size", data.size()}};
        if (path == kSkillFileName) {
            auto text = frontmatter_.find("description");
            if (text != frontmatter_.end() && text->is_string()) description["description"] = *text;
        }
        resources.push_back(std::move(description));
    }
    return resources;
}

Json MCPSkillCatalog::resourceManifest(const std::string& path) const {
    const std::string& data = bytes(path);
    return Json{{"uri", uriFor(path)}, {"digest", "sha256:" + sha256Hex(data)}, {"size", data.size()}};
}

Json MCPSkillCatalog::entry() const {
    Json manifests = Json::array();
    // Manifests follow map order, so they ascend by path.
    for (const auto& [path, data] : filesByPath_) manifests.push_back(resourceManifest(path));
    return Json{{"uri", kSkillEntryURI}, {"frontmatter", frontmatter_}, {"resources", std::move(manifests)}};
}

std::optional<std::string> MCPSkillCatalog::path(std::string_view uri) const {
    if (!uri.starts_with(kSkillURIPrefix)) return std::nullopt;
    std::string_view rest = uri.substr(kSkillURIPrefix.size());
    if (rest.empty() || rest.front() == '/') return std::nullopt;
    // The condition `start <= rest.size()` also visits the last piece, including an empty one
    // after a trailing slash. "refs/../SKILL.md" is refused at its ".." piece.
    for (std::size_t start = 0; start <= rest.size();) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view piece = rest.substr(start, end - start);
        if (piece == "." || piece == "..") return std::nullopt;
        start = end + 1;
    }
    std::string candidate(rest);
    // Only exact stored keys pass, so a path such as "refs//a.md", which the piece loop lets
    // through, is refused here.
    if (!filesByPath_.contains(candidate)) return std::nullopt;
    return candidate;
}

std::optional<Json> MCPSkillCatalog::resourceContent(const std::string& uri) const {
    auto stored = path(uri);
    if (!stored) return std::nullopt;
    const std::string& data = bytes(*stored);
    Json content{{"uri", uri}, {"mimeType", mimeType(*stored)}};
    // Bytes that are valid UTF-8 are returned as "text"; any other bytes are Base64-encoded under
    // "blob".
    if (isValidUtf8(data)) content["text"] = data;
    else content["blob"] = base64Encode(data);
    return content;
}

}  // namespace tavrin
