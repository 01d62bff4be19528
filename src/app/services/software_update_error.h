#pragma once

#include <stdexcept>

namespace tavrin {

// Why an update check, download or installation stopped; `what()` is logged.
class SoftwareUpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tavrin
