/*
 * Backs simGuiClipboard with the desktop clipboard: construction installs this object, and text
 * passes as UTF-8 both ways. The destructor uninstalls only while this object is still the
 * installed one, so a clipboard installed later stays in place.
 */
#include "app/shell/tbDesktopClipboard.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "platform/ui/uiText.h"

tbDesktopClipboard::tbDesktopClipboard() { simGuiClipboard::install(this); }

tbDesktopClipboard::~tbDesktopClipboard() {
    if (&simGuiClipboard::current() == this) simGuiClipboard::install(nullptr);
}

bool tbDesktopClipboard::getText(std::string& out) {
    wxClipboardLocker locker;
    // Gives false when the clipboard cannot be opened or holds no Unicode text; `out` is then left
    // untouched.
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return false;
    wxTextDataObject text;
    if (!wxTheClipboard->GetData(text)) return false;
    out = text.GetText().utf8_string();
    return true;
}

void tbDesktopClipboard::setText(const std::string& text) {
    wxClipboardLocker locker;
    // If the clipboard cannot be opened, the text is dropped.
    if (!locker) return;
    // The clipboard takes the data object and deletes it when replaced.
    wxTheClipboard->SetData(new wxTextDataObject(ui::wxText(text)));
}
