#include "engine/core/simScriptLibraries.h"

#include <lua.hpp>

#include "engine/core/simScriptProtected.h"
#include "engine/core/simScriptStrings.h"
#include "engine/core/simScriptTables.h"

namespace {

// xpcall as the base library's, but the handler runs once the failed call
// has unwound (scripts have no debug library, so the handler cannot tell the
// difference).
int xpcallAfterUnwinding(lua_State* state) {
    luaL_checkany(state, 2);
    lua_settop(state, 2);
    lua_insert(state, 1);  // the handler, then the function
    const int status = lua_pcall(state, 0, LUA_MULTRET, 0);
    if (status == 0) {
        lua_pushboolean(state, 1);
        lua_replace(state, 1);
        return lua_gettop(state);
    }
    if (status == LUA_ERRMEM) {  // as Lua: no handler for want of memory
        lua_remove(state, 1);
    } else if (lua_pcall(state, 1, 1, 0) != 0) {
        lua_pop(state, 1);
        lua_pushliteral(state, "error in error handling");
    }
    lua_pushboolean(state, 0);
    lua_insert(state, 1);
    return 2;
}

// unpack as the base library's, with the range counted in a wider type
// before anything is pushed: Lua's own check of `last - first + 1` overflows
// an int first, and its compiler may drop it, so a range of four billion
// wrote past the stack. Each value pushed is charged.
int checkedUnpack(lua_State* state) {
    luaL_checktype(state, 1, LUA_TTABLE);
    const int first = luaL_optint(state, 2, 1);
    const int last = lua_isnoneornil(state, 3) ? static_cast<int>(lua_objlen(state, 1)) : luaL_checkint(state, 3);
    if (first > last) return 0;
    const long long count = static_cast<long long>(last) - first + 1;
    if (count >= LUAI_MAXCSTACK || !lua_checkstack(state, static_cast<int>(count)))
        return luaL_error(state, "too many results to unpack");
    simScriptChargeWork(state, static_cast<double>(count));
    for (long long i = first; i <= last; ++i) lua_rawgeti(state, 1, static_cast<int>(i));
    return static_cast<int>(count);
}

void openOne(lua_State* state, lua_CFunction open, const char* name) {
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

// Opens a library, then `bound` replaces functions in its table (on top).
void openBounded(lua_State* state, lua_CFunction open, const char* name, void (*bound)(lua_State*)) {
    openOne(state, open, name);
    lua_getglobal(state, name);
    bound(state);
    lua_pop(state, 1);
}

// The base library less what no script may have, with xpcall and unpack
// made safe.
void openBase(lua_State* state) {
    openOne(state, luaopen_base, "");
    for (const char* withheld : {"load", "loadstring", "loadfile", "dofile", "collectgarbage", "print", "newproxy"}) {
        lua_pushnil(state);
        lua_setglobal(state, withheld);
    }
    lua_pushcfunction(state, xpcallAfterUnwinding);
    lua_setglobal(state, "xpcall");
    lua_pushcfunction(state, checkedUnpack);
    lua_setglobal(state, "unpack");
}

}  // namespace

int simScriptOpenLibraries(lua_State* state, void* data) {
    for (const simScriptLibrary library : *static_cast<const simScriptLibraryList*>(data)) {
        switch (library) {
            case simScriptLibrary::base:
                openBase(state);
                break;
            case simScriptLibrary::string:
                openBounded(state, luaopen_string, LUA_STRLIBNAME, simScriptBoundStringLibrary);
                break;
            case simScriptLibrary::math:
                openOne(state, luaopen_math, LUA_MATHLIBNAME);
                break;
            case simScriptLibrary::table:
                openBounded(state, luaopen_table, LUA_TABLIBNAME, simScriptBoundTableLibrary);
                break;
        }
    }
    return 0;
}
