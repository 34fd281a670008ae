/*
 * Wraps one device vertex buffer. The constructor picks usage and pool and creates the buffer;
 * lock and unlock open one range of vertices at a time; render draws from it and setAsStream binds
 * it. Every device call goes through the global graphics object, so each method skips or reports
 * when there is no renderer or device. Across a device reset the contents live in host memory:
 * onDeviceReset copies the buffer out and releases it, and onDeviceRestore recreates it and copies
 * the bytes back. m_copyHeld tells which of the two ran last.
 */
#include "engine/graphics/simVertexBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/simGlobals.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererCaps.h"
#include "engine/graphics/simRendererLog.h"
#include "engine/graphics/simRendererState.h"
#include "platform/gfx/device.h"

using namespace gfx;

namespace {

// Looked up anew on each call, so these follow the current renderer and give null when there is
// none.
simRenderer* renderer() { return g_graphics ? g_graphics->getRenderer() : nullptr; }
Device* device() { return renderer() ? renderer()->getDevice() : nullptr; }

// Device lock flags by lock mode; the table is indexed by the mode.
constexpr uint32_t kLockFlags[] = {D3DLOCK_READONLY, D3DLOCK_DISCARD, 0, D3DLOCK_NOOVERWRITE};
// The table's order has to follow the lock mode values; the assertion catches a table whose length
// differs from the modes up to lockNoOverwrite.
static_assert(std::size(kLockFlags) == simVertexBuffer::lockNoOverwrite + 1);

}  // namespace

simVertexBuffer::simVertexBuffer(int32_t vertexCount, int32_t stride, uint32_t format, bool writeOnly, bool managed)
    : simDeviceDependantObject(managed),
      m_format(format),
      m_vertexCount(vertexCount),
      m_stride(stride),
      m_writeOnly(writeOnly ? 1 : 0) {
    // An unmanaged buffer goes to the default pool and is made dynamic. Without hardware lighting
    // caps, or with no renderer yet, vertices are processed in software.
    m_usage = managed ? 0u : D3DUSAGE_DYNAMIC;
    const simRendererCaps* caps = renderer() ? renderer()->getCaps() : nullptr;
    if (!caps || !caps->hardwareLighting) m_usage |= D3DUSAGE_SOFTWAREPROCESSING;
    if (writeOnly) m_usage |= D3DUSAGE_WRITEONLY;
    m_pool = managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
    // An empty count or stride gets no device buffer; lock, render and setAsStream check the
    // buffer and count before use.
    if (m_vertexCount <= 0 || m_stride <= 0) return;
    const HRESULT result = createDeviceBuffer();
    if (FAILED(result)) {
        utils::seriousError(simRendererFailureText("simVertexBuffer - vertex buffer creation falied: ", result));
        return;
    }
}

simVertexBuffer::~simVertexBuffer() {
    if (m_buffer && device()) device()->Release(m_buffer);
}

HRESULT simVertexBuffer::createDeviceBuffer() {
    // The device sizes buffers in 32 bits: a larger buffer would be made
    // short and then written past its end.
    if (!device() || byteSize() > UINT32_MAX) return D3DERR_INVALIDCALL;
    return device()->CreateVertexBuffer(static_cast<uint32_t>(byteSize()), m_usage, m_format,
                                        static_cast<D3DPOOL>(m_pool), &m_buffer);
}

void* simVertexBuffer::lock(int32_t mode, int32_t first, int32_t end) {
    // Only one lock may be open at a time; unlock clears the flag.
    if (m_locked) {
        utils::seriousError("simVertexBuffer::lock - buffer is already locked");
        return nullptr;
    }
    if (!m_buffer || m_vertexCount <= 0 || !device()) {
        utils::seriousError("simVertexBuffer::lock - invalid buffer");
        return nullptr;
    }
    // `first` is inclusive and `end` exclusive, with -1 meaning through the last vertex. With 100
    // vertices of 32 bytes, lock(mode, 10, -1) maps bytes 320 to 3199, a size of 2880.
    if (end == -1) end = m_vertexCount;
    if (!(end > 0 && end <= m_vertexCount && first >= 0 && end > first)) {
        utils::seriousError("simVertexBuffer::lock - out of bounds");
        return nullptr;
    }
    // A bad mode sets the renderer status rather than raising a serious error.
    if (mode < lockReadOnly || mode > lockNoOverwrite) {
        simRendererSetStatus(false, "simVertexBuffer::lock - invalid flags");
        return nullptr;
    }
    // A write-only buffer is not read, so a read lock is made plain. A buffer that is not dynamic
    // takes only plain or read-only locks, since discard and no-overwrite are dynamic-buffer
    // flags.
    if (m_writeOnly && mode == lockReadOnly) mode = lockPlain;
    if (!(m_usage & D3DUSAGE_DYNAMIC) && mode != lockReadOnly) mode = lockPlain;

    const size_t offset = size_t(first) * size_t(m_stride);
    const size_t size = size_t(end - first) * size_t(m_stride);
    void* bytes = nullptr;
    const HRESULT result = device()->Lock(m_buffer, static_cast<uint32_t>(offset), static_cast<uint32_t>(size),
                                          &bytes, kLockFlags[mode]);
    if (FAILED(result) || !bytes) {
        simRendererSetStatus(false, simRendererFailureText("simVertexBuffer::lock - d3d lock failure: ", result));
        return nullptr;
    }
    m_locked = 1;
    return bytes;
}

