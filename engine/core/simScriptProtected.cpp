#include "engine/core/simScriptProtected.h"

#include <dlfcn.h>

#include <lua.hpp>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/simApplicationLog.h"

namespace {

// The registry key of the trampoline every protected call enters through:
// made once, so a call makes no closure (an allocation) outside protection.
char kTrampolineKey;

// How often the budget's hook runs, in instructions.
constexpr int kHookEvery = 1000;

// The registry key of the host's instruction budget (a number).
char kBudgetKey;

struct Job {
    simScriptWork work;
    void* data;
};

int trampoline(lua_State* state) {
    const Job* job = static_cast<const Job*>(lua_touserdata(state, 1));
    lua_remove(state, 1);
    return job->work(state, job->data);
}

int installTrampoline(lua_State* state) {
    const long long instructions = *static_cast<const long long*>(lua_touserdata(state, 1));
    lua_pushlightuserdata(state, &kTrampolineKey);
    lua_pushcfunction(state, trampoline);
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state, &kBudgetKey);
    lua_pushnumber(state, static_cast<lua_Number>(instructions));
    lua_rawset(state, LUA_REGISTRYINDEX);
    return 0;
}

// The instruction budget the state was prepared with: a raw read of a
// number, which neither allocates nor runs script code.
long long instructionBudget(lua_State* state) {
    lua_pushlightuserdata(state, &kBudgetKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const long long instructions = static_cast<long long>(lua_tonumber(state, -1));
    lua_pop(state, 1);
    return instructions;
}

// The error object as text into a fixed buffer (cut to its size): no
// allocation, so it may run where no destructor will.
void errorTextInto(lua_State* state, int index, char* out, size_t size) {
    if (lua_type(state, index) == LUA_TSTRING) {
        std::snprintf(out, size, "%s", lua_tostring(state, index));
    } else if (lua_type(state, index) == LUA_TNUMBER) {
        std::snprintf(out, size, LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(state, index)));
    } else {
        std::snprintf(out, size, "(error object is not a string)");
    }
}

// Where a panic inside a protected call's own stretch goes back to.
struct Recovery {
    lua_State* state;
    std::jmp_buf jump;
    Recovery* outer;
    char text[256];
};
thread_local Recovery* t_recovery = nullptr;

// The work left to the outermost host call in progress, in Lua instructions,
// and the budget it started with.
thread_local long long t_instructionsLeft = 0;
thread_local long long t_instructionBudget = 0;
// Whether text work was left undone for a spent budget (below) in the
// outermost host call in progress: that call fails for its budget, even
// where it ended before the count next raised.
thread_local bool t_textWorkUndone = false;

constexpr const char* kSpentFormat = "the script's work budget is spent (%d instructions)";

// Charges the instructions run since the hook last fired (the running
// thread's count: a coroutine may count in other steps than the main
// thread). Once the budget is spent every instruction raises, in this thread
// and in every thread it makes from then on, so a script that catches the
// error (pcall, xpcall, coroutine.resume) meets it again at its next
// instruction and the call unwinds to the host.
void countHook(lua_State* state, lua_Debug*);

[[noreturn]] void raiseSpent(lua_State* state) {
    t_instructionsLeft = 0;
    lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
    luaL_error(state, kSpentFormat, static_cast<int>(t_instructionBudget));
    std::abort();  // luaL_error does not return
}

void countHook(lua_State* state, lua_Debug*) {
    if (!t_recovery) return;
    t_instructionsLeft -= lua_gethookcount(state);
    if (t_instructionsLeft > 0) return;
    raiseSpent(state);
}

[[noreturn]] void recoverOrAbort(lua_State* state) {
    for (Recovery* recovery = t_recovery; recovery; recovery = recovery->outer) {
        if (recovery->state != state) continue;
        errorTextInto(state, -1, recovery->text, sizeof recovery->text);
        std::longjmp(recovery->jump, 1);
    }
    std::abort();
}

