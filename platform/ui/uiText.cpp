/*
 * Repairs the text with the shared UTF-8 reader, then hands wx only the repaired bytes.
 */
#include "platform/ui/uiText.h"

#include "platform/sys/utf8.h"

namespace ui {

std::string validUtf8(const std::string& text) { return utf8::valid(text); }

wxString wxText(const std::string& text) { return wxString::FromUTF8(validUtf8(text)); }

}  // namespace ui
