/*
 * Returns the version and the update key that the build defines as macros, and an empty string for
 * either one the build leaves undefined.
 */
#include "app/services/update_build_configuration.h"

#ifndef TAVRIN_VERSION
#define TAVRIN_VERSION ""
#endif
#ifndef TAVRIN_UPDATE_PUBLIC_KEY
#define TAVRIN_UPDATE_PUBLIC_KEY ""
#endif

namespace tavrin {

std::string buildVersion() { return TAVRIN_VERSION; }

std::string buildUpdatePublicKey() { return TAVRIN_UPDATE_PUBLIC_KEY; }

}  // namespace tavrin
