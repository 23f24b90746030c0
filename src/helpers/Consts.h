/*
 * Gives callers one spelling for words that are passed around as text, so a mistyped name fails to
 * compile where a mistyped literal would go unnoticed. The words are compile-time C strings and
 * need no set-up order. The two class names come from functions defined in the source file, which
 * keeps the platform headers out of this one.
 */
#pragma once
// Text constants for directions, sizes, sizing modes and colour channels.

#include <string>

namespace helpers {

// The members are pointers, so == between one of them and another const char* compares addresses.
// Put a std::string or std::string_view on one side to compare the text.
class Consts final {
public:
    static constexpr const char* HORIZONTAL = "horizontal";
    static constexpr const char* VERTICAL = "vertical";
    static constexpr const char* UP = "up";
    static constexpr const char* DOWN = "down";
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* TOP = "top";
    static constexpr const char* BOTTOM = "bottom";
    static constexpr const char* CENTRE = "centre";
    static constexpr const char* MIDDLE = "middle";

    static constexpr const char* HIGH = "high";
    static constexpr const char* LOW = "low";
    static constexpr const char* NONE = "none";
    static constexpr const char* BOTH = "both";
    static constexpr const char* DEFAULT = "default";
    static constexpr const char* RANDOM = "random";
    static constexpr const char* POSITIVE = "positive";
    static constexpr const char* NEGATIVE = "negative";

    static constexpr const char* WIDTH = "width";
    static constexpr const char* HEIGHT = "height";
    static constexpr const char* X = "x";
    static constexpr const char* Y = "y";
    static constexpr const char* MIN = "min";
    static constexpr const char* MAX = "max";
    static constexpr const char* BYTES = "bytes";
    static constexpr const char* ALPHA = "alpha";

    static constexpr const char* SIZING_NATURAL = "natural";
    static constexpr const char* SIZING_ABSOLUTE = "absolute";
    static constexpr const char* SIZING_SCALE = "scale";
    static constexpr const char* SIZING_SCALE_MAX = "scale_max";
    static constexpr const char* SIZING_SCALE_MIN = "scale_min";
    // These two modes carry the prefix in their text as well, which keeps "sizing_width" distinct
    // from the dimension "width".
    static constexpr const char* SIZING_WIDTH = "sizing_width";
    static constexpr const char* SIZING_HEIGHT = "sizing_height";

    static constexpr const char* EMPTY_STRING = "";
    // Text, not bool: used as a condition, either one is true because the pointer is not null.
    static constexpr const char* FALSE = "false";
    static constexpr const char* TRUE = "true";

    static constexpr const char* RED = "red";
    static constexpr const char* GREEN = "green";
    static constexpr const char* BLUE = "blue";
    static constexpr const char* HEX_PREFIX = "0x";

    // The qualified class names of the editor-drawn clip and of the plain container.
    static const std::string& MOVIECLIP();
    static const std::string& SPRITE();
};

}  // namespace helpers
