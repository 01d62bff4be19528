#include "core/json_writer.h"

namespace tavrin {
namespace {

// Every stored and sent document writes "/" as "\/". Outside strings JSON has no
// slash, so escaping every one in the output touches string contents only.
std::string escapeSlashes(std::string text) {
    std::size_t count = 0;
    for (char c : text) count += c == '/';
    if (count == 0) return text;
    std::string out;
    out.reserve(text.size() + count);
    for (char c : text) {
        if (c == '/') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace

std::string writePrettyJson(const Json& value) {
    return escapeSlashes(value.dump(2, ' ', false, Json::error_handler_t::replace));
}

std::string writeCompactJson(const Json& value) {
    return escapeSlashes(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace tavrin
