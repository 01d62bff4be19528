// The desktop application's entry point.
#include <cstdlib>
#include <string>
#include <vector>

#include <glibmm/uriutils.h>

#include "app/shell/tavrin_application.h"
#include "app/utilities/packaged_resource_validator.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Before anything is made: packaging runs it without a display or data.
    tavrin::PackagedResourceValidator::runIfRequested(arguments);

    // X11 (XWayland under Wayland) for global keys and window placement,
    // unless the user chose a backend or there is no X display at all.
    if (!std::getenv("GDK_BACKEND") && std::getenv("DISPLAY")) ::setenv("GDK_BACKEND", "x11", 1);

    // GTK sees only links; any other argument, near-misses of the self-check
    // included, is left out and the application starts normally.
    std::vector<char*> forwarded{argv[0]};
    for (int index = 1; index < argc; ++index) {
        if (!Glib::uri_parse_scheme(argv[index]).empty()) forwarded.push_back(argv[index]);
    }
    auto application = tavrin::TavrinApplication::create();
    return application->run(static_cast<int>(forwarded.size()), forwarded.data());
}
