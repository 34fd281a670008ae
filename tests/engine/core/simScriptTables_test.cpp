// The table library's functions charged for the work of each call: they
// give what Lua's own give, and a loop of calls that each walk or shift a
// large table ends in the budget.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/engine/core/scriptProbe.h"

namespace {

class ScriptTablesTest : public ::testing::Test {
protected:
    testsupport::HeadlessEngine engine;
};

}  // namespace

TEST_F(ScriptTablesTest, TheFunctionsGiveWhatLuasGive) {
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        {"(function() local t = {1, 2} table.insert(t, 3) table.insert(t, 1, 0) return table.concat(t, ',') end)()",
         "0,1,2,3"},
        {"(function() local t = {1, 2, 3} local r = table.remove(t, 1) return r .. ':' .. table.concat(t, ',') end)()",
         "1:2,3"},
        {"select('#', table.remove({}))", "0"},
        {"table.concat({'a', 'b', 'c'}, '-', 2, 3)", "b-c"},
        {"table.concat({}, 'x', 1, 0) .. '|'", "|"},
        {"(function() local t = {3, 1, 2} table.sort(t) return table.concat(t) end)()", "123"},
        {"(function() local t = {'b', 'c', 'a'} table.sort(t, function(a, b) return a > b end) "
         "return table.concat(t) end)()",
         "cba"},
        {"table.maxn({1, 2, [10] = 3, x = 4})", "10"},
        {"table.maxn({})", "0"},
        {"table.getn({1, 2})", "2"},
        {"pcall(table.sort, {3, 1, 2}, 5)", "false"},
        {"table.foreach", "nil"},
        {"table.foreachi", "nil"},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptprobe::valueText(c.expression), c.value) << c.expression;
}

TEST_F(ScriptTablesTest, LoopsOfCallsThatWalkALargeTableEndInTheBudget) {
    // Each ran for an hour or more on a few million instructions.
    constexpr const char* kLarge = "local t = {} for i = 1, 10000 do t[i] = '' end ";
    const struct {
        const char* name;
        const char* loop;
    } cases[] = {
        {"inserting and removing at the front", "while true do table.insert(t, 1, '') table.remove(t, 1) end"},
        {"joining", "while true do table.concat(t) end"},
        {"sorting", "while true do table.sort(t) end"},
        {"looking for the largest key", "while true do table.maxn(t) end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> said = scriptprobe::logAfter(engine, std::string(kLarge) + c.loop);
        if (!said) {
            ADD_FAILURE() << "the loop did not end";
            continue;
        }
        EXPECT_NE(said->find("the script's work budget is spent"), std::string::npos) << *said;
    }
}
