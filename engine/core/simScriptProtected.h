// The one way host code enters Lua for anything that can fail.
//
// In Lua 5.1 an error raised outside a protected call ends the process: Lua
// calls the state's panic function and then exit(). Errors come from more
// than failing scripts: reading a global or a field may run a metamethod
// (a script that makes undefined globals an error, a common idiom, fails
// every read of a missing name), and anything that allocates (pushing a
// string, making a table or a closure, converting a number to text) may
// fail for memory or run a collector finaliser. So host code, outside any
// script call, does such work only inside `simScriptProtectedCall`; what it
// may still do directly is what neither allocates nor runs script code:
// reading stack values by type (a string as it is, never a number converted
// to text in place, as lua_tostring does), raw reads
// (lua_rawget, lua_rawgeti), pushing numbers, nil, booleans and light user
// data, moving values on the stack and setting its top. A native function a
// script called already runs inside the script's protected call.
//
// The work of a protected call is a plain function given the call's
// arguments at 1..n; an error leaves it by longjmp, so it must hold no C++
// object whose destructor matters (keep such things in the caller and pass
// them through `data`).
//
// The panic function, the last line of defence. With the rule above, no
// error reaches it. The one stretch where one still could is inside the
// protected call itself, between the caller and Lua's own protection
// (setting up the call, and Lua's clean-up after a failed one, which may
// resize its call list through the allocator); that stretch holds only plain
// data, so the call sets a recovery point around it: the panic function logs
// Lua's text ("ERROR: Lua: <text>") and jumps back there, and the call fails
// like any other, leaving the stack as it found it (values below the
// arguments that Lua dropped read as nil) and the program running. A panic
// anywhere else would be a raising call made outside this entry: the C++
// frames above it expect a stack Lua has just emptied and jumping over them
// skips their destructors, so there is nothing sound to go back to; the
// panic function logs the text and aborts, which names the fault, instead of
// letting Lua exit without a word.
//
// Every host call is also bounded in work: a call from outside any script
// may run at most the host's instruction budget (simScriptHostKind.h), its
// Lua instructions counted by a hook (never timed, so a script does the same
// on any machine under any load), calls it makes from inside a script
// included. Past the budget the call fails with "the script's work budget is
// spent"; from then on every instruction raises the same error, so no pcall,
// xpcall or coroutine.resume in the script can swallow it and keep going.
// Each budget is many times what the host's own scripts run (a widget's
// callback, a settings file) and a spent one is a fraction of a second of
// work, but for what no charge sees (below).
//
// The hook sees Lua instructions only: a library function runs none while
// it works. So work inside the library is charged to the same budget: the
// allocator charges an instruction for every `kScriptBytesPerInstruction`
// bytes Lua asks for (simScriptMemory), which bounds every library call
// whose work is linear in what it makes, and a call whose work is not (the
// pattern matcher, the table library's walks) charges a bound of its work
// before it runs (simScriptStrings, simScriptTables). The C library's work
// Lua does inside one instruction, comparing two strings and reading a
// number from a text, is charged by the texts' length where Lua calls it
// (strcoll, strtod and strtoul, simScriptProtected.cpp), and each call at
// least one instruction however short its texts; writing a number makes at
// most 32 bytes. Once the budget is spent the allocator refuses every
// request to grow but a small one (the budget's own error text needs one)
// and that text work is left undone, so the few instructions run before the
// hook next counts cannot make much.
//
// What no charge sees is the rest of one instruction's own work in Lua 5.1,
// which grows with the length of the strings it meets: making a string
// (joining, or a library function's result) first looks for an equal one
// among those that share its hash, comparing their bytes, so a join whose
// result already exists copies and compares it without allocating; and a
// call's results (`unpack`'s, `string.byte`'s, a vararg's) are pushed in
// one go. Each is bounded only by the memory budget, which bounds the
// strings' length.
//
// Lua turns hooks off while it runs a __gc metamethod (during a collection
// and when the state closes) and while it runs an xpcall handler for an
// error raised inside a hook, the budget's own. So the host gives scripts no
// way to make a finaliser and an xpcall whose handler runs after the failed
// call has unwound (simScriptLibraries).
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

inline constexpr size_t kScriptBytesPerInstruction = 64;
inline constexpr size_t kScriptBytesAfterTheBudget = 1024;

// The work of a protected call: its arguments at 1..n; returns how many
// values it leaves as results (on top of its stack).
using simScriptWork = int (*)(lua_State* state, void* data);

// Makes a new state ready for protected calls, each bounded by
// `instructions`, and sets the panic function; false (with the reason
// logged) when Lua has no memory for it.
bool simScriptPrepareState(lua_State* state, long long instructions);

// Runs `work` under protection with the top `arguments` values as its
// arguments. On success those values are replaced by its results, `results`
// of them (LUA_MULTRET: all); on failure by as many nils (none for
// LUA_MULTRET), Lua's error text is given in `error` and false returned.
// Needs two free stack slots beyond the arguments (Lua grants a host and
// every native function twenty).
bool simScriptProtectedCall(lua_State* state, int arguments, int results, simScriptWork work, void* data,
                            std::string& error);

// Charges `instructions` of work a library function is about to do to the
// host call in progress (outside any call nothing is counted); when that is
// more than is left, the budget is spent and its error raised instead.
void simScriptChargeWork(lua_State* state, double instructions);
// Charges a request of Lua's allocator for `bytes` more; false when the
// request is to be refused (the budget is spent and the request not small).
bool simScriptChargeAllocation(size_t bytes);

// The value at `index` as text, read without converting it in place: a
// string as it is, a number as Lua writes it, anything else as
// "(error object is not a string)" (what an error object read this way is).
std::string simScriptValueText(lua_State* state, int index);
