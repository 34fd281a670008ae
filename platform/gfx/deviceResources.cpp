// Device front: creating, locking, copying and releasing resources.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/gfx/device.h"
#include "platform/gfx/deviceRecords.h"
#include "platform/gfx/formats.h"

namespace gfx {

namespace {

// Both edges must lie in 1..8192 inclusive: 8192 x 1 passes, while 0 x 4 and 8193 x 8 fail.
bool sizeValid(std::uint32_t w, std::uint32_t h) { return w >= 1 && h >= 1 && w <= 8192 && h <= 8192; }

// rect (or the whole size for null) inside w x h, aligned to blocks.
bool resolveRect(const RECT* rect, std::uint32_t w, std::uint32_t h, std::uint32_t block, RECT* out) {
    *out = rect ? *rect : RECT{0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
    // Right and bottom are exclusive edges. For a 64 x 64 surface, {0,0,64,64} passes and
    // {0,0,65,64} fails. A rect with left equal to right is empty and fails too.
    if (out->left < 0 || out->top < 0 || out->right > static_cast<std::int32_t>(w) ||
        out->bottom > static_cast<std::int32_t>(h) || out->left >= out->right || out->top >= out->bottom)
        return false;
    // For block-compressed formats, the top-left corner must fall on a block edge. With block 4,
    // left 6 fails and left 8 passes.
    if (block > 1 && (out->left % block || out->top % block)) return false;
    return true;
}

}  // namespace

// ---- create ----

HRESULT Device::makeTexture(const char* call, const TextureDesc& in, TextureHandle* out) {
    // A null output is refused first. After that, *out is cleared, so any later failure leaves the
    // caller an empty handle.
    if (!out) return misuse(call, "null output");
    *out = TextureHandle{};
    const FormatInfo* f = formatInfo(in.format);
    // A format with no FormatInfo is refused, and so is a depth format, since depth formats cannot
    // back a texture.
    if (!f || f->depth) return misuse(call, "unsupported texture format " + std::to_string(in.format));
    if (!sizeValid(in.width, in.height)) return misuse(call, "size outside 1..8192");
    // Render-target textures need blockSize 1 (uncompressed) and the default pool.
    if ((in.usage & D3DUSAGE_RENDERTARGET) && (in.pool != D3DPOOL_DEFAULT || f->blockSize > 1))
        return misuse(call, "render-target textures must be uncompressed and in the default pool");
    if (in.pool == D3DPOOL_SYSTEMMEM) return misuse(call, "textures cannot live in system memory");
    TextureDesc desc = in;
    // A levels value of 0 asks for the full mip chain; any other count is clamped to it. Asking
    // for 20 levels where the full chain has 9 gives 9.
    const std::uint32_t full = fullMipCount(in.width, in.height);
    desc.levels = in.levels == 0 ? full : std::min(in.levels, full);
    TextureRecord record;
    record.desc = desc;
    // One lock flag is kept per (face, level), laid out face-major as face * levels + level.
    // lockFlag reads the same layout, so a cube texture with 5 levels has 30 flags.
    record.locked.assign((desc.cube ? 6 : 1) * desc.levels, 0);
    // The record is added before the backend call because the backend is keyed by the pool slot
    // index. On failure, the record is removed again so no half-made texture stays reachable.
    TextureHandle h = pools_->textures.add(std::move(record));
    const HRESULT hr = backend_->createTexture(h.index(), desc);
    if (FAILED(hr)) {
        pools_->textures.remove(h);
        logLine(std::string("gfx::Device::") + call + " - failed: " + resultName(hr) + "\n");
        return hr;
    }
    *out = h;
    return D3D_OK;
}

// Makes a plain 2-D texture; the final false marks it as not a cube.
HRESULT Device::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                              D3DFORMAT format, D3DPOOL pool, TextureHandle* out) {
    trace("CreateTexture", {width, height, levels, usage, format, pool});
    return makeTexture("CreateTexture", TextureDesc{width, height, levels, usage, format, pool, false}, out);
}

// A cube texture uses one edge length for both width and height.
HRESULT Device::CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
                                  D3DPOOL pool, TextureHandle* out) {
    trace("CreateCubeTexture", {edge, levels, usage, format, pool});
    return makeTexture("CreateCubeTexture", TextureDesc{edge, edge, levels, usage, format, pool, true}, out);
}

