/*
 * Runs PCRE2 over UTF-8 text and reports positions in 16-bit units. The constructor compiles the
 * pattern once, and every search goes through find(), which works in byte offsets; toMatch() turns
 * its result into the units and values that callers see. exec() carries lastIndex from call to
 * call, while replaceWith() keeps its own byte position and is the loop behind both replace()
 * forms and the global match(). A pattern that failed to compile leaves code_ null, which find()
 * treats as no match.
 */
#include "platform/text/RegExp.h"

#include "platform/core/Log.h"
#include "platform/text/Utf16.h"

// Must come before pcre2.h, which uses it to map the plain pcre2_ names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace platform {

PLATFORM_DEFINE_CLASS(RegExp, "")

void RegExp::bindMembers(ClassBuilder<RegExp>& b) {
    b.property<&RegExp::source>("source");
    b.property<&RegExp::global>("global");
    b.property<&RegExp::ignoreCase>("ignoreCase");
    b.property<&RegExp::multiline>("multiline");
    b.field<&RegExp::lastIndex>("lastIndex");
}

namespace {

// The bytes of the character at i, by the same rule as the unit counts below.
size_t sequenceLength(std::string_view text, size_t i) {
    char32_t cp;
    // decodeUtf8 gives 0 at the end of the text; at least 1 keeps a caller's loop moving.
    return std::max<size_t>(decodeUtf8(text, i, cp), 1);
}

pcre2_code* asCode(void* p) { return static_cast<pcre2_code*>(p); }
pcre2_match_data* asData(void* p) { return static_cast<pcre2_match_data*>(p); }

}  // namespace

size_t utf16Length(std::string_view text) { return utf16Offset(text, text.size()); }

// Both directions walk the text by decodeUtf8, so they agree on every byte,
// malformed or not: a malformed byte is one unit, as toUtf16 makes it.
size_t utf16Offset(std::string_view text, size_t byteOffset) {
    // A byte offset inside a character counts that whole character. For "é1", offset 2 gives 1
    // unit, and so does offset 1.
    size_t units = 0;
    char32_t cp;
    for (size_t i = 0; i < byteOffset && i < text.size();) {
        i += decodeUtf8(text, i, cp);
        units += cp >= 0x10000 ? 2 : 1;  // past the basic plane: a surrogate pair
    }
    return units;
}

size_t byteOffsetOfUtf16(std::string_view text, size_t unitOffset) {
    size_t i = 0, units = 0;
    char32_t cp;
    while (i < text.size() && units < unitOffset) {
        i += decodeUtf8(text, i, cp);
        units += cp >= 0x10000 ? 2 : 1;
    }
    return i;
}

// One match in byte offsets, copied out of PCRE2's match data. spans[0] is the whole match and is
// present in each Found that find() returns, so start() and end() need no check.
struct RegExp::Found {
    std::vector<std::pair<size_t, size_t>> spans;  // PCRE2_UNSET for groups that took no part
    size_t start() const { return spans[0].first; }
    size_t end() const { return spans[0].second; }
};

RegExp::RegExp(std::string_view pattern, std::string_view flags) : source_(pattern), flags_(flags) {
    // Malformed UTF-8 in the searched text doesn't make the match fail as a whole, and a back
    // reference to a group that took no part matches the empty text.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF;
    for (char f : flags) {
        switch (f) {
            case 'g':
                global_ = true;
                break;
            case 'i':
                ignoreCase_ = true;
                options |= PCRE2_CASELESS;
                break;
            case 'm':
                multiline_ = true;
                options |= PCRE2_MULTILINE;
                break;
            case 's':
                dotall_ = true;
                options |= PCRE2_DOTALL;
                break;
            case 'x':
                extended_ = true;
                options |= PCRE2_EXTENDED;
                break;
            default:
                logLine("RegExp - bad flags " + flags_ + " for /" + source_ + "/");
                // Leaves before compiling, so one unknown flag makes the whole pattern match
                // nothing and valid() false.
                return;
        }
    }
    // Without "m", $ matches at the very end only, as in the language.
    if (!multiline_) options |= PCRE2_DOLLAR_ENDONLY;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source_.data()), source_.size(), options, &error, &offset, nullptr);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        logLine("RegExp - bad pattern /" + source_ + "/: " + reinterpret_cast<const char*>(message) + " at offset " +
                std::to_string(offset));
        return;
    }
    code_ = code;
    // Sized for this pattern's groups, so pcre2_match has room for all of them and doesn't return
    // 0.
    matchData_ = pcre2_match_data_create_from_pattern(code, nullptr);
}

