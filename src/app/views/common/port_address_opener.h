#pragma once

#include <functional>
#include <string>

namespace tavrin {

// Hands a web address to the system, which opens it in the default browser.
// Views take it as a parameter so tests can see what would be opened.
using PortAddressOpener = std::function<void(const std::string& address)>;

// The system's opener: the default handler of the address's scheme; a failure
// to launch shows nothing, as a click on a dead link would.
PortAddressOpener defaultPortAddressOpener();

}  // namespace tavrin
