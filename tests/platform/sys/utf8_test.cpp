// The program's one UTF-8 reader: well-formed characters by code point, and
// each maximal malformed subpart as one U+FFFD, as the Unicode standard and
// WHATWG's decoder count them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/utf8.h"

namespace {

constexpr char32_t R = utf8::kReplacement;

struct Read {
    char32_t codePoint;
    size_t length;
    bool operator==(const Read&) const = default;
};

std::vector<Read> readAll(const std::string& text) {
    std::vector<Read> read;
    for (size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::decode(text, at);
        read.push_back({c.codePoint, c.length});
        at += c.length;
    }
    return read;
}

struct Case {
    const char* what;
    std::string text;
    std::vector<Read> read;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"ASCII", "a\tz", {{'a', 1}, {'\t', 1}, {'z', 1}}},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9B\xA9",
         {{0xE9, 2}, {0x20AC, 3}, {0x1F6E9, 4}}},
        {"the edges of each length", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         {{0x80, 2}, {0x7FF, 2}, {0x800, 3}, {0xFFFF, 3}, {0x10000, 4}, {0x10FFFF, 4}}},
        {"a replacement character of the text's own", "\xEF\xBF\xBD", {{R, 3}}},
        {"a stray continuation byte", "a\x80z", {{'a', 1}, {R, 1}, {'z', 1}}},
        {"a Latin-1 byte", "caf\xE9.", {{'c', 1}, {'a', 1}, {'f', 1}, {R, 1}, {'.', 1}}},
        {"an overlong slash in two bytes", "\xC0\xAF", {{R, 1}, {R, 1}}},
        {"an overlong two-byte form", "\xC1\xBF", {{R, 1}, {R, 1}}},
        {"an overlong three-byte form", "\xE0\x80\xAF", {{R, 1}, {R, 1}, {R, 1}}},
        {"an overlong four-byte form", "\xF0\x8F\xBF\xBF", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        {"a surrogate", "\xED\xA0\x80", {{R, 1}, {R, 1}, {R, 1}}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        {"a lead byte of no sequence", "\xF5\x80\xFF", {{R, 1}, {R, 1}, {R, 1}}},
        {"a three-byte start cut by the end", "ab\xE2\x86", {{'a', 1}, {'b', 1}, {R, 2}}},
        {"a four-byte start cut by ASCII", "\xF0\x9F\x9B" "a", {{R, 3}, {'a', 1}}},
        {"a start cut by another start", "\xE2\x86\xC3\xA9", {{R, 2}, {0xE9, 2}}},
        {"a two-byte start cut by a continuation too many", "\xC3\xA9\xA9", {{0xE9, 2}, {R, 1}}},
        {"five continuation bytes after a lead", "\xF1\x80\x80\x80\x80\x80", {{0x40000, 4}, {R, 1}, {R, 1}}},
    };
    return table;
}

TEST(Utf8, EachWellFormedCharacterIsReadWholeAndEachMaximalMalformedSubpartAsOneReplacement) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::vector<Read> read = readAll(c.text);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(utf8::count(c.text), c.read.size());
        // Offsets and boundaries fall where the characters start, and nowhere else.
        std::vector<size_t> starts;
        for (size_t i = 0, at = 0; i <= c.read.size(); ++i) {
            EXPECT_EQ(utf8::offset(c.text, i), at) << "character " << i;
            starts.push_back(at);
            if (i < c.read.size()) at += c.read[i].length;
        }
        EXPECT_EQ(utf8::offset(c.text, c.read.size() + 5), c.text.size());
        for (size_t at = 0; at <= c.text.size(); ++at) {
            size_t before = 0, after = c.text.size();
            for (size_t start : starts) {
                if (start <= at) before = start;
                if (start >= at && start < after) after = start;
            }
            EXPECT_EQ(utf8::boundaryAtOrBefore(c.text, at), before) << "byte " << at;
            EXPECT_EQ(utf8::boundaryAtOrAfter(c.text, at), after) << "byte " << at;
        }
        // The valid text has the same characters, each malformed one as U+FFFD.
        std::string valid;
        for (const Read& r : c.read) valid += utf8::encode(r.codePoint);
        EXPECT_EQ(utf8::valid(c.text), valid);
        EXPECT_EQ(utf8::count(valid), c.read.size());
    }
}

TEST(Utf8, EncodingGivesEachCodePointItsShortestFormAndNothingForNoCharacter) {
    EXPECT_EQ(utf8::encode('A'), "A");
    EXPECT_EQ(utf8::encode(0xE9), "\xC3\xA9");
    EXPECT_EQ(utf8::encode(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(utf8::encode(0x10FFFF), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(utf8::encode(0xD800), "");
    EXPECT_EQ(utf8::encode(0x110000), "");
    for (char32_t c : {char32_t(0), char32_t(0x7F), char32_t(0x80), char32_t(0x7FF), char32_t(0x800),
                       char32_t(0xD7FF), char32_t(0xE000), char32_t(0xFFFF), char32_t(0x10000), char32_t(0x10FFFF)}) {
        const std::string text = utf8::encode(c);
        const utf8::Character read = utf8::decode(text, 0);
        EXPECT_EQ(read.codePoint, c);
        EXPECT_EQ(read.length, text.size());
    }
}

}  // namespace

// Every character with Unicode's White_Space property, and its neighbours
// that have not: a name of only the former shows as blank.
TEST(Utf8, WhiteSpaceIsUnicodesWhiteSpaceProperty) {
    const char32_t white[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200A,
                              0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    const char32_t other[] = {0x08,   0x0E,   0x21,   0x84,   0x86,   0x9F,   0xA1,   0x167F, 0x1681, 0x1FFF,
                              0x200B, 0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF,
                              utf8::kReplacement};
    for (char32_t c : white) EXPECT_TRUE(utf8::isWhiteSpace(c)) << std::hex << uint32_t(c);
    for (char32_t c : other) EXPECT_FALSE(utf8::isWhiteSpace(c)) << std::hex << uint32_t(c);

    EXPECT_TRUE(utf8::isOnlyWhiteSpace(""));
    EXPECT_TRUE(utf8::isOnlyWhiteSpace(" \t\xC2\xA0\xE3\x80\x80\xE2\x80\xAF"));
    EXPECT_FALSE(utf8::isOnlyWhiteSpace("\xC2\xA0" "a\xC2\xA0"));
    // A byte that is no character is not white space, nor a cut-off no-break space.
    EXPECT_FALSE(utf8::isOnlyWhiteSpace(" \xA0 "));
    EXPECT_FALSE(utf8::isOnlyWhiteSpace(" \xC2"));
}
