#include "platform/ui/textBoxUndo.h"

#include <wx/textentry.h>

namespace ui {

void TextBoxUndo::tookKeyboard(const wxTextEntry& box) {
    box_ = &box;
    before_ = box.GetValue();
}

bool TextBoxUndo::undoTyping(wxTextEntry& box) {
    if (box_ != &box || box.GetValue() == before_) return false;
    // SetValue, not ChangeValue: whoever follows the box's text hears of it.
    box.SetValue(before_);
    box.SetInsertionPointEnd();
    return true;
}

}  // namespace ui
