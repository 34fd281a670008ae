#include "engine/core/simScriptManager.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simScriptProtected.h"
#include "engine/core/simSystemLinks.h"
#include "engine/core/utilsErrors.h"

namespace {

constexpr unsigned char kScrambleMarker[8] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
constexpr const char* kChunkName = "line";

// The script text of a file's bytes: unscrambled behind the marker, else as is.
std::string scriptText(const std::vector<unsigned char>& bytes) {
    const bool scrambled = bytes.size() >= sizeof kScrambleMarker &&
                           std::equal(std::begin(kScrambleMarker), std::end(kScrambleMarker), bytes.begin());
    if (!scrambled) return std::string(bytes.begin(), bytes.end());
    std::string text;
    text.reserve((bytes.size() - sizeof kScrambleMarker) / 2);
    for (size_t i = sizeof kScrambleMarker; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char>(bytes[i] ^ bytes[i + 1]);
    }
    return text;
}

// Reads a whole file; false when it cannot be opened. Reads never more than
// the length found when it was opened.
bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    long length = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    bytes.resize(length > 0 ? static_cast<size_t>(length) : 0);
    const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    bytes.resize(read);
    std::fclose(file);
    return true;
}

// Pushes the table at 1's field named by the std::string at `data`.
int readField(lua_State* state, void* data) {
    const std::string& name = *static_cast<const std::string*>(data);
    lua_pushlstring(state, name.data(), name.size());
    lua_gettable(state, 1);
    return 1;
}

// Pushes table[name] for the table at `tableIndex`. A table's metatable may
// run script code for the read (__index), and pushing the name allocates:
// the read runs protected, and a failed one logs Lua's error text and
// pushes nil.
void pushField(lua_State* state, int tableIndex, std::string& name) {
    lua_pushvalue(state, tableIndex);
    std::string error;
    if (!simScriptProtectedCall(state, 1, 1, readField, &name, error))
        simLog("ERROR: simScriptManager: reading " + name + ": " + error + "\n");
}

// xpcall as the base library's, but the handler runs once the failed call
// has unwound. Lua runs the handler where the error is raised, and the work
// budget's error is raised inside its hook, where hooks are off: an endless
// handler there would run outside every budget. (Scripts have no debug
// library, so the handler cannot tell the difference.)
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

// Keeps all script code where the work budget's hook counts it
// (simScriptProtected.h). Lua runs a __gc metamethod with hooks off (in a
// collection and when the state closes), so a finaliser would be script code
// outside every budget: an endless one would freeze a collection or the
// program's exit. Scripts get no way to make one: `newproxy` (userdata with a
// metatable of the script's own) is withheld, and the file handles'
// metatable, the one other that a script could reach (getmetatable, or a
// handle's `__index`, which is the metatable itself), answers getmetatable
// with false and looks its methods up in a table of their own. And xpcall
// runs its handler where hooks count.
void keepScriptsInsideTheBudget(lua_State* state) {
    lua_pushnil(state);
    lua_setglobal(state, "newproxy");
    lua_pushcfunction(state, xpcallAfterUnwinding);
    lua_setglobal(state, "xpcall");
    luaL_getmetatable(state, LUA_FILEHANDLE);
    const int metatable = lua_gettop(state);
    lua_newtable(state);
    lua_pushnil(state);
    while (lua_next(state, metatable)) {
        lua_pushvalue(state, -2);
        lua_insert(state, -2);
        lua_rawset(state, metatable + 1);
    }
    lua_pushnil(state);
    lua_setfield(state, metatable + 1, "__index");
    lua_setfield(state, metatable, "__index");
    lua_pushboolean(state, 0);
    lua_setfield(state, metatable, "__metatable");
    lua_pop(state, 1);
}

int openLibraries(lua_State* state, void*) {
    const std::pair<lua_CFunction, const char*> libraries[] = {{luaopen_base, ""},
                                                               {luaopen_io, LUA_IOLIBNAME},
                                                               {luaopen_string, LUA_STRLIBNAME},
                                                               {luaopen_math, LUA_MATHLIBNAME},
                                                               {luaopen_table, LUA_TABLIBNAME}};
    for (const auto& [open, name] : libraries) {
        lua_pushcfunction(state, open);
        lua_pushstring(state, name);
        lua_call(state, 1, 0);
    }
    keepScriptsInsideTheBudget(state);
    return 0;
}

struct Registration {
    lua_CFunction function;
    const std::string& name;
};

int storeFunction(lua_State* state, void* data) {
    const Registration& registration = *static_cast<const Registration*>(data);
    lua_pushlstring(state, registration.name.data(), registration.name.size());
    lua_pushcfunction(state, registration.function);
    lua_settable(state, LUA_GLOBALSINDEX);
    return 0;
}

struct Chunk {
    const std::string& text;
    const char* name;
};

int loadAndRun(lua_State* state, void* data) {
    const Chunk& chunk = *static_cast<const Chunk*>(data);
    if (luaL_loadbuffer(state, chunk.text.data(), chunk.text.size(), chunk.name) != 0) lua_error(state);
    lua_call(state, 0, 0);
    return 0;
}

// Compiles and runs the text under the chunk name given; false with Lua's
// error text in `error`.
bool runText(lua_State* state, const std::string& text, const char* chunkName, std::string& error) {
    Chunk chunk{text, chunkName};
    return simScriptProtectedCall(state, 0, 0, loadAndRun, &chunk, error);
}

}  // namespace

