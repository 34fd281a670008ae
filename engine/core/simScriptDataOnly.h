// simScriptDataOnly: the check that a compiled chunk is data.
//
// A settings file holds keys and values: "options = {}" and one line per
// key. Lua 5.1 bounds no single instruction's own work: comparing two long
// strings with `<` runs strcoll over both (once for every NUL byte in them),
// arithmetic on a string parses all of it, and joining strings interns a
// new one, walking those that share its hash. In a loop, a hand-edited file
// of a few lines ran for minutes within any instruction budget that fits a
// settings file. So a host of data (simScriptHostKind::dataOnly) reads a
// chunk only when its instructions are those of data, each run at most once:
// moving, loading and storing values, globals and table fields, making
// tables, and arithmetic on numbers written in the file (`0/0` is how a file
// writes NaN); no jump back (a loop), no call, no function, no comparison or
// condition, no joined text, no length. The check reads the chunk as
// lua_dump writes it (Lua 5.1's binary chunk) before any of it runs.
#pragma once

#include <cstddef>

struct lua_State;

// With the compiled chunk on top of the stack: false when it is data;
// otherwise true, with "<chunk's name>:<line>: <what> is not read ..." in
// `refusal` (cut to `size`). Neither allocates in Lua nor raises.
bool simScriptRefusedAsData(lua_State* state, char* refusal, size_t size);
