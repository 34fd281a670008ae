// Lua 5.1's precompiled form of script text, as `luac` writes it, for the
// tests of hosts that read text only.
#pragma once

#include <lua.hpp>

#include <string>

namespace testsupport {

// The chunk Lua compiles from `text` (which must compile), dumped.
inline std::string precompiledLua(const std::string& text) {
    lua_State* state = luaL_newstate();
    std::string bytes;
    if (luaL_loadbuffer(state, text.data(), text.size(), "=precompiled") == 0) {
        lua_dump(
            state,
            [](lua_State*, const void* part, size_t size, void* data) {
                static_cast<std::string*>(data)->append(static_cast<const char*>(part), size);
                return 0;
            },
            &bytes);
    }
    lua_close(state);
    return bytes;
}

// A chunk that sets the global `ran` and then skips its own last RETURN
// with a LOADBOOL whose C operand is 2: Lua's loader checks such a skip
// only when C is 1, and the interpreter then runs whatever words follow the
// code. Empty when the compiler did not give the expected LOADBOOL.
inline std::string precompiledSkipPastTheEnd() {
    std::string bytes = precompiledLua("ran = 1\nlocal x = true\n");
    // LOADBOOL A=0 B=1 C=0, then with C=2 (little-endian words).
    const std::string loadTrue("\x02\x00\x80\x00", 4);
    const std::string skipping("\x02\x80\x80\x00", 4);
    const size_t at = bytes.find(loadTrue);
    if (at == std::string::npos || bytes.find(loadTrue, at + 1) != std::string::npos) return "";
    return bytes.replace(at, loadTrue.size(), skipping);
}

}  // namespace testsupport
