// The text a message box shows: long unbroken runs (paths, names) broken
// into lines so that the box wraps instead of growing across the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/messageBox.h"

namespace {

TEST(MessageBoxText, LongUnbrokenRunsAreBrokenIntoLines) {
    const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // five characters, ten bytes
    const struct {
        std::string text;
        size_t longest;
        std::string shown;
    } cases[] = {
        {"A short message.", 10, "A short message."},
        {"abcdefghij", 4, "abcd\nefgh\nij"},
        {"ab abcd abcdefg", 4, "ab abcd abcd\nefg"},
        {"abcd\nabcd", 4, "abcd\nabcd"},
        {accented, 2, "\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"", 4, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::breakLongRuns(c.text, c.longest), c.shown) << c.text;
}

// A 300-character name in a path no longer makes a box as wide as itself.
TEST(MessageBoxText, NoLineOfTheShownTextIsLongerThanTheLimit) {
    const std::string text = "The folder /home/u/Flying sites/" + std::string(300, 'x') + " could not be made.";
    const std::string shown = ui::breakLongRuns(text);
    size_t run = 0, longestRun = 0;
    for (char c : shown) {
        run = (c == ' ' || c == '\n') ? 0 : run + 1;
        longestRun = std::max(longestRun, run);
    }
    EXPECT_EQ(longestRun, ui::kLongestUnbrokenRun);
}

}  // namespace
