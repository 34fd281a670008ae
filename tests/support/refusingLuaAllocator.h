// Makes a Lua state's allocator refuse every request to grow while it is in
// scope (frees and shrinks still pass), as Lua out of memory: a test sees
// where the host lets such a failure through.
#pragma once

#include <lua.hpp>

#include <cstddef>

namespace testsupport {

class RefusingLuaAllocator {
public:
    explicit RefusingLuaAllocator(lua_State* state) : m_state(state) {
        m_next = lua_getallocf(state, &m_nextData);
        lua_setallocf(state, &allocate, this);
    }
    ~RefusingLuaAllocator() { lua_setallocf(m_state, m_next, m_nextData); }
    RefusingLuaAllocator(const RefusingLuaAllocator&) = delete;
    RefusingLuaAllocator& operator=(const RefusingLuaAllocator&) = delete;

private:
    static void* allocate(void* data, void* block, size_t oldSize, size_t newSize) {
        auto* self = static_cast<RefusingLuaAllocator*>(data);
        if (newSize > (block ? oldSize : 0)) return nullptr;
        return self->m_next(self->m_nextData, block, oldSize, newSize);
    }

    lua_State* m_state;
    lua_Alloc m_next = nullptr;
    void* m_nextData = nullptr;
};

}  // namespace testsupport
