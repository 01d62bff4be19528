/*
 * Builds JSON-RPC 2.0 response envelopes and writes each one as a single compact line.
 * writeResponse first checks that the envelope holds no non-finite number. writeSuccessResponse
 * splices an already serialized result into a line built by hand.
 */
#include "mcp/mcp_envelopes.h"

#include <cmath>

namespace tavrin {
namespace {

// Walks objects and arrays recursively. Only floating-point values can fail, when they are NaN or
// infinite.
bool isRepresentable(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_float:
            return std::isfinite(value.get<double>());
        case Json::value_t::object:
        case Json::value_t::array:
            for (const Json& member : value) {
                if (!isRepresentable(member)) return false;
            }
            return true;
        default:
            return true;
    }
}

// A request without an id is answered with id null.
Json idOrNull(const std::optional<Json>& id) { return id ? *id : Json(nullptr); }

}  // namespace

Json successResponse(const std::optional<Json>& id, Json result) {
    return Json{{"jsonrpc", "2.0"}, {"id", idOrNull(id)}, {"result", std::move(result)}};
}

Json errorResponse(const std::optional<Json>& id, int code, const std::string& message) {
    return Json{{"jsonrpc", "2.0"}, {"id", idOrNull(id)}, {"error", Json{{"code", code}, {"message", message}}}};
}

void writeResponse(const Json& envelope, const MCPResponseWriter& write) {
    std::string line;
    if (isRepresentable(envelope)) {
        line = writeCompactJson(envelope);
    } else {
        // The fallback takes its id from the envelope itself; an envelope without one gets null.
        auto id = envelope.find("id");
        std::optional<Json> requestID;
        if (id != envelope.end()) requestID = *id;
        line = writeCompactJson(errorResponse(requestID, kMCPInternalError, "Internal error"));
    }
    line.push_back('\n');
    write(line);
}

void writeSuccessResponse(const std::optional<Json>& id, std::string_view serializedResult,
                          const MCPResponseWriter& write) {
    // Members in the writer's sorted order: "id", "jsonrpc", "result".
    std::string line = "{\"id\":";
    line += writeCompactJson(idOrNull(id));
    line += ",\"jsonrpc\":\"2.0\",\"result\":";
    // Inserted as given, so the result must already be compact JSON with no line feed to keep one
    // response per line.
    line += serializedResult;
    line += "}\n";
    write(line);
}

}  // namespace tavrin
