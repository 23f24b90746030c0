#pragma once
// The language's URL escaping of texts, which works on 16-bit units.

#include <string>
#include <string_view>

namespace platform {

// The language's escape over 16-bit units: letters, digits and * @ _ + - . /
// stay; a unit below 256 becomes "%XX", any other "%uXXXX" (upper-case hex),
// so a character outside the Basic Multilingual Plane gives two "%u" groups.
std::string escape(std::string_view text);
// The reverse: every well-formed "%XX" and "%uXXXX" (hex in either case)
// becomes its unit; anything else stays as written. A surrogate left without
// its partner reads back as U+FFFD, as the system keeps UTF-8.
std::string unescape(std::string_view text);

}  // namespace platform
