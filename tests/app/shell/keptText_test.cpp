// The rule every box that gives back a stored text follows: unedited, the
// text keeps its bytes, even those that are not UTF-8; edited, it is what
// the box holds.
#include "app/shell/tbKeptText.h"

#include <gtest/gtest.h>

namespace {

TEST(KeptText, AnUneditedTextKeepsItsBytesAndAnEditedOneIsTaken) {
    const struct {
        const char* original;
        const char* shown;
        const char* entered;
    } cases[] = {
        {"Caf\xE9 site", "Caf\xEF\xBF\xBD site", "Caf\xE9 site"},          // shown unedited
        {"Caf\xE9 site", "Caf\xEF\xBF\xBD site!", "Caf\xEF\xBF\xBD site!"},  // edited
        {"Caf\xE9", "Caf\xC3\xA9", "Caf\xC3\xA9"},                          // retyped as UTF-8
        {"Meadow", "Meadow", "Meadow"},
        {"", "", ""},
        {"", "typed", "typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(tbKeptText(c.shown, c.original), c.entered);
        EXPECT_EQ(tbIsUneditedText(c.shown, c.original), std::string(c.entered) == c.original);
    }
}

}  // namespace
