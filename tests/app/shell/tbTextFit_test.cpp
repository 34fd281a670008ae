// An edit that would pass a field's bytes loses the end of what it typed or
// pasted, at a character boundary, and what stood in the box stays.
#include <gtest/gtest.h>

#include "app/shell/tbTextFit.h"

TEST(TextFit, AnEditPastTheBytesLosesTheEndOfWhatItAdded) {
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC";
    const struct {
        const char* what;
        std::string before, after;
        size_t maxBytes;
        std::string fitted;
        size_t cursor;
    } cases[] = {
        {"within the bytes", "ab", "abc", 3, "abc", 3},
        {"typed at the end", "abcd", "abcde", 4, "abcd", 4},
        {"an accented letter into one byte left", "abc", "abc" + e, 4, "abc", 3},
        {"typed in the middle", "abcd", "ab" + e + "cd", 5, "abcd", 2},
        {"pasted in the middle, cut whole", "abcd", "ab" + euro + euro + "cd", 7, "ab" + euro + "cd", 5},
        {"replacing the same lead byte", "a" + e + "b", "a\xC3\xA8\xC3\xA8" "b", 5, "a\xC3\xA8" "b", 3},
        {"set whole from empty", "", e + e + e, 5, e + e, 4},
        {"old text already too long", std::string(6, 'x'), std::string(7, 'x'), 4, "xxxx", 4},
    };
    for (const auto& c : cases) {
        const tbFittedEdit fitted = tbFitEdit(c.before, c.after, c.maxBytes);
        EXPECT_EQ(fitted.text, c.fitted) << c.what;
        EXPECT_EQ(fitted.cursor, c.cursor) << c.what;
    }
}
