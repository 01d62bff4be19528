#pragma once

#include <string>

namespace tavrin {

// The version the build was made as (the CMake project version).
std::string buildVersion();

// The Base64 Ed25519 public key that update archives are verified with, fixed
// at build time (CMake TAVRIN_UPDATE_PUBLIC_KEY); empty when the build has none.
std::string buildUpdatePublicKey();

}  // namespace tavrin