void simVertexBuffer::unlock() {
    if (!m_locked) {
        utils::seriousError("simVertexBuffer::unlock - buffer is not locked");
        return;
    }
    // The flag is cleared first, so the object leaves the locked state even when it no longer has
    // a device buffer.
    m_locked = 0;
    if (m_buffer && m_vertexCount > 0 && device()) device()->Unlock(m_buffer);
}

void simVertexBuffer::render(D3DPRIMITIVETYPE type, bool setStream, int32_t count, int32_t first) {
    int32_t perPrimitive = 0;
    switch (type) {
    case D3DPT_TRIANGLELIST: perPrimitive = 3; break;
    case D3DPT_POINTLIST: perPrimitive = 1; break;
    case D3DPT_LINELIST: perPrimitive = 2; break;
    case D3DPT_TRIANGLESTRIP: perPrimitive = 1; break;
    default:
        utils::seriousError("simVertexBuffer::render - invalid primitive type");
        return;
    }
    // Count is in primitives, with -1 meaning as many as the buffer holds. Twelve vertices give 4
    // triangles or 6 lines, a 10-vertex strip gives 8 triangles, and 13 vertices as a list of
    // triangles are refused; a strip of one vertex gives -1, which the count check below refuses.
    if (count == -1) {
        if (type == D3DPT_TRIANGLESTRIP) {
            count = m_vertexCount - 2;
        } else {
            if (m_vertexCount % perPrimitive != 0) {
                utils::seriousError("simVertexBuffer::render - size does not fit");
                return;
            }
            count = m_vertexCount / perPrimitive;
        }
    }
    if (!m_buffer || m_vertexCount <= 0 || count < 1 || first < 0 || !renderer()) {
        utils::seriousError("simVertexBuffer::render - invalid parameters");
        return;
    }
    // Vertices the draw reads: a strip shares all but its first two.
    const int64_t used = type == D3DPT_TRIANGLESTRIP ? int64_t(count) + 2 : int64_t(count) * perPrimitive;
    // A triangle list drawn from vertex 3 with a count of 3 reads vertices 3 to 11, which fits a
    // 12-vertex buffer.
    if (int64_t(first) + used > m_vertexCount) {
        utils::seriousError("simVertexBuffer::render - out of bounds");
        return;
    }
    // With setStream the buffer is bound through the renderer's state before the draw.
    if (setStream && renderer()->getState()) renderer()->getState()->setState(simRenderState_vertexBuffer, this);
    if (device()) device()->DrawPrimitive(type, static_cast<uint32_t>(first), static_cast<uint32_t>(count));
    // The renderer counts the draw after the device call, whether or not a device was there to
    // take it.
    renderer()->noteBufferDraw(type, static_cast<uint32_t>(count));
}

void simVertexBuffer::setAsStream(uint32_t stream, bool setFormat, uint32_t firstVertex) {
    // The state cache counts the change in the frame statistics.
    if (!m_buffer || m_vertexCount <= 0 || !device()) return;
    if (setFormat) device()->SetFVF(m_format);
    // The offset is in bytes: firstVertex 5 with a stride of 32 starts the stream at byte 160.
    device()->SetStreamSource(stream, m_buffer, firstVertex * static_cast<uint32_t>(m_stride),
                              static_cast<uint32_t>(m_stride));
}

void simVertexBuffer::onDeviceReset() {
    // A second reset before a restore keeps the copy already held. An open lock is ended first,
    // since the buffer is locked again below to read it.
    if (m_copyHeld || !m_buffer || m_vertexCount <= 0 || !device()) return;
    if (m_locked) unlock();
    // A lost device still reads its buffers back, so the bytes are copied
    // only now, when the buffer is about to go, not on every write.
    m_mirror.reset(new (std::nothrow) uint8_t[byteSize()]);
    void* bytes = nullptr;
    if (!m_mirror || FAILED(device()->Lock(m_buffer, 0, static_cast<uint32_t>(byteSize()), &bytes,
                                           D3DLOCK_READONLY)) || !bytes) {
        // On failure the device buffer is kept and no copy is held, so the following restore finds
        // a buffer without m_copyHeld and does nothing.
        m_mirror.reset();
        utils::seriousError("simVertexBuffer::onDeviceReset - error creating temporary data");
        return;
    }
    std::memcpy(m_mirror.get(), bytes, byteSize());
    device()->Unlock(m_buffer);
    // Once copied, the device buffer is released and cleared, so the restore knows to recreate it.
    device()->Release(m_buffer);
    m_buffer = {};
    m_copyHeld = true;
}

void simVertexBuffer::onDeviceRestore() {
    // An empty buffer has nothing to restore, and one that kept its device
    // buffer (a reset that did not reach it) needs nothing.
    if (m_vertexCount <= 0 || (!m_copyHeld && m_buffer)) return;
    if (!m_copyHeld || !m_mirror) {
        utils::seriousError("simVertexBuffer::onDeviceRestore - no temporary data");
        return;
    }
    const HRESULT result = createDeviceBuffer();
    // A failed recreation keeps the copy and m_copyHeld, so a later restore can try again.
    if (FAILED(result)) {
        simRendererSetStatus(false,
                             simRendererFailureText("CreateVertexBuffer::onDeviceRestore - invalid call: ", result));
        return;
    }
    void* bytes = nullptr;
    if (SUCCEEDED(device()->Lock(m_buffer, 0, static_cast<uint32_t>(byteSize()), &bytes, 0)) && bytes) {
        std::memcpy(bytes, m_mirror.get(), byteSize());
        device()->Unlock(m_buffer);
    }
    // The host copy is freed and the flag cleared; the next reset copies the buffer afresh.
    m_mirror.reset();
    m_copyHeld = false;
}
