#include "engine/core/simScriptManager.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simScriptDataOnly.h"
#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptProtected.h"
#include "engine/core/simSystemLinks.h"
#include "engine/core/utilsErrors.h"
#include "platform/sys/wholeFile.h"

namespace {

// Far more than any script of the program's; a larger file is not read.
constexpr uint64_t kMostScriptBytes = uint64_t{4} << 20;

constexpr unsigned char kScrambleMarker[8] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};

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
    bool dataOnly;
};

// What an editor may put before UTF-8 text; Lua's reader would take it
// for a symbol.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Every chunk of every host is compiled here, from text only. Lua 5.1 takes
// a buffer that starts with ESC as precompiled code and has no verifier for
// it: a crafted chunk jumps past its own code and runs whatever words follow
// it, so no check of its instructions can vouch for it. Lua's authors advise
// never loading precompiled code from anywhere untrusted; a script file,
// scrambled or not, and a settings file anyone may have copied are such
// places.
int loadAndRun(lua_State* state, void* data) {
    const Chunk& chunk = *static_cast<const Chunk*>(data);
    std::string_view text = chunk.text;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (!text.empty() && text.front() == LUA_SIGNATURE[0])
        luaL_error(state, "it is precompiled Lua code, and only script text is read");
    if (luaL_loadbuffer(state, text.data(), text.size(), chunk.name) != 0) lua_error(state);
    char refusal[256];
    if (chunk.dataOnly && simScriptRefusedAsData(state, refusal, sizeof refusal)) luaL_error(state, "%s", refusal);
    lua_call(state, 0, 0);
    return 0;
}

// Compiles and runs the text under the chunk name given (a chunk of data
// only, where the host runs no other); false with Lua's error text in
// `error`.
bool runText(lua_State* state, const std::string& text, const char* chunkName, bool dataOnly, std::string& error) {
    Chunk chunk{text, chunkName, dataOnly};
    return simScriptProtectedCall(state, 0, 0, loadAndRun, &chunk, error);
}

}  // namespace

simScriptManager::simScriptManager(const simScriptHostKind& kind)
    : m_memory(kind.memoryBytes), m_dataOnly(kind.dataOnly) {
    m_state = lua_newstate(simScriptMemory::allocate, &m_memory);
    std::string error;
    simScriptLibraryList libraries = kind.libraries;
    if (m_state && simScriptPrepareState(m_state, kind.instructions) &&
        !simScriptProtectedCall(m_state, 0, 0, simScriptOpenLibraries, &libraries, error))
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
    if (!runText(m_state, code, code.c_str(), m_dataOnly, error))
        simLog("ERROR: simScriptManager::executeString: " + error + "\n");
}

bool simScriptManager::run(std::string folder, std::string name, uint32_t root) {
    m_lastError.clear();
    const auto findFile = systemLinks().resources.findFile;
    const std::string path = findFile && g_resources ? findFile(folder, name, root) : "NULL";
    if (path == "NULL") {
        simLog("ERROR: simScriptManager::run: Script not found: " + name + "\n");
        return false;
    }
    std::vector<unsigned char> bytes;
    const sys::WholeFileRead reading = sys::readWholeFile(path, bytes, kMostScriptBytes);
    if (reading.outcome != sys::WholeFileRead::Outcome::read) {
        const std::string why = reading.outcome == sys::WholeFileRead::Outcome::notAFile ? sys::fileKindName(reading.kind)
                                : reading.outcome == sys::WholeFileRead::Outcome::tooLarge
                                    ? "larger than " + std::to_string(kMostScriptBytes >> 20) + " MiB"
                                    : std::string(std::strerror(reading.error));
        simLog("ERROR: simScriptManager::run: Script not opened: " + name + " (" + why + ")\n");
        return false;
    }
    return runBuffer(bytes, name);
}

bool simScriptManager::runBuffer(const std::vector<unsigned char>& bytes, const std::string& name,
                                 const std::string& chunkName) {
    m_lastError.clear();
    if (runText(m_state, scriptText(bytes), chunkName.c_str(), m_dataOnly, m_lastError)) return true;
    simLog("ERROR: simScriptManager::run: " + m_lastError + "\n");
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
