// The Lua host: script files (found, missing, scrambled, failing,
// precompiled), strings, the argument readers with missing and extra
// arguments, tables, which host a native function finds, host work Lua
// refuses, and scripts that never end (settings files that froze a library
// call or the close included) or whose single instructions work on long
// texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/scriptFunctions.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "tests/support/boundedChild.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/precompiledLua.h"
#include "tests/support/refusingLuaAllocator.h"
#include "tests/support/wholeFile.h"

namespace {

// Scripts are looked up in the test's settings folder, whatever the root.
std::string g_scriptFolder;

void installScriptFolder(simSystemLinks& links) {
    links.resources.factory.create = [] { g_resources = reinterpret_cast<simResources*>(&g_scriptFolder); };
    links.resources.factory.destroy = [] { g_resources = nullptr; };
    links.resources.findFile = [](const std::string&, const std::string& name, uint32_t) -> std::string {
        const std::string path = g_scriptFolder + "/" + name;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) return "NULL";
        std::fclose(file);
        return path;
    };
}

std::string scrambled(const std::string& text) {
    std::string bytes("\x00\x01\x02\x04\x08\x10\x20\x40", 8);
    for (char c : text) {
        const char key = static_cast<char>(0x5A);
        bytes += key;
        bytes += static_cast<char>(c ^ key);
    }
    return bytes;
}

class ScriptManagerTest : public ::testing::Test {
protected:
    ScriptManagerTest() { g_scriptFolder = engine.settings.path(); }

    // The global's value as a number (nil reads as -1).
    double global(const char* name) {
        lua_State* state = host().getState();
        lua_getglobal(state, name);
        const double value = lua_isnil(state, -1) ? -1.0 : lua_tonumber(state, -1);
        lua_pop(state, 1);
        return value;
    }
    simScriptManager& host() { return *g_scriptManager; }

    testsupport::HeadlessEngine engine{installScriptFolder};
};

}  // namespace

TEST_F(ScriptManagerTest, RunsAScriptFile) {
    engine.settings.write("a.lua", "a = 1 + 2");
    EXPECT_TRUE(host().run("scripts", "a.lua", 0));
    EXPECT_EQ(global("a"), 3.0);
    EXPECT_EQ(lua_gettop(host().getState()), 0);
}

TEST_F(ScriptManagerTest, ShortFilesAndTheMarkerAloneRun) {
    engine.settings.write("short.lua", "b=7");
    engine.settings.write("marker.lua", std::string("\x00\x01\x02\x04\x08\x10\x20\x40", 8));
    engine.settings.write("empty.lua", "");
    EXPECT_TRUE(host().run("", "short.lua", 0));
    EXPECT_EQ(global("b"), 7.0);
    EXPECT_TRUE(host().run("", "marker.lua", 0));
    EXPECT_TRUE(host().run("", "empty.lua", 0));
    EXPECT_TRUE(engine.errors.reports().empty());
}

TEST_F(ScriptManagerTest, ScrambledScriptIsUnscrambledBeforeItRuns) {
    engine.settings.write("s.lua", scrambled("c = 40 + 2") + "X");  // a last unpaired byte is dropped
    EXPECT_TRUE(host().run("", "s.lua", 1));
    EXPECT_EQ(global("c"), 42.0);
}

TEST_F(ScriptManagerTest, MissingScriptIsLoggedAndGivesFalse) {
    EXPECT_FALSE(host().run("scripts", "none.lua", 0));
    EXPECT_EQ(engine.log(), "ERROR: simScriptManager::run: Script not found: none.lua\n");
    EXPECT_TRUE(engine.errors.reports().empty());
}

TEST_F(ScriptManagerTest, CompileAndRunErrorsAreReportedAndLuaTextIsLogged) {
    struct Case {
        const char* file;
        const char* text;
        const char* luaError;
    };
    for (const Case& c : {Case{"syntax.lua", "d = 1\nif then", "[string \"line\"]:2:"},
                          Case{"runtime.lua", "d = 5\nerror('went wrong')", "went wrong"}}) {
        engine.clearLog();
        engine.settings.write(c.file, c.text);
        EXPECT_FALSE(host().run("", c.file, 0)) << c.file;
        ASSERT_FALSE(engine.errors.texts().empty());
        EXPECT_EQ(engine.errors.texts().back(),
                  std::string("simScriptManager::executeFile - error running script: ") + c.file);
        EXPECT_NE(engine.log().find(c.luaError), std::string::npos) << engine.log();
        EXPECT_EQ(engine.log().substr(engine.log().size() - 14), "ERROR IN FILE]");
        EXPECT_EQ(lua_gettop(host().getState()), 0);
    }
    EXPECT_EQ(global("d"), 5.0);  // set before the run-time error
}