// Lua puts a whole token into its message (a name, an unfinished string, a
// malformed number, as long as the file that holds it), and a script may
// raise any text: a box given 256 KiB wrapped it for over a minute. Each
// word is kept to its first `kMostWordBytes` and the message to
// `kMostMessageBytes`, cut where a UTF-8 character starts, "..." marking a
// cut.
constexpr size_t kMostWordBytes = 80;
constexpr size_t kMostMessageBytes = 400;

std::string shortMessage(std::string_view text) {
    auto startsCharacter = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    std::string out;
    size_t wordBytes = 0;
    bool wordCut = false;
    for (const char c : text) {
        if (out.size() >= kMostMessageBytes && startsCharacter(c)) {
            out += "...";
            break;
        }
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            wordBytes = 0;
            wordCut = false;
        } else if (wordCut) {
            continue;
        } else if (wordBytes >= kMostWordBytes && startsCharacter(c)) {
            out += "...";
            wordCut = true;
            continue;
        } else {
            ++wordBytes;
        }
        out += c;
    }
    return out;
}

int panic(lua_State* state) {
    simLog("ERROR: Lua: " + shortMessage(simScriptValueText(state, -1)) + "\n");
    recoverOrAbort(state);
}

// Enters the trampoline under a recovery point. On a jump back, Lua has
// reset the stack to its bottom: it is set back to the height the call
// started from, less its arguments, with a nil for the error object (the
// panic's text is kept in the recovery point). Only plain data lives here.
int enter(lua_State* state, int arguments, int results, Job* job, Recovery* recovery) {
    const int base = lua_gettop(state) - arguments;
    // A call from outside every script starts a fresh budget; a call made
    // from inside one (a native function running a script) spends the
    // budget of the call it is part of. (A host that set a hook of its own
    // bounds the work itself.)
    if (!t_recovery && lua_gethook(state) == countHook) {
        t_instructionBudget = instructionBudget(state);
        t_instructionsLeft = t_instructionBudget;
        lua_sethook(state, countHook, LUA_MASKCOUNT, kHookEvery);
    }
    if (!t_recovery) t_textWorkUndone = false;
    recovery->state = state;
    recovery->outer = t_recovery;
    recovery->text[0] = '\0';
    t_recovery = recovery;
    if (setjmp(recovery->jump) != 0) {
        t_recovery = recovery->outer;
        lua_settop(state, base);
        lua_pushnil(state);
        return LUA_ERRRUN;
    }
    lua_pushlightuserdata(state, &kTrampolineKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    lua_insert(state, base + 1);
    lua_pushlightuserdata(state, job);
    lua_insert(state, base + 2);
    const int status = lua_pcall(state, arguments + 1, results, 0);
    t_recovery = recovery->outer;
    if (t_recovery || !t_textWorkUndone) return status;
    // The budget failed it, whatever the script made of the work left
    // undone (a text that read as no number) or however it ended.
    std::snprintf(recovery->text, sizeof recovery->text, kSpentFormat, static_cast<int>(t_instructionBudget));
    lua_settop(state, base);
    lua_pushnil(state);
    return LUA_ERRRUN;
}

}  // namespace

bool simScriptPrepareState(lua_State* state, long long instructions) {
    lua_atpanic(state, panic);
    lua_sethook(state, countHook, LUA_MASKCOUNT, kHookEvery);
    if (lua_cpcall(state, installTrampoline, &instructions) == 0) return true;
    simLog("ERROR: Lua: " + simScriptValueText(state, -1) + "\n");
    lua_pop(state, 1);
    return false;
}

bool simScriptProtectedCall(lua_State* state, int arguments, int results, simScriptWork work, void* data,
                            std::string& error) {
    Job job{work, data};
    Recovery recovery;
    if (enter(state, arguments, results, &job, &recovery) == 0) return true;
    error = shortMessage(recovery.text[0] ? std::string(recovery.text) : simScriptValueText(state, -1));
    lua_pop(state, 1);
    for (int i = 0; i < results; ++i) lua_pushnil(state);
    return false;
}

