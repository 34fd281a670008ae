#include "platform/sys/utf8.h"

namespace utf8 {

namespace {

// The bytes a sequence led by `lead` takes (0: no sequence starts with it)
// and the range of its second byte, which rules out overlong forms,
// surrogates and values past U+10FFFF; later bytes are 0x80 to 0xBF.
struct Lead {
    std::size_t length;
    unsigned char low, high;
};

Lead lead(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

Character decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    if (first < 0x80) return {first, 1};
    const Lead sequence = lead(first);
    if (sequence.length == 0) return {kReplacement, 1};
    char32_t c = first & (0x7F >> sequence.length);
    for (std::size_t i = 1; i < sequence.length; ++i) {
        const unsigned char low = i == 1 ? sequence.low : 0x80, high = i == 1 ? sequence.high : 0xBF;
        // The maximal subpart ends before the first byte that cannot continue it.
        if (at + i >= text.size() || byte(at + i) < low || byte(at + i) > high) return {kReplacement, i};
        c = c << 6 | (byte(at + i) & 0x3F);
    }
    return {c, sequence.length};
}

std::size_t count(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); at += decode(text, at).length) ++characters;
    return characters;
}

std::size_t offset(std::string_view text, std::size_t index) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < index && at < text.size(); ++i) at += decode(text, at).length;
    return at;
}

std::size_t boundaryAtOrBefore(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    // Whether a character starts at a byte depends on the bytes before it
    // ("\xE2\x86" is one character, "\x86" alone another), so the text is
    // read from a byte that surely starts one: one that is no continuation
    // byte, found at most three bytes back.
    std::size_t from = at;
    while (from > 0 && at - from < 3 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) --from;
    std::size_t boundary = from;
    for (std::size_t next = from; next <= at; next += decode(text, next).length) boundary = next;
    return boundary;
}

std::size_t boundaryAtOrAfter(std::string_view text, std::size_t at) {
    const std::size_t before = boundaryAtOrBefore(text, at);
    if (before >= at) return before;
    return before + decode(text, before).length;
}

std::string encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        if (c >= 0xD800 && c <= 0xDFFF) return out;
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string valid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // A malformed subpart decodes as U+FFFD, so its encoding replaces it.
        const Character c = decode(text, at);
        if (c.codePoint == kReplacement) {
            out += encode(kReplacement);
        } else {
            out.append(text, at, c.length);
        }
        at += c.length;
    }
    return out;
}

bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isOnlyWhiteSpace(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const Character c = decode(text, at);
        if (!isWhiteSpace(c.codePoint)) return false;
        at += c.length;
    }
    return true;
}

}  // namespace utf8
