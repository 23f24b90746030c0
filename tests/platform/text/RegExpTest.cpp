/*
 * Checks the regular expression class through tables of cases and through longer call sequences on
 * one object. Texts are UTF-8 byte strings, but positions count UTF-16 units, so the offset
 * conversions are tested here beside the matching that depends on them. A global expression
 * carries lastIndex from one exec or test call to the next, so the order of those calls matters.
 * The last test feeds malformed UTF-8 through both the conversions and the replacement patterns,
 * which must agree on every offset.
 */
#include "platform/text/RegExp.h"

#include "platform/core/Core.h"
#include "platform/text/Utf16.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Flattens a result for comparison. A null array turns into a single marker entry, so "no match"
// can't pass for an empty list, and an unset group differs from one that matched empty text.
std::vector<std::string> texts(const Ref<Array>& a) {
    std::vector<std::string> out;
    if (!a) return {"<null>"};
    for (auto& v : a->items) out.push_back(v.isUndefined() ? "<undefined>" : toText(v));
    return out;
}

TEST(RegExp, Flags) {
    struct Case {
        const char* pattern;
        const char* flags;
        const char* text;
        bool matches;
    };
    // Case folding reaches beyond ASCII (é matches É) although \w and \d don't. In the last case
    // folding applies before the negation, so [^a-z] rejects X, Y and Z as well.
    const Case cases[] = {
        {"abc", "", "xABCx", false},
        {"abc", "i", "xABCx", true},
        {"é", "i", "É", true},
        {"^b", "", "a\nb", false},
        {"^b", "m", "a\nb", true},
        {"a$", "", "a\n", false},  // $ is the very end without "m"
        {"a$", "m", "a\nb", true},
        {"a.b", "", "a\nb", false},
        {"a.b", "s", "a\nb", true},
        {"a b # spaced out", "x", "ab", true},
        {"a b", "", "ab", false},
        {"\\bword\\b", "", "a word.", true},
        {"\\bword\\b", "", "swordfish", false},
        {"^\\w+$", "", "é", false},  // word characters are ASCII
        {"^\\d$", "", "٣", false},
        {"\\u0041\\x42", "", "AB", true},
        {"(a)|\\1b", "", "b", true},  // an unset group's back reference matches empty
        {"[^a-z]", "gi", "abcXYZ", false},
    };
    for (const auto& c : cases) {
        const auto reRef = platform::make<RegExp>(c.pattern, c.flags);
        RegExp& re = *reRef;
        ASSERT_TRUE(re.valid()) << c.pattern;
        EXPECT_EQ(re.test(c.text), c.matches) << "/" << c.pattern << "/" << c.flags << " on " << c.text;
    }
    const auto allRef = platform::make<RegExp>("x", "gimsx");
    RegExp& all = *allRef;
    EXPECT_TRUE(all.global() && all.ignoreCase() && all.multiline() && all.dotall() && all.extended());
    EXPECT_EQ(all.toText(), "/x/gimsx");
}

TEST(RegExp, ExecGivesGroupsAndIndex) {
    const auto reRef = platform::make<RegExp>("(\\d+)-(x)?");
    RegExp& re = *reRef;
    auto m = re.exec("ab 12- 34-x");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->index, 3);
    ASSERT_EQ(m->groups.size(), 3u);
    EXPECT_EQ(m->groups[0].asString(), "12-");
    EXPECT_EQ(m->groups[1].asString(), "12");
    // After "12-" comes a space, so (x)? takes no part in the match and its group is undefined,
    // not an empty text.
    EXPECT_TRUE(m->groups[2].isUndefined());
    EXPECT_EQ(re.lastIndex, 0);  // not global: untouched
    EXPECT_EQ(re.exec("ab 12- 34-x")->index, 3);

    const auto gRef = platform::make<RegExp>("(\\d+)-(x)?", "g");
    RegExp& g = *gRef;
    std::vector<int> indexes;
    // The first match ends at 6, the second is found at 7 and ends at 11, the end of the text. The
    // third call misses, which ends the loop.
    while (auto gm = g.exec("ab 12- 34-x")) {
        indexes.push_back(gm->index);
        // Without this stop, a lastIndex that failed to advance would loop forever.
        if (indexes.size() > 5) break;
    }
    EXPECT_EQ(indexes, (std::vector<int>{3, 7}));
    EXPECT_EQ(g.lastIndex, 0);  // back to the start after the miss
    // A start beyond the text is a miss even though the pattern occurs in it, and the miss resets
    // lastIndex like any other.
    g.lastIndex = 50;
    EXPECT_FALSE(g.test("12-"));
    EXPECT_EQ(g.lastIndex, 0);
}

