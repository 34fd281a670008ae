// The engine the GUI script fuzz target keeps for its whole run.
//
// Building the engine and loading fonts costs far more than running a short
// script, so they are made once: the GUI rig (engine, recording device and
// canvas, manager, input) without a console, the resource registry with the
// texture loaders, the engine's fonts in "globalResources" and a few small
// images in the settings folder that the `image` line loads. After every
// input `reset` puts back what a script can change (the GUI's systems with
// every element, the collections and resources, the clipboard, Lua's
// globals and library tables) and then checks that the engine is as the
// session found it once made: the same resources, "globalResources" holding
// the same fonts, and each font's glyph cache (the GUI's own font's too)
// holding the same glyphs. Anything left is reported and the process
// aborts, which the fuzzer counts as a finding, since a later input would
// run on another engine than the first. (The toolkit draws through the
// rig's recording canvas, which renders no glyph; an engine font whose cache
// grew all the same is made anew, like one a script deleted.)
//
// Each input's Lua work is bounded by the product's own bounds, as the
// editor's scripts are (engine/core/simScriptProtected.h): every call into
// Lua, a line's function or a widget's callback, runs under the host's
// budget of instructions (with the library work charged to it), and the
// host's memory is held to its budget (simScriptMemory.h), so an endless
// loop or a string grown without end ends its own call, not the run.
// Between inputs what an input left is collected, so each input starts
// from the same heap.
#pragma once

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/simCollectionItem.h"
#include "engine/core/simResource.h"
#include "engine/core/simResources.h"
#include "engine/core/simScriptProtected.h"
#include "engine/core/simSystemLinks.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simFont.h"
#include "engine/graphics/simTexture.h"
#include "engine/gui/simGuiClipboard.h"
#include "platform/d3dx/d3dxFont.h"
#include "platform/d3dx/d3dxImage.h"
#include "tests/engine/gui/guiRig.h"

namespace guifuzz {

// The clipboard of the run, emptied between inputs.
class FuzzClipboard final : public simGuiClipboard {
public:
    bool getText(std::string& out) override {
        out = text;
        return !text.empty();
    }
    void setText(const std::string& value) override { text = value; }
    std::string text;
};

// The globals and the standard library tables as they stood once the
// prelude had run, copied into the registry, and put back by `restore`:
// names a script added go, names it changed or removed come back, and a
// metatable it set is taken off.
class LuaSnapshot {
public:
    // Both run protected (they make tables and set fields, which may
    // allocate); a failure is the session's own and ends the run.
    explicit LuaSnapshot(lua_State* state) : m_state(state) { protect(take, "keeping"); }
    void restore() { protect(putBack, "restoring"); }

    // Whether the live tables hold exactly what was kept.
    bool matches() const {
        lua_State* state = m_state;
        const int top = lua_gettop(state);
        lua_rawgeti(state, LUA_REGISTRYINDEX, m_ref);
        const int snapshot = lua_gettop(state);
        bool same = true;
        lua_pushnil(state);
        while (same && lua_next(state, snapshot)) {
            same = sameFields(snapshot + 1, snapshot + 2) && sameFields(snapshot + 2, snapshot + 1);
            if (lua_getmetatable(state, snapshot + 1)) {
                same = false;
                lua_pop(state, 1);
            }
            lua_pop(state, 1);
        }
        lua_settop(state, top);
        return same;
    }

private:
    static int take(lua_State* state, void* data) {
        LuaSnapshot& self = *static_cast<LuaSnapshot*>(data);
        lua_newtable(state);
        const int snapshot = lua_gettop(state);
        lua_pushvalue(state, LUA_GLOBALSINDEX);
        self.keep(snapshot);
        for (const char* library : {"string", "table", "math", "coroutine"}) {
            lua_getglobal(state, library);
            if (lua_istable(state, -1)) {
                self.keep(snapshot);
            } else {
                lua_pop(state, 1);
            }
        }
        lua_pushstring(state, "");
        if (lua_getmetatable(state, -1)) {
            self.keep(snapshot);
        }
        lua_pop(state, 1);
        self.m_ref = luaL_ref(state, LUA_REGISTRYINDEX);
        return 0;
    }
    static int putBack(lua_State* state, void* data) {
        const LuaSnapshot& self = *static_cast<const LuaSnapshot*>(data);
        lua_rawgeti(state, LUA_REGISTRYINDEX, self.m_ref);
        lua_pushnil(state);
        while (lua_next(state, 1)) {  // key: the live table, value: its copy
            // Names the script added: clearing fields while walking is allowed.
            lua_pushnil(state);
            while (lua_next(state, 2)) {
                lua_pop(state, 1);
                lua_pushvalue(state, -1);
                lua_rawget(state, 3);
                const bool added = lua_isnil(state, -1);
                lua_pop(state, 1);
                if (added) {
                    lua_pushvalue(state, -1);
                    lua_pushnil(state);
                    lua_rawset(state, 2);
                }
            }
            lua_pushnil(state);
            while (lua_next(state, 3)) {
                lua_pushvalue(state, -2);
                lua_insert(state, -2);
                lua_rawset(state, 2);
            }
            lua_pushnil(state);
            lua_setmetatable(state, 2);
            lua_pop(state, 1);
        }
        // What the input left is let go now, so every input starts from
        // the same heap (and the same distance to the memory cap).
        lua_gc(state, LUA_GCCOLLECT, 0);
        return 0;
    }
    void protect(simScriptWork work, const char* what) {
        std::string error;
        if (!simScriptProtectedCall(m_state, 0, 0, work, this, error)) {
            std::fprintf(stderr, "guiScript session: %s Lua's tables: %s\n", what, error.c_str());
            std::abort();
        }
    }
    // With a table on top: stores a shallow copy of it in the snapshot table,
    // keyed by the table itself, and pops it.
    void keep(int snapshot) {
        lua_State* state = m_state;
        const int table = lua_gettop(state);
        lua_newtable(state);
        lua_pushnil(state);
        while (lua_next(state, table)) {
            lua_pushvalue(state, -2);
            lua_insert(state, -2);
            lua_rawset(state, table + 1);
        }
        lua_rawset(state, snapshot);
    }
    // Whether every field of table a has the same value in table b.
    bool sameFields(int a, int b) const {
        lua_State* state = m_state;
        bool same = true;
        lua_pushnil(state);
        while (lua_next(state, a)) {
            lua_pushvalue(state, -2);
            lua_rawget(state, b);
            if (same) same = lua_rawequal(state, -1, -2) != 0;
            lua_pop(state, 2);
        }
        return same;
    }