// An fvf of 0 is accepted as "no declared vertex format". Any other value must have a known
// stride.
HRESULT Device::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                                   VertexBufferHandle* out) {
    trace("CreateVertexBuffer", {length, usage, fvf, pool});
    const char* call = "CreateVertexBuffer";
    if (!out) return misuse(call, "null output");
    *out = VertexBufferHandle{};
    if (length == 0) return misuse(call, "empty buffer");
    if (fvf != 0 && !fvfStride(fvf)) return misuse(call, "unsupported vertex format " + std::to_string(fvf));
    // Vertex and index buffers share one pool. findBuffer tells them apart by indexSize, which
    // only CreateIndexBuffer sets.
    BufferRecord record{length, usage, fvf, pool};
    VertexBufferHandle h = pools_->buffers.add(record);
    const HRESULT hr = backend_->createVertexBuffer(h.index(), length, usage);
    if (FAILED(hr)) {
        pools_->buffers.remove(h);
        logLine(std::string("gfx::Device::CreateVertexBuffer - failed: ") + resultName(hr) + "\n");
        return hr;
    }
    *out = h;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                  IndexBufferHandle* out) {
    trace("CreateIndexBuffer", {length, usage, format, pool});
    const char* call = "CreateIndexBuffer";
    if (!out) return misuse(call, "null output");
    *out = IndexBufferHandle{};
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
        return misuse(call, "unsupported index format " + std::to_string(format));
    // D3DFMT_INDEX16 indices take 2 bytes and D3DFMT_INDEX32 indices take 4.
    const std::uint32_t indexSize = format == D3DFMT_INDEX16 ? 2 : 4;
    // The length need not be a whole number of indices. A 7-byte buffer of 16-bit indices is
    // accepted.
    if (length < indexSize) return misuse(call, "buffer smaller than one index");
    BufferRecord record{length, usage, 0, pool};
    record.indexSize = indexSize;
    // indexCopy mirrors the whole buffer on the CPU, starting as zeros. noteIndicesWritten updates
    // it at each writing unlock, and drawnIndexRange scans it for a draw's lowest and highest
    // index.
    record.indexCopy.assign(length, 0);
    const VertexBufferHandle h = pools_->buffers.add(record);
    // The backend stores index data through the same vertex-buffer storage call.
    const HRESULT hr = backend_->createVertexBuffer(h.index(), length, usage);
    if (FAILED(hr)) {
        pools_->buffers.remove(h);
        logLine(std::string("gfx::Device::CreateIndexBuffer - failed: ") + resultName(hr) + "\n");
        return hr;
    }
    // The index handle takes the pool slot's id, so Lock, Unlock, State and Release can rebuild it
    // as VertexBufferHandle{id}.
    out->id = h.id;
    return D3D_OK;
}

HRESULT Device::makeSurface(const char* call, SurfaceKind kind, const D3DSURFACE_DESC& desc, SurfaceHandle* out) {
    if (!out) return misuse(call, "null output");
    *out = SurfaceHandle{};
    const FormatInfo* f = formatInfo(desc.Format);
    // The format must be known and uncompressed. It must be a depth format exactly when the
    // surface is a depth-stencil, and never otherwise.
    if (!f || f->blockSize > 1 || f->depth != (kind == SurfaceKind::DepthStencil))
        return misuse(call, "unsupported surface format " + std::to_string(desc.Format));
    if (!sizeValid(desc.Width, desc.Height)) return misuse(call, "size outside 1..8192");
    SurfaceRecord record;
    record.kind = kind;
    record.desc = desc;
    SurfaceHandle h = pools_->surfaces.add(record);
    // The handle is only known after the add, so self is filled in afterwards. refOf uses it to
    // name this surface's own backend storage.
    pools_->surfaces.find(h)->self = h;
    const HRESULT hr = backend_->createSurface(h.index(), kind, desc);
    if (FAILED(hr)) {
        pools_->surfaces.remove(h);
        logLine(std::string("gfx::Device::") + call + " - failed: " + resultName(hr) + "\n");
        return hr;
    }
    *out = h;
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                   D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool lockable,
                                   SurfaceHandle* out) {
    trace("CreateRenderTarget", {width, height, format, multiSample, quality, lockable});
    // Render targets always live in the default pool with the render-target usage bit, which
    // StretchRect requires of a destination.
    D3DSURFACE_DESC d{format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, quality, width, height};
    return makeSurface("CreateRenderTarget", SurfaceKind::RenderTarget, d, out);
}

