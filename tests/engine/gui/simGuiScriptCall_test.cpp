// Widget callbacks that fail before the callback itself runs: a script that
// makes undefined globals an error and a button naming a function that does
// not exist, and Lua refusing memory for an argument. Each case runs in a
// child process that reports the log and then ends with status 0, so a host
// that lets Lua end the process (as an unprotected error does) fails its
// case instead of taking the whole test program with it.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/gui/simGuiScriptCall.h"
#include "tests/engine/gui/guiTestBench.h"
#include "tests/support/refusingLuaAllocator.h"

namespace {

constexpr const char* kStrictGlobals =
    "setmetatable(_G, {__index = function(_, k) error('undefined ' .. k) end})";

// Runs the steps on a fresh bench, then checks the program still runs
// scripts; the log, the stack's height before and after, and whether the
// last script ran go to the parent on stderr.
[[noreturn]] void runThenReport(const std::function<void(guitest::GuiBench&)>& steps) {
    guitest::GuiBench bench;
    bench.recordCalls();
    const int top = bench.luaStackTop();
    steps(bench);
    bench.update();
    bench.lua("record('still running')");
    std::fprintf(stderr, "%s\nstack %d->%d\ncalls: %s\n", bench.rig.engine.log().c_str(), top, bench.luaStackTop(),
                 bench.takeCalls().empty() ? "none" : "recorded");
    std::_Exit(0);
}

class GuiScriptCallTest : public ::testing::Test {
protected:
    GuiScriptCallTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(GuiScriptCallTest, StrictGlobalsAndAClickedButtonNamingAMissingFunction) {
    struct Case {
        const char* create;
        const char* expected;
    };
    const Case cases[] = {
        {"createGuiButton('b', 100, 100, 80, 24, 'Go', 'missing')", "ERROR: simGuiElement:b: .*undefined missing"},
        {"createGuiCustomButton('b', 100, 100, 80, 24, 'Go', 'missing')",
         "ERROR: simGuiElement:b: .*undefined missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(runThenReport([&](guitest::GuiBench& bench) {
                        bench.lua(c.create);
                        bench.lua(kStrictGlobals);
                        bench.advance(300.0);
                        bench.update();
                        bench.click(140, 110);
                    }),
                    ::testing::ExitedWithCode(0), std::string(c.expected) + "(.|\n)*stack 0->0\ncalls: recorded")
            << c.create;
    }
}

TEST_F(GuiScriptCallTest, MemoryRefusedForAnArgumentIsLogged) {
    EXPECT_EXIT(runThenReport([](guitest::GuiBench& bench) {
                    bench.lua("function changed(name, text) record(name, text) end");
                    const std::string text(200, 'q');  // a text Lua has never seen: pushing it allocates
                    testsupport::RefusingLuaAllocator refusing(g_scriptManager->getState());
                    simGuiRunCallback("simGuiEditBox", "changed", {"e", text}, simGuiScriptFallback::none);
                }),
                ::testing::ExitedWithCode(0), "ERROR: simGuiEditBox: not enough memory(.|\n)*stack 0->0\ncalls: recorded");
}
