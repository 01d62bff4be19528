#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json_writer.h"

namespace tavrin {

// Receives the bytes of one complete response line, line feed included.
using MCPResponseWriter = std::function<void(std::string_view line)>;

// JSON-RPC error codes the server answers with.
inline constexpr int kMCPParseError = -32700;
inline constexpr int kMCPInvalidRequest = -32600;
inline constexpr int kMCPMethodNotFound = -32601;
inline constexpr int kMCPInvalidParams = -32602;
inline constexpr int kMCPInternalError = -32603;

// {"jsonrpc": "2.0", "id": id or null, "result": result}
Json successResponse(const std::optional<Json>& id, Json result);

// {"jsonrpc": "2.0", "id": id or null, "error": {"code": code, "message": message}}
Json errorResponse(const std::optional<Json>& id, int code, const std::string& message);

// Hands the envelope to `write` as one compact line ("/" written as "\/") with
// one line feed. An envelope JSON cannot carry (a non-finite number somewhere)
// is answered with -32603 "Internal error" and its id instead, so that no
// request goes unanswered.
void writeResponse(const Json& envelope, const MCPResponseWriter& write);

// The same line as writeResponse(successResponse(id, result)) for a result
// that is already written compactly (a fixed result serialized once).
void writeSuccessResponse(const std::optional<Json>& id, std::string_view serializedResult,
                          const MCPResponseWriter& write);

}  // namespace tavrin
