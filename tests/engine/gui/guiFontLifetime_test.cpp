// Fonts that widgets draw with but do not own: the engine's fonts live in
// "globalResources", which a script may destroy to unload its own resources.
// Once the deferred deletion has freed them, a label (message boxes make one
// in "consoleFont") draws in the GUI's main font, a manager slot that held
// one reads empty, and no freed font is read (the bench's canvas reads the
// font as a real draw does, so ASan would stop here).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/simResources.h"
#include "engine/core/simSystemLinks.h"
#include "engine/graphics/simFont.h"
#include "engine/gui/simGuiTextBox.h"
#include "tests/engine/gui/guiTestBench.h"

using guitest::DrawCall;

namespace {

class GuiFontLifetimeTest : public ::testing::Test {
protected:
    GuiFontLifetimeTest() {
        simLinkResourceSystem(systemLinks());
        new simResources();
        simCreateEngineFonts();
        consoleFont = dynamic_cast<simFont*>(simResources::getResource("consoleFont", false));
        infoFont = dynamic_cast<simFont*>(simResources::getResource("infoFont", false));
    }
    ~GuiFontLifetimeTest() override { delete g_resources; }

    // The font each text of the last render was drawn in, by text.
    const simFont* fontOf(const std::string& text) {
        for (const DrawCall& call : bench.canvas.of(DrawCall::Kind::text))
            if (call.text == text) return call.font;
        return nullptr;
    }
    void dropGlobalResources() {
        bench.lua("destroyCollection('globalResources')");
        bench.advance(simSafeDeleteObject::kDelayMs + 100.0);  // past the resources' delay: the fonts go
        ASSERT_EQ(simResources::getResource("consoleFont", false), nullptr);
    }

    guitest::GuiBench bench;
    simFont* consoleFont = nullptr;
    simFont* infoFont = nullptr;
};

}  // namespace

TEST_F(GuiFontLifetimeTest, TextInAFontWhoseCollectionWasDestroyedFallsBackToTheMainFont) {
    ASSERT_NE(consoleFont, nullptr);
    bench.manager->fonts[0] = nullptr;  // no GUI font set: labels take the named font resource
    bench.lua("createGuiLabel('label', 10, 10, 200, 20, 'consoleFont', 'Label text', 'left')"
              "createGuiMessageBox('box', 100, 100, 300, 120, 'Title', 'Message text', 'OK', '')");
    bench.render();
    EXPECT_EQ(fontOf("Label text"), consoleFont);
    EXPECT_EQ(fontOf("Message text"), consoleFont);

    dropGlobalResources();
    bench.render();
    EXPECT_TRUE(bench.canvas.of(DrawCall::Kind::text).empty()) << "no font left to draw in";
    bench.manager->fonts[0] = bench.font.get();  // the host sets the GUI's font later
    bench.render();
    EXPECT_EQ(fontOf("Label text"), bench.font.get());
    EXPECT_EQ(fontOf("Message text"), bench.font.get());
    bench.lua("gui_setText('label', 'Changed')");
    bench.render();
    EXPECT_EQ(fontOf("Changed"), bench.font.get());
}

TEST_F(GuiFontLifetimeTest, ManagerFontSlotsAndTextBoxLinesForgetAFontThatGoes) {
    ASSERT_NE(infoFont, nullptr);
    bench.manager->fonts[1] = infoFont;  // a host that gave the GUI an engine font as its bold font
    bench.lua("createGuiTextBox('text', 10, 10, 300, 200, 'simGuiFontId_bold', 'left', 'First line')"
              "simGuiTextBox_addLine('text', 'Second line', 'simGuiFontId_bold')");
    bench.render();
    EXPECT_EQ(fontOf("Second line"), infoFont);

    dropGlobalResources();
    EXPECT_EQ(bench.manager->fonts[1].get(), nullptr);
    auto* box = bench.find<simGuiTextBox>("text");
    ASSERT_NE(box, nullptr);
    for (const simGuiTextBoxLine& line : box->getDisplayLines()) EXPECT_EQ(line.font.get(), nullptr) << line.text;
    bench.render();
    EXPECT_EQ(fontOf("Second line"), nullptr) << "a line whose font went is not drawn";
    bench.lua("simGuiTextBox_addLine('text', 'Third line', 'simGuiFontId_bold')");  // the box's font, its own font gone
    bench.render();
}
