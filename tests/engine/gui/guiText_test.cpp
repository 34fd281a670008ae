// The GUI's text on the engine's own canvas: every widget's text goes the
// font's one way, by its UTF-8 characters, so a character outside
// Windows-1252 is a glyph of its own and one the face lacks comes from a
// face that has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/simResources.h"
#include "engine/graphics/simRenderer.h"
#include "engine/gui/simGuiTable.h"
#include "platform/d3dx/d3dxFont.h"
#include "tests/engine/gui/guiTestBench.h"

namespace {

TEST(GuiText, EveryWidgetsTextIsDrawnByItsCharacters) {
    struct Case {
        const char* widget;
        std::string make;  // Lua that makes the widget showing the text "T"
    };
    // "\u0141\u00f3d\u017a \u2603": four letters of which two lie outside
    // Windows-1252, a space and a snowman that Liberation Sans lacks.
    const std::string text = "\xC5\x81\xC3\xB3""d\xC5\xBA \xE2\x98\x83";
    const Case cases[] = {
        {"button", "createGuiButton('w', 10, 10, 200, 30, T, '')"},
        {"label", "createGuiLabel('w', 10, 10, 200, 30, '', T, 'left')"},
        {"list box", "createGuiListBox('w', 10, 10, 200, 100, '', '') gui_setText('w', T)"},
        {"edit box", "createGuiEditBox('w', 10, 10, 200, 30, '') gui_setText('w', T)"},
        {"table", "createGuiTable('w', 10, 10, 200, 100, '')"},  // the text as a column's header
    };
    for (const Case& c : cases) {
        guitest::GuiBench bench;
        new simResources();  // a table's cells are a collection
        simGuiCanvas::install(nullptr);  // the engine's canvas: the renderer and the font
        bench.lua("T = '" + text + "' " + c.make);
        if (auto* table = bench.find<simGuiTable>("w")) table->addColumn(text, 0, 200);
        bench.advance(1000.0);  // past any fade-in
        const uint32_t before = bench.font->getFont()->renderedGlyphs();
        bench.rig.renderer().beginScene(true, true, true);
        bench.manager->render();
        bench.rig.renderer().endSceneWithoutPresent();
        // Five new glyphs, one a character (the space was rendered when the
        // font measured its space width); the font laying the text out
        // itself then needs none it has not rendered already.
        std::vector<d3dx::GlyphQuad> quads;
        const uint32_t drawn = bench.font->getFont()->renderedGlyphs() - before;
        EXPECT_EQ(drawn, 5u) << c.widget;
        bench.font->getFont()->Layout(text.data(), int32_t(text.size()), d3dx::FontRect{0, 0, 400, 40},
                                      d3dx::DT_NOCLIP, &quads);
        EXPECT_EQ(bench.font->getFont()->renderedGlyphs() - before, drawn) << c.widget << ": not every character drawn";
        delete g_resources;
    }
}

}  // namespace
