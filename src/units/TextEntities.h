#pragma once
// The named character references that text units turn into characters
// before the text reaches the field: the Latin-1 block's names except those
// the field's own HTML handling is left to decide (ordf, laquo, not, shy,
// macr, para, middot, cedil, ordm, raquo, times, divide) and except every
// reference outside the block (amp, lt, gt, quot, numeric ones).

#include <array>
#include <string>
#include <string_view>

namespace units {

class TextEntities {
public:
    struct Entry {
        const char* name;  // without '&' and ';'
        char32_t codePoint;
    };
    static constexpr size_t COUNT = 84;
    static const std::array<Entry, COUNT>& table();

    // Every "&name;" of the table, matched with case, replaced by its character.
    static std::string convert(std::string_view text);
};

}  // namespace units