RegExp::~RegExp() {
    // Both free functions accept null, which is what a pattern that did not compile leaves here.
    pcre2_match_data_free(asData(matchData_));
    pcre2_code_free(asCode(code_));
}

std::optional<RegExp::Found> RegExp::find(std::string_view text, size_t from) const {
    // from may equal the size: a pattern can still match the empty text at the end.
    if (!code_ || from > text.size()) return std::nullopt;
    // The whole text goes in with a start offset, not a cut-off tail, so that ^, \b and lookbehind
    // see what stands before from.
    int rc = pcre2_match(asCode(code_), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                         asData(matchData_), nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (rc < 0) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(rc, message, sizeof message);
        logLine("RegExp - match failed for /" + source_ + "/: " + reinterpret_cast<const char*>(message));
        return std::nullopt;
    }
    uint32_t groups = 0;
    pcre2_pattern_info(asCode(code_), PCRE2_INFO_CAPTURECOUNT, &groups);
    // The offsets live in matchData_, which the next search overwrites. Copying them into Found
    // lets a replacer search with this same object while replaceWith() is still using its match.
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(asData(matchData_));
    Found f;
    for (uint32_t i = 0; i <= groups; ++i) {
        // rc is one more than the highest group that matched. /(a)|(b)/ on "a" gives rc 2, so
        // group 2 is filled in as unset and spans has groups + 1 entries whatever matched.
        if (static_cast<int>(i) < rc)
            f.spans.emplace_back(ov[2 * i], ov[2 * i + 1]);
        else
            f.spans.emplace_back(PCRE2_UNSET, PCRE2_UNSET);
    }
    return f;
}

RegExp::Match RegExp::toMatch(std::string_view text, const Found& f) const {
    Match m;
    // Only the index is converted to units; the groups below are cut from the text by their byte
    // offsets.
    m.index = static_cast<int>(utf16Offset(text, f.start()));
    for (auto& [a, b] : f.spans) {
        if (a == PCRE2_UNSET)
            m.groups.emplace_back();
        else
            m.groups.emplace_back(std::string(text.substr(a, b - a)));
    }
    return m;
}

std::optional<RegExp::Match> RegExp::exec(std::string_view text) {
    size_t from = 0;
    if (global_) {
        // lastIndex is in units, so it is compared with the length in units. Being equal to it is
        // allowed, as an empty match at the end is still possible.
        if (lastIndex < 0 || static_cast<size_t>(lastIndex) > utf16Length(text)) {
            lastIndex = 0;
            return std::nullopt;
        }
        from = byteOffsetOfUtf16(text, static_cast<size_t>(lastIndex));
    }
    auto f = find(text, from);
    if (!f) {
        if (global_) lastIndex = 0;
        return std::nullopt;
    }
    // The end of the match goes back to units: a match of "é" at the start of a text ends at byte
    // 2 and sets lastIndex to 1. After an empty match lastIndex stays at that match's position.
    if (global_) lastIndex = static_cast<int>(utf16Offset(text, f->end()));
    return toMatch(text, *f);
}

Ref<Array> RegExp::match(std::string_view text) {
    if (!global_) {
        lastIndex = 0;
        auto m = exec(text);
        if (!m) return nullptr;
        return make<Array>(m->groups);
    }
    auto out = make<Array>();
    // Used only to visit each match; the text it builds from the empty replacements is dropped.
    replaceWith(text, [&](const Match& m) {
        out->push(m.groups[0]);
        return std::string();
    });
    return out->empty() ? nullptr : out;
}

std::string RegExp::replaceWith(std::string_view text, const std::function<std::string(const Match&)>& replacer) {
    std::string out;
    size_t last = 0, pos = 0;
    // pos == size is still searched, for an empty match at the end. After such a match pos becomes
    // size + 1, which ends the loop.
    while (pos <= text.size()) {
        auto f = find(text, pos);
        if (!f) break;
        out.append(text.substr(last, f->start() - last));
        out += replacer(toMatch(text, *f));
        last = f->end();
        if (!global_) break;
        // An empty match moves on by one character, or the search would stand still.
        pos =
            f->end() > f->start() ? f->end() : f->end() + (f->end() < text.size() ? sequenceLength(text, f->end()) : 1);
    }
    out.append(text.substr(last));
    if (global_) lastIndex = 0;
    return out;
}

