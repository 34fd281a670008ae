// A text box held to the bytes of the file field its text is saved in.
//
// The toolkit's own limit counts characters, and an accented letter takes
// two bytes of UTF-8 or more: a box limited that way takes a text its field
// cannot hold. Here every edit that would pass the bytes is cut back, what
// was typed or pasted losing its end (once the toolkit has done inserting),
// so what can be typed can be saved.
#pragma once

#include <cstddef>

class wxTextCtrl;

// From now on `box` holds at most `maxBytes` bytes; call it once the box
// shows its first text.
void tbLimitToBytes(wxTextCtrl& box, size_t maxBytes);
