// simIndexBuffer: one device index buffer, filled once, drawing the vertices
// of a simVertexBuffer by index so that a mesh's shared corners are stored
// and transformed once.
//
// The indices are stored in 16 bits when every one fits, in 32 otherwise.
// A managed buffer survives a lost device by itself and stays off the
// device-loss list. A buffer in the default pool (a model's, whose vertex
// buffer is there too) keeps its bytes: the reset releases the device buffer
// and the restore makes it again from them. Creation or upload failures are
// serious errors and leave no buffer (on a restore, a failed application
// status); drawing without a buffer does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/simDeviceDependantObject.h"
#include "platform/gfx/d3dTypes.h"
#include "platform/gfx/handles.h"
#include "platform/gfx/results.h"

class simVertexBuffer;

class simIndexBuffer : public simDeviceDependantObject {
public:
    explicit simIndexBuffer(const std::vector<uint32_t>& indices, bool managed = true);
    ~simIndexBuffer() override;
    simIndexBuffer(const simIndexBuffer&) = delete;
    simIndexBuffer& operator=(const simIndexBuffer&) = delete;

    // Draws `primitiveCount` primitives of `type` whose corners are the
    // indices from `firstIndex` on, naming vertices of `vertices`, which
    // becomes the renderer's current vertex buffer. Triangles are added to
    // the frame statistics. Reaching past the last index is a serious error.
    void render(simVertexBuffer& vertices, gfx::D3DPRIMITIVETYPE type, int32_t primitiveCount,
                int32_t firstIndex = 0);

    // ---- Device loss (default-pool buffers only).
    void onDeviceReset() override;
    void onDeviceRestore() override;
    std::string getTypeName() override { return "simIndexBuffer"; }

    size_t getIndexCount() const { return m_count; }
    bool isWide() const { return m_wide; }
    bool isManaged() const { return m_managed; }
    gfx::IndexBufferHandle getBuffer() const { return m_buffer; }

private:
    // Makes the device buffer and writes the stored indices into it; the
    // failure's text when it could not.
    gfx::HRESULT upload(std::string* failure);

    gfx::IndexBufferHandle m_buffer;
    std::vector<uint8_t> m_bytes;  // the indices as stored, kept while the buffer may have to be made again
    size_t m_count = 0;
    bool m_wide = false;
    bool m_managed = true;
};
