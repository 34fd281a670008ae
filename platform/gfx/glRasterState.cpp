/*
 * Packs Direct3D render states into a 128-bit key and applies only what changed. packRasterKey
 * puts depth, blend, cull, colour mask, multisampling, clip plane and stencil functions in lo, the
 * stencil reference and masks in hi, and the slope bias's float bits beside them.
 * RasterStateCache::apply XORs the new key with the one last applied and issues GL calls only for
 * groups with changed bits, then records the key. openWriteMasksForClear opens the write masks and
 * edits the recorded key to match, so the next apply restores them.
 */
#include "platform/gfx/glRasterState.h"

#include <epoxy/gl.h>

#include <array>
#include <bit>

#include "platform/gfx/glCalls.h"

namespace gfx {

namespace {

// Translation tables indexed by the Direct3D value (0 is unused).
constexpr std::array<GLenum, kCmpFuncCount> kCmp = {
    GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS,
};
// Each table's size is pinned to the largest Direct3D value plus one, so any value of that enum
// indexes inside it. Slot 0 is what a zeroed field reads: the stencil function of a key packed
// with stencil off gives GL_ALWAYS.
static_assert(kCmp.size() == D3DCMP_ALWAYS + 1);

constexpr std::array<GLenum, kBlendCount> kBlend = {
    GL_ONE, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
};
static_assert(kBlend.size() == D3DBLEND_INVSRCALPHA + 1);

// INCR and DECR wrap on Direct3D; the saturating forms are not offered.
constexpr std::array<GLenum, kStencilOpCount> kStencilOp = {
    GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_KEEP, GL_KEEP, GL_KEEP, GL_INCR_WRAP, GL_DECR_WRAP,
};
// A zeroed op field, as packed while stencil is off, reads GL_KEEP.
static_assert(kStencilOp.size() == D3DSTENCILOP_DECR + 1);

// Field positions in the key.
enum : unsigned {
    // Each group's bits are contiguous, so one mask tests them. The stencil fields from bit 23 run
    // to bit 56 and form one 34-bit group.
    kDepthEnable = 0, kDepthWrite = 1, kDepthFunc = 2,  // 4 bits
    kBlendEnable = 6, kBlendSrc = 7, kBlendDst = 11,     // 4 + 4 bits
    kCull = 15,                                          // 2 bits
    kColourMask = 17,                                    // 4 bits
    kMultisample = 21, kClipPlane = 22,
    kStencilEnable = 23, kTwoSided = 24,
    kStencilFunc = 25, kStencilFail = 29, kStencilZFail = 33, kStencilPass = 37,
    kCcwFunc = 41, kCcwFail = 45, kCcwZFail = 49, kCcwPass = 53,  // 4 bits each, up to bit 56
};
// In hi: reference, read mask, write mask, 8 bits each.
enum : unsigned { kStencilRef = 0, kStencilReadMask = 8, kStencilWriteMask = 16 };

// Mask of count ones starting at bit from. For example, bits(7, 4) is 0x780, the blend source
// field. count must stay below 64, because a 64-bit shift is undefined.
constexpr std::uint64_t bits(unsigned from, unsigned count) { return ((std::uint64_t(1) << count) - 1) << from; }

constexpr std::uint64_t kDepthTestGroup = bits(kDepthEnable, 1) | bits(kDepthFunc, 4);
constexpr std::uint64_t kDepthWriteGroup = bits(kDepthWrite, 1);
constexpr std::uint64_t kBlendGroup = bits(kBlendEnable, 9);
constexpr std::uint64_t kCullGroup = bits(kCull, 2);
constexpr std::uint64_t kColourMaskGroup = bits(kColourMask, 4);
constexpr std::uint64_t kMultisampleGroup = bits(kMultisample, 1);
constexpr std::uint64_t kClipGroup = bits(kClipPlane, 1);
// A change anywhere from stencil enable through the counter-clockwise ops, or in the reference or
// read mask in hi, re-issues all four stencil calls in apply.
constexpr std::uint64_t kStencilLoGroup = bits(kStencilEnable, 34);
constexpr std::uint64_t kStencilHiFuncGroup = bits(kStencilRef, 16);
constexpr std::uint64_t kStencilHiWriteGroup = bits(kStencilWriteMask, 8);

std::uint64_t field(std::uint64_t key, unsigned from, unsigned count) { return (key >> from) & bits(0, count); }

void enable(GLenum cap, bool on) {
    if (on)
        GFX_GL(glEnable(cap));
    else
        GFX_GL(glDisable(cap));
}

}  // namespace

// Boolean states are reduced to 0 or 1, so any nonzero Direct3D value sets one bit. Enum states
// are shifted in unchanged and must fit their 4- or 2-bit fields.
RasterKey packRasterKey(const DeviceState& s) {
    const auto& rs = s.renderStates;
    const auto put = [](std::uint64_t value, unsigned at) { return value << at; };
    RasterKey k;
    k.lo = put(rs[D3DRS_ZENABLE] != 0, kDepthEnable) | put(rs[D3DRS_ZWRITEENABLE] != 0, kDepthWrite) |
           put(rs[D3DRS_ZFUNC], kDepthFunc) | put(rs[D3DRS_ALPHABLENDENABLE] != 0, kBlendEnable) |
           put(rs[D3DRS_SRCBLEND], kBlendSrc) | put(rs[D3DRS_DESTBLEND], kBlendDst) |
           put(rs[D3DRS_CULLMODE], kCull) | put(rs[D3DRS_COLORWRITEENABLE] & 0xF, kColourMask) |
           put(rs[D3DRS_MULTISAMPLEANTIALIAS] != 0, kMultisample) | put(rs[D3DRS_CLIPPLANEENABLE] & 1, kClipPlane);
    // Stencil fields are packed only while the test is on. Edits to stencil state while it is off
    // leave the key unchanged and cost no GL calls.
    if (rs[D3DRS_STENCILENABLE]) {
        k.lo |= put(1, kStencilEnable) | put(rs[D3DRS_TWOSIDEDSTENCILMODE] != 0, kTwoSided) |
                put(rs[D3DRS_STENCILFUNC], kStencilFunc) | put(rs[D3DRS_STENCILFAIL], kStencilFail) |
                put(rs[D3DRS_STENCILZFAIL], kStencilZFail) | put(rs[D3DRS_STENCILPASS], kStencilPass);
        // Without two-sided mode the counter-clockwise fields stay zero, and apply uses the
        // clockwise fields for both faces.
        if (rs[D3DRS_TWOSIDEDSTENCILMODE])
            k.lo |= put(rs[D3DRS_CCW_STENCILFUNC], kCcwFunc) | put(rs[D3DRS_CCW_STENCILFAIL], kCcwFail) |
                    put(rs[D3DRS_CCW_STENCILZFAIL], kCcwZFail) | put(rs[D3DRS_CCW_STENCILPASS], kCcwPass);
        k.hi = put(rs[D3DRS_STENCILREF] & 0xFF, kStencilRef) | put(rs[D3DRS_STENCILMASK] & 0xFF, kStencilReadMask);
    }
    // The write mask applies whether or not the test is on (Clear ignores it).
    k.hi |= put(rs[D3DRS_STENCILWRITEMASK] & 0xFF, kStencilWriteMask);
    k.slopeBias = rs[D3DRS_SLOPESCALEDEPTHBIAS];
    return k;
}

void RasterStateCache::apply(RasterKey key, bool force) {
    force = force || !valid_;
    // With force, or before any key is applied, the masks are all ones, so every group fires.
    // Otherwise a bit is set only where the keys differ. Example: D3DRS_ZFUNC going from 4 to 2
    // gives 4^2 = 6, shifted to bits 3 and 4, so only the depth test group is re-issued.
    const std::uint64_t lo = force ? ~0ull : key.lo ^ applied_.lo;
    const std::uint64_t hi = force ? ~0ull : key.hi ^ applied_.hi;
    const bool bias = force || key.slopeBias != applied_.slopeBias;
    if (!(lo | hi) && !bias) return;
    const std::uint64_t k = key.lo;

    if (lo & kDepthTestGroup) {
        enable(GL_DEPTH_TEST, field(k, kDepthEnable, 1));
        GFX_GL(glDepthFunc(kCmp[field(k, kDepthFunc, 4)]));
    }
    if (lo & kDepthWriteGroup) GFX_GL(glDepthMask(field(k, kDepthWrite, 1) ? GL_TRUE : GL_FALSE));
    if (lo & kBlendGroup) {
        enable(GL_BLEND, field(k, kBlendEnable, 1));
        GFX_GL(glBlendFunc(kBlend[field(k, kBlendSrc, 4)], kBlend[field(k, kBlendDst, 4)]));
    }
    if (lo & kCullGroup) {
        // Rendering is y-flipped, so Direct3D's clockwise faces are GL's
        // counter-clockwise (front) ones.
        const std::uint64_t cull = field(k, kCull, 2);
        enable(GL_CULL_FACE, cull != D3DCULL_NONE);
        GFX_GL(glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK));
    }
    if (lo & kColourMaskGroup) {
        const std::uint64_t m = field(k, kColourMask, 4);
        // D3DRS_COLORWRITEENABLE has red in bit 0, then green, blue and alpha, which is
        // glColorMask's argument order.
        GFX_GL(glColorMask(m & 1, (m >> 1) & 1, (m >> 2) & 1, (m >> 3) & 1));
    }
    if (lo & kMultisampleGroup) enable(GL_MULTISAMPLE, field(k, kMultisample, 1));
    if (lo & kClipGroup) enable(GL_CLIP_DISTANCE0, field(k, kClipPlane, 1));
    if ((lo & kStencilLoGroup) || (hi & kStencilHiFuncGroup)) {
        enable(GL_STENCIL_TEST, field(k, kStencilEnable, 1));
        // Direct3D's clockwise stencil settings go to GL_FRONT, and in two-sided mode its
        // counter-clockwise ones go to GL_BACK, following the same y flip as culling. In one-sided
        // mode both faces take the clockwise fields.
        const bool twoSided = field(k, kTwoSided, 1);
        const GLint ref = static_cast<GLint>(field(key.hi, kStencilRef, 8));
        const GLuint readMask = static_cast<GLuint>(field(key.hi, kStencilReadMask, 8));
        const unsigned func = twoSided ? kCcwFunc : kStencilFunc, fail = twoSided ? kCcwFail : kStencilFail;
        const unsigned zfail = twoSided ? kCcwZFail : kStencilZFail, pass = twoSided ? kCcwPass : kStencilPass;
        GFX_GL(glStencilFuncSeparate(GL_FRONT, kCmp[field(k, kStencilFunc, 4)], ref, readMask));
        GFX_GL(glStencilOpSeparate(GL_FRONT, kStencilOp[field(k, kStencilFail, 4)],
                                   kStencilOp[field(k, kStencilZFail, 4)], kStencilOp[field(k, kStencilPass, 4)]));
        GFX_GL(glStencilFuncSeparate(GL_BACK, kCmp[field(k, func, 4)], ref, readMask));
        GFX_GL(glStencilOpSeparate(GL_BACK, kStencilOp[field(k, fail, 4)], kStencilOp[field(k, zfail, 4)],
                                   kStencilOp[field(k, pass, 4)]));
    }
    if (hi & kStencilHiWriteGroup) GFX_GL(glStencilMask(static_cast<GLuint>(field(key.hi, kStencilWriteMask, 8))));
    if (bias) {
        // Direct3D adds the slope times the triangle's steepest depth change
        // per pixel to each filled triangle's depths; lines and points take
        // none, as in GL.
        const float slope = std::bit_cast<float>(key.slopeBias);
        // A zero slope turns polygon offset off. The units argument stays 0, so only the slope
        // term applies.
        enable(GL_POLYGON_OFFSET_FILL, slope != 0.0f);
        GFX_GL(glPolygonOffset(slope, 0.0f));
    }
    // The key is recorded only after the calls, so the next diff is taken against what GL now
    // holds.
    applied_ = key;
    valid_ = true;
}

void RasterStateCache::openWriteMasksForClear() {
    GFX_GL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    GFX_GL(glDepthMask(GL_TRUE));
    GFX_GL(glStencilMask(0xFF));
    // The recorded key is set to all-open masks, so a later apply with different masks sees
    // changed bits and restores them. Without this, the diff would assume the old masks still
    // held.
    applied_.lo = (applied_.lo & ~(kColourMaskGroup | kDepthWriteGroup)) | bits(kColourMask, 4) | bits(kDepthWrite, 1);
    applied_.hi = (applied_.hi & ~kStencilHiWriteGroup) | bits(kStencilWriteMask, 8);
}

}  // namespace gfx
