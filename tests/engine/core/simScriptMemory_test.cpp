// Each Lua host's memory is held to a budget of its own: what a script asks
// past it fails inside the script's call, and the host goes on.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "engine/core/simGlobals.h"
#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "tests/support/headlessEngine.h"

namespace {

// The length of the global string `name` on the host (-1 when it is none).
double lengthOf(simScriptManager& host, const char* name) {
    lua_State* state = host.getState();
    lua_getglobal(state, name);
    const double length = lua_type(state, -1) == LUA_TSTRING ? static_cast<double>(lua_objlen(state, -1)) : -1.0;
    lua_pop(state, 1);
    return length;
}

size_t heldBytes(simScriptManager& host) {
    return static_cast<size_t>(lua_gc(host.getState(), LUA_GCCOUNT, 0)) * 1024;
}

}  // namespace

TEST(ScriptMemoryTest, EachHostsMemoryIsHeldToItsOwnBudget) {
    testsupport::HeadlessEngine engine;
    simScriptManager& first = *g_scriptManager;
    first.executeString("kept = string.rep('x', 3e6)");
    EXPECT_EQ(lengthOf(first, "kept"), 3e6);

    first.executeString("more = kept .. kept");
    EXPECT_EQ(lengthOf(first, "more"), -1.0);
    EXPECT_NE(engine.log().find("not enough memory"), std::string::npos) << engine.log();
    EXPECT_LE(heldBytes(first), kEngineHost.memoryBytes);
    first.executeString("after = 'went on'");
    EXPECT_EQ(lengthOf(first, "after"), 7.0);

    // What the first holds is not charged to a second.
    simScriptManager second(kEngineHost);
    second.executeString("kept = string.rep('y', 3e6)");
    EXPECT_EQ(lengthOf(second, "kept"), 3e6);
    EXPECT_LE(heldBytes(second), kEngineHost.memoryBytes);
}
