#pragma once

namespace tavrin::testing {

// AddressSanitizer's shadow memory and its quarantine of freed blocks add tens
// of megabytes to a process's peak, so bounds on resident memory are checked
// only in a normal build; what the test does besides still runs.
inline constexpr bool kResidentMemoryIsMeasurable =
#if defined(__SANITIZE_ADDRESS__)
    false;
#else
    true;
#endif

}  // namespace tavrin::testing
