// The six image slots (and text planes) with the camera that looks at each
// straight on, as the modeller turns the view to work on a slot.
#pragma once

#include <cstdint>

namespace schemetest {

struct SlotCase {
    int slot;
    const char* name;
    uint32_t camera;  // the camera's orientation mode
};
inline constexpr SlotCase kSlots[] = {
    {0, "+X Left", 5}, {1, "-X Right", 6}, {2, "+Y Top", 3}, {3, "-Y Bottom", 4}, {4, "+Z Front", 1}, {5, "-Z Back", 2},
};

}  // namespace schemetest
