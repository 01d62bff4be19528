/*
 * Turns stored bytes into Json and reads typed members from it, turning every shape problem into a
 * JsonDecodingError with a readable message. parseJson is the entry point, and the require and
 * optional readers then walk the objects it returns. The readers share requireMember's rule that a
 * null member counts as missing, and they share the two message helpers below.
 */
#include "core/json_decoding.h"

#include <cmath>

#include "core/text.h"

namespace tavrin {
namespace {

// Both helpers are [[noreturn]], so decodeInt64 and optionalUInt64 can end on a call to wrongType
// with no return statement after it.
[[noreturn]] void missing(const char* key) {
    throw JsonDecodingError(std::string("The data couldn\xE2\x80\x99t be read because the key \xE2\x80\x9C") + key +
                            "\xE2\x80\x9D is missing.");
}

[[noreturn]] void wrongType(const char* key, const char* expected) {
    throw JsonDecodingError(std::string("The data couldn\xE2\x80\x99t be read because \xE2\x80\x9C") + key +
                            "\xE2\x80\x9D is not " + expected + ".");
}

}  // namespace

Json parseJson(std::string_view bytes) {
    try {
        // Input that is already valid UTF-8 is parsed as it is; only input that fails the check
        // goes through decodeUtf8Lenient first.
        if (isValidUtf8(bytes)) return Json::parse(bytes);
        return Json::parse(decodeUtf8Lenient(bytes));
    } catch (const Json::exception&) {  // also numbers too large for a double
        throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because it isn\xE2\x80\x99t in the correct format.");
    }
}

const Json& requireObject(const Json& value, std::string_view what) {
    if (!value.is_object()) {
        throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because " + std::string(what) + " is not an object.");
    }
    return value;
}

const Json& requireMember(const Json& object, const char* key) {
    auto it = object.find(key);
    // A member that is present as null gets the same "missing" message as a key that is absent.
    if (it == object.end() || it->is_null()) missing(key);
    return *it;
}

std::string requireString(const Json& object, const char* key) {
    const Json& value = requireMember(object, key);
    if (!value.is_string()) wrongType(key, "a string");
    return value.get<std::string>();
}

std::optional<std::string> optionalString(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) wrongType(key, "a string");
    return it->get<std::string>();
}

Uuid decodeUuid(const Json& value, const char* key) {
    if (!value.is_string()) wrongType(key, "a UUID string");
    auto id = Uuid::parse(value.get_ref<const std::string&>());
    if (!id) wrongType(key, "a valid UUID");
    return *id;
}

Uuid requireUuid(const Json& object, const char* key) { return decodeUuid(requireMember(object, key), key); }

Timestamp requireTimestamp(const Json& object, const char* key) {
    const Json& value = requireMember(object, key);
    if (!value.is_number()) wrongType(key, "a number");
    return Timestamp(value.get<double>());
}

bool requireBool(const Json& object, const char* key) {
    const Json& value = requireMember(object, key);
    if (!value.is_boolean()) wrongType(key, "a boolean");
    return value.get<bool>();
}

std::int64_t decodeInt64(const Json& value, const char* key) {
    if (value.is_number_integer()) {
        // An unsigned value above INT64_MAX, such as 2^63, cannot be represented as int64, so it
        // is rejected here.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            wrongType(key, "a 64-bit integer");
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // A float is accepted only when it is whole and within ±9.2e18, just inside int64's
        // ±9.22e18, so the cast is defined: 42.0 gives 42, while 42.5 and 1e19 reach the error.
        if (std::trunc(d) == d && d >= -9.2e18 && d <= 9.2e18) return static_cast<std::int64_t>(d);
    }
    wrongType(key, "an integer");
}

std::optional<std::uint64_t> optionalUInt64(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    if (it->is_number_float()) {
        double d = it->get<double>();
        // A negative integer is neither unsigned nor float, so it reaches the error; floats must
        // be whole and at most 1.8e19, under 2^64 (about 1.84e19).
        if (std::trunc(d) == d && d >= 0 && d <= 1.8e19) return static_cast<std::uint64_t>(d);
    }
    wrongType(key, "an unsigned integer");
}

}  // namespace tavrin