std::string RegExp::replace(std::string_view text, std::string_view replacement) {
    return replaceWith(text, [&](const Match& m) {
        std::string out;
        size_t groups = m.groups.size() - 1;
        // A Match holds its index in units, so the byte offset that $` and $' need is worked out
        // again here.
        size_t start = byteOffsetOfUtf16(text, static_cast<size_t>(m.index));
        const std::string& whole = m.text();
        for (size_t i = 0; i < replacement.size(); ++i) {
            char c = replacement[i];
            // A '$' as the last character has nothing to select and stays as written.
            if (c != '$' || i + 1 >= replacement.size()) {
                out += c;
                continue;
            }
            char n = replacement[i + 1];
            if (n == '$') {
                out += '$';
                ++i;
            } else if (n == '&') {
                out += whole;
                ++i;
            } else if (n == '`') {
                out.append(text.substr(0, start));
                ++i;
            } else if (n == '\'') {
                out.append(text.substr(start + whole.size()));
                ++i;
            } else if (n >= '0' && n <= '9') {
                // Two digits when they name a group, else one digit; no group, no replacement.
                size_t one = static_cast<size_t>(n - '0'), used = 0, group = 0;
                // With 3 groups, "$12" finds no group 12 and falls back to group 1 followed by a
                // plain "2", while "$03" gives group 3.
                if (i + 2 < replacement.size() && replacement[i + 2] >= '0' && replacement[i + 2] <= '9') {
                    size_t two = one * 10 + static_cast<size_t>(replacement[i + 2] - '0');
                    if (two >= 1 && two <= groups) group = two, used = 2;
                }
                if (!used && one >= 1 && one <= groups) group = one, used = 1;
                if (!used) {
                    // Only the '$' is written here; the digit follows as plain text in the next
                    // round, so "$0" stays "$0".
                    out += c;
                    continue;
                }
                const Value& g = m.groups[group];
                // A group that took no part is not a string and adds nothing.
                if (g.isString()) out += g.asString();
                i += used;
            } else {
                out += c;
            }
        }
        return out;
    });
}

std::string RegExp::replace(std::string_view text, const Ref<Function>& replacer) {
    std::string input(text);
    return replaceWith(text, [&](const Match& m) {
        std::vector<Value> args = m.groups;
        args.emplace_back(m.index);
        args.emplace_back(input);
        // Without a replacer, each replaced match becomes the text "undefined".
        return replacer ? platform::toText(replacer->call(Args(args.data(), args.size()))) : std::string("undefined");
    });
}

Ref<Array> RegExp::split(std::string_view text, int limit) {
    auto out = make<Array>();
    size_t max = limit < 0 ? SIZE_MAX : static_cast<size_t>(limit);
    if (max == 0) return out;
    // The empty text gives one empty piece, or no pieces at all when the pattern can match the
    // empty text.
    if (text.empty()) {
        if (!find(text, 0)) out->push(std::string());
        return out;
    }
    // p is where the current piece begins, q where the next search starts. Splitting "ab" by an
    // empty pattern skips the match at 0, since it ends at p, then cuts at 1 and gives "a" and
    // "b".
    size_t p = 0, q = 0;
    while (q < text.size()) {
        auto f = find(text, q);
        // A match starting at the very end cuts nothing; the last piece is pushed after the loop.
        if (!f || f->start() >= text.size()) break;
        if (f->end() == p) {
            // An empty match where the last piece ended splits nothing.
            q = f->start() + sequenceLength(text, f->start());
            continue;
        }
        out->push(std::string(text.substr(p, f->start() - p)));
        if (out->size() == max) return out;
        // Groups count towards the limit as pieces do: "a,b" split by /(,)/ gives "a", "," and
        // "b", and a limit of 2 stops after the ",".
        for (size_t i = 1; i < f->spans.size(); ++i) {
            auto [a, b] = f->spans[i];
            out->push(a == PCRE2_UNSET ? Value() : Value(std::string(text.substr(a, b - a))));
            if (out->size() == max) return out;
        }
        p = f->end();
        // After an empty match the search moves on by one whole character, so a piece never begins
        // inside a character.
        q = p == f->start() ? p + sequenceLength(text, p) : p;
    }
    // When a match ends the text this piece is empty: "a," split by "," gives "a" and "".
    out->push(std::string(text.substr(p)));
    return out;
}

int RegExp::search(std::string_view text) {
    auto f = find(text, 0);
    return f ? static_cast<int>(utf16Offset(text, f->start())) : -1;
}

std::string RegExp::toText() const { return "/" + source_ + "/" + flags_; }

}  // namespace platform