TEST(RegExp, PositionsCountSixteenBitUnits) {
    EXPECT_EQ(platform::make<RegExp>("b")->exec("😀a😀b")->index, 5);  // each face is two units
    EXPECT_EQ(platform::make<RegExp>("x")->search("é😀x"), 3);
    const auto gRef = platform::make<RegExp>("a", "g");
    RegExp& g = *gRef;
    EXPECT_TRUE(g.test("😀a😀a"));
    // The face takes units 0 and 1 and the letter unit 2, so the next search starts at 3. It
    // passes the second face and ends at 6.
    EXPECT_EQ(g.lastIndex, 3);
    EXPECT_TRUE(g.test("😀a😀a"));
    EXPECT_EQ(g.lastIndex, 6);
    EXPECT_EQ(utf16Length("aé😀"), 4u);
    EXPECT_EQ(byteOffsetOfUtf16("aé😀b", 2), 3u);
    EXPECT_EQ(byteOffsetOfUtf16("aé😀b", 3), 7u);  // inside the pair: after the face
    EXPECT_EQ(utf16Offset("aé😀b", 7), 4u);
}

TEST(RegExp, ReplacementPatterns) {
    struct Case {
        const char* pattern;
        const char* flags;
        const char* text;
        const char* replacement;
        const char* expected;
    };
    // An unset group inserts nothing, so [$2] gives [] where only (a) matched. $0, a group number
    // that doesn't exist and a trailing $ stay as written. Empty matches step over whole
    // characters, so nothing is inserted between the halves of the face.
    const Case cases[] = {
        {"(\\w+) (\\w+)", "", "hello world", "$2 $1", "world hello"},
        {"o", "", "foo boo", "0", "f0o boo"},
        {"o", "g", "foo boo", "0", "f00 b00"},
        {"O", "gi", "foo", "[$&]", "f[o][o]"},
        {"b", "", "abc", "$`|$'", "aa|cc"},
        {"b", "", "abc", "$$", "a$c"},
        {"(b)", "", "abc", "$10", "ab0c"},  // no tenth group: $1 then 0
        {"(b)", "", "abc", "$0$2$", "a$0$2$c"},
        {"(a)|(b)", "g", "ab", "[$2]", "[][b]"},
        {"x*", "g", "abc", "-", "-a-b-c-"},
        {"(?:)", "g", "é😀", "-", "-é-😀-"},
        {"\\s+", "g", "  a \t b  ", " ", " a b "},
        {"nothing", "g", "text", "x", "text"},
    };
    for (const auto& c : cases) {
        const auto reRef = platform::make<RegExp>(c.pattern, c.flags);
        RegExp& re = *reRef;
        EXPECT_EQ(re.replace(c.text, c.replacement), c.expected) << "/" << c.pattern << "/" << c.flags;
    }
}

TEST(RegExp, ReplaceWithAFunction) {
    const auto reRef = platform::make<RegExp>("(\\w)(\\d)?", "g");
    RegExp& re = *reRef;
    std::vector<std::string> seen;
    auto fn = Function::of([&](Args args) -> Value {
        std::string line;
        for (auto& a : args) line += (a.isUndefined() ? "<u>" : toText(a)) + ",";
        seen.push_back(line);
        return Value(toText(args[0]) + "!");
    });
    EXPECT_EQ(re.replace("😀a1 b", fn), "😀a1! b!");
    // The arguments are the match, each group, the position and the whole text. The face puts a1
    // at 2 and b at 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"a1,a,1,2,😀a1 b,", "b,b,<u>,5,😀a1 b,"}));
    EXPECT_EQ(platform::make<RegExp>("[aeiou]", "g")
                  ->replaceWith("banana",
                                [](const RegExp::Match& m) {
                                    // The pattern matches one ASCII vowel, so the first byte is
                                    // the whole match and within the range toupper accepts.
                                    return std::string(1, static_cast<char>(std::toupper(m.text()[0])));
                                }),
              "bAnAnA");
}

TEST(RegExp, Split) {
    struct Case {
        const char* pattern;
        const char* text;
        int limit;
        std::vector<std::string> expected;
    };
    // Groups are put between the pieces, unset ones as undefined. The limit cuts the list and -1
    // means no limit. An empty text gives no pieces if the pattern can match it, otherwise one
    // empty piece.
    const Case cases[] = {
        {"\\s*,\\s*", "a , b,c", -1, {"a", "b", "c"}},
        {"(?:)", "abc", -1, {"a", "b", "c"}},
        {"(\\d)", "a1b2c", -1, {"a", "1", "b", "2", "c"}},
        {"(-)|(\\+)", "a-b", -1, {"a", "-", "<undefined>", "b"}},
        {",", "a,b,c", 2, {"a", "b"}},
        {",", "a,b,c", 0, {}},
        {",", ",a,", -1, {"", "a", ""}},
        {"x", "", -1, {""}},
        {"(?:)", "", -1, {}},
        {"x*", "axbc", -1, {"a", "b", "c"}},
        {"(?:)", "é😀", -1, {"é", "😀"}},
    };
    for (const auto& c : cases) {
        const auto reRef = platform::make<RegExp>(c.pattern);
        RegExp& re = *reRef;
        EXPECT_EQ(texts(re.split(c.text, c.limit)), c.expected) << "/" << c.pattern << "/ on " << c.text;
    }
}

