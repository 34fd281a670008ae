// simScriptStrings: the string library's functions whose work no count sees,
// made bounded.
//
// The work budget's hook counts Lua instructions, and a library function
// runs none while it works; the allocator charges what a call makes
// (simScriptMemory.h), which bounds every string function whose work is
// linear in the text it makes or reads (sub, upper, lower, reverse, byte,
// char, format: its widths and precisions are at most two digits, so each
// item is at most a few hundred bytes beyond the strings it copies). Two are
// not bounded that way:
// - `string.rep` loops once for every copy, however small: a count of two
//   billion froze the host before the allocator saw a byte. Here the size of
//   the result is known before any work: one larger than the host's memory
//   budget fails at once ("string.rep: ..."), and the copies are made by
//   doubling, a few memcpy calls.
// - The pattern functions (find, match, gmatch, gsub) back-track: over a
//   subject of n bytes a pattern with k repeated items may take n^(k+1)
//   steps (`string.find(s, "a-a-a-a-b")` over 40 KB runs for hours) while
//   making nothing. Each call first charges a bound of the matcher's steps
//   (`simScriptPatternSteps`), one instruction for every
//   `kMatcherStepsPerInstruction` of them, to the budget of the host call in
//   progress; a bound larger than what is left spends the budget and the
//   call fails before it starts. The bound follows Lua's matcher item by
//   item, so an ordinary search (`%a+` over a line) costs little, two
//   repetitions over a long text much, and nested repetitions over long
//   strings more than any budget. gmatch and gsub are charged once for all
//   their starts, which the bound already covers; an iterator of gmatch that
//   has found nothing finds nothing again without scanning the rest anew at
//   every call, as the library's does.
// - gsub copies its replacement at every match, a text the script already
//   holds, so no allocation sees it: a replacement text is charged for the
//   matches it may fill, a function's or table's value as it comes.
// Lua 5.1's matcher also enters itself again for each repeated item and
// each capture, with no limit on how deep: a pattern of 300,000 `a*`
// overflowed the C stack. A pattern whose items could take it deeper than
// `kMostMatcherCalls` (the limit later Lua versions set) is refused with
// their "pattern too complex". `gfind`, the library's old name of gmatch, is
// withheld.
#pragma once

#include <cstddef>

struct lua_State;

inline constexpr double kMatcherStepsPerInstruction = 64.0;
inline constexpr int kMostMatcherCalls = 200;
// The most bytes a capture gsub names writes when it is a position: a
// number as Lua writes it.
inline constexpr double kMostNumberTextBytes = 32.0;

// Replaces rep, find, match, gmatch and gsub in the string table on top of
// the stack with their bounded forms and takes gfind away. Runs inside a
// protected call.
void simScriptBoundStringLibrary(lua_State* state);

// A bound of the steps Lua's matcher takes for a pattern of `length` bytes
// over a subject of `subject` bytes, trying every start.
double simScriptPatternSteps(size_t subject, const char* pattern, size_t length);

// How deep Lua's matcher may enter itself for the pattern: one call, and one
// more for each repeated item, `?` and capture's bracket.
int simScriptPatternDepth(const char* pattern, size_t length);