simScriptManager::simScriptManager() {
    m_state = luaL_newstate();
    std::string error;
    if (m_state && simScriptPrepareState(m_state) &&
        !simScriptProtectedCall(m_state, 0, 0, openLibraries, nullptr, error))
        simLog("ERROR: simScriptManager: opening the libraries: " + error + "\n");
    if (g_application) g_application->registerScriptManager(this);
}

simScriptManager::~simScriptManager() {
    if (g_application) g_application->unregisterScriptManager(this);
    if (m_state) lua_close(m_state);
}

void simScriptManager::registerFunction(lua_CFunction function, std::string name) {
    Registration registration{function, name};
    std::string error;
    if (!simScriptProtectedCall(m_state, 0, 0, storeFunction, &registration, error))
        simLog("ERROR: simScriptManager: registering " + name + ": " + error + "\n");
}

// ---- Running scripts

void simScriptManager::executeString(std::string code) {
    // The text is its own chunk name, as Lua names a string it runs.
    std::string error;
    if (!runText(m_state, code, code.c_str(), error))
        simLog("ERROR: simScriptManager::executeString: " + error + "\n");
}

bool simScriptManager::run(std::string folder, std::string name, uint32_t root) {
    const auto findFile = systemLinks().resources.findFile;
    const std::string path = findFile && g_resources ? findFile(folder, name, root) : "NULL";
    if (path == "NULL") {
        simLog("ERROR: simScriptManager::run: Script not found: " + name + "\n");
        return false;
    }
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        simLog("ERROR: simScriptManager::run: Script not opened: " + name + "\n");
        return false;
    }
    return runBuffer(bytes, name);
}

bool simScriptManager::runBuffer(const std::vector<unsigned char>& bytes, const std::string& name) {
    std::string error;
    if (runText(m_state, scriptText(bytes), kChunkName, error)) return true;
    m_lastError = error;
    simLog("ERROR: simScriptManager::run: " + error + "\n");
    utils::seriousError("simScriptManager::executeFile - error running script: " + name);
    simLog("ERROR IN FILE]");
    return false;
}

// ---- Tables and globals

bool simScriptManager::getGlobalTable(std::string name) {
    getGlobal(std::move(name));
    return lua_istable(m_state, -1);
}

bool simScriptManager::getTableField(std::string name) {
    if (!lua_istable(m_state, -1)) return false;
    pushField(m_state, -1, name);
    return true;
}

bool simScriptManager::getTableElement(int32_t n, uint32_t i, uint32_t count) {
    const int index = argumentIndex(i, count);
    if (index == 0 || !lua_istable(m_state, index)) return false;
    lua_rawgeti(m_state, index, n);
    return true;
}

int32_t simScriptManager::tableSize(uint32_t i, uint32_t count) {
    const int index = argumentIndex(i, count);
    if (index == 0 || !lua_istable(m_state, index)) {
        utils::seriousError("tableSize - nvalid value");
        return 0;
    }
    return static_cast<int32_t>(lua_objlen(m_state, index));
}

void simScriptManager::getGlobal(std::string name) { pushField(m_state, LUA_GLOBALSINDEX, name); }

bool simScriptManager::isFunction(int32_t index, int32_t offset) {
    const int position = index - offset;
    if (position >= 0 || -position > lua_gettop(m_state)) return false;
    return lua_type(m_state, position) == LUA_TFUNCTION;
}

// ---- Arguments

int simScriptManager::argumentIndex(uint32_t i, uint32_t count) const {
    if (i >= count) return 0;
    const int top = lua_gettop(m_state);
    const int n = static_cast<int>(count);
    const int argument = static_cast<int>(i);
    if (top >= n) return top - n + argument + 1;
    return argument < top ? argument + 1 : 0;
}

std::string simScriptManager::getString(uint32_t i, uint32_t count) {
    const int index = argumentIndex(i, count);
    if (index == 0 || !lua_isstring(m_state, index)) {
        utils::seriousError("getString - invalid value");
        return "";
    }
    // A number is written as Lua would, without converting it in place
    // (which allocates, and may be read outside any script call).
    return simScriptValueText(m_state, index);
}

double simScriptManager::getNumber(uint32_t i, uint32_t count) {
    const int index = argumentIndex(i, count);
    if (index == 0 || !lua_isnumber(m_state, index)) {
        utils::seriousError("getNumber - invalid value");
        return 0.0;
    }
    return lua_tonumber(m_state, index);
}

void simScriptManager::getVector(d3dx::Vector3* out, uint32_t i, uint32_t count) {
    float components[3];
    for (uint32_t k = 0; k < 3; ++k) {
        const int index = argumentIndex(i + k, count);
        components[k] = index == 0 ? 0.0f : static_cast<float>(lua_tonumber(m_state, index));
    }
    out->x = components[0];
    out->y = components[1];
    out->z = components[2];
}

// ---- Results and the stack

void simScriptManager::pushNumber(double value) { lua_pushnumber(m_state, value); }

void simScriptManager::pushString(std::string text) { lua_pushlstring(m_state, text.data(), text.size()); }

void simScriptManager::pop(uint32_t n) {
    const int top = lua_gettop(m_state);
    const int count = static_cast<int>(n) < top ? static_cast<int>(n) : top;
    lua_settop(m_state, -count - 1);
}
