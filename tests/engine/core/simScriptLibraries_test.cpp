// What each Lua host opens: the engine's host (settings file, options,
// widgets' callbacks) and the dynamics world's, each its own list, neither
// anything that reads inputs, runs programs, loads code or reaches the
// collector.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "engine/core/simDynamics.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simScriptManager.h"
#include "tests/support/headlessEngine.h"

namespace {

void installDynamics(simSystemLinks& links) { simLinkDynamicsSystem(links); }

// The Lua type name of the global `name` on the host.
std::string globalType(simScriptManager& host, const char* name) {
    lua_State* state = host.getState();
    lua_getglobal(state, name);
    const std::string type = lua_typename(state, lua_type(state, -1));
    lua_pop(state, 1);
    return type;
}

}  // namespace

TEST(ScriptLibrariesTest, EachHostOpensItsOwnListAndNoHostReadsInputsRunsProgramsOrLoadsCode) {
    testsupport::HeadlessEngine engine(installDynamics);
    engine.app().createSystems();
    ASSERT_NE(g_dynamics, nullptr);
    simScriptManager& engineHost = *g_scriptManager;
    simScriptManager& dynamicsHost = *g_dynamics->getScriptManager();
    const struct {
        const char* name;
        const char* onEngineHost;
        const char* onDynamicsHost;
    } globals[] = {
        {"string", "table", "nil"},       {"math", "table", "table"},       {"table", "table", "table"},
        {"coroutine", "table", "table"},  {"pcall", "function", "function"}, {"xpcall", "function", "function"},
        {"io", "nil", "nil"},             {"os", "nil", "nil"},             {"debug", "nil", "nil"},
        {"package", "nil", "nil"},        {"require", "nil", "nil"},        {"module", "nil", "nil"},
        {"load", "nil", "nil"},           {"loadstring", "nil", "nil"},     {"loadfile", "nil", "nil"},
        {"dofile", "nil", "nil"},         {"collectgarbage", "nil", "nil"}, {"print", "nil", "nil"},
        {"newproxy", "nil", "nil"},
    };
    for (const auto& global : globals) {
        EXPECT_EQ(globalType(engineHost, global.name), global.onEngineHost) << global.name;
        EXPECT_EQ(globalType(dynamicsHost, global.name), global.onDynamicsHost) << global.name;
    }
}
