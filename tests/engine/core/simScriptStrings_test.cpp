// The string library's functions whose work no instruction count sees:
// string.rep sized before it works, the pattern functions charged a bound of
// their work, and text made again and again charged through the allocator;
// each gives what Lua's own gives where it ends.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/simScriptStrings.h"
#include "tests/engine/core/scriptProbe.h"

namespace {

constexpr simScriptHostKind kLargeBudget{kEngineHostLibraries, 10'000'000, size_t{64} << 20};

class ScriptStringsTest : public ::testing::Test {
protected:
    testsupport::HeadlessEngine engine;
};

}  // namespace

TEST_F(ScriptStringsTest, RepAndThePatternFunctionsGiveWhatLuasGive) {
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"string.rep('ab', 3)", "ababab"},
        {"('xy'):rep(2.7)", "xyxy"},
        {"string.rep('x', 0) .. '|'", "|"},
        {"string.rep('x', -2) .. '|'", "|"},
        {"string.rep('', 2^31 - 1) .. '|'", "|"},
        {"#string.rep('abc', 1001)", "3003"},
        {"string.rep(12, 2)", "1212"},
        {"string.find('hello world', 'o w')", "5"},
        {"select(2, string.find('hello', 'l+'))", "4"},
        {"string.find('a.b', '.', 1, true)", "2"},
        {"string.match('key = value', '(%w+) = (%w+)')", "key"},
        {"('x=1'):match('^(%w)=')", "x"},
        {"string.gsub('a,b,c', ',', ';')", "a;b;c"},
        {"(string.gsub('abc', '%w', '%0%0'))", "aabbcc"},
        {"(string.gsub('f(a(b))', '%b()', '[]'))", "f[]"},
        {"string.find(12345, 34)", "3"},
        {"(function() local n = 0 for w in string.gmatch('one two three', '%a+') do n = n + 1 end return n end)()",
         "3"},
        {"(function() local next = string.gmatch('ab', 'a') return tostring((next())) .. tostring((next())) .. "
         "tostring((next())) end)()",
         "anilnil"},
        {"(string.gsub('a b', '%a', {a = 'x'}))", "x b"},
        {"(string.gsub('a b', '%a', function(c) return c:upper() end))", "A B"},
        {"(string.gsub('a b', '%a', function() return false end))", "a b"},
        {"(string.gsub('abc', '(b)', '[%1]'))", "a[b]c"},
        {"(string.gsub('abc', '()', '%1'))", "1a2b3c4"},
        {"(string.gsub('hello', 'l', '', 1))", "helo"},
        {"string.find('', string.rep('a*', 199))", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptprobe::valueText(c.expression), c.value) << c.expression;
}

TEST_F(ScriptStringsTest, ABoundOfAPatternsWorkGrowsWithItsRepetitions) {
    // An ordinary search over a line is cheap; the bound of nested
    // repetitions over a long text is more than any budget.
    const double line = simScriptPatternSteps(100, "%a+", 3) / kMatcherStepsPerInstruction;
    const double nested = simScriptPatternSteps(40000, "a-a-a-a-b", 9) / kMatcherStepsPerInstruction;
    EXPECT_LT(line, 1000.0);
    EXPECT_GT(nested, 1e15);
}

TEST_F(ScriptStringsTest, LibraryWorkNoInstructionCountSeesEndsInTheBudget) {
    // Each ran for hours in one host call while the instruction count stood
    // still (string.rep and a search in a settings file: the host's tests).
    // Each counts its rounds in `n`: the work the library did, not the
    // instructions, is what ends it within a few rounds.
    const struct {
        const char* name;
        const char* script;
        double mostRounds;
        // Run on a host whose budget lets a loop of cheap instructions run
        // long enough to show what each call costs uncharged.
        bool largeBudget = false;
    } cases[] = {
        {"a back-tracking search, caught and tried again",
         "n = 0 local s = string.rep('a', 40000) while true do n = n + 1 pcall(string.find, s, 'a-a-a-a-b') end", 1e3},
        {"a back-tracking gmatch", "n = 0 for w in string.gmatch(string.rep('a', 40000), '(a-a-a-b)') do end", 1},
        {"a megabyte made again and again", "n = 0 while true do n = n + 1 local s = string.rep('x', 1e6) end", 1e4},
        // An exhausted gmatch iterator scanned its whole text again at every
        // call, and gsub copied its replacement at every match without
        // asking for memory (the text copied is one the script holds).
        {"a gmatch that found nothing, called again",
         "n = 0 local next = string.gmatch(string.rep('a', 1e6), 'b') while true do n = n + 1 next() end", 1e7, true},
        {"a replacement text",
         "n = 0 local s = string.rep('x', 1e6) while true do n = n + 1 pcall(string.gsub, s, 'x', s) end", 1},
        {"a replacement function's value",
         "n = 0 local s = string.rep('x', 1e6) while true do n = n + 1 "
         "pcall(string.gsub, s, 'x', function() return s end) end",
         1},
        {"a replacement table's value",
         "n = 0 local s = string.rep('x', 1e6) while true do n = n + 1 pcall(string.gsub, s, 'x', {x = s}) end", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> said = testsupport::inBoundedChild([&] {
            if (c.largeBudget) {
                delete g_scriptManager;
                g_scriptManager = new simScriptManager(kLargeBudget);
            }
            g_scriptManager->executeString(c.script);
            return engine.log() + "\nrounds " + scriptprobe::valueText("n");
        });
        if (!said) {
            ADD_FAILURE() << "the script did not end";
            continue;
        }
        EXPECT_NE(said->find("the script's work budget is spent"), std::string::npos) << *said;
        const double rounds = std::stod(said->substr(said->rfind("rounds ") + 7));
        EXPECT_LE(rounds, c.mostRounds) << *said;
    }
}

TEST_F(ScriptStringsTest, APatternTooDeepForTheMatcherIsRefusedAndGfindIsWithheld) {
    // 300,000 repeated items overflowed the C stack inside Lua's matcher (a
    // crash, which fails the bounded child); gfind was the matcher with no
    // charge at all.
    const std::optional<std::string> said = testsupport::inBoundedChild([&] {
        std::string values;
        for (const char* expression :
             {"select(2, pcall(string.find, '', string.rep('a*', 300000)))",
              "select(2, pcall(string.match, 'aaa', string.rep('a?', 200)))",
              "select(2, pcall(string.gsub, 'aaa', string.rep('(', 100) .. string.rep(')', 100), ''))",
              "string.gfind"})
            values += scriptprobe::valueText(expression) + "|";
        return values;
    });
    ASSERT_TRUE(said) << "the matcher crashed";
    EXPECT_EQ(*said, "pattern too complex|pattern too complex|pattern too complex|nil|");
}
