// The program's texts as the window system shows them.
//
// Texts are UTF-8 throughout the program, but a file name is whatever bytes
// the file system holds, and wx turns a text with one byte that is not
// UTF-8 into an empty string: a box naming such a file showed nothing at all.
// Every text that may hold a path reaches a box, a title or a label through
// `wxText`, which shows what is not well-formed UTF-8 as U+FFFD (the
// replacement character) and keeps the rest, reading the text as the
// program's one UTF-8 reader does (platform/sys/utf8.h), so a name shows in
// a box with the characters the engine's font draws for it.
#pragma once

#include <string>

#include <wx/string.h>

namespace ui {

// `text` with each malformed subpart (a stray continuation byte, a cut-off
// sequence, a byte of an overlong form, a surrogate or a code point above
// U+10FFFF) replaced by one U+FFFD.
std::string validUtf8(const std::string& text);

// The text for a wx control, after `validUtf8`.
wxString wxText(const std::string& text);

}  // namespace ui
