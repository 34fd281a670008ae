/*
 * Holds a mesh's indices in one device index buffer and draws through it. The constructor packs
 * the indices into 16- or 32-bit bytes and uploads them. A default-pool buffer keeps those bytes
 * so that onDeviceReset can release the device buffer and onDeviceRestore can upload them again; a
 * managed buffer drops them. render checks the requested range against the stored count before it
 * binds the vertices and indices and draws.
 */
#include "engine/graphics/simIndexBuffer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/simGlobals.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererLog.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simVertexBuffer.h"
#include "platform/gfx/device.h"

using namespace gfx;

namespace {

simRenderer* renderer() { return g_graphics ? g_graphics->getRenderer() : nullptr; }
Device* device() { return renderer() ? renderer()->getDevice() : nullptr; }

// Indices needed for a count of primitives: 4 triangles take 12 as a list and 6 as a strip. Any
// other type gives -1, which render rejects.
int64_t indicesPer(D3DPRIMITIVETYPE type, int64_t primitives) {
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return 2 * primitives;
    case D3DPT_TRIANGLELIST: return 3 * primitives;
    case D3DPT_TRIANGLESTRIP: return primitives + 2;
    }
    return -1;
}

}  // namespace

simIndexBuffer::simIndexBuffer(const std::vector<uint32_t>& indices, bool managed)
    : simDeviceDependantObject(managed), m_managed(managed) {
    // An empty list or no device leaves no buffer and a count of 0, so render and restore do
    // nothing.
    if (indices.empty() || !device()) return;
    m_wide = *std::max_element(indices.begin(), indices.end()) > UINT16_MAX;
    const size_t size = m_wide ? 4 : 2;
    // The device takes the length as 32 bits; for example, 2^30 wide indices would need 4 GiB and
    // are refused.
    if (indices.size() * size > UINT32_MAX) {
        utils::seriousError("simIndexBuffer - too many indices");
        return;
    }
    m_bytes.resize(indices.size() * size);
    if (m_wide) {
        std::memcpy(m_bytes.data(), indices.data(), m_bytes.size());
    } else {
        for (size_t i = 0; i < indices.size(); ++i) {
            // Narrowing keeps every value here, because none exceeds UINT16_MAX when m_wide is
            // false.
            const auto narrow = uint16_t(indices[i]);
            std::memcpy(m_bytes.data() + 2 * i, &narrow, 2);
        }
    }
    std::string failure;
    if (FAILED(upload(&failure))) {
        utils::seriousError("simIndexBuffer - " + failure);
        m_bytes.clear();
        return;
    }
    // The count is set only after a successful upload; onDeviceRestore and render treat 0 as no
    // content.
    m_count = indices.size();
    // A managed buffer is kept by the device; its bytes are not needed again.
    if (m_managed) std::vector<uint8_t>().swap(m_bytes);
}

simIndexBuffer::~simIndexBuffer() {
    if (m_buffer && device()) device()->Release(m_buffer);
}

// Callers check for a device before calling this. Lock with offset and size 0 maps the whole
// buffer, and a failed lock releases the new buffer so that no unfilled one is left.
HRESULT simIndexBuffer::upload(std::string* failure) {
    HRESULT result = device()->CreateIndexBuffer(uint32_t(m_bytes.size()), D3DUSAGE_WRITEONLY,
                                                 m_wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                 m_managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, &m_buffer);
    if (FAILED(result)) {
        *failure = simRendererFailureText("index buffer creation failed: ", result);
        return result;
    }
    void* out = nullptr;
    result = device()->Lock(m_buffer, 0, 0, &out, 0);
    if (FAILED(result)) {
        device()->Release(m_buffer);
        m_buffer = IndexBufferHandle{};
        *failure = simRendererFailureText("index buffer lock failed: ", result);
        return result;
    }
    std::memcpy(out, m_bytes.data(), m_bytes.size());
    device()->Unlock(m_buffer);
    return D3D_OK;
}

// The stored bytes are kept here; only the device buffer goes.
void simIndexBuffer::onDeviceReset() {
    if (m_managed || !m_buffer || !device()) return;
    device()->Release(m_buffer);
    m_buffer = IndexBufferHandle{};
}

void simIndexBuffer::onDeviceRestore() {
    // A buffer that kept its device buffer (a reset that did not reach it),
    // or never had one, needs nothing.
    if (m_managed || m_buffer || m_count == 0 || !device()) return;
    std::string failure;
    // Failing here sets a failed renderer status instead of raising a serious error.
    if (FAILED(upload(&failure))) simRendererSetStatus(false, "simIndexBuffer::onDeviceRestore - " + failure);
}

void simIndexBuffer::render(simVertexBuffer& vertices, D3DPRIMITIVETYPE type, int32_t primitiveCount,
                            int32_t firstIndex) {
    if (!m_buffer || !renderer() || !device()) return;
    const int64_t used = indicesPer(type, primitiveCount);
    // The sum is taken in 64 bits so that a large firstIndex cannot wrap. A triangle list of 4
    // primitives from index 6 needs 18 indices.
    if (primitiveCount < 1 || used < 0 || firstIndex < 0 || int64_t(firstIndex) + used > int64_t(m_count)) {
        utils::seriousError("simIndexBuffer::render - invalid parameters");
        return;
    }
    if (renderer()->getState()) renderer()->getState()->setState(simRenderState_vertexBuffer, &vertices);
    device()->SetIndices(m_buffer);
    // Base vertex and minimum index are 0, and the vertex range is the whole vertex buffer.
    device()->DrawIndexedPrimitive(type, 0, 0, uint32_t(vertices.getVertexCount()), uint32_t(firstIndex),
                                   uint32_t(primitiveCount));
    renderer()->noteBufferDraw(type, uint32_t(primitiveCount));
}
