// Runs arbitrary settings text on the host the editor reads its settings
// file on (kSettingsHost: Lua's syntax alone, no library, no engine
// function, the product's budgets of instructions and memory), then reads
// the `options` table's keys as the editor does, each read protected. Every
// input ends within the budgets, never by the clock; a read leaves the
// host's stack as it found it, and the host never holds more than its
// memory budget.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/simScriptHostKind.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/utilsErrors.h"

namespace {

// Keys of each kind the editor reads (a switch, a size, a colour part, a
// swatch's), and one no file sets.
constexpr const char* kKeys[] = {"forceNoMipmaps", "windowSize_x", "colour_r", "swatchColour_5_4_b", "brushSize",
                                 "unknownKey"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A failing file is reported as a serious error; the editor's box says it.
    static const utils::SeriousErrorSink quiet = utils::setSeriousErrorSink([](const std::string&, const std::string&) {});
    simScriptManager host(kSettingsHost);
    lua_State* state = host.getState();
    if (!state) std::abort();
    const std::vector<unsigned char> bytes(data, data + size);
    if (host.runBuffer(bytes, "settings", "=settings")) {
        const bool table = host.getGlobalTable("options");
        for (const char* key : kKeys) {
            if (host.getTableField(key) != table) std::abort();
            if (table) {
                if (lua_isnumber(state, -1)) static_cast<void>(lua_tonumber(state, -1));
                host.pop(1);
            }
        }
        host.pop(1);
    }
    if (lua_gettop(state) != 0) std::abort();
    if (static_cast<size_t>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 > kSettingsHost.memoryBytes) std::abort();
    return 0;
}
