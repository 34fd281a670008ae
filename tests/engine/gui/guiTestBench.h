// The headless bench every GUI widget test stands on: the GUI rig
// (guiRig.h: engine, recording device and canvas, manager, input) with a
// Lua helper that runs a chunk in the engine's host, failing the test on a
// Lua error, and reads back what the callbacks recorded in the global table
// `calls`.
#pragma once

#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/core/simGlobals.h"
#include "engine/core/simScriptManager.h"
#include "tests/engine/gui/guiRig.h"

namespace guitest {

class GuiBench : public GuiRig {
public:
    // ---- Lua
    // Runs a chunk in the engine's host; fails the test on a Lua error.
    void lua(const std::string& chunk) {
        lua_State* state = g_scriptManager->getState();
        const int top = lua_gettop(state);
        EXPECT_EQ(luaL_dostring(state, chunk.c_str()), 0) << chunk << ": " << lua_tostring(state, -1);
        lua_settop(state, top);
    }
    // A chunk's first result as text (numbers as Lua prints them).
    std::string luaValue(const std::string& expression) {
        lua("__value = tostring(" + expression + ")");
        lua_State* state = g_scriptManager->getState();
        lua_getglobal(state, "__value");
        const std::string value = lua_tostring(state, -1) ? lua_tostring(state, -1) : "";
        lua_pop(state, 1);
        return value;
    }
    // Defines `record(...)`, which appends its arguments joined by spaces to
    // the global list `calls`, and empties the list.
    void recordCalls() {
        lua("calls = {} function record(...) local parts = {} for i = 1, select('#', ...) do "
            "parts[i] = tostring(select(i, ...)) end table.insert(calls, table.concat(parts, ' ')) end");
    }
    // The recorded calls since the last take, emptied afterwards.
    std::vector<std::string> takeCalls() {
        lua_State* state = g_scriptManager->getState();
        std::vector<std::string> out;
        lua_getglobal(state, "calls");
        if (lua_istable(state, -1)) {
            const int count = static_cast<int>(lua_objlen(state, -1));
            for (int i = 1; i <= count; ++i) {
                lua_rawgeti(state, -1, i);
                out.push_back(lua_tostring(state, -1) ? lua_tostring(state, -1) : "");
                lua_pop(state, 1);
            }
        }
        lua_pop(state, 1);
        lua("calls = {}");
        return out;
    }
    int luaStackTop() const { return lua_gettop(g_scriptManager->getState()); }
};

}  // namespace guitest
