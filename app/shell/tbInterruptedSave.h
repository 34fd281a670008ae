// A file that a save of this editor's was rewriting in place when it was
// stopped (killed, a power cut, a disk that refused to take the old bytes
// back) may hold part of the new bytes and part of the old. The writer
// keeps the old bytes whole, stamped, until the file is whole again
// (tbKeptBytes.h); as an editor's swap file is told, opening such a file
// (or saving over it) says so, and the user puts the earlier bytes back or
// keeps the file as it is, in the program, with no shell needed.
#pragma once

#include <string>

class wxWindow;

// The path of the copy of earlier bytes this user's editor keeps for the
// file `path` leads to (""when there is none).
std::string tbInterruptedSaveCopy(const std::string& path);

// Puts the earlier bytes back into the file (in place, under its lock,
// flushed), then removes the copy. What the file held is first kept in a
// new file beside it ("<name> (replaced).<extension>", its path in
// `keptAs`), so this answer can be taken back too. False with the reason in
// `error`; the copy stays then.
bool tbPutEarlierBytesBack(const std::string& path, std::string* error = nullptr, std::string* keptAs = nullptr);

// Keeps the file as it is: removes the copy. Where the file was changed
// after the stopped save (tbChangedAfterStoppedSave), the earlier bytes are
// first kept in a new file beside it ("<name> (earlier).<extension>", its
// path in `keptAs`). False with the reason in `error`.
bool tbKeepFileAsItIs(const std::string& path, std::string* error = nullptr, std::string* keptAs = nullptr);

// The question asked of such a file: what happened to it (a save stopped
// mid-way, or a file changed after that save), where the earlier bytes
// are and what each answer keeps. "" when the file has no copy.
std::string tbInterruptedSaveQuestion(const std::string& path);

// When the file has such a copy, asks that question (a box titled `title`,
// over `parent`): put the earlier bytes back (Yes) or keep the file as it
// is (No), and does it. True when there was no copy, it was dealt with, or
// no answer can be carried out now (a read-only disk, the copy in a folder
// the user may no longer write: the file is used as it is, the copy stays
// and the question is asked once one can); false when the user cancelled
// or it failed (told in an error box).
bool tbOfferInterruptedSave(const std::string& path, const std::string& title, wxWindow* parent = nullptr);
