/*
 * Builds a FileError from errno. It turns the fallback into readNoSuchFile for ENOENT on reads,
 * and into writeNoPermission for EACCES, EPERM or EROFS on writes. The message names only the
 * path's last component.
 */
#include "core/file_error.h"

#include <cerrno>
#include <cstring>

namespace tavrin {

FileError FileError::fromErrno(Code fallback, const std::filesystem::path& path, const std::string& action, int error) {
    Code code = fallback;
    if (error == ENOENT && fallback == Code::readUnknown) code = Code::readNoSuchFile;
    if ((error == EACCES || error == EPERM || error == EROFS) && fallback == Code::writeUnknown) code = Code::writeNoPermission;
    std::string name = path.filename().empty() ? path.string() : path.filename().string();
    return FileError(code, path,
                     "The file \xE2\x80\x9C" + name + "\xE2\x80\x9D couldn\xE2\x80\x99t be " + action + ": " + std::strerror(error) + ".");
}

}  // namespace tavrin