TEST_F(ScriptManagerTest, ExecuteStringLogsLuaErrors) {
    host().executeString("e = 2");
    EXPECT_EQ(global("e"), 2.0);
    host().executeString("e = = 3");
    EXPECT_NE(engine.log().find("ERROR: simScriptManager::executeString: [string"), std::string::npos);
    EXPECT_TRUE(engine.errors.reports().empty());
    EXPECT_EQ(lua_gettop(host().getState()), 0);
}

TEST_F(ScriptManagerTest, ReadersCheckTypesAndNeverReadBelowTheCall) {
    lua_State* state = host().getState();
    lua_pushnumber(state, 12.5);
    lua_pushstring(state, "7");
    lua_newtable(state);
    // Three arguments read as three: exact positions.
    EXPECT_EQ(host().getString(0, 3), "12.5");
    EXPECT_EQ(host().getNumber(1, 3), 7.0);
    EXPECT_EQ(host().tableSize(2, 3), 0);
    EXPECT_TRUE(engine.errors.reports().empty());
    // Read as two of two: the last two.
    EXPECT_EQ(host().getString(1, 2), "");
    EXPECT_EQ(host().tableSize(0, 2), 0);
    // Read as five: the three present fill the first places, the rest are missing.
    EXPECT_EQ(host().getNumber(0, 5), 12.5);
    EXPECT_EQ(host().getNumber(4, 5), 0.0);
    d3dx::Vector3 v;
    host().getVector(&v, 2, 5);  // a table and two missing values: zeros, no report
    EXPECT_EQ(v, d3dx::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(engine.errors.texts(), (std::vector<std::string>{"getString - invalid value", "tableSize - nvalid value",
                                                               "getNumber - invalid value"}));
    host().pop(10);  // never more than the stack holds
    EXPECT_EQ(lua_gettop(state), 0);
}

TEST_F(ScriptManagerTest, TablesAndGlobals) {
    host().executeString("options = { speed = 50 } list = {4, 5}");
    EXPECT_TRUE(host().getGlobalTable("options"));
    EXPECT_TRUE(host().getTableField("speed"));
    EXPECT_EQ(host().getNumber(0, 1), 50.0);
    host().pop(2);
    EXPECT_FALSE(host().getGlobalTable("missing"));
    EXPECT_FALSE(host().getTableField("x"));
    host().pop(1);
    host().getGlobal("list");
    EXPECT_EQ(host().tableSize(0, 1), 2);
    EXPECT_TRUE(host().getTableElement(2, 0, 1));
    EXPECT_EQ(host().getNumber(0, 1), 5.0);
    host().pop(2);
    host().getGlobal("tostring");
    EXPECT_TRUE(host().isFunction(0, 1));
    host().pop(1);
    EXPECT_EQ(lua_gettop(host().getState()), 0);
}

TEST_F(ScriptManagerTest, AMetatableThatFailsOnReadIsLoggedNotFatal) {
    // A settings or script file may leave tables whose reads run script code
    // that fails; unprotected, Lua would end the process.
    host().executeString(
        "options = setmetatable({}, { __index = function() error('bad options') end })\n"
        "setmetatable(_G, { __index = function(_, key) error('no global ' .. key) end })");
    EXPECT_TRUE(host().getGlobalTable("options"));
    EXPECT_TRUE(host().getTableField("speed"));
    EXPECT_TRUE(lua_isnil(host().getState(), -1));
    host().pop(2);
    EXPECT_FALSE(host().getGlobalTable("missing"));
    EXPECT_TRUE(lua_isnil(host().getState(), -1));
    host().pop(1);
    EXPECT_EQ(lua_gettop(host().getState()), 0);
    const std::string log = engine.log();
    EXPECT_NE(log.find("ERROR: simScriptManager: reading speed: "), std::string::npos) << log;
    EXPECT_NE(log.find("bad options"), std::string::npos) << log;
    EXPECT_NE(log.find("no global missing"), std::string::npos) << log;
}

TEST_F(ScriptManagerTest, NativeFunctionFindsTheHostOfItsOwnState) {
    static simScriptManager* found = nullptr;
    simScriptManager second(kDynamicsHost);
    second.registerFunction(
        [](lua_State* state) {
            found = scriptHost(state);
            return 0;
        },
        "whoAmI");
    second.executeString("whoAmI()");
    EXPECT_EQ(found, &second);
    lua_State* stray = luaL_newstate();
    EXPECT_EQ(scriptHost(stray), nullptr);
    lua_close(stray);
}

TEST_F(ScriptManagerTest, WorkLuaRefusesOutsideAnyScriptIsLoggedAndTheHostGoesOn) {
    // Unprotected, each of these ends the process: every case runs in a
    // child that reports the log and the stack's height, then ends with 0.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        std::function<std::string(simScriptManager&)> steps;  // gives a text to report
        const char* expected;
    };
    const Case cases[] = {
        {"a read whose name Lua has no memory for",
         [](simScriptManager& host) {
             testsupport::RefusingLuaAllocator refusing(host.getState());
             host.getGlobal("aNameNoScriptHasUsed");
             const bool isNil = lua_isnil(host.getState(), -1);
             host.pop(1);
             return std::string(isNil ? "nil" : "a value");
         },
         "ERROR: simScriptManager: reading aNameNoScriptHasUsed: not enough memory(.|\n)*report nil stack 0"},
        {"a number read as text with no memory to convert it",
         [](simScriptManager& host) {
             host.pushNumber(12.5);
             std::string text;
             {
                 testsupport::RefusingLuaAllocator refusing(host.getState());
                 text = host.getString(0, 1);
             }
             host.pop(1);
             return text;
         },
         "report 12.5 stack 0"},
        {"a function registered under globals that refuse new names",
         [](simScriptManager& host) {
             host.executeString("setmetatable(_G, {__newindex = function(_, k) error('no new global ' .. k) end})");
             host.registerFunction(script_systemTime, "newFunction");
             return std::string("registered");
         },
         "ERROR: simScriptManager: registering newFunction: .*no new global newFunction(.|\n)*report registered stack 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                const std::string text = c.steps(host());
                std::fprintf(stderr, "%s\nreport %s stack %d\n", engine.log().c_str(), text.c_str(),
                             lua_gettop(host().getState()));
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), c.expected)
            << c.name;
    }
}

