/*
 * Finds a folder's git directory by walking up from its lexically standardized absolute path,
 * accepting a ".git" folder or a ".git" file with a "gitdir:" line. It also parses HEAD contents
 * into a branch name or a seven-character abbreviated commit. Paths are never resolved through
 * links: ".." simply drops the component before it.
 */
#include "core/git_head_lookup.h"

#include <vector>

#include "core/outside_file.h"
#include "core/text.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Trims tab and the space separators only; line breaks stay.
std::string_view trimmedSpacesAndTabs(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        char32_t c = nextCodePoint(text, next);
        if (!isTrimmedCharacter(c) || isLineBreak(c)) break;
        begin = next;
    }
    std::size_t end = text.size();
    while (end > begin) {
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        std::size_t next = start;
        char32_t c = nextCodePoint(text, next);
        // If decoding does not end exactly at `end`, the bytes are malformed, and trimming stops
        // there.
        if (next != end || !isTrimmedCharacter(c) || isLineBreak(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Lexical only: "" and "." go, ".." takes the component before it; links stay.
std::optional<fs::path> standardizedFolder(const fs::path& path) {
    fs::path absolute = path;
    if (!absolute.is_absolute()) {
        std::error_code error;
        fs::path current = fs::current_path(error);
        if (error) return std::nullopt;
        absolute = current / path;
    }
    std::vector<std::string> components;
    for (const auto& part : absolute.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // ".." at the root stays at the root: "/a/../.." becomes "/".
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(name);
    }
    fs::path result = "/";
    for (const auto& name : components) result /= name;
    return result;
}

// Lines at lone line feeds; a CR LF pair is one character and does not split.
std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool atEnd = i == text.size();
        // "a\r\nb\nc" splits into "a\r\nb" and "c".
        if (!atEnd && !(text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))) continue;
        if (i > begin) lines.push_back(text.substr(begin, i - begin));
        begin = i + 1;
    }
    return lines;
}

}  // namespace

std::optional<GitHeadReference> GitHeadReference::fromHeadFileContents(std::string_view contents) {
    const std::string text = trimmed(contents);
    if (text.empty()) return std::nullopt;
    constexpr std::string_view kRef = "ref:";
    constexpr std::string_view kHeads = "refs/heads/";
    if (text.starts_with(kRef)) {
        std::string_view name = trimmedSpacesAndTabs(std::string_view(text).substr(kRef.size()));
        // "ref: refs/heads/main" gives "main"; another ref such as "refs/tags/x" is kept whole.
        if (name.starts_with(kHeads)) name.remove_prefix(kHeads.size());
        if (name.empty()) return std::nullopt;
        return branch(std::string(name));
    }
    // A full hexadecimal hash gives its first seven characters; a shorter text or any non-hex
    // character gives absent.
    if (text.size() < 7) return std::nullopt;
    for (char c : text) {
        if (!isHexDigit(c)) return std::nullopt;
    }
    return detached(text.substr(0, 7));
}

std::optional<fs::path> GitRepositoryLocator::gitDirectory(std::string_view directory) const {
    const std::string path = trimmed(directory);
    if (path.empty()) return std::nullopt;
    std::optional<fs::path> current = standardizedFolder(path);
    if (!current) return std::nullopt;
    // No other limit: the root folder's ".git" is the last candidate.
    for (;;) {
        if (auto found = gitDirectoryAtDotGit(*current / ".git")) return found;
        // The parent of "/" is "/", so the walk stops after trying "/.git".
        fs::path parent = *standardizedFolder(current->parent_path());  // absolute: always present
        if (parent == *current) return std::nullopt;
        current = parent;
    }
}

std::optional<fs::path> GitRepositoryLocator::headFileURL(std::string_view directory) const {
    auto gitDir = gitDirectory(directory);
    if (!gitDir) return std::nullopt;
    fs::path head = *gitDir / "HEAD";
    std::error_code error;
    // An error while checking counts as no HEAD file.
    if (!fs::exists(head, error)) return std::nullopt;
    return head;
}

std::optional<fs::path> GitRepositoryLocator::gitDirectoryAtDotGit(const fs::path& dotGit) const {
    std::error_code error;
    const fs::file_status status = fs::status(dotGit, error);
    if (error || !fs::exists(status)) return std::nullopt;
    if (fs::is_directory(status)) return dotGit;
    // git reads a linked ".git" file too; anything but a small regular file
    // (a FIFO, a device, a huge file) counts as unreadable.
    auto read = readSmallOutsideFile(dotGit, OutsideFileLink::follow);
    if (!read) return std::nullopt;
    const std::string& bytes = *read;
    // The lenient decode changes invalid UTF-8, so any difference rejects the file.
    if (decodeUtf8Lenient(bytes) != bytes) return std::nullopt;  // not valid UTF-8

    constexpr std::string_view kGitDir = "gitdir:";
    for (std::string_view line : nonEmptyLines(bytes)) {
        if (!line.starts_with(kGitDir)) continue;
        const std::string value = trimmed(line.substr(kGitDir.size()));
        if (value.empty()) continue;
        // The first non-empty "gitdir:" line wins. A relative value is taken against the folder
        // that holds ".git".
        fs::path target = value.starts_with("/") ? fs::path(value) : dotGit.parent_path() / value;
        return standardizedFolder(target);
    }
    return std::nullopt;
}

}  // namespace tavrin
