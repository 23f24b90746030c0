/*
 * Fills buffers from the kernel's getrandom and formats sixteen such bytes as a version-4
 * identifier, giving up with an empty text when the kernel call fails.
 */
#include "platform/core/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace platform {

bool secureRandomBytes(void* out, size_t n) {
    auto* p = static_cast<uint8_t*>(out);
    while (n > 0) {
        ssize_t got = ::getrandom(p, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // getrandom may return fewer bytes than asked for, so the loop moves on and asks for the
        // rest.
        p += got;
        n -= size_t(got);
    }
    return true;
}

std::string uuid4Text(const uint8_t (&bytes)[16]) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        uint8_t b = bytes[i];
        // Only the high nibble is replaced: 0xFF turns into 0x4F.
        if (i == 6) b = uint8_t((b & 0x0F) | 0x40);
        if (i == 8) b = uint8_t((b & 0x3F) | 0x80);
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

std::string newUuid4() {
    uint8_t bytes[16];
    if (!secureRandomBytes(bytes, sizeof bytes)) return "";
    return uuid4Text(bytes);
}

}  // namespace platform
