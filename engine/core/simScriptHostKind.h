// simScriptHostKind: what one kind of Lua host opens and may spend.
//
// A host runs its scripts with the libraries of its list (simScriptLibraries.h)
// and two budgets sized for what it runs: the Lua instructions of one call
// from outside any script, library work charged to them
// (simScriptProtected.h), and the bytes its state may hold
// (simScriptMemory.h). A spent budget fails the call; it costs a fraction
// of a second, but for the work simScriptProtected.h says no charge sees.
#pragma once

#include <cstddef>

#include "engine/core/simScriptLibraries.h"

struct simScriptHostKind {
    simScriptLibraryList libraries;
    long long instructions;  // per call from outside any script
    size_t memoryBytes;      // what the state may hold
    // Runs only chunks of data: each instruction at most once, none whose
    // own work Lua does not bound (simScriptDataOnly.h).
    bool dataOnly = false;
};

// The engine's host (g_scriptManager) runs the program's own scripts: the
// widgets' callbacks and the resource scripts they run. A callback needs a
// few thousand instructions.
inline constexpr simScriptHostKind kEngineHost{kEngineHostLibraries, 100'000, size_t{8} << 20};

// The dynamics world's host runs flight-model formulas every step.
inline constexpr simScriptHostKind kDynamicsHost{kDynamicsHostLibraries, 10'000'000, size_t{64} << 20};

// A settings file is data: "options = {}" and one line per key, some
// hundreds of instructions and some tens of KB. It gets Lua's syntax alone
// (no library, no engine function), only chunks of data, and budgets that
// end anything else a hand-edited file can hold in about a second.
inline constexpr simScriptHostKind kSettingsHost{kNoLibraries, 300'000, size_t{4} << 20, true};
