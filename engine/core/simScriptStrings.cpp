#include "engine/core/simScriptStrings.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/simScriptMemory.h"
#include "engine/core/simScriptProtected.h"

namespace {

// What the host's memory budget lets a state hold (its allocator's, where the
// host made the state).
size_t memoryBudget(lua_State* state) {
    void* memory = nullptr;
    return lua_getallocf(state, &memory) == simScriptMemory::allocate ? static_cast<simScriptMemory*>(memory)->budget()
                                                                     : SIZE_MAX;
}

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
    if (!(count <= static_cast<double>(memoryBudget(state) / length)))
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

// The library's function (upvalue 1) called with the call's arguments; its
// results are the call's.
int callLibrary(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// Refuses a pattern that could take the matcher too deep and charges a bound
// of its work, for the subject and pattern at 1 and 2. A number given as
// either is read as its text, as the library reads it; converted here so the
// charge sees its length. Anything else is left for the library to refuse.
void checkPattern(lua_State* state) {
    if (!lua_isstring(state, 1) || !lua_isstring(state, 2)) return;
    size_t subject = 0, length = 0;
    lua_tolstring(state, 1, &subject);
    const char* pattern = lua_tolstring(state, 2, &length);
    if (simScriptPatternDepth(pattern, length) > kMostMatcherCalls) luaL_error(state, "pattern too complex");
    simScriptChargeWork(state, simScriptPatternSteps(subject, pattern, length) / kMatcherStepsPerInstruction);
}

// string.find and match as scripts see them: the library's function once the
// pattern is checked and charged.
int checkedPatternCall(lua_State* state) {
    checkPattern(state);
    return callLibrary(state);
}

// An iterator of gmatch (upvalue 1) that, once it has found nothing, finds
// nothing again without scanning: the library's scans the whole rest again
// at every call, which no charge sees.
int iteratorThatStays(lua_State* state) {
    if (lua_toboolean(state, lua_upvalueindex(2))) return 0;
    lua_settop(state, 0);
    const int found = callLibrary(state);
    if (found == 0) {
        lua_pushboolean(state, 1);
        lua_replace(state, lua_upvalueindex(2));
    }
    return found;
}

int checkedGmatch(lua_State* state) {
    checkPattern(state);
    callLibrary(state);
    lua_pushboolean(state, 0);
    lua_pushcclosure(state, iteratorThatStays, 2);
    return 1;
}

// A replacement value of gsub (upvalue 1: the script's function or table)
// for a match's captures: what the library would add, charged for its
// length, since the library copies a string it already holds without asking
// for memory.
int chargedReplacement(lua_State* state) {
    lua_pushvalue(state, lua_upvalueindex(1));
    if (lua_istable(state, -1)) {
        lua_pushvalue(state, 1);
        lua_gettable(state, -2);
    } else {
        lua_insert(state, 1);
        lua_call(state, lua_gettop(state) - 1, 1);
    }
    if (lua_type(state, -1) == LUA_TSTRING)
        simScriptChargeWork(state, static_cast<double>(lua_objlen(state, -1)) / kScriptBytesPerInstruction);
    return 1;
}

// gsub with its replacement charged too: a text given is copied at every
// match (and each capture it names, at most the subject over all matches),
// a function's or a table's value at its match.
int checkedGsub(lua_State* state) {
    checkPattern(state);
    if (lua_isstring(state, 1) && lua_isstring(state, 3)) {
        size_t subject = 0, length = 0;
        lua_tolstring(state, 1, &subject);
        const char* replacement = lua_tolstring(state, 3, &length);
        double captures = 0.0;
        for (size_t i = 0; i + 1 < length; ++i)
            if (replacement[i] == '%' && std::isdigit(static_cast<unsigned char>(replacement[++i]))) captures += 1.0;
        const double starts = static_cast<double>(subject) + 1.0;
        const double matches = lua_type(state, 4) == LUA_TNUMBER ? std::clamp(lua_tonumber(state, 4), 0.0, starts) : starts;
        const double bytes =
            matches * (static_cast<double>(length) + kMostNumberTextBytes * captures) + captures * starts;
        simScriptChargeWork(state, bytes / kScriptBytesPerInstruction);
    } else if (lua_isfunction(state, 3) || lua_istable(state, 3)) {
        lua_pushvalue(state, 3);
        lua_pushcclosure(state, chargedReplacement, 1);
        lua_replace(state, 3);
    }
    return callLibrary(state);
}

}  // namespace

void simScriptBoundStringLibrary(lua_State* state) {
    lua_pushcfunction(state, boundedRep);
    lua_setfield(state, -2, "rep");
    const struct {
        const char* name;
        lua_CFunction checked;
    } patternCalls[] = {
        {"find", checkedPatternCall}, {"match", checkedPatternCall}, {"gmatch", checkedGmatch}, {"gsub", checkedGsub}};
    for (const auto& call : patternCalls) {
        lua_getfield(state, -1, call.name);
        lua_pushcclosure(state, call.checked, 1);
        lua_setfield(state, -2, call.name);
    }
    lua_pushnil(state);
    lua_setfield(state, -2, "gfind");
}

namespace {

struct PatternItem {
    double cost;
    char quantifier;
    bool scan;
    bool capture;  // a capture's bracket
};

// The pattern's items as Lua's matcher walks them.
std::vector<PatternItem> patternItems(const char* pattern, size_t length) {
    std::vector<PatternItem> items;
    size_t i = 0;
    while (i < length) {
        PatternItem item{1.0, '\0', false, false};
        const char c = pattern[i++];
        item.capture = c == '(' || c == ')';
        bool quantifiable = !item.capture;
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
    return items;
}

}  // namespace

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
    const std::vector<PatternItem> items = patternItems(pattern, length);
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

// The matcher enters itself again for each repeated item (to match the rest
// after each length), each `?` and each capture's bracket, always further on
// in the pattern, so those items bound how deep it goes.
int simScriptPatternDepth(const char* pattern, size_t length) {
    int calls = 1;
    for (const PatternItem& item : patternItems(pattern, length))
        if (item.quantifier || item.capture) ++calls;
    return calls;
}
