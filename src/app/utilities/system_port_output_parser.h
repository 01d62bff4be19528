#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/models/system_listening_port.h"

namespace tavrin {

// Turns the output of `lsof -nP -iTCP -sTCP:LISTEN -Fpcn` and of
// `ps -axo pid=,etime=,exe=` into listening-port records. Malformed lines are
// skipped; parsing never fails.
class SystemPortOutputParser {
public:
    SystemPortOutputParser() = delete;

    struct ProcessMetadata {
        std::optional<double> duration;
        std::optional<std::string> path;  // ps prints "-" where it cannot read the executable
    };

    // One record per process and port, by port, then by process name in the
    // localized standard order.
    static std::vector<SystemListeningPort> parse(std::string_view lsofOutput, std::string_view processOutput);

    // Each ps line "<pid> <elapsed> <path>", keyed by pid; a later line wins.
    static std::unordered_map<std::int32_t, ProcessMetadata> parseProcessMetadata(std::string_view processOutput);

    // ps's "[[dd-]hh:]mm:ss" in seconds; absent when malformed.
    static std::optional<double> parseElapsedTime(std::string_view text);
};

}  // namespace tavrin
