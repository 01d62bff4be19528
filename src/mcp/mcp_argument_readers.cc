/*
 * Reads tool arguments from a JSON object, throwing invalidArguments with a message that names the
 * argument when a value has the wrong type or range. member treats a non-object as having no
 * members, so every reader then sees the argument as absent. Optional readers return their default
 * when absent; required ones throw.
 */
#include "mcp/mcp_argument_readers.h"

#include <cmath>

#include "mcp/mcp_server_error.h"

namespace tavrin {
namespace {

const Json* member(const std::string& name, const Json& arguments) {
    if (!arguments.is_object()) return nullptr;
    auto it = arguments.find(name);
    return it == arguments.end() ? nullptr : &*it;
}

// The exact integer a JSON number stands for, when it is a whole number from 0
// to 2^64 - 1. Integers are taken exactly: going through a double would shift
// cursors above 2^53.
std::optional<std::uint64_t> wholeNonNegative(const Json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        std::int64_t signedValue = value.get<std::int64_t>();
        // Negative integers are refused: 5 gives 5, while -1 gives nothing.
        if (signedValue < 0) return std::nullopt;
        return static_cast<std::uint64_t>(signedValue);
    }
    double number = value.get<double>();
    // 2^64 is exactly representable; every double below it fits the type.
    if (!std::isfinite(number) || std::trunc(number) != number || number < 0 || number >= 18446744073709551616.0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(number);
}

}  // namespace

std::string requiredString(const std::string& name, const Json& arguments) {
    const Json* value = member(name, arguments);
    // An empty string counts as missing, so "" and a non-string both give the same "is required"
    // error.
    if (value && value->is_string() && !value->get_ref<const std::string&>().empty()) {
        return value->get<std::string>();
    }
    throw MCPServerError::invalidArguments(name + " is required.");
}

Uuid requiredUUID(const std::string& name, const Json& arguments) {
    // A missing or empty value throws the "is required" error first; only a present string that
    // fails to parse says it must be a UUID.
    auto id = Uuid::parse(requiredString(name, arguments));
    if (!id) throw MCPServerError::invalidArguments(name + " must be a UUID.");
    return *id;
}

std::uint64_t boundedUInt64(const std::string& name, const Json& arguments, std::uint64_t defaultValue,
                            MCPUInt64Range range) {
    const Json* value = member(name, arguments);
    if (!value) return defaultValue;
    // A non-number throws here, before any range check; a fractional or negative number fails
    // wholeNonNegative and gets the range message, so 0 against a range of 1 to 100 reads "from 1
    // to 100".
    if (!value->is_number()) throw MCPServerError::invalidArguments(name + " must be an integer.");
    auto whole = wholeNonNegative(*value);
    if (!whole || *whole < range.lower || *whole > range.upper) {
        throw MCPServerError::invalidArguments(name + " must be an integer from " + std::to_string(range.lower) +
                                               " to " + std::to_string(range.upper) + ".");
    }
    return *whole;
}

bool optionalBoolean(const std::string& name, const Json& arguments) {
    const Json* value = member(name, arguments);
    // Absent means false; JSON null is present but not a boolean, so it throws.
    if (!value) return false;
    if (!value->is_boolean()) throw MCPServerError::invalidArguments(name + " must be a boolean.");
    return value->get<bool>();
}

}  // namespace tavrin
