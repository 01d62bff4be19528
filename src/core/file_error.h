#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace tavrin {

// A failed file-system operation. `what()` is the text shown to the user.
class FileError : public std::runtime_error {
public:
    enum class Code {
        readNoSuchFile,
        readUnknown,
        readCorrupt,  // the bytes were read but do not decode
        writeUnknown,
        writeNoPermission,
        locking,
        removeUnknown,
    };

    FileError(Code code, std::filesystem::path path, const std::string& message)
        : std::runtime_error(message), code_(code), path_(std::move(path)) {}

    Code code() const { return code_; }
    const std::filesystem::path& path() const { return path_; }

    // Builds the error for a failed system call from errno.
    static FileError fromErrno(Code fallback, const std::filesystem::path& path, const std::string& action, int error);

private:
    Code code_;
    std::filesystem::path path_;
};

}  // namespace tavrin
