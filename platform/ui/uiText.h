// The program's texts as the window system shows them.
//
// Texts are UTF-8 throughout the program, but a file name is whatever bytes
// the file system holds, and wx turns a text with one byte that is not
// UTF-8 into an empty string: a box naming such a file showed nothing at all.
// Every text that may hold a path reaches a box, a title or a label through
// `wxText`, which shows each byte that does not belong to a valid UTF-8
// character as U+FFFD (the replacement character) and keeps the rest.
#pragma once

#include <string>

#include <wx/string.h>

namespace ui {

// `text` with every byte that is not part of a well-formed UTF-8 character
// (a stray continuation byte, a cut-off sequence, an overlong form, a
// surrogate or a code point above U+10FFFF) replaced by U+FFFD.
std::string validUtf8(const std::string& text);

// The text for a wx control, after `validUtf8`.
wxString wxText(const std::string& text);

}  // namespace ui
