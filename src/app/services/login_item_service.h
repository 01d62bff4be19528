#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// The system's record of whether the application opens at login. The numeric
// values are the ones the settings model's table is written with.
enum class LoginItemStatus {
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2,
    notFound = 3,
};

// A login-item change the system refused; `what()` is the text for the user.
class LoginItemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application's own login item. Calls may come from any thread, one at a
// time (the settings model runs a change in the background).
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    virtual LoginItemStatus status() const = 0;
    // Throws LoginItemError.
    virtual void registerItem() = 0;
    // Throws LoginItemError.
    virtual void unregisterItem() = 0;
};

}  // namespace tavrin
