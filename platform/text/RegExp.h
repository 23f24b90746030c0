#pragma once
// Regular expressions of the language's kind over UTF-8 texts.
//
// Flags: "g" global, "i" ignore case, "m" multiline, "s" dot matches line
// breaks, "x" extended (whitespace and # comments in the pattern). Patterns
// always run in UTF mode; \w, \d, \s and \b keep their ASCII meaning. Every
// position (index, lastIndex, search) counts 16-bit code units of the text,
// as the language does, whatever the UTF-8 byte offsets are.
//
// A pattern that does not compile never throws: it writes one log line and
// matches nothing.

#include "platform/core/Containers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RegExp : public Object {
    PLATFORM_CLASS(RegExp, Object)
public:
    struct Match {
        int index = 0;              // in 16-bit units
        std::vector<Value> groups;  // [0] the whole match; unmatched groups undefined
        const std::string& text() const { return groups[0].asString(); }
    };

    RegExp(std::string_view pattern, std::string_view flags = "");
    ~RegExp() override;

    bool valid() const { return code_ != nullptr; }
    const std::string& source() const { return source_; }
    bool global() const { return global_; }
    bool ignoreCase() const { return ignoreCase_; }
    bool multiline() const { return multiline_; }
    bool dotall() const { return dotall_; }
    bool extended() const { return extended_; }
    int lastIndex = 0;

    // exec and test start at lastIndex when global, and move it past the match
    // (to 0 after a miss); otherwise they start at 0 and leave it alone.
    std::optional<Match> exec(std::string_view text);
    bool test(std::string_view text) { return exec(text).has_value(); }

    // The text's operations with a pattern. Global patterns act on every match
    // and leave lastIndex at 0.
    // match: every whole match (global), or the first match's groups; null on none.
    Ref<Array> match(std::string_view text);
    // The replacement text may hold $$, $&, $`, $' and $1..$99.
    std::string replace(std::string_view text, std::string_view replacement);
    std::string replaceWith(std::string_view text, const std::function<std::string(const Match&)>& replacer);
    // The language's form: called with the match, each group, the index and the text.
    std::string replace(std::string_view text, const Ref<Function>& replacer);
    // Pieces between matches, with each match's groups spliced in; at most limit pieces.
    Ref<Array> split(std::string_view text, int limit = -1);
    // The index of the first match, or -1; lastIndex is not used.
    int search(std::string_view text);

    std::string toText() const override;

private:
    struct Found;
    // The first match at or after the byte offset.
    std::optional<Found> find(std::string_view text, size_t from) const;
    Match toMatch(std::string_view text, const Found& f) const;

    std::string source_;
    std::string flags_;
    bool global_ = false, ignoreCase_ = false, multiline_ = false, dotall_ = false, extended_ = false;
    void* code_ = nullptr;  // the compiled pattern
    void* matchData_ = nullptr;
};

// Offsets between UTF-8 bytes and 16-bit units of the same text.
size_t utf16Length(std::string_view text);
size_t utf16Offset(std::string_view text, size_t byteOffset);
// The byte offset of a unit offset; an offset inside a character moves to its end.
size_t byteOffsetOfUtf16(std::string_view text, size_t unitOffset);

}  // namespace platform
