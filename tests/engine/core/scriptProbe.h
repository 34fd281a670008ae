// Lua text run on the engine's host as the script library tests run it: an
// expression's value as text, and a script that may never end run in a
// bounded child.
#pragma once

#include <lua.hpp>

#include <optional>
#include <string>

#include "engine/core/simGlobals.h"
#include "engine/core/simScriptManager.h"
#include "tests/support/boundedChild.h"
#include "tests/support/headlessEngine.h"

namespace scriptprobe {

// The expression's value as text ("error" when it fails).
inline std::string valueText(const std::string& expression) {
    g_scriptManager->executeString("result = nil result = tostring(" + expression + ")");
    lua_State* state = g_scriptManager->getState();
    lua_getglobal(state, "result");
    const std::string value = lua_isstring(state, -1) ? lua_tostring(state, -1) : "error";
    lua_pop(state, 1);
    return value;
}

// The engine's log once the script has run, in a bounded child; nothing
// when it did not end.
inline std::optional<std::string> logAfter(testsupport::HeadlessEngine& engine, const std::string& script) {
    return testsupport::inBoundedChild([&] {
        g_scriptManager->executeString(script);
        return engine.log();
    });
}

}  // namespace scriptprobe
