// Text that is not well-formed UTF-8 (a name typed on another system, a
// field of an old file) is read alike by everything that steps through it:
// the GUI toolkit's caret takes away, one Backspace at a time, exactly the
// bytes the font draws as one glyph, the window system's text shows one
// replacement character for each, and fitting a field never cuts inside one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/tbTextFit.h"
#include "engine/gui/simGuiClipboard.h"
#include "engine/gui/simGuiEditBox.h"
#include "platform/d3dx/d3dxFont.h"
#include "platform/ui/uiText.h"
#include "tests/engine/gui/guiTestBench.h"

namespace {

class HeldClipboard final : public simGuiClipboard {
public:
    bool getText(std::string& out) override {
        out = text;
        return true;
    }
    void setText(const std::string& value) override { text = value; }
    std::string text;
};

class Utf8Agreement : public ::testing::Test {
protected:
    Utf8Agreement() {
        simGuiClipboard::install(&clipboard);
        bench.lua("createGuiEditBox('e', 100, 100, 120, 20, '')");
    }
    ~Utf8Agreement() override { simGuiClipboard::install(nullptr); }

    // The bytes of each character as the edit box's caret steps over them:
    // the text pasted into the box, then taken away by Backspace from its end.
    std::vector<std::string> caretSteps(const std::string& text) {
        auto* box = bench.find<simGuiEditBox>("e");
        bench.moveTo(110, 110);
        bench.click(111, 110);  // editing starts with everything selected
        bench.clock.advance(150.0);
        clipboard.text = text;
        paste();
        EXPECT_EQ(box->getEditBuffer(), text);
        std::vector<std::string> steps;
        for (std::string buffer = box->getEditBuffer(); !buffer.empty(); buffer = box->getEditBuffer()) {
            bench.key(8, simKeyState_pressed);  // Backspace
            bench.key(8, simKeyState_released);
            const std::string& left = box->getEditBuffer();
            if (left.size() >= buffer.size() || buffer.compare(0, left.size(), left) != 0) {
                ADD_FAILURE() << "Backspace took no whole end of the text";
                break;
            }
            steps.insert(steps.begin(), buffer.substr(left.size()));
        }
        bench.key(27, simKeyState_released);  // Escape
        return steps;
    }
    // The glyphs the rig's font draws for a text, as their sizes.
    std::vector<std::pair<int32_t, int32_t>> glyphs(const std::string& text) {
        std::vector<d3dx::GlyphQuad> quads;
        bench.font->getFont()->Layout(text.data(), int32_t(text.size()), d3dx::FontRect{0, 0, 1000, 40},
                                      d3dx::DT_NOCLIP, &quads);
        std::vector<std::pair<int32_t, int32_t>> sizes;
        for (const d3dx::GlyphQuad& q : quads) sizes.emplace_back(q.x1 - q.x0, q.y1 - q.y0);
        return sizes;
    }

    HeldClipboard clipboard;
    guitest::GuiBench bench;

private:
    // Ctrl+V as the input system hands it on (the bench's keys come without Ctrl).
    void paste() {
        simInputEvent event;
        event.type = simInputEvent_key;
        event.key = 'V';
        event.keyState = simKeyState_released;
        event.ctrl = 1;
        g_application->eventConsumed = false;
        bench.manager->onEvent(&event);
    }
};

// Before the mend the caret took "\xC0\xAF" as one character, the font drew
// it as two (Windows-1252 "À¯"), the window system showed two replacement
// characters, and fitting cut at any byte that was no continuation byte.
TEST_F(Utf8Agreement, CaretStepsDrawnGlyphsShownTextAndFieldCutsAgreeOnMalformedBytes) {
    const std::string bad = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> characters;
    } cases[] = {
        {"well-formed", "a\xC3\xA9\xE2\x82\xAC", {"a", "\xC3\xA9", "\xE2\x82\xAC"}},
        {"an overlong slash", "a\xC0\xAF" "b", {"a", "\xC0", "\xAF", "b"}},
        {"an overlong three-byte form", "\xE0\x80\xAF", {"\xE0", "\x80", "\xAF"}},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", {"\xF0", "\x80", "\x80", "\xAF"}},
        {"a surrogate", "\xED\xA0\x80z", {"\xED", "\xA0", "\x80", "z"}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},
        {"a Latin-1 name", "caf\xE9", {"c", "a", "f", "\xE9"}},
        {"stray continuation bytes", "\x80\xBF" "a", {"\x80", "\xBF", "a"}},
        {"a start cut by ASCII", "\xE2\x86" "a", {"\xE2\x86", "a"}},
        {"a four-byte start cut by the end", "a\xF0\x9F\x9B", {"a", "\xF0\x9F\x9B"}},
        {"a start cut by another start", "\xE2\x86\xC3\xA9", {"\xE2\x86", "\xC3\xA9"}},
        {"bytes no sequence starts with", "\xC1\xF5\xFF", {"\xC1", "\xF5", "\xFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The caret.
        EXPECT_EQ(caretSteps(c.text), c.characters);
        // The font: one glyph a character, the same glyph alone as in the text.
        std::vector<std::pair<int32_t, int32_t>> drawn;
        for (const std::string& character : c.characters) {
            const auto one = glyphs(character);
            EXPECT_EQ(one.size(), 1u) << "the font draws one glyph for what the caret steps over once";
            drawn.insert(drawn.end(), one.begin(), one.end());
        }
        EXPECT_EQ(glyphs(c.text), drawn);
        // The window system's text: the same characters, each malformed one a replacement.
        std::string shown;
        for (const std::string& character : c.characters) {
            const std::string valid = ui::validUtf8(character);
            EXPECT_TRUE(valid == character || valid == bad) << "one character shows as one";
            shown += valid;
        }
        EXPECT_EQ(ui::validUtf8(c.text), shown);
        // Fitting a field cuts only where the caret stops.
        std::vector<size_t> stops = {0};
        for (const std::string& character : c.characters) stops.push_back(stops.back() + character.size());
        for (size_t bytes = 0; bytes <= c.text.size(); ++bytes) {
            const size_t cut = tbFitText(c.text, bytes).size();
            size_t expected = 0;
            for (size_t stop : stops)
                if (stop <= bytes) expected = stop;
            EXPECT_EQ(cut, expected) << "at most " << bytes << " bytes";
        }
    }
}

}  // namespace
