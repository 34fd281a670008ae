// Texts holding bytes that are not UTF-8 (file names are whatever bytes the
// file system holds) reach the window system with each bad byte shown as
// U+FFFD instead of turning the whole text empty.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/uiText.h"

namespace {

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

TEST(UiText, EachMalformedSubpartIsReplacedOnceAndTheRestKept) {
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain and accented text unchanged", "Caf\xC3\xA9 \xE2\x86\x91 \xF0\x9F\x9B\xA9.tvp",
         "Caf\xC3\xA9 \xE2\x86\x91 \xF0\x9F\x9B\xA9.tvp"},
        {"a Latin-1 byte", "/home/u/caf\xE9.tvp", "/home/u/caf" + kBad + ".tvp"},
        {"a stray continuation byte", "a\x80z", "a" + kBad + "z"},
        {"a sequence cut by the end: one maximal subpart", "ab\xE2\x86", "ab" + kBad},
        {"a sequence cut by an ASCII byte", "\xE2" "a", kBad + "a"},
        {"an overlong slash", "\xC0\xAF", kBad + kBad},
        {"an overlong three-byte form", "\xE0\x80\xAF", kBad + kBad + kBad},
        {"a surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
        {"a byte no character starts with", "\xFF", kBad},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::validUtf8(c.text), c.shown) << c.name;
}

// wx's own conversion gives an empty text for the whole name.
TEST(UiText, APathWithABadByteReachesWxWithTheBadByteReplaced) {
    const wxString shown = ui::wxText("Could not open /home/u/caf\xE9.tvp");
    EXPECT_EQ(shown, wxString(L"Could not open /home/u/caf\uFFFD.tvp"));
    EXPECT_EQ(ui::wxText("Caf\xC3\xA9"), wxString(L"Caf\u00E9"));
}

}  // namespace