TEST(RegExp, MatchAndSearch) {
    const auto gRef = platform::make<RegExp>("\\d+", "g");
    RegExp& g = *gRef;
    // With "g" the result lists whole matches; without it, as below, the first match is followed
    // by its groups.
    EXPECT_EQ(texts(g.match("a12b3c456")), (std::vector<std::string>{"12", "3", "456"}));
    EXPECT_EQ(g.lastIndex, 0);
    EXPECT_EQ(texts(g.match("none")), std::vector<std::string>{"<null>"});
    EXPECT_EQ(texts(platform::make<RegExp>("(\\d)(\\d)")->match("a12")), (std::vector<std::string>{"12", "1", "2"}));
    EXPECT_EQ(platform::make<RegExp>("c", "g")->search("abcabc"), 2);
    EXPECT_EQ(platform::make<RegExp>("z")->search("abc"), -1);
}

TEST(RegExp, ABadPatternMatchesNothing) {
    // Must exist before the expressions are made, since their messages are logged by the time
    // valid() has been asked.
    LogCapture cap;
    const auto badRef = platform::make<RegExp>("(unclosed");
    RegExp& bad = *badRef;
    EXPECT_FALSE(bad.valid());
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_TRUE(cap.lines()[0].starts_with("RegExp - bad pattern /(unclosed/: ")) << cap.lines()[0];
    // The text equals the pattern, so falling back to a literal search would show up here.
    EXPECT_FALSE(bad.test("(unclosed"));
    EXPECT_FALSE(bad.exec("x"));
    EXPECT_EQ(bad.replace("(unclosed", "x"), "(unclosed");
    EXPECT_EQ(texts(bad.split("a(b")), std::vector<std::string>{"a(b"});
    EXPECT_EQ(bad.search("(unclosed"), -1);
    EXPECT_FALSE(bad.match("(unclosed"));

    const auto badFlagRef = platform::make<RegExp>("a", "q");
    RegExp& badFlag = *badFlagRef;
    EXPECT_FALSE(badFlag.valid());
    EXPECT_TRUE(cap.contains("RegExp - bad flags q for /a/"));
    EXPECT_FALSE(badFlag.test("a"));
}

}  // namespace

namespace {

// Texts with malformed UTF-8: a four-byte lead before plain letters, a lone
// continuation byte, a cut-off sequence at the end, an overlong form and a
// surrogate written out in three bytes.
const std::string kMalformed[] = {
    "\xF0xyzb",
    "a\x80"
    "b\x80",
    "b\xE2\x82",
    "\xC0\xAF"
    "b",
    "x\xED\xA0\x80yb",
    "\xF0\x9F\x98\x80"
    "b\xF0"
    "b",
};

}  // namespace

// Every conversion must treat a broken byte the same way, or offsets taken from one cut the text
// wrongly in another.
TEST(RegExp, OffsetsAgreeOnMalformedUtf8) {
    // The reproducer: the two conversions once disagreed on F0 and the
    // replacement read past the end of the text.
    EXPECT_EQ(make<RegExp>("b")->replace("\xF0xyzb", "[$']"), "\xF0xyz[]");
    EXPECT_EQ(make<RegExp>("b")->replace("\xF0xyzb", "[$`]"), "\xF0xyz[\xF0xyz]");
    auto m = make<RegExp>("b")->exec("\xF0xyzb");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->index, 4) << "the malformed byte counts as one unit, as in toUtf16";
    for (const auto& text : kMalformed) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::u16string units = toUtf16(text);
        EXPECT_EQ(utf16Length(text), units.size());
        for (size_t b = 0; b <= text.size(); ++b) {
            size_t u = utf16Offset(text, b);
            size_t back = byteOffsetOfUtf16(text, u);
            // An offset inside a character rounds up. Byte 1 of a leading face has to give unit 2,
            // which leads back to byte 4 and again to unit 2.
            EXPECT_GE(back, b);
            EXPECT_EQ(utf16Offset(text, back), u);
        }
        for (const char* pattern : {"b", "", "y*", "."}) {
            SCOPED_TRACE(pattern);
            for (const char* flags : {"", "g"}) {
                // Each match replaced by itself gives the text back.
                EXPECT_EQ(make<RegExp>(pattern, flags)->replace(text, "$&"), text);
                // Before, the match and after put together are the text again.
                std::string whole = make<RegExp>(pattern)->replace(text, "<$`|$&|$'>");
                // None of the texts contains the delimiters, so the outermost ones bound the
                // inserted part. For F0 xyzb and "b", whole is F0 xyz<F0 xyz|b|>.
                size_t open = whole.find('<'), close = whole.rfind('>');
                ASSERT_NE(open, std::string::npos);
                std::string inner = whole.substr(open + 1, close - open - 1);
                size_t bar1 = inner.find('|'), bar2 = inner.rfind('|');
                EXPECT_EQ(inner.substr(0, bar1) + inner.substr(bar1 + 1, bar2 - bar1 - 1) + inner.substr(bar2 + 1),
                          text);
                // What $` inserted must equal what replace itself copied ahead of the match.
                EXPECT_EQ(inner.substr(0, bar1), whole.substr(0, open));
            }
        }
    }
}
