#include "app/shell/tbByteLimitedEdit.h"

#include <memory>
#include <string>
#include <string_view>

#include <wx/textctrl.h>

#include "app/shell/tbTextFit.h"
#include "platform/sys/utf8.h"
#include "platform/ui/uiText.h"

void tbLimitToBytes(wxTextCtrl& box, size_t maxBytes) {
    // A single-line box takes no more characters than that either: the
    // toolkit then stops a long paste before it shows.
    if (!box.IsMultiLine()) box.SetMaxLength(static_cast<unsigned long>(maxBytes));
    // The text as last fitted, to tell what an edit added.
    auto last = std::make_shared<std::string>(box.GetValue().utf8_string());
    box.Bind(wxEVT_TEXT, [&box, maxBytes, last](wxCommandEvent& event) {
        event.Skip();
        if (box.GetValue().utf8_string().size() <= maxBytes) {
            *last = box.GetValue().utf8_string();
            return;
        }
        // The toolkit is still inserting while it tells of the change: the
        // text is cut back once it is done.
        box.CallAfter([&box, maxBytes, last] {
            const std::string text = box.GetValue().utf8_string();
            const tbFittedEdit fitted = tbFitEdit(*last, text, maxBytes);
            *last = fitted.text;
            if (fitted.text == text) return;
            box.ChangeValue(ui::wxText(fitted.text));
            // The caret counts characters as the box shows them, each read
            // by the one reader the fitting used.
            const std::string_view kept = std::string_view(fitted.text).substr(0, fitted.cursor);
            box.SetInsertionPoint(static_cast<long>(utf8::count(kept)));
        });
    });
}
