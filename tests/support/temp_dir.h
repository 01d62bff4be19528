#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::testing {

// A fresh folder whose name holds a space and a single quote, removed with
// everything in it when the value goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Sets (or, with nullopt, unsets) environment variables and restores them on
// destruction.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::optional<std::string>& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

void writeTextFile(const std::filesystem::path& file, const std::string& bytes);
std::string readTextFile(const std::filesystem::path& file);

}  // namespace tavrin::testing
