// Ctrl+Z in a text box of a bar: the box's own typing goes first (a GTK
// entry keeps no undo of its own), back to the text it held when it took
// the keyboard; a box with nothing typed since lets the key go on to the
// view, which runs Edit > Undo for it, as from anywhere else in the program.
#pragma once

#include <wx/string.h>

class wxTextEntry;

namespace ui {

class TextBoxUndo {
public:
    // Notes the text `box` holds as it takes the keyboard.
    void tookKeyboard(const wxTextEntry& box);
    // Puts back the text `box` held when it took the keyboard, as if typed
    // (the box tells of the change); false where it holds that text still,
    // or was never noted taking the keyboard: nothing of its own to undo.
    bool undoTyping(wxTextEntry& box);

private:
    // Compared by address only: the box it names may be gone.
    const wxTextEntry* box_ = nullptr;
    wxString before_;
};

}  // namespace ui
