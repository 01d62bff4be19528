/*
 * Implements the packaging self-check: runIfRequested looks for the argument, validate checks the
 * resource directory and loads each named image with gdk-pixbuf, and the first failure, thrown as
 * Error, becomes exit status 1.
 */
#include "app/utilities/packaged_resource_validator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "core/tmux_location.h"

namespace tavrin {
namespace {

bool loadsAsImage(const std::filesystem::path& file) {
    // The null GError discards the reason, since only success matters, and a loaded image is
    // released at once.
    GdkPixbuf* image = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    if (!image) return false;
    g_object_unref(image);
    return true;
}

}  // namespace

const std::vector<std::string>& PackagedResourceValidator::imageNames() {
    static const std::vector<std::string> names{"TavrinMenuBarTemplate.png", "TavrinMenuBarTemplate@2x.png"};
    return names;
}

bool PackagedResourceValidator::isRequested(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), kArgument) != arguments.end();
}

void PackagedResourceValidator::validate(const std::optional<std::filesystem::path>& resources) {
    std::error_code error;
    // A filesystem error from is_directory lands in error and counts as a missing directory.
    if (!resources || !std::filesystem::is_directory(*resources, error)) {
        throw Error("The main bundle has no resource directory.");
    }
    // Stops at the first image that fails, so later names are not reported.
    for (const auto& name : imageNames()) {
        if (!loadsAsImage(*resources / name)) throw Error("Missing or invalid image: " + name);
    }
}

void PackagedResourceValidator::runIfRequested(const std::vector<std::string>& arguments) {
    if (!isRequested(arguments)) return;
    try {
        validate(resourceDirectory());
    } catch (const Error& failure) {
        std::cerr << "Packaged resource validation failed: " << failure.what() << '\n' << std::flush;
        std::exit(1);
    }
    std::cout << "Packaged resources validated.\n" << std::flush;
    std::exit(0);
}

}  // namespace tavrin
