#include "engine/core/simScriptStrings.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/simScriptMemory.h"
#include "engine/core/simScriptProtected.h"

namespace {

// string.rep with the size of its result checked first, and the copies made
// by doubling.
int boundedRep(lua_State* state) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const double count = std::trunc(luaL_checknumber(state, 2));
    if (length == 0 || !(count >= 1.0)) {
        lua_pushliteral(state, "");
        return 1;
    }
    if (!(count <= static_cast<double>(kScriptMemoryBudget / length)))
        return luaL_error(state, "string.rep: a result of %f bytes is larger than a script may hold",
                          count * static_cast<double>(length));
    const size_t total = length * static_cast<size_t>(count);
    char* bytes = static_cast<char*>(lua_newuserdata(state, total));
    std::memcpy(bytes, text, length);
    for (size_t made = length; made < total; made *= 2) std::memcpy(bytes + made, bytes, std::min(made, total - made));
    lua_pushlstring(state, bytes, total);
    return 1;
}

// Where a set that opens before `i` ends: past its `]`, which may be its
// first entry (after an optional `^`); `%` escapes the next byte.
size_t setEnd(const char* pattern, size_t length, size_t i) {
    if (i < length && pattern[i] == '^') ++i;
    if (i < length && pattern[i] == ']') ++i;
    while (i < length && pattern[i] != ']') i += pattern[i] == '%' ? 2 : 1;
    return std::min(i + 1, length);
}

// string.find, match, gmatch and gsub as scripts see them: the library's
// function (the upvalue), once a bound of its work is charged.
int chargedPatternCall(lua_State* state) {
    if (lua_type(state, 1) == LUA_TSTRING && lua_type(state, 2) == LUA_TSTRING) {
        size_t subject = 0, length = 0;
        lua_tolstring(state, 1, &subject);
        const char* pattern = lua_tolstring(state, 2, &length);
        simScriptChargeWork(state, simScriptPatternSteps(subject, pattern, length) / kMatcherStepsPerInstruction);
    } else if (lua_isstring(state, 1) && lua_isstring(state, 2)) {
        // A number given as subject or pattern is read as its text, as the
        // library reads it; converted here so the charge sees its length.
        lua_tostring(state, 1);
        lua_tostring(state, 2);
        return chargedPatternCall(state);
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

}  // namespace

void simScriptBoundStringLibrary(lua_State* state) {
    lua_pushcfunction(state, boundedRep);
    lua_setfield(state, -2, "rep");
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        lua_getfield(state, -1, name);
        lua_pushcclosure(state, chargedPatternCall, 1);
        lua_setfield(state, -2, name);
    }
}

// From Lua's matcher: it tries each of the n + 1 starts, and from a start
// walks the items; working back from the pattern's end, where the rest costs
// T (1 at the end), an item costs
//   a single class (a character, `.`, `%a`, a set of s entries):  s + T
//   one with `?`:                      s + 2T (with it and without)
//   one with `*`, `+` or `-`:   (n + 1)(s + T) (counting the run, then
//                                               the rest after each length)
//   `%bxy` or a back-reference `%1`:     n + 1 + T (one scan)
//   a capture's bracket, `%f[set]`, `^`, `$`:   s + T
// so nested repetitions grow as a power of n, a single one as n squared.
double simScriptPatternSteps(size_t subject, const char* pattern, size_t length) {
    const double n = static_cast<double>(subject) + 1.0;
    struct Item {
        double cost;
        char quantifier;
        bool scan;
    };
    std::vector<Item> items;
    size_t i = 0;
    while (i < length) {
        Item item{1.0, '\0', false};
        const char c = pattern[i++];
        bool quantifiable = c != '(' && c != ')';
        if (c == '%' && i < length && (pattern[i] == 'b' || (pattern[i] >= '0' && pattern[i] <= '9'))) {
            item.scan = true;
            quantifiable = false;
            i += pattern[i] == 'b' ? 3 : 1;
        } else if (c == '%' && i < length && pattern[i] == 'f') {
            const size_t start = i + 2;
            i = start <= length && pattern[i + 1] == '[' ? setEnd(pattern, length, start) : i + 1;
            item.cost = 1.0 + static_cast<double>(i > start ? i - start : 0);
            quantifiable = false;
        } else if (c == '[') {
            const size_t end = setEnd(pattern, length, i);
            item.cost = 1.0 + static_cast<double>(end - i);
            i = end;
        } else if (c == '%') {
            ++i;
        }
        if (quantifiable && i < length && std::strchr("*+-?", pattern[i]) && pattern[i] != '\0')
            item.quantifier = pattern[i++];
        items.push_back(item);
    }
    double rest = 1.0;
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->scan) {
            rest = n + rest;
        } else if (item->quantifier == '?') {
            rest = item->cost + 2.0 * rest;
        } else if (item->quantifier) {
            rest = n * (item->cost + rest);
        } else {
            rest = item->cost + rest;
        }
    }
    return n * rest;
}
