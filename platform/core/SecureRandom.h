#pragma once
// Bytes from the system's cryptographically strong random source, for
// identifiers that must not be guessable. The runtime's random01 is for play.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Fills `out` with `n` random bytes; false when the source fails (never
// silently weaker bytes).
bool secureRandomBytes(void* out, size_t n);

// A version-4 identifier (RFC 4122) in its 36-character form: 16 bytes of
// that source with the version and variant bits set, written as lower-case
// hexadecimal in groups of 8, 4, 4, 4 and 12. "" when the source fails.
std::string newUuid4();
// The same form of given bytes (the version and variant bits set here).
std::string uuid4Text(const uint8_t (&bytes)[16]);

}  // namespace platform