    lua_State* m_state;
    int m_ref = LUA_NOREF;
};

class GuiScriptSession {
public:
    // The images the `image` line loads, by file name.
    static const std::vector<std::pair<std::string, d3dx::ImageFileFormat>>& imageFiles() {
        static const std::vector<std::pair<std::string, d3dx::ImageFileFormat>> files = {
            {"icon.bmp", d3dx::ImageFileFormat::Bmp}, {"photo.jpg", d3dx::ImageFileFormat::Jpg},
            {"frame.tga", d3dx::ImageFileFormat::Tga}, {"button.png", d3dx::ImageFileFormat::Png},
            {"tile.dds", d3dx::ImageFileFormat::Dds}};
        return files;
    }

    explicit GuiScriptSession(const char* prelude) : m_gui(settings()) {
        m_gui.rig.recorder->keepLog = false;
        // Reports are many and expected (scripts pass wrong arguments); the
        // engine's recorder would keep every one for the whole run.
        m_previousSink = utils::setSeriousErrorSink([](const std::string&, const std::string&) {});
        new simResources();
        simTexture::registerLoaders(*g_resources);
        makeFonts();
        m_guiFontGlyphs = glyphsOf(m_gui.font.get());
        writeImages();
        simGuiClipboard::install(&m_clipboard);

        lua_State* state = g_scriptManager->getState();
        if (luaL_dostring(state, prelude) != 0) fail(lua_tostring(state, -1));
        lua_settop(state, 0);
        m_lua = std::make_unique<LuaSnapshot>(state);
        check();
    }
    ~GuiScriptSession() {
        simGuiClipboard::install(nullptr);
        m_lua.reset();
        delete g_resources;
        utils::setSeriousErrorSink(m_previousSink);
    }
    GuiScriptSession(const GuiScriptSession&) = delete;
    GuiScriptSession& operator=(const GuiScriptSession&) = delete;

    guitest::GuiRig& gui() { return m_gui; }

    // Loads one of the images (or any file a script names that is not one:
    // the miss is part of what is tried) from the settings folder into the
    // current collection.
    void loadImage(const std::string& fileName, const std::string& optionWords) {
        g_resources->findResource(nullptr, "", fileName, optionWords, true, true, simRootKind_settings);
    }

    // After each input: everything put back, then checked.
    void reset() {
        simApplication& app = m_gui.rig.engine.app();
        m_gui.restartGui();
        g_resources->setCollection("");
        const bool fontsWhole = fontsIntact();
        for (simResource* resource : g_resources->getResources()) {
            if (!fontsWhole || !std::binary_search(m_fonts.begin(), m_fonts.end(), resource)) resource->safeDelete();
        }
        for (const std::string& name : collectionNames()) {
            if (name != "globalResources") g_resources->destroyCollection(name);
        }
        app.purgeSafeDeleteObjects(true);
        if (!fontsWhole) makeFonts();
        m_clipboard.text.clear();
        m_lua->restore();
        check();
    }

private:
    static testsupport::RecordingGraphicsSettings settings() {
        testsupport::RecordingGraphicsSettings settings;
        settings.console = false;
        return settings;
    }

