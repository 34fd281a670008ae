// What each Lua host opens: the engine's host (settings file, options,
// widgets' callbacks) and the dynamics world's, each its own list, neither
// anything that reads inputs, runs programs, loads code or reaches the
// collector.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "engine/core/simDynamics.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "tests/engine/core/scriptProbe.h"
#include "tests/support/boundedChild.h"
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
    simScriptManager settingsHost(kSettingsHost);
    const struct {
        const char* name;
        const char* onEngineHost;
        const char* onDynamicsHost;
    } globals[] = {
        {"string", "table", "nil"},       {"math", "table", "table"},       {"table", "table", "table"},
        {"coroutine", "table", "table"},  {"pcall", "function", "function"}, {"xpcall", "function", "function"},
        {"unpack", "function", "function"}, {"io", "nil", "nil"},          {"os", "nil", "nil"},
        {"debug", "nil", "nil"},          {"package", "nil", "nil"},        {"require", "nil", "nil"},
        {"module", "nil", "nil"},         {"load", "nil", "nil"},           {"loadstring", "nil", "nil"},
        {"loadfile", "nil", "nil"},       {"dofile", "nil", "nil"},         {"collectgarbage", "nil", "nil"},
        {"print", "nil", "nil"},          {"newproxy", "nil", "nil"},       {"runScript", "function", "function"},
        {"shutdown", "function", "nil"},
    };
    for (const auto& global : globals) {
        EXPECT_EQ(globalType(engineHost, global.name), global.onEngineHost) << global.name;
        EXPECT_EQ(globalType(dynamicsHost, global.name), global.onDynamicsHost) << global.name;
        // A settings file is data: no library, no engine function.
        EXPECT_EQ(globalType(settingsHost, global.name), "nil") << global.name;
    }
}

TEST(ScriptLibrariesTest, UnpackGivesWhatLuasGivesAndRefusesARangeTheStackCannotTake) {
    testsupport::HeadlessEngine engine;
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"select('#', unpack({1, 2, 3}))", "3"},
        {"select(2, unpack({1, 2, 3}, 2))", "3"},
        {"select('#', unpack({1, 2, 3}, 3, 2))", "0"},
        {"(unpack({1, 2, 3}, -1, 1))", "nil"},
        {"select('#', unpack({}, 1, 7000))", "7000"},
        {"select(2, pcall(unpack, {}, 1, 1e6))", "too many results to unpack"},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptprobe::valueText(c.expression), c.value) << c.expression;
    // Lua's own counted the range in an int, whose overflow its compiler
    // may drop: four billion values were written past the stack (a crash,
    // which fails the bounded child).
    const std::optional<std::string> said = testsupport::inBoundedChild(
        [] { return scriptprobe::valueText("select(2, pcall(unpack, {}, -2^31, 2^31 - 1))"); });
    EXPECT_EQ(said.value_or("crashed"), "too many results to unpack");
}
