#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin {

// The self-check packaging runs: "tavrin --validate-packaged-resources" loads
// the two status-item images from the resource folder and exits 0 or 1. It is
// looked for before anything else is made, so it needs no display and creates
// no data.
class PackagedResourceValidator {
public:
    static constexpr const char* kArgument = "--validate-packaged-resources";
    static constexpr const char* kErrorDomain = "com.tavrin.packaged-resources";
    static constexpr int kErrorCode = 1;
    // In the order they are checked.
    static const std::vector<std::string>& imageNames();

    // The failure of the check; what() is the message.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Whether one argument (argv[1...]) is exactly the self-check's.
    static bool isRequested(const std::vector<std::string>& arguments);

    // Returns when the argument is absent; otherwise prints the outcome and
    // exits the process with 0 or 1.
    static void runIfRequested(const std::vector<std::string>& arguments);

    // Throws Error: "The main bundle has no resource directory." without one,
    // else "Missing or invalid image: <name>" for the first image that does
    // not load.
    static void validate(const std::optional<std::filesystem::path>& resources);
};

}  // namespace tavrin
