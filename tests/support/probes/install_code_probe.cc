// Prints the default MCP client configuration of a program that lies in the
// build tree's bin folder, beside tavrin-mcp, as the desktop application does.
#include <iostream>

#include "app/viewmodels/mcp_install_configuration.h"

int main() {
    std::cout << tavrin::MCPInstallConfiguration().installCode();
    return 0;
}
