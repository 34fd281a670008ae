// utf8: the one reader of UTF-8 text in the program.
//
// Texts are UTF-8 throughout, but a name typed on another system, a file
// name or a field of an old project file may hold bytes that are not. The
// toolkit's caret and selection, the font, the window system's texts and
// the fitting of texts into fixed fields all step through text with `decode`,
// so they agree on where each character begins and how many there are: the
// caret moves over exactly the glyphs the font draws.
//
// Malformed bytes follow the Unicode and WHATWG rule of the maximal subpart:
// each longest start of a well-formed sequence that cannot be completed (a
// lead byte and the continuation bytes that may follow it) is one
// replacement character, U+FFFD; a byte that can start no sequence (a stray
// continuation byte, 0xC0, 0xC1, 0xF5 to 0xFF) is one on its own. Overlong
// forms, surrogates and values past U+10FFFF are malformed: the second byte
// of such a sequence lies outside its lead byte's range, so "\xC0\xAF" is
// two replacement characters and "\xE2\x86" cut off by the text's end is one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

// One character of a text: its code point (U+FFFD for a malformed subpart)
// and the bytes it takes (1 to 4, never 0).
struct Character {
    char32_t codePoint = 0;
    std::size_t length = 1;
};

// The character that starts at byte `at` (before the text's end).
Character decode(std::string_view text, std::size_t at);

// The characters in the text.
std::size_t count(std::string_view text);
// The byte where character `index` starts (the text's size for index >= count).
std::size_t offset(std::string_view text, std::size_t index);
// The last byte at or before `at` where a character starts (the text's size
// when `at` is past it).
std::size_t boundaryAtOrBefore(std::string_view text, std::size_t at);
// The first byte at or after `at` where a character starts, or the size.
std::size_t boundaryAtOrAfter(std::string_view text, std::size_t at);

// The code point as UTF-8; nothing for a surrogate or a value past U+10FFFF.
std::string encode(char32_t codePoint);
// The text with each malformed subpart replaced by U+FFFD.
std::string valid(std::string_view text);

// Whether the code point is white space by Unicode's White_Space property:
// the ASCII blanks and line ends, U+0085, the no-break space U+00A0, U+1680,
// U+2000 to U+200A, the line and paragraph separators, U+202F, U+205F and
// the ideographic space U+3000. A text of nothing else shows as blank.
bool isWhiteSpace(char32_t codePoint);
// Whether every character of the text (none for an empty one) is white
// space; a malformed subpart is U+FFFD, which is not.
bool isOnlyWhiteSpace(std::string_view text);

}  // namespace utf8
