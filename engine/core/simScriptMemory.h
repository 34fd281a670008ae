// simScriptMemory: the allocator of one Lua host, holding it to a byte budget.
//
// Each host's state allocates through its own `simScriptMemory`: a request
// that would take what the host holds past its budget (simScriptHostKind.h)
// is refused, and Lua then raises "not enough memory" inside the script's
// protected call, which fails like any other error; the host and the program
// go on. So a string doubled without end fails within the budget instead of
// taking the machine's memory. Requests to grow are also charged to the work
// budget of the host call in progress (simScriptProtected.h), so making much
// text costs work as running instructions does. Frees and shrinks always
// pass.
#pragma once

#include <cstddef>

class simScriptMemory {
public:
    explicit simScriptMemory(size_t budget) : m_budget(budget) {}

    // A lua_Alloc: `data` is the host's simScriptMemory.
    static void* allocate(void* data, void* block, size_t oldSize, size_t newSize);

    // Bytes the state holds now, and the most it may hold.
    size_t held() const { return m_held; }
    size_t budget() const { return m_budget; }

private:
    size_t m_budget;
    size_t m_held = 0;
};
