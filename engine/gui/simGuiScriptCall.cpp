/*
 * simGuiRunCallback packs the name and arguments into a Callback on its own stack and hands
 * runCallback to simScriptProtectedCall. Afterwards, isFunction picks whether the fallback runs.
 */
#include "engine/gui/simGuiScriptCall.h"

#include <lua.hpp>

#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/simScriptProtected.h"

namespace {

// Holds references that live only for one simGuiRunCallback call; isFunction is written inside the
// protected call.
struct Callback {
    const std::string& function;
    std::initializer_list<simGuiScriptValue> arguments;
    bool isFunction = false;
};

// Reads the global (which may run the globals' __index) and, when it is a
// function, calls it with the arguments: all inside one protected call.
int runCallback(lua_State* state, void* data) {
    Callback& callback = *static_cast<Callback*>(data);
    lua_pushlstring(state, callback.function.data(), callback.function.size());
    lua_gettable(state, LUA_GLOBALSINDEX);
    // Written before any call, so a function that raises still counts as found. A value that is
    // not of type function, even one callable through a metatable, takes the fallback.
    callback.isFunction = lua_type(state, -1) == LUA_TFUNCTION;
    if (!callback.isFunction) return 0;
    // An argument list the Lua stack cannot grow for raises here, inside the protection.
    luaL_checkstack(state, static_cast<int>(callback.arguments.size()), "too many callback arguments");
    for (const simGuiScriptValue& argument : callback.arguments) {
        if (argument.isNumber) {
            lua_pushnumber(state, argument.number);
        } else {
            lua_pushlstring(state, argument.text.data(), argument.text.size());
        }
    }
    // No results are kept, so nothing is left above the looked-up function.
    lua_call(state, static_cast<int>(callback.arguments.size()), 0);
    return 0;
}

}  // namespace

void simGuiRunCallback(const std::string& caller, const std::string& function,
                       std::initializer_list<simGuiScriptValue> arguments, simGuiScriptFallback fallback) {
    if (function.empty() || !g_scriptManager) return;
    Callback callback{function, arguments};
    std::string error;
    if (!simScriptProtectedCall(g_scriptManager->getState(), 0, 0, runCallback, &callback, error)) {
        simLog("ERROR: " + caller + ": " + error + "\n");
        return;
    }
    // A failed protected call has already returned above, so its text is never also run as script.
    if (callback.isFunction || fallback == simGuiScriptFallback::none) return;
    if (fallback == simGuiScriptFallback::runAsLoggedText) simLog("onChange: " + function + "\n");
    // The text runs through executeString, outside the protected call made above.
    g_scriptManager->executeString(function);
}