HRESULT Device::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                          D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool discard,
                                          SurfaceHandle* out) {
    trace("CreateDepthStencilSurface", {width, height, format, multiSample, quality, discard});
    D3DSURFACE_DESC d{format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample, quality, width, height};
    return makeSurface("CreateDepthStencilSurface", SurfaceKind::DepthStencil, d, out);
}

HRESULT Device::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                            D3DPOOL pool, SurfaceHandle* out) {
    trace("CreateOffscreenPlainSurface", {width, height, format, pool});
    // Offscreen surfaces carry no usage bits, so StretchRect refuses them as destinations. If
    // their pool is system memory, StretchRect refuses them as sources as well.
    D3DSURFACE_DESC d{format, 0, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    return makeSurface("CreateOffscreenPlainSurface", SurfaceKind::Offscreen, d, out);
}

// A level's size comes from mipSize of the texture's base size. Texture levels are never
// multisampled.
D3DSURFACE_DESC Device::levelDesc(const TextureRecord& t, std::uint32_t level) const {
    return D3DSURFACE_DESC{t.desc.format, t.desc.usage,          t.desc.pool,
                           D3DMULTISAMPLE_NONE, 0, mipSize(t.desc.width, level), mipSize(t.desc.height, level)};
}

// Makes a view surface of one texture level. No backend call is made, since the pixels belong to
// the texture and refOf addresses them by texture slot, face and level.
HRESULT Device::makeLevelSurface(const char* call, bool cubeCall, TextureHandle texture, std::uint32_t face,
                                 std::uint32_t level, SurfaceHandle* out) {
    if (!out) return misuse(call, "null output");
    *out = SurfaceHandle{};
    TextureRecord* t = pools_->textures.find(texture);
    if (!t) return misuse(call, "stale texture handle");
    // A 2-D texture accepts only face 0, and a cube accepts faces 0..5.
    if (level >= t->desc.levels || face >= (t->desc.cube ? 6u : 1u)) return misuse(call, "no such level or face");
    // Each call accepts only its own kind of texture: GetSurfaceLevel takes 2-D textures and
    // GetCubeMapSurface takes cubes.
    if (t->desc.cube != cubeCall)
        return misuse(call, t->desc.cube ? "a cube texture needs GetCubeMapSurface" : "not a cube texture");
    SurfaceRecord record;
    record.kind = SurfaceKind::TextureLevel;
    record.desc = levelDesc(*t, level);
    record.texture = texture;
    record.face = face;
    record.level = level;
    record.lost = t->lost;
    SurfaceHandle h = pools_->surfaces.add(record);
    // Recording the view on its texture lets Release(texture) unbind and remove it along with the
    // texture.
    pools_->textures.find(texture)->views.push_back(h);
    *out = h;
    return D3D_OK;
}

HRESULT Device::GetSurfaceLevel(TextureHandle texture, std::uint32_t level, SurfaceHandle* out) {
    trace("GetSurfaceLevel", {texture.id, level});
    return makeLevelSurface("GetSurfaceLevel", false, texture, 0, level, out);
}

HRESULT Device::GetCubeMapSurface(TextureHandle cube, D3DCUBEMAP_FACES face, std::uint32_t level, SurfaceHandle* out) {
    trace("GetCubeMapSurface", {cube.id, face, level});
    return makeLevelSurface("GetCubeMapSurface", true, cube, face, level, out);
}

HRESULT Device::GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, D3DBACKBUFFER_TYPE, SurfaceHandle* out) {
    trace("GetBackBuffer", {swapChain, index});
    // Hands out the device's own back-buffer handle, which Release refuses to free.
    if (swapChain != 0 || index != 0 || !out) return misuse("GetBackBuffer", "only back buffer 0 of swap chain 0");
    *out = backBuffer_;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(std::uint32_t index, SurfaceHandle* out) {
    trace("GetRenderTarget", {index});
    // Returns the current target. unbindSurface puts the back buffer back here when the bound
    // target is released.
    if (index != 0 || !out) return misuse("GetRenderTarget", "only target 0 exists");
    *out = state_.renderTarget;
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(SurfaceHandle* out) {
    trace("GetDepthStencilSurface", {});
    if (!out) return misuse("GetDepthStencilSurface", "null output");
    *out = state_.depthStencil;
    // *out is written even when no depth-stencil is bound, and the empty handle is then reported
    // as D3DERR_NOTAVAILABLE.
    return state_.depthStencil ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// ---- update ----

const Device::SurfaceRecord* Device::findSurface(const char* call, SurfaceHandle h) const {
    // Each failure is logged through misuse and signalled by nullptr. Callers turn that nullptr
    // into D3DERR_INVALIDCALL.
    const SurfaceRecord* s = pools_->surfaces.find(h);
    if (!s) {
        misuse(call, "stale surface handle");
        return nullptr;
    }
    // A level view is only usable while its texture still exists in the pool.
    if (s->kind == SurfaceKind::TextureLevel && !pools_->textures.find(s->texture)) {
        misuse(call, "surface of a released texture");
        return nullptr;
    }
    return s;
}

SurfaceRef Device::refOf(const SurfaceRecord& s) const {
    // Texture levels are addressed by their texture's slot plus face and level. Every other kind
    // is addressed by its own slot.
    if (s.kind == SurfaceKind::TextureLevel) return SurfaceRef{s.kind, s.texture.index(), s.face, s.level};
    return SurfaceRef{s.kind, s.self.index(), 0, 0};
}

std::uint8_t& Device::lockFlag(const SurfaceRecord& s) {
    // Own surfaces keep their flag in the record. The const_cast is needed because callers hold
    // const records.
    if (s.kind != SurfaceKind::TextureLevel) return const_cast<SurfaceRecord&>(s).locked;
    TextureRecord* t = pools_->textures.find(s.texture);
    // Texture levels share the texture's flag. Locking through LockRect(texture) or through a
    // level surface therefore sees one flag. Face 3, level 2 of a 5-level cube uses entry 17. The
    // texture must exist, which callers check first.
    return t->locked[s.face * t->desc.levels + s.level];
}

HRESULT Device::lockLevel(const char* call, const SurfaceRecord& s, D3DLOCKED_RECT* out, const RECT* rect,
                          std::uint32_t flags) {
    if (!out) return misuse(call, "null output");
    const FormatInfo* f = formatInfo(s.desc.Format);
    // Depth-stencil surfaces are refused first, then multisampled ones, before the rectangle is
    // examined.
    if (f->depth) return misuse(call, "depth-stencil surfaces cannot be locked");
    if (s.desc.MultiSampleType != D3DMULTISAMPLE_NONE) return misuse(call, "multisampled surfaces cannot be locked");
    RECT r;
    // The rect is checked against this level's own size, with block alignment for compressed
    // formats.
    if (!resolveRect(rect, s.desc.Width, s.desc.Height, f->blockSize, &r)) return misuse(call, "rectangle outside the surface");
    std::uint8_t& locked = lockFlag(s);
    if (locked) return misuse(call, "surface is already locked");
    const HRESULT hr = backend_->lockSurface(refOf(s), s.desc, r, flags, out);
    // The flag is set only after the backend succeeds, so a failed lock leaves the level unlocked.
    if (FAILED(hr)) return hr;
    locked = 1;
    return D3D_OK;
}

HRESULT Device::unlockLevel(const char* call, const SurfaceRecord& s) {
    std::uint8_t& locked = lockFlag(s);
    if (!locked) return misuse(call, "surface is not locked");
    // The flag is cleared before the backend call, so the level counts as unlocked even if the
    // backend unlock fails.
    locked = 0;
    return backend_->unlockSurface(refOf(s), s.desc);
}

// Builds a throwaway record for one level of a 2-D texture. lockLevel then reaches the shared flag
// through the texture. Cube levels are locked through GetCubeMapSurface and the surface overload
// instead.
HRESULT Device::LockRect(TextureHandle texture, std::uint32_t level, D3DLOCKED_RECT* out, const RECT* rect,
                         std::uint32_t flags) {
    trace("LockRect", {texture.id, level, flags});
    const TextureRecord* t = pools_->textures.find(texture);
    if (!t) return misuse("LockRect", "stale texture handle");
    if (level >= t->desc.levels || t->desc.cube) return misuse("LockRect", "no such level of a 2-D texture");
    SurfaceRecord s;
    s.kind = SurfaceKind::TextureLevel;
    s.desc = levelDesc(*t, level);
    s.texture = texture;
    s.level = level;
    return lockLevel("LockRect", s, out, rect, flags);
}

HRESULT Device::UnlockRect(TextureHandle texture, std::uint32_t level) {
    trace("UnlockRect", {texture.id, level});
    const TextureRecord* t = pools_->textures.find(texture);
    // Runs the same checks as LockRect, under a single message.
    if (!t || level >= t->desc.levels || t->desc.cube) return misuse("UnlockRect", "stale texture or no such level");
    SurfaceRecord s;
    s.kind = SurfaceKind::TextureLevel;
    s.desc = levelDesc(*t, level);
    s.texture = texture;
    s.level = level;
    return unlockLevel("UnlockRect", s);
}

HRESULT Device::LockRect(SurfaceHandle surface, D3DLOCKED_RECT* out, const RECT* rect, std::uint32_t flags) {
    trace("LockRect", {surface.id, 0, flags});
    const SurfaceRecord* s = findSurface("LockRect", surface);
    // findSurface has already logged the cause.
    return s ? lockLevel("LockRect", *s, out, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT Device::UnlockRect(SurfaceHandle surface) {
    trace("UnlockRect", {surface.id, 0});
    // Repeats findSurface's two checks inline: a stale handle, or a view whose texture was
    // released.
    const SurfaceRecord* s = pools_->surfaces.find(surface);
    if (!s || (s->kind == SurfaceKind::TextureLevel && !pools_->textures.find(s->texture)))
        return misuse("UnlockRect", "stale surface handle");
    return unlockLevel("UnlockRect", *s);
}

Device::BufferRecord* Device::findBuffer(VertexBufferHandle h, bool indices) const {
    BufferRecord* b = pools_->buffers.find(h);
    // The two kinds share one pool, so a handle of the wrong kind reads as nullptr, just like a
    // stale one.
    return b && (b->indexSize != 0) == indices ? b : nullptr;
}

namespace {

const char* bufferKind(bool indices) { return indices ? "index buffer" : "vertex buffer"; }

}  // namespace

HRESULT Device::lockBuffer(const char* call, VertexBufferHandle h, bool indices, std::uint32_t offset,
                           std::uint32_t size, void** out, std::uint32_t flags) {
    BufferRecord* b = findBuffer(h, indices);
    if (!b) return misuse(call, std::string("stale ") + bufferKind(indices) + " handle");
    if (!out) return misuse(call, "null output");
    if (b->locked) return misuse(call, std::string(bufferKind(indices)) + " is already locked");
    // A size of 0 means "to the end". For length 100 and offset 40 that gives 60. An offset at or
    // past the end gives 0, and the next check refuses it.
    if (size == 0) size = offset < b->length ? b->length - offset : 0;
    // Comparing against length - offset rather than offset + size keeps the sum from overflowing.
    if (offset >= b->length || size > b->length - offset) return misuse(call, "range outside the buffer");
    // An index cut by the range's edge would be half old, half new, and its
    // value unknown to the range check of the draws.
    if (indices && (offset % b->indexSize != 0 || (size % b->indexSize != 0 && offset + size != b->length)))
        return misuse(call, "range does not start and end between indices");
    // The check above lets a range end mid-index only at the buffer's end. For a 7-byte 16-bit
    // buffer, offset 4 with size 3 passes, while offset 4 with size 1 fails.
    const HRESULT hr = backend_->lockVertexBuffer(h.index(), offset, size, flags, out);
    if (FAILED(hr)) return hr;
    b->locked = true;
    // Only writable index locks keep the caller's pointer, for noteIndicesWritten to copy from at
    // unlock. Vertex-buffer locks and read-only locks leave it null.
    const bool writes = indices && !(flags & D3DLOCK_READONLY);
    b->lockedData = writes ? *out : nullptr;
    b->lockedOffset = offset;
    b->lockedBytes = size;
    return D3D_OK;
}

namespace {

// Ranges kept per index buffer before the record starts again: a caller
// drawing ever new ranges costs a scan a draw, never unbounded memory.
constexpr std::size_t kDrawnRangesKept = 256;

// The lowest and highest of the `count` indices at `data` (count > 0).
template <typename Index>
std::pair<std::uint32_t, std::uint32_t> indexRange(const std::uint8_t* data, std::uint32_t count) {
    // The first index seeds both bounds, so count must be at least 1. Each memcpy reads one index
    // without relying on the pointer's alignment. The 16-bit indices 5, 2, 9 give {2, 9}.
    Index lowest = 0, highest = 0;
    std::memcpy(&lowest, data, sizeof(Index));
    highest = lowest;
    for (std::uint32_t i = 1; i < count; ++i) {
        Index value;
        std::memcpy(&value, data + std::size_t(i) * sizeof(Index), sizeof(Index));
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    return {lowest, highest};
}

}  // namespace

void Device::noteIndicesWritten(BufferRecord& b) {
    if (!b.lockedData) return;  // a vertex buffer, or indices only read
    // The bytes land at the same offset they were locked at. lockBuffer's range check keeps them
    // within indexCopy. Every cached range may now be wrong, so all are dropped.
    std::memcpy(b.indexCopy.data() + b.lockedOffset, b.lockedData, b.lockedBytes);
    b.drawnRanges.clear();
}

std::pair<std::uint32_t, std::uint32_t> Device::drawnIndexRange(BufferRecord& b, std::uint32_t start,
                                                               std::uint32_t count) {
    // Start goes in the high 32 bits and count in the low 32. Start 3 with count 6 gives key
    // 0x0000000300000006.
    const std::uint64_t key = (std::uint64_t(start) << 32) | count;
    if (const auto found = b.drawnRanges.find(key); found != b.drawnRanges.end()) return found->second;
    // Reads count indices from start in the CPU copy. That range must lie inside indexCopy, and
    // count must be above zero.
    const std::uint8_t* first = b.indexCopy.data() + std::size_t(start) * b.indexSize;
    const auto range = b.indexSize == 2 ? indexRange<std::uint16_t>(first, count) : indexRange<std::uint32_t>(first, count);
    // When full, the whole cache is emptied rather than a single entry evicted.
    if (b.drawnRanges.size() >= kDrawnRangesKept) b.drawnRanges.clear();
    b.drawnRanges.emplace(key, range);
    return range;
}

HRESULT Device::unlockBuffer(const char* call, VertexBufferHandle h, bool indices) {
    BufferRecord* b = findBuffer(h, indices);
    if (!b) return misuse(call, std::string("stale ") + bufferKind(indices) + " handle");
    if (!b->locked) return misuse(call, std::string(bufferKind(indices)) + " is not locked");
    b->locked = false;
    // This runs while lockedData still points at the caller's bytes: before that pointer is
    // cleared and before the backend unlock.
    noteIndicesWritten(*b);
    b->lockedData = nullptr;
    return backend_->unlockVertexBuffer(h.index());
}

HRESULT Device::Lock(VertexBufferHandle buffer, std::uint32_t offset, std::uint32_t size, void** out,
                     std::uint32_t flags) {
    trace("Lock", {buffer.id, offset, size, flags});
    return lockBuffer("Lock", buffer, false, offset, size, out, flags);
}

HRESULT Device::Unlock(VertexBufferHandle buffer) {
    trace("Unlock", {buffer.id});
    return unlockBuffer("Unlock", buffer, false);
}

HRESULT Device::Lock(IndexBufferHandle buffer, std::uint32_t offset, std::uint32_t size, void** out,
                     std::uint32_t flags) {
    trace("LockIndices", {buffer.id, offset, size, flags});
    // The index-buffer handle is rebuilt as a VertexBufferHandle with the same id, because both
    // kinds live in the buffers pool.
    return lockBuffer("LockIndices", VertexBufferHandle{buffer.id}, true, offset, size, out, flags);
}

HRESULT Device::Unlock(IndexBufferHandle buffer) {
    trace("UnlockIndices", {buffer.id});
    return unlockBuffer("UnlockIndices", VertexBufferHandle{buffer.id}, true);
}

HRESULT Device::StretchRect(SurfaceHandle source, const RECT* sourceRect, SurfaceHandle dest, const RECT* destRect,
                            D3DTEXTUREFILTERTYPE filter) {
    trace("StretchRect", {source.id, dest.id, filter});
    const char* call = "StretchRect";
    const SurfaceRecord* src = findSurface(call, source);
    const SurfaceRecord* dst = findSurface(call, dest);
    if (!src || !dst) return D3DERR_INVALIDCALL;
    // Passing one handle as both source and destination is refused.
    if (source == dest) return misuse(call, "source and destination are the same surface");
    // Only D3DTEXF_NONE, D3DTEXF_POINT and D3DTEXF_LINEAR pass.
    if (filter > D3DTEXF_LINEAR) return misuse(call, "unsupported filter");
    const FormatInfo* sf = formatInfo(src->desc.Format);
    const FormatInfo* df = formatInfo(dst->desc.Format);
    if (sf->depth || df->depth || sf->blockSize > 1 || df->blockSize > 1)
        return misuse(call, "only uncompressed colour surfaces can be copied");
    if (!(dst->desc.Usage & D3DUSAGE_RENDERTARGET)) return misuse(call, "destination is not a render target");
    if (src->desc.Pool == D3DPOOL_SYSTEMMEM) return misuse(call, "source is in system memory");
    // A locked surface can be neither source nor destination. For texture levels, the flag checked
    // is the texture's per-level flag.
    if (lockFlag(*src) || lockFlag(*dst)) return misuse(call, "a surface is locked");
    RECT sr, dr;
    // Block size 1 is passed here because compressed formats were already refused.
    if (!resolveRect(sourceRect, src->desc.Width, src->desc.Height, 1, &sr) ||
        !resolveRect(destRect, dst->desc.Width, dst->desc.Height, 1, &dr))
        return misuse(call, "rectangle outside its surface");
    // When drawingSuppressed() holds, the call has passed every check, yet it copies nothing and
    // still reports success.
    if (drawingSuppressed()) return D3D_OK;
    return backend_->stretchRect(refOf(*src), src->desc, sr, refOf(*dst), dst->desc, dr, filter);
}

HRESULT Device::GetLevelDesc(TextureHandle texture, std::uint32_t level, D3DSURFACE_DESC* out) const {
    trace("GetLevelDesc", {texture.id, level});
    const TextureRecord* t = pools_->textures.find(texture);
    // Level descriptions do not depend on the face, so cube textures are answered too.
    if (!t || !out || level >= t->desc.levels) return misuse("GetLevelDesc", "stale texture or no such level");
    *out = levelDesc(*t, level);
    return D3D_OK;
}

std::uint32_t Device::GetLevelCount(TextureHandle texture) const {
    trace("GetLevelCount", {texture.id});
    const TextureRecord* t = pools_->textures.find(texture);
    // 0 marks a stale handle.
    return t ? t->desc.levels : 0;
}

HRESULT Device::GetDesc(SurfaceHandle surface, D3DSURFACE_DESC* out) const {
    trace("GetDesc", {surface.id});
    const SurfaceRecord* s = pools_->surfaces.find(surface);
    if (!s || !out) return misuse("GetDesc", "stale surface handle");
    *out = s->desc;
    return D3D_OK;
}

// ---- destroy ----

void Device::unbindTexture(TextureHandle h) {
    // Clears every stage bound to h, along with that stage's cube flag.
    for (std::uint32_t stage = 0; stage < kStageCount; ++stage)
        if (state_.textures[stage] == h) {
            state_.textures[stage] = TextureHandle{};
            state_.textureIsCube[stage] = false;
        }
}

void Device::unbindSurface(SurfaceHandle h) {
    // Releasing the bound target falls back to the back buffer. The viewport and scissor are reset
    // to its full size: an 800 x 600 back buffer gives a viewport of {0, 0, 800, 600, 0, 1} and a
    // scissor of {0, 0, 800, 600}.
    if (state_.renderTarget == h) {
        state_.renderTarget = backBuffer_;
        state_.viewport = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
        state_.scissorRect =
            RECT{0, 0, std::int32_t(params_.BackBufferWidth), std::int32_t(params_.BackBufferHeight)};
    }
    if (state_.depthStencil == h) state_.depthStencil = SurfaceHandle{};
}

HRESULT Device::Release(TextureHandle texture) {
    trace("Release", {texture.id});
    TextureRecord* t = pools_->textures.find(texture);
    if (!t) return misuse("Release", "stale texture handle");
    // Each view is unbound and removed first, so its handle reads as stale afterwards. Then the
    // texture is unbound, its backend storage destroyed and its record removed.
    for (SurfaceHandle view : t->views) {
        unbindSurface(view);
        pools_->surfaces.remove(view);
    }
    unbindTexture(texture);
    backend_->destroyTexture(texture.index());
    pools_->textures.remove(texture);
    return D3D_OK;
}

HRESULT Device::Release(SurfaceHandle surface) {
    trace("Release", {surface.id});
    SurfaceRecord* s = pools_->surfaces.find(surface);
    if (!s) return misuse("Release", "stale surface handle");
    // The device's own back and depth buffers are refused.
    if (s->kind == SurfaceKind::BackBuffer || s->kind == SurfaceKind::DepthBuffer)
        return misuse("Release", "the device's own surfaces are never released");
    unbindSurface(surface);
    // A view only leaves its texture's list and owns no backend storage. Any other kind has its
    // storage destroyed by the backend.
    if (s->kind == SurfaceKind::TextureLevel) {
        if (TextureRecord* t = pools_->textures.find(s->texture))
            t->views.erase(std::remove(t->views.begin(), t->views.end(), surface), t->views.end());
    } else {
        backend_->destroySurface(surface.index());
    }
    pools_->surfaces.remove(surface);
    return D3D_OK;
}

HRESULT Device::Release(VertexBufferHandle buffer) {
    trace("Release", {buffer.id});
    if (!findBuffer(buffer, false)) return misuse("Release", "stale vertex buffer handle");
    // A bound stream is unbound before the buffer goes.
    if (state_.stream == buffer) state_.stream = VertexBufferHandle{};
    backend_->destroyVertexBuffer(buffer.index());
    pools_->buffers.remove(buffer);
    return D3D_OK;
}

HRESULT Device::Release(IndexBufferHandle buffer) {
    trace("Release", {buffer.id});
    // Index buffers live in the shared pool under the same id, viewed here as a vertex-buffer
    // slot.
    const VertexBufferHandle slot{buffer.id};
    if (!findBuffer(slot, true)) return misuse("Release", "stale index buffer handle");
    if (state_.indices == buffer) state_.indices = IndexBufferHandle{};
    backend_->destroyVertexBuffer(slot.index());
    pools_->buffers.remove(slot);
    return D3D_OK;
}

ResourceState Device::State(TextureHandle texture) const {
    const TextureRecord* t = pools_->textures.find(texture);
    // A missing record reads as Stale, a set lost flag as Lost, and anything else as Valid.
    return !t ? ResourceState::Stale : t->lost ? ResourceState::Lost : ResourceState::Valid;
}

ResourceState Device::State(SurfaceHandle surface) const {
    const SurfaceRecord* s = pools_->surfaces.find(surface);
    if (!s) return ResourceState::Stale;
    // Texture levels report their texture's state, not the lost value copied when the view was
    // made.
    if (s->kind == SurfaceKind::TextureLevel) return State(s->texture);
    return s->lost ? ResourceState::Lost : ResourceState::Valid;
}

ResourceState Device::State(VertexBufferHandle buffer) const {
    // A handle of the wrong buffer kind reads as Stale.
    const BufferRecord* b = findBuffer(buffer, false);
    return !b ? ResourceState::Stale : b->lost ? ResourceState::Lost : ResourceState::Valid;
}

ResourceState Device::State(IndexBufferHandle buffer) const {
    const BufferRecord* b = findBuffer(VertexBufferHandle{buffer.id}, true);
    return !b ? ResourceState::Stale : b->lost ? ResourceState::Lost : ResourceState::Valid;
}

}  // namespace gfx
