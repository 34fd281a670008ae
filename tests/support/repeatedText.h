// A text of `size` bytes made of `piece` over and over: a file's bytes of
// a chosen size whose every part is told from another text's.
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

inline std::string repeatedText(const char* piece, size_t size) {
    std::string out;
    while (out.size() < size) out += piece;
    out.resize(size);
    return out;
}

}  // namespace testsupport