void simScriptChargeWork(lua_State* state, double instructions) {
    if (!t_recovery) return;
    if (!(instructions < static_cast<double>(t_instructionsLeft))) raiseSpent(state);
    t_instructionsLeft -= static_cast<long long>(instructions);
}

bool simScriptChargeAllocation(size_t bytes) {
    if (!t_recovery) return true;
    t_instructionsLeft -= static_cast<long long>((bytes + kScriptBytesPerInstruction - 1) / kScriptBytesPerInstruction);
    return t_instructionsLeft > 0 || bytes <= kScriptBytesAfterTheBudget;
}

// ---- The C library's work inside one instruction
//
// Lua 5.1 compares two strings (`<`, `<=`, table.sort) by running strcoll
// over both, once for every NUL byte in them, and reads a text as a number
// (arithmetic on a string, `tonumber`, a library function's number
// argument) by running strtod over it and walking the spaces after it, or
// strtoul where it reads with a base (`tonumber(s, 16)`, and a "0x" text):
// one instruction whose work grows with the text, which the count never
// sees (two 1 MB texts compared in a loop took the toolkit's host a minute
// under a UTF-8 locale before its budget was spent). Lua calls them from
// its shared library, where the dynamic linker finds a program's own
// definition before the C library's: the three below stand in for them,
// charge the text's length to the host call in progress on this thread (an
// instruction for every `kScriptBytesPerInstruction` bytes begun, and one
// more for the call itself, so a text of NUL bytes, compared as a million
// empty pieces, costs a million), and then do the work with the C
// library's own. Outside every host call they charge nothing.
// No Lua state is at hand to raise the spent budget's error here (the
// running one may be a coroutine's), so once it is spent the work is left
// undone (strcoll finds the texts equal, strtod reads no number), the host
// call's state counts every instruction so its next one raises (a
// coroutine's at its own next count, each instruction then cheap), and a
// call that ends before any count raises fails all the same.

namespace {

// False when the budget of the host call in progress is spent, this charge
// included: the work is then not to be done.
bool chargeTextWork(size_t bytes) {
    t_instructionsLeft -= static_cast<long long>(bytes / kScriptBytesPerInstruction + 1);
    if (t_instructionsLeft > 0) return true;
    t_textWorkUndone = true;
    // Only fields of the state change: Lua allows it in the middle of an
    // instruction, even from a signal handler.
    lua_State* state = t_recovery->state;
    if (lua_gethook(state) == countHook) lua_sethook(state, countHook, LUA_MASKCOUNT, 1);
    return false;
}

template <class Function>
Function cLibraryFunction(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int strcoll(const char* left, const char* right) noexcept {
    static const auto library = cLibraryFunction<int (*)(const char*, const char*)>("strcoll");
    if (t_recovery && !chargeTextWork(std::strlen(left) + std::strlen(right))) return 0;
    return library(left, right);
}

extern "C" double strtod(const char* text, char** end) noexcept {
    static const auto library = cLibraryFunction<double (*)(const char*, char**)>("strtod");
    if (t_recovery && !chargeTextWork(std::strlen(text))) {
        if (end) *end = const_cast<char*>(text);
        return 0.0;
    }
    return library(text, end);
}

extern "C" unsigned long strtoul(const char* text, char** end, int base) noexcept {
    static const auto library = cLibraryFunction<unsigned long (*)(const char*, char**, int)>("strtoul");
    if (t_recovery && !chargeTextWork(std::strlen(text))) {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    return library(text, end, base);
}

std::string simScriptValueText(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return std::string(text, length);
    }
    char text[64];
    errorTextInto(state, index, text, sizeof text);
    return text;
}
