// Texts from a file, shown in a box and kept until the user edits them.
//
// A text read from a project or site file may hold bytes that are not UTF-8
// (written on another system, or by an older program). A box shows it as
// the font draws it: read by the program's one UTF-8 reader
// (platform/sys/utf8.h), each malformed subpart one U+FFFD. Unedited, such
// a text keeps the bytes it was read with, so opening a box and closing it
// changes nothing in the file; once the user edits it, what the box holds,
// which is UTF-8, is the text.
#pragma once

#include <string>

// Whether a box's `shown` text is `stored` unedited.
bool tbIsUneditedText(const std::string& shown, const std::string& stored);

// What a box's `shown` text stands for: `stored` when it is that unedited,
// otherwise the text as typed.
std::string tbKeptText(const std::string& shown, const std::string& stored);
