// simScriptTables: the table library's functions, each charged for the work
// it does in one call.
//
// A table library call walks or shifts a whole table while the work
// budget's hook counts nothing (simScriptProtected.h), and a table may hold
// a million entries within a host's memory budget: a loop inserting at the
// front of one froze the host for hours on a few million instructions. So
// each function is charged for its walk before it runs, an instruction for
// every element it may move or visit:
// - `insert` and `remove` the length of the table (the elements after the
//   position shift by one);
// - `concat` the number of elements it joins (the bytes it makes are
//   charged by the allocator);
// - `sort` every comparison, through the order function it is given (or
//   Lua's `<`), which bounds its worst case (quadratic) as well as its usual
//   n log n, and Lua's `<` comparing long strings;
// - `maxn` visits every key: its own walk here charges as it goes.
// `foreach` and `foreachi` (outdated since Lua 5.1, which gives `pairs` and
// `ipairs` for them) call a function given for every element from inside
// the library, where a native one runs uncounted: they are withheld. `getn`
// is a binary search and `setn` only raises, so both stay as they are.
#pragma once

struct lua_State;

// Replaces the functions above in the table library's table, on top of the
// stack. Runs inside a protected call.
void simScriptBoundTableLibrary(lua_State* state);