TEST_F(ScriptManagerTest, EveryScriptsWorkIsBoundedAndNoScriptCanCatchTheEndOfItsBudget) {
    // Each ran until killed before the budget: every case runs in a child
    // that must end on its own and report the log.
    const struct {
        const char* name;
        const char* script;
    } cases[] = {
        {"an endless loop", "while true do end"},
        {"a pcall loop", "local function f() while true do end end while true do pcall(f) end"},
        {"an xpcall loop whose handler loops too",
         "local function f() while true do end end "
         "while true do xpcall(f, function() while true do end end) end"},
        {"pcalls nested in pcalls", "local function f() while true do pcall(f) end end while true do pcall(f) end"},
        {"a loop of coroutines", "while true do coroutine.resume(coroutine.create(function() while true do end end)) end"},
        {"a loop around a native function that runs a looping script file",
         "while true do pcall(runScript, '', 'spin.lua') end"},
    };
    engine.settings.write("spin.lua", "while true do end");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> log = testsupport::inBoundedChild([&] {
            host().executeString(c.script);
            // The next call has a budget of its own.
            host().executeString("afterwards = 1");
            return engine.log() + "\nafterwards " + (global("afterwards") == 1.0 ? "ran" : "did not run") +
                   " stack " + std::to_string(lua_gettop(host().getState()));
        });
        if (!log) {
            ADD_FAILURE() << "the script did not end";
            continue;
        }
        EXPECT_NE(log->find("the script's work budget is spent"), std::string::npos) << *log;
        EXPECT_NE(log->find("afterwards ran stack 0"), std::string::npos) << *log;
    }
}

TEST_F(ScriptManagerTest, AScriptFileThatNeverEndsFailsAsABrokenOneDoes) {
    engine.settings.write("loop.lua", "a = 1\nwhile true do end\n");
    const std::optional<std::string> said = testsupport::inBoundedChild([&] {
        const bool ran = host().run("", "loop.lua", 0);
        return std::string(ran ? "ran" : "failed") + " reports " + std::to_string(engine.errors.reports().size());
    });
    ASSERT_TRUE(said) << "the script did not end";
    EXPECT_EQ(*said, "failed reports 1");
}