    // The resources in the index, in address order.
    static std::vector<simResource*> liveResources() {
        std::vector<simResource*> resources = g_resources->getResources();
        std::sort(resources.begin(), resources.end());
        return resources;
    }
    // The glyphs a font has rendered (0 for none or one without a face).
    static uint32_t glyphsOf(const simResource* resource) {
        const auto* font = dynamic_cast<const simFont*>(resource);
        return font && font->hasFont() ? font->getFont()->renderedGlyphs() : 0;
    }
    std::vector<uint32_t> glyphCounts() const {
        std::vector<uint32_t> counts;
        for (const simResource* font : m_fonts) counts.push_back(glyphsOf(font));
        return counts;
    }
    // The engine's fonts, made anew: what the session holds from then on is
    // what it started with.
    void makeFonts() {
        simCreateEngineFonts();
        m_gui.rig.engine.app().purgeSafeDeleteObjects(true);
        m_fonts = liveResources();
        m_glyphs = glyphCounts();
    }
    // Whether the engine's fonts are all still indexed (so not freed), none
    // is let go, "globalResources" still holds each of them and their glyph
    // caches hold what they held when made.
    bool fontsIntact() const {
        const std::vector<simResource*> live = liveResources();
        if (!std::includes(live.begin(), live.end(), m_fonts.begin(), m_fonts.end())) return false;
        const simCollectionItem* global = g_resources->getCollection("globalResources");
        if (!global) return false;
        for (simResource* font : m_fonts) {
            const auto& items = global->getItems();
            if (font->isMarkedForDeletion() || std::find(items.begin(), items.end(), font) == items.end())
                return false;
        }
        return glyphCounts() == m_glyphs;
    }
    static std::vector<std::string> collectionNames() {
        std::vector<std::string> names;
        for (simCollectionItem* collection : g_resources->getCollections()) names.push_back(collection->getName());
        return names;
    }

    void writeImages() const {
        d3dx::Image image;
        image.format = d3dx::Format::A8R8G8B8;
        image.width = image.height = 8;
        image.mipLevels = 1;
        image.surfaces.resize(1);
        image.surfaces[0].width = image.surfaces[0].height = 8;
        image.surfaces[0].bytes.resize(8 * 8 * 4);
        for (size_t i = 0; i < image.surfaces[0].bytes.size(); ++i)
            image.surfaces[0].bytes[i] = static_cast<uint8_t>(i * 37);
        for (const auto& [name, format] : imageFiles())
            if (!d3dx::SaveImageToFile(m_gui.rig.engine.settings.file(name), format, image).ok())
                fail("cannot write " + name);
    }

    // What a clean engine holds: no element, no pending deletion, the one
    // collection "globalResources" holding the engine's fonts and nothing
    // else indexed, the fonts' glyph caches as made, no current collection,
    // an empty Lua stack and Lua's tables as the prelude left them.
    void check() {
        std::string left;
        if (g_guiElementManager->elementCount() != 0)
            left += std::to_string(g_guiElementManager->elementCount()) + " elements; ";
        if (m_gui.rig.engine.app().safeDeleteCount() != 0)
            left += std::to_string(m_gui.rig.engine.app().safeDeleteCount()) + " pending deletions; ";
        if (collectionNames() != std::vector<std::string>{"globalResources"}) left += "other collections; ";
        const simCollectionItem* global = g_resources->getCollection("globalResources");
        std::vector<simCollectionItem*> items;
        if (global) items = global->getItems();
        std::sort(items.begin(), items.end());
        if (!std::equal(items.begin(), items.end(), m_fonts.begin(), m_fonts.end()))
            left += "other items in globalResources; ";
        if (liveResources() != m_fonts) left += "other resources; ";
        if (glyphCounts() != m_glyphs || glyphsOf(m_gui.font.get()) != m_guiFontGlyphs)
            left += "other glyphs in the fonts' caches; ";
        if (!g_resources->getCollectionName().empty()) left += "a current collection; ";
        if (lua_gettop(g_scriptManager->getState()) != 0) left += "values on the Lua stack; ";
        if (m_lua && !m_lua->matches()) left += "changed Lua globals; ";
        if (!left.empty()) fail("the reset left " + left);
    }

    [[noreturn]] static void fail(const std::string& what) {
        std::fprintf(stderr, "guiScript session: %s\n", what.c_str());
        std::abort();
    }

    guitest::GuiRig m_gui;
    utils::SeriousErrorSink m_previousSink;
    FuzzClipboard m_clipboard;
    std::vector<simResource*> m_fonts;  // the session's resources, all fonts, in address order
    std::vector<uint32_t> m_glyphs;      // the glyphs each had rendered once made
    uint32_t m_guiFontGlyphs = 0;        // the glyphs the GUI's own font had rendered at the start
    std::unique_ptr<LuaSnapshot> m_lua;
};

}  // namespace guifuzz
