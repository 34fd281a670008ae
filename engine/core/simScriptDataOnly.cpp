/*
 * Decides, before a compiled Lua 5.1 chunk runs, whether its main function is data only. The
 * function on top of the stack is dumped with lua_dump into a byte vector and walked by a reader
 * that checks bounds and stays failed once one read fails. The walk keeps the main function's
 * instructions, constant types and line numbers and passes over the functions nested in it. Each
 * kept instruction is then classified. A failed walk, or the first instruction outside the allowed
 * set, writes a refusal naming the chunk, the line and what was found.
 */
#include "engine/core/simScriptDataOnly.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Lua 5.1's opcodes (lopcodes.h), by number.
enum Opcode : uint32_t {
    MOVE, LOADK, LOADBOOL, LOADNIL, GETUPVAL, GETGLOBAL, GETTABLE, SETGLOBAL, SETUPVAL, SETTABLE, NEWTABLE,
    SELF, ADD, SUB, MUL, DIV, MOD, POW, UNM, NOT, LEN, CONCAT, JMP, EQ, LT, LE, TEST, TESTSET, CALL, TAILCALL,
    RETURN, FORLOOP, FORPREP, TFORLOOP, SETLIST, CLOSE, CLOSURE, VARARG,
};

// In an RK operand, bit 8 set means the low 8 bits index the constant table: 0x103 names constant
// 3, while 0x003 names register 3.
constexpr uint32_t kConstantBit = 0x100;  // an RK operand naming a constant

// Lua 5.1 packs the opcode into bits 0–5, A into bits 6–13, C into bits 14–22 and B into bits
// 23–31.
uint32_t opcodeOf(uint32_t instruction) { return instruction & 0x3F; }
uint32_t operandC(uint32_t instruction) { return (instruction >> 14) & 0x1FF; }

// What an instruction of a data chunk may be: "" when data, else what it is.
const char* whatIsNotData(uint32_t instruction, const std::vector<int>& constantTypes) {
    const uint32_t opcode = opcodeOf(instruction);
    const uint32_t c = operandC(instruction);
    const uint32_t b = (instruction >> 23) & 0x1FF;
    // An operand passes only when it is a constant of number type: ADD with B = 0x100 and C =
    // 0x101, both number constants, passes, while any register operand is refused.
    auto numberWritten = [&](uint32_t rk) {
        const uint32_t index = rk & 0xFF;
        return (rk & kConstantBit) && index < constantTypes.size() && constantTypes[index] == LUA_TNUMBER;
    };
    switch (opcode) {
        // A true or false that skips the next instruction ends a condition.
        case LOADBOOL: return c == 0 ? "" : "a loop or a condition";
        case MOVE: case LOADK: case LOADNIL: case GETGLOBAL: case GETTABLE: case SETGLOBAL:
        case SETTABLE: case NEWTABLE: case SETLIST: case RETURN:
            return "";
        case ADD: case SUB: case MUL: case DIV: case MOD: case POW:
            return numberWritten(b) && numberWritten(c) ? "" : "arithmetic on anything but numbers written in it";
        case JMP: case FORLOOP: case FORPREP: case TFORLOOP: return "a loop or a condition";
        case SELF: case CALL: case TAILCALL: return "a call";
        case GETUPVAL: case SETUPVAL: case CLOSE: case CLOSURE: case VARARG: return "a function";
        case EQ: case LT: case LE: case TEST: case TESTSET: case NOT: return "a comparison or a condition";
        case CONCAT: return "joined text";
        case UNM: return "arithmetic on anything but numbers written in it";
        case LEN: return "a length";
        // Numbers 38 to 63 fit in six bits but name no Lua 5.1 opcode.
        default: return "an instruction Lua 5.1 has not";
    }
}

// Serves as lua_dump's writer: each piece is appended to the vector at `data`, and returning 0
// lets the dump go on.
int appendDump(lua_State*, const void* bytes, size_t size, void* data) {
    auto& dump = *static_cast<std::vector<unsigned char>*>(data);
    const auto* from = static_cast<const unsigned char*>(bytes);
    dump.insert(dump.end(), from, from + size);
    return 0;
}

