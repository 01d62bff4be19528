#include "core/json_writer.h"

namespace tavrin {
namespace {

// Every stored and sent document writes "/" as "\/". Outside strings JSON has no
// slash, so escaping every one in the output touches string contents only.
std::string escapeSlashes(std::string text) {
    std::size_t slash = text.find('/');
    if (slash == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t from = 0;
    for (; slash != std::string::npos; from = slash + 1, slash = text.find('/', from)) {
        out.append(text, from, slash - from);
        out.append("\\/");
    }
    out.append(text, from, std::string::npos);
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
