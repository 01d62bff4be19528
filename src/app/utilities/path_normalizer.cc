#include "app/utilities/path_normalizer.h"

#include <filesystem>
#include <pwd.h>
#include <vector>

#include "core/application_paths.h"
#include "core/text.h"

namespace tavrin {
namespace {

std::string expandTilde(const std::string& path) {
    if (path.empty() || path[0] != '~') return path;
    auto slash = path.find('/');
    std::string name = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string rest = slash == std::string::npos ? std::string() : path.substr(slash);
    if (name.empty()) return homeDirectory().string() + rest;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
        return path;
    }
    return std::string(found->pw_dir) + rest;
}

}  // namespace

std::string PathNormalizer::normalize(std::string_view path) {
    std::filesystem::path expanded = expandTilde(trimmed(path));
    if (expanded.is_relative()) {
        std::error_code error;
        auto current = std::filesystem::current_path(error);
        expanded = error ? std::filesystem::path("/") / expanded : current / expanded;
    }
    std::string normal = expanded.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
    return normal;
}

}  // namespace tavrin
