#include "engine/core/simScriptProtected.h"

#include <lua.hpp>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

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
    luaL_error(state, "the script's work budget is spent (%d instructions)", static_cast<int>(t_instructionBudget));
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

int panic(lua_State* state) {
    simLog("ERROR: Lua: " + simScriptValueText(state, -1) + "\n");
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
    return status;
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
    error = recovery.text[0] ? std::string(recovery.text) : simScriptValueText(state, -1);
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
