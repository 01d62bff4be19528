#pragma once

#include <stdexcept>
#include <string>

#include "core/uuid.h"

namespace tavrin {

// The server's own failures. `what()` is the text an agent reads in an error
// result, or the start-up line on standard error when the skill cannot load.
class MCPServerError : public std::runtime_error {
public:
    enum class Kind { invalidArguments, commandNotFound, invalidWorkingDirectory, invalidSkill, commandRequired, skillUnavailable };

    static MCPServerError invalidArguments(const std::string& message);
    static MCPServerError commandNotFound(const Uuid& id);
    static MCPServerError invalidWorkingDirectory(const std::string& path);
    static MCPServerError invalidSkill(const std::string& message);
    static MCPServerError commandRequired();
    static MCPServerError skillUnavailable();

    Kind kind() const { return kind_; }

private:
    MCPServerError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}

    Kind kind_;
};

}  // namespace tavrin
