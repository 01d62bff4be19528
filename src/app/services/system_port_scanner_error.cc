/*
 * Builds the scan error. what() falls back to a fixed sentence when the message is empty, while
 * message() keeps the text exactly as it was passed.
 */
#include "app/services/system_port_scanner_error.h"

namespace tavrin {
namespace {

std::string description(const std::string& message) {
    return message.empty() ? std::string("Couldn\xE2\x80\x99t read listening ports.") : message;
}

}  // namespace

SystemPortScannerError::SystemPortScannerError(const std::string& message)
    : std::runtime_error(description(message)), message_(message) {}

SystemPortScannerError SystemPortScannerError::commandFailed(const std::string& message) {
    return SystemPortScannerError(message);
}

}  // namespace tavrin
