// Texts in fixed-size fields of the project files.
//
// The fields hold UTF-8 bytes, and editors count characters, so a text too
// long for its field is cut at a character boundary: a field never ends in
// half a character, which would read back as a damaged text. The characters
// are those of the program's one UTF-8 reader (platform/sys/utf8.h), each
// malformed subpart one of them, so a cut never splits what the caret and
// the font take as one.
#pragma once

#include <cstddef>
#include <string>

// The longest start of `text` of at most `maxBytes` bytes that ends on a
// character boundary.
std::string tbFitText(const std::string& text, size_t maxBytes);

// A box's text after an edit, brought back within `maxBytes`: the bytes
// that differ from `before` (what was typed or pasted) are cut at a
// character boundary, so what stood in the box stays whole. `cursor` is
// the byte just after what of the edit was kept.
struct tbFittedEdit {
    std::string text;
    size_t cursor = 0;
};
tbFittedEdit tbFitEdit(const std::string& before, const std::string& after, size_t maxBytes);
