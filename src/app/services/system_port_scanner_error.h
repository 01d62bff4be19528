#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// A scan whose lsof or ps reported failure. The text shown is the program's
// error output, or a fixed sentence when that is empty.
class SystemPortScannerError : public std::runtime_error {
public:
    static SystemPortScannerError commandFailed(const std::string& message);

    const std::string& message() const { return message_; }

private:
    explicit SystemPortScannerError(const std::string& message);

    std::string message_;
};

}  // namespace tavrin
