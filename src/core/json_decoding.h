#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/json_writer.h"
#include "core/timestamp.h"
#include "core/uuid.h"

namespace tavrin {

// Stored JSON that does not have the expected shape. `what()` is readable.
class JsonDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses bytes as JSON after lenient UTF-8 decoding. Throws JsonDecodingError.
Json parseJson(std::string_view bytes);

// Typed member readers: a missing key or a value of the wrong type throws
// JsonDecodingError; the optional forms take absent and null as absent.
const Json& requireObject(const Json& value, std::string_view what);
const Json& requireMember(const Json& object, const char* key);
std::string requireString(const Json& object, const char* key);
std::optional<std::string> optionalString(const Json& object, const char* key);
Uuid requireUuid(const Json& object, const char* key);
Uuid decodeUuid(const Json& value, const char* key);
Timestamp requireTimestamp(const Json& object, const char* key);
bool requireBool(const Json& object, const char* key);
std::int64_t decodeInt64(const Json& value, const char* key);
std::optional<std::uint64_t> optionalUInt64(const Json& object, const char* key);

}  // namespace tavrin
