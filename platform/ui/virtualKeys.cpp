/*
 * Maps wx key codes to the engine's virtual-key codes, and back. The forward direction tries, in
 * order, the codes that keep their number, then the keypad digit and function-key ranges by
 * offset, then a table searched for the first pair with that wx code. The reverse direction
 * collects candidates from the same sources and keeps one only if it maps forward to the key, so
 * the two directions agree.
 */
#include "platform/ui/virtualKeys.h"

#include <algorithm>
#include <iterator>

#include <wx/defs.h>

#include "platform/win/winMessages.h"

namespace ui {

namespace {

// wx key codes with a virtual key of another number. Letters, digits and the
// control characters Backspace, Tab, Enter, Esc and Space have the same
// number in both and are not listed.
struct KeyPair {
    int wx;
    win::UINT vk;
};
// Several wx codes share one virtual key (the keypad's Home and the main Home both give VK_HOME),
// so the forward lookup yields one key, while the reverse lookup yields every listed wx code for
// it.
constexpr KeyPair kKeyTable[] = {
    {WXK_DELETE, win::VK_DELETE},
    {WXK_SHIFT, win::VK_SHIFT},
    {WXK_ALT, win::VK_MENU},
    {WXK_CONTROL, win::VK_CONTROL},
    {WXK_PAUSE, win::VK_PAUSE},
    {WXK_CAPITAL, win::VK_CAPITAL},
    {WXK_END, win::VK_END},
    {WXK_HOME, win::VK_HOME},
    {WXK_LEFT, win::VK_LEFT},
    {WXK_UP, win::VK_UP},
    {WXK_RIGHT, win::VK_RIGHT},
    {WXK_DOWN, win::VK_DOWN},
    {WXK_INSERT, win::VK_INSERT},
    {WXK_NUMLOCK, win::VK_NUMLOCK},
    {WXK_SCROLL, win::VK_SCROLL},
    {WXK_PAGEUP, win::VK_PRIOR},
    {WXK_PAGEDOWN, win::VK_NEXT},
    {WXK_NUMPAD_SPACE, win::VK_SPACE},
    {WXK_NUMPAD_TAB, win::VK_TAB},
    {WXK_NUMPAD_ENTER, win::VK_RETURN},
    {WXK_NUMPAD_HOME, win::VK_HOME},
    {WXK_NUMPAD_LEFT, win::VK_LEFT},
    {WXK_NUMPAD_UP, win::VK_UP},
    {WXK_NUMPAD_RIGHT, win::VK_RIGHT},
    {WXK_NUMPAD_DOWN, win::VK_DOWN},
    {WXK_NUMPAD_PAGEUP, win::VK_PRIOR},
    {WXK_NUMPAD_PAGEDOWN, win::VK_NEXT},
    {WXK_NUMPAD_END, win::VK_END},
    {WXK_NUMPAD_INSERT, win::VK_INSERT},
    {WXK_NUMPAD_DELETE, win::VK_DELETE},
    {WXK_NUMPAD_MULTIPLY, win::VK_MULTIPLY},
    {WXK_NUMPAD_ADD, win::VK_ADD},
    {WXK_NUMPAD_SUBTRACT, win::VK_SUBTRACT},
    {WXK_NUMPAD_DECIMAL, win::VK_DECIMAL},
    {WXK_NUMPAD_DIVIDE, win::VK_DIVIDE},
    {WXK_WINDOWS_LEFT, win::VK_LWIN},
    {WXK_WINDOWS_RIGHT, win::VK_RWIN},
};

}  // namespace

win::UINT virtualKeyOf(int wxKeyCode) {
    if ((wxKeyCode >= 'A' && wxKeyCode <= 'Z') || (wxKeyCode >= '0' && wxKeyCode <= '9')) return wxKeyCode;
    switch (wxKeyCode) {
        case WXK_BACK:
        case WXK_TAB:
        case WXK_RETURN:
        case WXK_ESCAPE:
        case WXK_SPACE:
            return wxKeyCode;
        default:
            break;
    }
    // Offset within contiguous ranges: for example, WXK_NUMPAD0 + 3 gives VK_NUMPAD0 + 3, and
    // WXK_F1 + 11 gives VK_F1 + 11 (F12).
    if (wxKeyCode >= WXK_NUMPAD0 && wxKeyCode <= WXK_NUMPAD9) return win::VK_NUMPAD0 + (wxKeyCode - WXK_NUMPAD0);
    if (wxKeyCode >= WXK_F1 && wxKeyCode <= WXK_F24) return win::VK_F1 + (wxKeyCode - WXK_F1);
    const auto found = std::find_if(std::begin(kKeyTable), std::end(kKeyTable),
                                    [wxKeyCode](const KeyPair& pair) { return pair.wx == wxKeyCode; });
    // Any other code, for example a punctuation key, gives 0, which the caller reads as no key.
    return found == std::end(kKeyTable) ? 0 : found->vk;
}

std::vector<int> wxKeyCodesOf(win::UINT key) {
    std::vector<int> codes;
    const auto add = [&](int code) {
        // The forward check drops a candidate that maps to another key, such as a virtual-key
        // number that is not a letter, digit or listed control character. WXK_NONE is never
        // returned.
        if (code != WXK_NONE && virtualKeyOf(code) == key) codes.push_back(code);
    };
    // A code that is its own wx code (letters, digits, Enter...), then the
    // keypad digits and the function keys, then the table's.
    add(int(key));
    // Only VK_NUMPAD0 through VK_NUMPAD0 + 9 and the 24 function keys have a wx code found by
    // offset.
    if (key >= win::VK_NUMPAD0 && key <= win::VK_NUMPAD0 + 9) add(WXK_NUMPAD0 + int(key - win::VK_NUMPAD0));
    if (key >= win::VK_F1 && key < win::VK_F1 + 24) add(WXK_F1 + int(key - win::VK_F1));
    for (const KeyPair& pair : kKeyTable)
        if (pair.vk == key) codes.push_back(pair.wx);
    return codes;
}

}  // namespace ui