// A reader of the binary chunk: each read checks what is left.
class ChunkReader {
public:
    explicit ChunkReader(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    template <class T>
    T value() {
        T out{};
        // After a short read the zero-initialised value is returned, and every later read fails
        // too.
        if (!take(sizeof out)) return out;
        std::memcpy(&out, m_bytes.data() + m_at - sizeof out, sizeof out);
        return out;
    }
    std::string text() {
        const size_t size = value<size_t>();
        // The stored size counts a trailing NUL, which size - 1 drops; a size of 0 stands for no
        // string.
        if (size == 0 || !take(size)) return std::string();
        return std::string(reinterpret_cast<const char*>(m_bytes.data()) + m_at - size, size - 1);
    }
    void skip(size_t size) { take(size); }
    // A count of items of `each` bytes that follow: none when more than
    // what is left.
    size_t count(size_t each) {
        const int n = value<int>();
        // A count larger than the bytes left could hold fails before anything is allocated: with 8
        // bytes left and `each` 4, n = 3 fails. The max with 1 avoids dividing by zero.
        m_ok = m_ok && n >= 0 && size_t(n) <= (m_bytes.size() - m_at) / std::max<size_t>(each, 1);
        return m_ok ? size_t(n) : 0;
    }

private:
    bool take(size_t size) {
        // m_at never passes the size, so this subtraction cannot wrap.
        m_ok = m_ok && size <= m_bytes.size() - m_at;
        if (m_ok) m_at += size;
        return m_ok;
    }
    const std::vector<unsigned char>& m_bytes;
    size_t m_at = 0;
    bool m_ok = true;
};

// Passes over a function and those inside it.
void skipFunction(ChunkReader& reader) {
    // Reads a function's source name, its two line numbers, four one-byte fields, the code, the
    // constants, the nested functions, the line info, the locals (a name and two ints each) and
    // the upvalue names, in that order.
    reader.text();
    reader.skip(2 * sizeof(int) + 4);
    reader.skip(reader.count(sizeof(uint32_t)) * sizeof(uint32_t));
    for (size_t k = reader.count(1); k > 0 && reader.ok(); --k) {
        switch (reader.value<char>()) {
            case LUA_TBOOLEAN: reader.skip(1); break;
            case LUA_TNUMBER: reader.skip(sizeof(lua_Number)); break;
            case LUA_TSTRING: reader.text(); break;
            default: break;
        }
    }
    for (size_t p = reader.count(1); p > 0 && reader.ok(); --p) skipFunction(reader);
    reader.skip(reader.count(sizeof(int)) * sizeof(int));
    for (size_t v = reader.count(1); v > 0 && reader.ok(); --v) {
        reader.text();
        reader.skip(2 * sizeof(int));
    }
    for (size_t u = reader.count(1); u > 0 && reader.ok(); --u) reader.text();
}

}  // namespace

bool simScriptRefusedAsData(lua_State* state, char* refusal, size_t size) {
    std::vector<unsigned char> dump;
    if (lua_dump(state, appendDump, &dump) != 0) {
        std::snprintf(refusal, size, "the settings could not be checked");
        return true;
    }
    ChunkReader reader(dump);
    // Lua 5.1's header is 12 bytes long.
    reader.skip(12);  // the header: signature, version, format and sizes
    std::string name = reader.text();
    if (!name.empty() && (name[0] == '=' || name[0] == '@')) name.erase(0, 1);
    reader.skip(2 * sizeof(int) + 4);
    // A refused count gives 0, so the vector is empty and the failure is reported once the walk
    // ends.
    std::vector<uint32_t> code(reader.count(sizeof(uint32_t)));
    for (uint32_t& instruction : code) instruction = reader.value<uint32_t>();
    std::vector<int> constantTypes;
    for (size_t k = reader.count(1); k > 0 && reader.ok(); --k) {
        constantTypes.push_back(reader.value<char>());
        switch (constantTypes.back()) {
            case LUA_TBOOLEAN: reader.skip(1); break;
            case LUA_TNUMBER: reader.skip(sizeof(lua_Number)); break;
            case LUA_TSTRING: reader.text(); break;
            default: break;
        }
    }
    // Nested functions are passed over unchecked; reaching them needs CLOSURE, which is refused.
    for (size_t p = reader.count(1); p > 0 && reader.ok(); --p) skipFunction(reader);
    std::vector<int> lines(reader.count(sizeof(int)));
    for (int& line : lines) line = reader.value<int>();
    // Judging starts only after the whole walk succeeded, so no instruction is judged from a
    // partly read chunk.
    if (!reader.ok()) {
        std::snprintf(refusal, size, "the settings could not be checked");
        return true;
    }
    for (size_t pc = 0; pc < code.size(); ++pc) {
        const char* what = whatIsNotData(code[pc], constantTypes);
        if (!*what) {
            // A list of more than 511 blocks of items gives its block number
            // in the word after the SETLIST: a count, not an instruction.
            if (opcodeOf(code[pc]) == SETLIST && operandC(code[pc]) == 0) ++pc;
            continue;
        }
        std::snprintf(refusal, size, "%s:%d: %s is not read: a settings file holds keys and values only", name.c_str(),
                      pc < lines.size() ? lines[pc] : 0, what);
        return true;
    }
    return false;
}
