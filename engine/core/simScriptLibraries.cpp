#include "engine/core/simScriptLibraries.h"

#include <lua.hpp>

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

}  // namespace

int simScriptOpenLibraries(lua_State* state, void* data) {
    openOne(state, luaopen_base, "");
    for (const char* withheld : {"load", "loadstring", "loadfile", "dofile", "collectgarbage", "print", "newproxy"}) {
        lua_pushnil(state);
        lua_setglobal(state, withheld);
    }
    lua_pushcfunction(state, xpcallAfterUnwinding);
    lua_setglobal(state, "xpcall");

    for (const simScriptLibrary library : *static_cast<const simScriptLibraryList*>(data)) {
        switch (library) {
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
