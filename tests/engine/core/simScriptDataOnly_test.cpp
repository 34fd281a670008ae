// The settings host reads a chunk only when it is data: what the editor
// writes and a hand-edited file of keys and values run; a loop, a call, a
// function, a comparison, joined text or arithmetic on anything but numbers
// written in the file is refused before anything runs, naming its line. A
// list longer than 511 blocks of items and a file behind a byte-order mark
// are data.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/core/simScriptDataOnly.h"
#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/precompiledLua.h"
#include "tests/support/wholeFile.h"

namespace {

// Runs the text on a new settings host: "ran" and the global `ran`'s type,
// or Lua's message.
std::string outcome(const std::string& text) {
    simScriptManager host(kSettingsHost);
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    if (!host.runBuffer(bytes, "settings", "=settings")) return host.lastError();
    lua_State* state = host.getState();
    lua_getglobal(state, "ran");
    const std::string type = lua_typename(state, lua_type(state, -1));
    lua_pop(state, 1);
    return "ran " + type;
}

}  // namespace

TEST(ScriptDataOnlyTest, KeysAndValuesRunAndAnythingMoreIsRefusedBeforeItRuns) {
    testsupport::HeadlessEngine engine;
    const std::string written =
        testsupport::fileText(TOLVANE_SOURCE_DIR "/tests/app/shell/golden/tolvaneBuilderSettings.sim");
    // Past 511 blocks of 50 items a list gives its block number in the word
    // after each SETLIST, which was read as an instruction.
    std::string longList = "options = {";
    for (int i = 0; i < 30000; ++i) longList += "0, ";
    longList += "}\nran = options[30000]\n";
    const struct {
        std::string text;
        const char* outcome;
    } cases[] = {
        {written + "ran = options\n", "ran table"},
        {"options = {brushSize = 0/0, windowPos_x = 1/0, colour_r = -1/0, lightingMode = 1e300, x = 2^10 % 7}\n"
         "ran = options.brushSize",
         "ran number"},
        {"local list = {1, 2, {x = 'y', [3] = true}, -4}\nran = list[3]\nran = ran.x\n-- a comment\n", "ran string"},
        {"options = {}\noptions['a key'] = 'text'\nlocal o = options\nran = o['a key'] ran = nil ran = false\n",
         "ran boolean"},
        {"ran = 1\nwhile true do end\n", "settings:2: a loop or a condition is not read: a settings file holds keys and values only"},
        {"ran = 1\nfor i = 1, 10 do end\n", "settings:2: a loop or a condition is not read"},
        {"ran = 1\nif ran then ran = 2 end\n", "settings:2: a comparison or a condition is not read"},
        {"ran = 1\nran = 'a' < 'b'\n", "settings:2: a comparison or a condition is not read"},
        {"ran = 1\nran = ran or 2\n", "settings:2: a comparison or a condition is not read"},
        {"ran = 1\nrunScript('..', 'x')\n", "settings:2: a call is not read"},
        {"ran = 1\nran = ('x'):rep(3)\n", "settings:2: a call is not read"},
        {"ran = 1\nlocal function f() end\n", "settings:2: a function is not read"},
        {"ran = 1\nran = 'a' .. 'b'\n", "settings:2: joined text is not read"},
        {"ran = 1\nran = #'abc'\n", "settings:2: a length is not read"},
        {"ran = 1\nran = ran + 1\n", "settings:2: arithmetic on anything but numbers written in it is not read"},
        {"ran = 1\nran = '1' + 1\n", "settings:2: arithmetic on anything but numbers written in it is not read"},
        {"ran = 1\nran = -ran\n", "settings:2: arithmetic on anything but numbers written in it is not read"},
        {"ran = = 1\n", "settings:1: unexpected symbol near '='"},
        {longList, "ran number"},
        // As a text editor may save it.
        {"\xEF\xBB\xBF" + written + "ran = options\n", "ran table"},
    };
    for (const auto& c : cases) {
        const std::string said = outcome(c.text);
        EXPECT_EQ(said.rfind(c.outcome, 0), 0u) << c.text << "\n" << said;
    }
}

TEST(ScriptDataOnlyTest, ATrueOrFalseThatSkipsAnInstructionIsACondition) {
    // Lua's loader lets a LOADBOOL skip past the end of the code when its C
    // operand is more than 1; no chunk of data skips at all.
    const std::string skipping = testsupport::precompiledSkipPastTheEnd();
    ASSERT_FALSE(skipping.empty());
    lua_State* state = luaL_newstate();
    ASSERT_EQ(luaL_loadbuffer(state, skipping.data(), skipping.size(), "=settings"), 0) << lua_tostring(state, -1);
    char refusal[256] = "";
    EXPECT_TRUE(simScriptRefusedAsData(state, refusal, sizeof refusal));
    EXPECT_STREQ(refusal, "precompiled:2: a loop or a condition is not read: a settings file holds keys and values only");
    lua_close(state);
}
