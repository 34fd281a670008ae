// simScriptManager: a Lua scripting host.
//
// Each host owns one Lua 5.1 state of its kind (simScriptHostKind.h): the
// libraries of its own list open (simScriptLibraries.h: never io or os, nor
// the loading of code), its calls' work and its memory held to budgets of its
// own. It registers native functions under global names, runs script text
// and script files, and gives native code positional access to the
// arguments of the script call in progress. The engine makes one host at
// start-up (g_scriptManager), which runs the program's scripts and the
// widgets' callbacks, and the dynamics world a second one for its
// flight-model formulas; the editor reads its settings file on a host of its
// own that has no library and no engine function. Each host
// joins the engine application's list so that a native function can find the
// host of the state it was called on (simApplication::findScriptManager).
//
// Argument convention: a native function that expects n arguments reads
// argument i (from 0) of n. Called with exactly n arguments, argument i is
// at stack index i - n (counted from the top); with more, the last n are
// read. With fewer, the arguments present fill the first places and the
// missing ones read as nil: the reader reports them as it reports a wrong
// type and gives its neutral value. A reader never looks below the call.
//
// Script files may be stored scrambled: such a file begins with the 8-byte
// marker 00 01 02 04 08 10 20 40, and every pair of bytes behind it gives one
// byte of script text (the exclusive or of the two; a last unpaired byte is
// dropped).
//
// Every host reads script text only: a chunk that starts with ESC, Lua's
// mark of precompiled code (also behind the scramble marker), is refused
// before Lua sees it, since Lua 5.1 runs such code unverified. A UTF-8
// byte-order mark before the text is skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/simScriptMemory.h"
#include "platform/d3dx/d3dxMathTypes.h"

struct lua_State;
struct simScriptHostKind;
typedef int (*lua_CFunction)(lua_State* state);

class simScriptManager {
public:
    explicit simScriptManager(const simScriptHostKind& kind);
    virtual ~simScriptManager();

    simScriptManager(const simScriptManager&) = delete;
    simScriptManager& operator=(const simScriptManager&) = delete;

    lua_State* getState() const { return m_state; }

    // Stores the function as the global `name`, replacing an earlier one
    // (through the globals' metatable, if a script gave them one; a failure
    // is logged as an "ERROR:" line).
    void registerFunction(lua_CFunction function, std::string name);

    // ---- Running scripts
    // Runs the text. A text that fails to compile or to run (or, on a host of
    // data, is more than data) logs Lua's own error text as an "ERROR:" line;
    // nothing is shown.
    void executeString(std::string code);
    // Runs the script file `name` found in `folder` under root 0 (resources),
    // 1 (settings) or 2 (program folder); the names are resolved beneath the
    // root (simResources::findFile), and only a regular file of at most 4 MiB
    // is read, never waited on (platform/sys/wholeFile.h). A missing or
    // unreadable file logs an "ERROR:" line (with what is there instead, or
    // the system's reason) and gives false; a script that fails to compile or to run
    // logs Lua's error text, is reported as a serious error naming the file,
    // and gives false (globals it set before failing stay set).
    bool run(std::string folder, std::string name, uint32_t root);
    // Runs a script held in memory (scrambled or not) under the chunk name
    // the files get, or another (Lua's rule: "=text" is named as the text);
    // `name` is the file name used in reports.
    bool runBuffer(const std::vector<unsigned char>& bytes, const std::string& name,
                   const std::string& chunkName = "line");
    // Lua's error text of the last script file that failed to compile or to
    // run (a position in a file reads `[string "line"]:<n>:`); empty after
    // one that ran or was not found.
    const std::string& lastError() const { return m_lastError; }

    // ---- Tables and globals (values are pushed and stay on the stack)
    // Field and global reads run protected (simScriptProtected.h): a
    // metatable whose __index fails, or Lua out of memory, logs Lua's error
    // text as an "ERROR:" line and the read gives nil.
    // Pushes the global; true when it is a table.
    bool getGlobalTable(std::string name);
    // With a table on top: pushes its field (maybe nil) and gives true;
    // otherwise pushes nothing and gives false.
    bool getTableField(std::string name);
    // With argument i of count a table: pushes its element n and gives true.
    bool getTableElement(int32_t n, uint32_t i, uint32_t count);
    // The size of argument i of count when it is a table; otherwise the
    // serious error "tableSize - nvalid value" and 0.
    int32_t tableSize(uint32_t i, uint32_t count);
    void getGlobal(std::string name);
    // Whether the value at index - offset from the top is a function.
    bool isFunction(int32_t index, int32_t offset);

    // ---- Arguments of the call in progress
    // A string or a number (as text, written as Lua writes it but without
    // converting the value in place); otherwise the serious error
    // "getString - invalid value" and "".
    std::string getString(uint32_t i, uint32_t count);
    // A number or a string Lua reads as one; otherwise the serious error
    // "getNumber - invalid value" and 0.0.
    double getNumber(uint32_t i, uint32_t count);
    // Arguments i, i+1, i+2 as x, y, z; anything not a number reads as 0,
    // without a report.
    void getVector(d3dx::Vector3* out, uint32_t i, uint32_t count);

    // ---- Results and the stack
    // For a native function's results: it runs inside the script's
    // protected call, which takes a failure to push.
    void pushNumber(double value);
    void pushString(std::string text);
    // Removes up to n values from the top (never more than the stack holds).
    void pop(uint32_t n);

    // The stack index of argument i of count, or 0 when the call has none.
    int argumentIndex(uint32_t i, uint32_t count) const;

private:
    simScriptMemory m_memory;  // before the state, which allocates through it until it closes
    lua_State* m_state = nullptr;
    bool m_dataOnly;  // runs chunks of data only (simScriptDataOnly.h)
    std::string m_lastError;
};
