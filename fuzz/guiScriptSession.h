// The engine the GUI script fuzz target keeps for its whole run.
//
// Building the engine and loading fonts costs far more than running a short
// script, so they are made once: the GUI rig (engine, recording device and
// canvas, manager, input) without a console, the resource registry with the
// texture loaders, the engine's fonts in "globalResources" and a few small
// images in the settings folder that the `image` line loads. After every
// input `reset` puts back what a script can change (the GUI's systems with
// every element, the collections and resources, the clipboard, Lua's
// globals and library tables) and then checks that nothing is left behind;
// anything left is reported and the process aborts, which the fuzzer counts
// as a finding, since a later input would run on another engine than the
// first.
//
// Each input's Lua work is bounded: a count hook raises an error once the
// input has run its instruction budget (an endless loop ends the callback or
// line that runs it, and the script goes on with every Lua call ending at
// once), and Lua's allocations are capped, so a string grown without end
// fails inside Lua instead of exhausting the process.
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
#include "engine/core/simSystemLinks.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simFont.h"
#include "engine/graphics/simTexture.h"
#include "engine/gui/simGuiClipboard.h"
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
    explicit LuaSnapshot(lua_State* state) : m_state(state) {
        lua_newtable(state);
        const int snapshot = lua_gettop(state);
        lua_pushvalue(state, LUA_GLOBALSINDEX);
        keep(snapshot);
        for (const char* library : {"string", "table", "math", "coroutine"}) {
            lua_getglobal(state, library);
            if (lua_istable(state, -1)) {
                keep(snapshot);
            } else {
                lua_pop(state, 1);
            }
        }
        lua_pushstring(state, "");
        if (lua_getmetatable(state, -1)) {
            keep(snapshot);
        }
        lua_pop(state, 1);
        m_ref = luaL_ref(state, LUA_REGISTRYINDEX);
    }

    void restore() const {
        lua_State* state = m_state;
        lua_settop(state, 0);
        lua_rawgeti(state, LUA_REGISTRYINDEX, m_ref);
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
        lua_settop(state, 0);
    }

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
    // Lua instructions one input may run, and how often the hook counts.
    static constexpr int kInstructionBudget = 100000;
    static constexpr int kHookEvery = 1000;
    // Bytes Lua may hold at once, prelude and all.
    static constexpr long long kLuaMemoryCap = 64LL << 20;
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
        simCreateEngineFonts();
        m_fonts = liveFonts();
        writeImages();
        simGuiClipboard::install(&m_clipboard);

        lua_State* state = g_scriptManager->getState();
        begin();
        lua_sethook(state, &countHook, LUA_MASKCOUNT, kHookEvery);
        m_allocator = lua_getallocf(state, &m_allocatorData);
        m_luaBytes = lua_gc(state, LUA_GCCOUNT, 0) * 1024LL + lua_gc(state, LUA_GCCOUNTB, 0);
        lua_setallocf(state, &cappedAlloc, this);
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

    // Before each input: a fresh instruction budget.
    void begin() { s_hooksLeft = kInstructionBudget / kHookEvery; }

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
            if (!fontsWhole || !isFont(resource)) resource->safeDelete();
        }
        for (const std::string& name : collectionNames()) {
            if (name != "globalResources") g_resources->destroyCollection(name);
        }
        app.purgeSafeDeleteObjects(true);
        if (!fontsWhole) {
            simCreateEngineFonts();
            app.purgeSafeDeleteObjects(true);
            m_fonts = liveFonts();
        }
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

    static bool isFont(simResource* resource) { return dynamic_cast<simFont*>(resource) != nullptr; }

    // The fonts in the index, in address order.
    static std::vector<simResource*> liveFonts() {
        std::vector<simResource*> fonts;
        for (simResource* resource : g_resources->getResources())
            if (isFont(resource)) fonts.push_back(resource);
        std::sort(fonts.begin(), fonts.end());
        return fonts;
    }
    // Whether the engine's fonts are all still indexed (so not freed), none
    // is let go and "globalResources" still holds each of them.
    bool fontsIntact() const {
        if (liveFonts() != m_fonts) return false;
        const simCollectionItem* global = g_resources->getCollection("globalResources");
        if (!global) return false;
        for (simResource* font : m_fonts) {
            const auto& items = global->getItems();
            if (font->isMarkedForDeletion() || std::find(items.begin(), items.end(), font) == items.end())
                return false;
        }
        return true;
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
    // else indexed, no current collection, an empty Lua stack and Lua's
    // tables as the prelude left them.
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
        if (liveFonts() != m_fonts || g_resources->getResources().size() != 4) left += "other resources; ";
        if (!g_resources->getCollectionName().empty()) left += "a current collection; ";
        if (lua_gettop(g_scriptManager->getState()) != 0) left += "values on the Lua stack; ";
        if (m_lua && !m_lua->matches()) left += "changed Lua globals; ";
        if (!left.empty()) fail("the reset left " + left);
    }

    [[noreturn]] static void fail(const std::string& what) {
        std::fprintf(stderr, "guiScript session: %s\n", what.c_str());
        std::abort();
    }

    static void countHook(lua_State* state, lua_Debug*) {
        if (--s_hooksLeft < 0) luaL_error(state, "the input's instruction budget is spent");
    }
    static void* cappedAlloc(void* data, void* block, size_t oldSize, size_t newSize) {
        auto* session = static_cast<GuiScriptSession*>(data);
        const long long held = session->m_luaBytes - static_cast<long long>(block ? oldSize : 0);
        if (newSize > oldSize && held + static_cast<long long>(newSize) > kLuaMemoryCap) return nullptr;
        void* moved = session->m_allocator(session->m_allocatorData, block, oldSize, newSize);
        if (moved || newSize == 0) session->m_luaBytes = held + static_cast<long long>(newSize);
        return moved;
    }

    // Before the rig, whose Lua state still allocates through here as it closes.
    lua_Alloc m_allocator = nullptr;
    void* m_allocatorData = nullptr;
    long long m_luaBytes = 0;
    guitest::GuiRig m_gui;
    utils::SeriousErrorSink m_previousSink;
    FuzzClipboard m_clipboard;
    std::vector<simResource*> m_fonts;  // in address order
    std::unique_ptr<LuaSnapshot> m_lua;
    static inline int s_hooksLeft = 0;
};

}  // namespace guifuzz
