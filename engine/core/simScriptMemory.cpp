/*
 * Serves as a host state's Lua allocator: it tracks the bytes held, refuses growth past the byte
 * budget or a failed work charge, and lets frees and shrinks through.
 */
#include "engine/core/simScriptMemory.h"

#include <cstdlib>

#include "engine/core/simScriptProtected.h"

void* simScriptMemory::allocate(void* data, void* block, size_t oldSize, size_t newSize) {
    simScriptMemory& memory = *static_cast<simScriptMemory*>(data);
    const size_t before = block ? oldSize : 0;
    const size_t others = memory.m_held - before;
    if (newSize == 0) {
        std::free(block);
        memory.m_held = others;
        return nullptr;
    }
    if (newSize > before) {
        // The check is written as a subtraction so that adding newSize to others cannot overflow.
        // For example, with a budget of 1000 and others at 800, a block may grow to at most 200
        // bytes.
        if (newSize > memory.m_budget - others) return nullptr;
        if (!simScriptChargeAllocation(newSize - before)) return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved) memory.m_held = others + newSize;
    return moved;
}
