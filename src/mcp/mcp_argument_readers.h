#pragma once

#include <cstdint>
#include <string>

#include "core/json_writer.h"
#include "core/uuid.h"

namespace tavrin {

// Readers of a tool call's "arguments" object. Each failure is an
// MCPServerError::invalidArguments carrying the whole message an agent reads.

// Inclusive bounds of an integer argument.
struct MCPUInt64Range {
    std::uint64_t lower;
    std::uint64_t upper;
};

// The member as given when it is a non-empty text (blanks kept); otherwise
// fails with "<name> is required.".
std::string requiredString(const std::string& name, const Json& arguments);

// requiredString's text parsed as a 36-character UUID (either case, not
// trimmed); otherwise fails with "<name> must be a UUID.".
Uuid requiredUUID(const std::string& name, const Json& arguments);

// `defaultValue` when the member is absent (not compared with the range);
// otherwise a JSON number without fraction inside `range`. A boolean or any
// other non-number fails with "<name> must be an integer."; a fraction, a
// negative or an out-of-range value with "<name> must be an integer from
// <lower> to <upper>.". Values are rejected, never clamped.
std::uint64_t boundedUInt64(const std::string& name, const Json& arguments, std::uint64_t defaultValue,
                            MCPUInt64Range range);

// False when absent, the value when it is a JSON boolean; anything else fails
// with "<name> must be a boolean.".
bool optionalBoolean(const std::string& name, const Json& arguments);

}  // namespace tavrin
