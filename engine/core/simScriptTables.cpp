#include "engine/core/simScriptTables.h"

#include <lua.hpp>

#include "engine/core/simScriptProtected.h"

namespace {

// The library's function (the upvalue), once the length of the table at 1
// is charged.
int chargedByLength(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    simScriptChargeWork(state, static_cast<double>(lua_objlen(state, 1)));
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// table.concat (the upvalue), once the elements from i to j are charged.
int chargedConcat(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const double first = luaL_optnumber(state, 3, 1);
    const double last = luaL_optnumber(state, 4, static_cast<double>(lua_objlen(state, 1)));
    if (last >= first) simScriptChargeWork(state, last - first + 1.0);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// One comparison of table.sort: charged, then the order function given (the
// upvalue), or Lua's `<` when none was.
int chargedComparison(lua_State* state) {
    simScriptChargeWork(state, 1.0);
    if (lua_isnil(state, lua_upvalueindex(1))) {
        lua_pushboolean(state, lua_lessthan(state, 1, 2));
        return 1;
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 2);
    lua_call(state, 2, 1);
    return 1;
}

// table.sort (the upvalue) with its order function made a charged one.
int chargedSort(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    if (!lua_isnoneornil(state, 2)) luaL_checktype(state, 2, LUA_TFUNCTION);
    lua_settop(state, 2);
    lua_pushcclosure(state, chargedComparison, 1);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, 2, 0);
    return 0;
}

// table.maxn, charging each key it visits.
int chargedMaxn(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_Number largest = 0;
    lua_pushnil(state);
    while (lua_next(state, 1)) {
        simScriptChargeWork(state, 1.0);
        lua_pop(state, 1);
        if (lua_type(state, -1) == LUA_TNUMBER && lua_tonumber(state, -1) > largest) largest = lua_tonumber(state, -1);
    }
    lua_pushnumber(state, largest);
    return 1;
}

// Replaces the field `name` of the table on top with `charged`, closed over
// the library's own function.
void wrap(lua_State* state, const char* name, lua_CFunction charged) {
    lua_getfield(state, -1, name);
    lua_pushcclosure(state, charged, 1);
    lua_setfield(state, -2, name);
}

}  // namespace

void simScriptBoundTableLibrary(lua_State* state) {
    wrap(state, "insert", chargedByLength);
    wrap(state, "remove", chargedByLength);
    wrap(state, "concat", chargedConcat);
    wrap(state, "sort", chargedSort);
    lua_pushcfunction(state, chargedMaxn);
    lua_setfield(state, -2, "maxn");
    for (const char* withheld : {"foreach", "foreachi"}) {
        lua_pushnil(state);
        lua_setfield(state, -2, withheld);
    }
}