TEST_F(ScriptManagerTest, SettingsFilesThatFrozeTheLibraryEndInTheirBudgetsAndTheHostClosesAfter) {
    // Each froze the start inside one library call, where the instruction
    // count never looks (or, the last, the close at exit): every case runs
    // in a child whose standard input is a pipe nobody writes to, runs the
    // file on the engine's host, runs a script after it and closes the host.
    const struct {
        const char* name;
        const char* script;
        const char* reason;
    } cases[] = {
        {"a string repeated two billion times", "options = {} options.text = string.rep('x', 2^31 - 1)",
         "string.rep: a result of"},
        {"a back-tracking search over 40 KB",
         "local s = string.rep('a', 40000) options = {} options.at = string.find(s, 'a-a-a-a-b')",
         "the script's work budget is spent"},
        {"a read of an input that never answers", "options = {} options.line = io.read()",
         "attempt to index global 'io'"},
        {"a string doubled until memory runs out", "local s = 'x' while true do s = s .. s end",
         "not enough memory"},
        {"a dropped handle of a program that never ends", "local f = io.popen('sleep 100000') options = {}",
         "attempt to index global 'io'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.settings.write("tolvaneBuilderSettings.sim", c.script);
        const std::optional<std::string> said = testsupport::inBoundedChild([&] {
            int silent[2];
            if (::pipe(silent) != 0 || ::dup2(silent[0], 0) != 0) return std::string("no silent input");
            const bool ran = host().run("Settings", "tolvaneBuilderSettings.sim", 1);
            const std::string reason = host().lastError();
            host().executeString("afterwards = 1");
            const bool after = global("afterwards") == 1.0;
            delete g_scriptManager;
            g_scriptManager = nullptr;
            return std::string(ran ? "ran" : "failed") + (after ? ", went on" : ", stopped") + ", closed: " + reason;
        });
        if (!said) {
            ADD_FAILURE() << "the script or the close did not end";
            continue;
        }
        EXPECT_EQ(said->rfind("failed, went on, closed: ", 0), 0u) << *said;
        EXPECT_NE(said->find(c.reason), std::string::npos) << *said;
    }
}

TEST_F(ScriptManagerTest, ScriptsGetNoFinaliserSoClosingAHostAlwaysEnds) {
    // Lua runs a __gc with hooks off, so no budget bounds one: an endless
    // finaliser froze the close (and so the program's exit) for good. Only a
    // userdata's runs, and no value a script can reach is one.
    const struct {
        const char* name;
        const char* script;
    } attempts[] = {
        {"newproxy", "local p = newproxy(true) getmetatable(p).__gc = function() while true do end end kept = p"},
        {"the strings' metatable", "getmetatable('').__gc = function() while true do end end kept = 'x'"},
        {"a table's metatable", "kept = setmetatable({}, {__gc = function() while true do end end})"},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        const std::optional<std::string> said = testsupport::inBoundedChild([&] {
            g_scriptManager->executeString(attempt.script);
            delete g_scriptManager;
            g_scriptManager = nullptr;
            return std::string("closed");
        });
        EXPECT_EQ(said.value_or("the close did not end"), "closed");
    }
}

TEST_F(ScriptManagerTest, XpcallGivesWhatLuasGives) {
    host().executeString(
        "local ok, a, b = xpcall(function() return 1, 2 end, tostring) "
        "local failed, handled = xpcall(function() error('x', 0) end, function(e) return 'handled ' .. e end) "
        "local bad, text = xpcall(function() error('x') end, function() error('again') end) "
        "results = (ok == true and a == 1 and b == 2 and failed == false and handled == 'handled x' "
        "and bad == false and text == 'error in error handling') and 1 or 0");
    EXPECT_EQ(global("results"), 1.0) << engine.log();
}

TEST_F(ScriptManagerTest, PrecompiledCodeIsRefusedOnEveryHostBeforeAnyOfItRuns) {
    // Lua 5.1 runs precompiled code unverified: a chunk whose LOADBOOL skips
    // its last RETURN ran the words after its code (or crashed the start).
    const std::string settings =
        testsupport::fileText(TOLVANE_SOURCE_DIR "/tests/app/shell/golden/tolvaneBuilderSettings.sim") + "ran = 1\n";
    const std::string skipping = testsupport::precompiledSkipPastTheEnd();
    ASSERT_FALSE(skipping.empty());
    const std::string kRefused = "it is precompiled Lua code, and only script text is read";
    const struct {
        const char* name;
        std::string bytes;
    } chunks[] = {
        {"a good settings file, precompiled", testsupport::precompiledLua(settings)},
        {"the same behind the scramble marker", scrambled(testsupport::precompiledLua(settings))},
        {"the same behind a byte-order mark", "\xEF\xBB\xBF" + testsupport::precompiledLua(settings)},
        {"a chunk that skips past its end", skipping},
    };
    for (const auto& chunk : chunks) {
        SCOPED_TRACE(chunk.name);
        simScriptManager settingsHost(kSettingsHost);
        EXPECT_FALSE(settingsHost.runBuffer({chunk.bytes.begin(), chunk.bytes.end()}, "settings", "=settings"));
        EXPECT_EQ(settingsHost.lastError(), kRefused);
        lua_getglobal(settingsHost.getState(), "ran");
        EXPECT_TRUE(lua_isnil(settingsHost.getState(), -1));
        lua_pop(settingsHost.getState(), 1);

        // The engine's host: a resource script run by a script, and text run
        // as it is.
        engine.clearLog();
        engine.settings.write("precompiled.lua", chunk.bytes);
        host().executeString("runScript('', 'precompiled.lua')");
        EXPECT_EQ(global("ran"), -1.0);
        EXPECT_NE(engine.log().find("ERROR: simScriptManager::run: " + kRefused), std::string::npos) << engine.log();
        host().executeString(chunk.bytes);
        EXPECT_EQ(global("ran"), -1.0);
        EXPECT_EQ(lua_gettop(host().getState()), 0);
    }
}

TEST_F(ScriptManagerTest, ScriptTextAfterAByteOrderMarkRuns) {
    engine.settings.write("marked.lua", "\xEF\xBB\xBFmarked = 1");
    EXPECT_TRUE(host().run("", "marked.lua", 0)) << engine.log();
    EXPECT_EQ(global("marked"), 1.0);
}

TEST_F(ScriptManagerTest, WorkOnLongTextsInsideOneInstructionIsChargedByTheirLength) {
    // Each compared or read a whole text in one instruction, uncounted: a
    // loop over texts of 1 MB ran for up to a minute within the toolkit
    // host's budget. Here a thousand turns over 256 KiB are a few thousand
    // instructions, well within it, unless each is charged for its text.
    // A text of NUL bytes is compared piece by piece between its NULs, each
    // piece a call of the C library's on texts too short to charge by their
    // length (two 1 MiB such texts compared in a loop took eleven minutes);
    // a number read with a base goes through another function of the C
    // library than one read without (twenty seconds for `tonumber` of 1 MiB).
    const char* const kLongTexts =
        "local a = string.rep('a', 2^18) local b = a .. 'b' local s = string.rep(' ', 2^18) .. '1' "
        "local z = string.rep('\\0', 2^16) local y = z .. '\\1' local d = string.rep('7', 2^18) ";
    const struct {
        const char* name;
        const char* loop;
    } cases[] = {
        {"texts compared", "for i = 1, 1000 do local less = a < b end"},
        {"texts sorted", "for i = 1, 500 do table.sort({a, b, a, b}) end"},
        {"a number read from a text by arithmetic", "for i = 1, 1000 do local n = s + 1 end"},
        {"a number read from a text by tonumber", "for i = 1, 1000 do local n = tonumber(s) end"},
        {"a number read from a text by a library function", "for i = 1, 1000 do local n = math.floor(s) end"},
        {"texts of NUL bytes compared", "for i = 1, 200 do local less = z < y end"},
        {"a number read from a text in base 16", "for i = 1, 1000 do local n = tonumber(d, 16) end"},
        {"a number read from a text in base 36", "for i = 1, 1000 do local n = tonumber(d, 36) end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine.clearLog();
        host().executeString(std::string(kLongTexts) + c.loop + " finished = 1");
        EXPECT_NE(engine.log().find("the script's work budget is spent"), std::string::npos) << engine.log();
        EXPECT_EQ(global("finished"), -1.0);
        // The next call has its budget whole: short texts cost as before.
        host().executeString("finished = ('a' < 'b') and tonumber(' 2 ') + ('3' + 0)");
        EXPECT_EQ(global("finished"), 5.0) << engine.log();
        host().executeString("finished = nil");
    }
}
