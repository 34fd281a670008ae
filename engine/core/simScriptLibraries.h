// simScriptLibraries: what a Lua host opens for its scripts.
//
// A script gets only what it needs, and nothing that can leave the host's
// bounds (the work budget of simScriptProtected.h, the memory budget of
// simScriptMemory.h). No host opens `io`, `os`, `debug` or `package`: io
// reads inputs that may never answer (the standard input of a program
// started from a desktop) and starts programs whose handles Lua closes at
// the end with hooks off (a dropped `io.popen` handle made the exit wait on
// its program); os runs programs and ends the process; debug reaches the
// hooks the budget is counted by; package loads code. A host that opens the
// base library gets it less:
// - the loaders (`load`, `loadstring`, `loadfile`, `dofile`): loadfile and
//   dofile without a name read the standard input; a host runs files only
//   through its own `runScript`;
// - `collectgarbage`: a full collection runs no instruction the budget
//   counts, so a loop of them froze the host;
// - `print`: it writes to the standard output, which may be a pipe nobody
//   reads; scripts log through `console`;
// - `newproxy`, the one way a script makes a userdata with a finaliser: Lua
//   runs a __gc with hooks off (in a collection and when the state closes),
//   where no budget bounds it. With no io, no value a script can reach has
//   a finaliser, so closing a host runs no script code.
// And `xpcall` runs its handler once the failed call has unwound: Lua runs it
// where the error is raised, and the budget's error is raised inside its
// hook, where hooks are off.
// `unpack` is checked (a range larger than the stack can take is refused, as
// Lua's own does only when its compiler keeps the overflow check) and charged
// for the values it pushes. The string and table libraries come with the work
// of their functions bounded (simScriptStrings.h and simScriptTables.h).
#pragma once

#include <span>

struct lua_State;

enum class simScriptLibrary { base, string, math, table };

using simScriptLibraryList = std::span<const simScriptLibrary>;

// The engine's host (g_scriptManager) runs the program's scripts and the
// widgets' callbacks: text made and searched, numbers, tables of values.
inline constexpr simScriptLibrary kEngineHostLibraries[] = {simScriptLibrary::base, simScriptLibrary::string,
                                                            simScriptLibrary::math, simScriptLibrary::table};
// The dynamics world's host runs flight-model formulas: numbers and tables of
// them (`console` takes the text a script joins with `..`).
inline constexpr simScriptLibrary kDynamicsHostLibraries[] = {simScriptLibrary::base, simScriptLibrary::math,
                                                              simScriptLibrary::table};
// A settings file is data: Lua's syntax is all it needs.
inline constexpr simScriptLibraryList kNoLibraries{};

// The work of a protected call (simScriptProtectedCall): opens the libraries
// of the simScriptLibraryList at `data`, the base library as above.
int simScriptOpenLibraries(lua_State* state, void* data);
