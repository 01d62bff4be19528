#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// A listening TCP socket on a loopback address ("127.0.0.1", "::1"; an IPv6
// socket takes IPv6 only), close-on-exec; -1 when it cannot listen there.
int listenOn(const std::string& address, int port);

// The port a socket is bound to.
int boundPort(int fd);

// One listening socket per address, all on one port: `port`, or with 0 a port
// free on every address (found in a few tries). Empty when that fails.
std::vector<int> listenOnEvery(const std::vector<std::string>& addresses, int port);

}  // namespace tavrin::testing
