// The text a message box shows: long unbroken runs (paths, names) broken
// into lines so that the box wraps instead of growing across the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "platform/ui/messageBox.h"
#include "platform/ui/messageDialog.h"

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

// A box stands centred over its window, or over the screen without one, and
// is moved inside the screen's work area wherever that puts it.
TEST(MessageBoxPlace, CentredOverItsWindowAndKeptOnTheScreen) {
    const wxRect area(0, 30, 1280, 994);
    const wxRect window(100, 100, 800, 600);
    const wxRect nearRightEdge(1100, 900, 300, 200);
    const wxRect offTopLeft(-900, -900, 400, 200);
    const struct {
        const char* situation;
        wxSize box;
        const wxRect* over;
        wxPoint placed;
    } cases[] = {
        {"over its window", {400, 200}, &window, {300, 300}},
        {"no window: on the screen", {400, 200}, nullptr, {440, 427}},
        {"window near the screen's edge", {400, 200}, &nearRightEdge, {880, 824}},
        {"window off the screen's top-left", {400, 200}, &offTopLeft, {0, 30}},
        {"taller than the screen: top kept", {400, 2000}, &window, {300, 30}},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::messageBoxPosition(c.box, c.over, area), c.placed) << c.situation;
}

// Lines are broken to the box's width in pixels, a word wider than the
// box between its characters. Before the mend the toolkit's wrapping left
// each word of 70 to 80 letters on a line as wide as itself, and a text of
// such words made a box wider than the screen.
TEST(MessageBoxText, LinesAreWrappedToTheWidthAndLongWordsBrokenInside) {
    // Ten pixels a character (an accented letter is one).
    const ui::TextWidth measure = [](const std::string& line) {
        int characters = 0;
        for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return characters * 10;
    };
    const std::string accented = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // five characters
    const struct {
        std::string text;
        int width;
        std::string shown;
    } cases[] = {
        {"A short message.", 160, "A short message."},
        {"one two three four", 90, "one two\nthree\nfour"},
        {"ab abcdefghij cd", 40, "ab\nabcd\nefgh\nij\ncd"},
        {"first line\nsecond", 100, "first line\nsecond"},
        {accented + " x", 20, "\xC3\xA9\xC3\xA9\n\xC3\xA9\xC3\xA9\n\xC3\xA9\nx"},
        {"abc", 5, "a\nb\nc"},
        {"", 40, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::wrapToWidth(c.text, c.width, measure), c.shown) << c.text;

    // A settings error of 75-letter words, as the box at 520 pixels shows it.
    std::string words = "The settings file could not be read:";
    for (char letter = 'a'; letter < 'k'; ++letter) words += " " + std::string(75, letter);
    const std::string shown = ui::wrapToWidth(ui::breakLongRuns(words), 520, measure);
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(measure(line), 520) << line;
}

}  // namespace
