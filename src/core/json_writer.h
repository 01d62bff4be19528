#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tavrin {

using Json = nlohmann::json;  // objects keep their keys sorted

// Indented, one member per line, keys sorted: "commands.json" and port snapshots.
std::string writePrettyJson(const Json& value);

// One line, no spaces: records and protocol lines.
std::string writeCompactJson(const Json& value);

}  // namespace tavrin
