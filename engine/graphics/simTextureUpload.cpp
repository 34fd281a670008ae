/*
 * Turns image files held in memory into device textures. The image module decodes, scales and
 * builds the mips into an image; then each level (and, for a cube map, each face of each level) is
 * locked on the device and copied in row by row. simCreateTextureFromFileInMemory is
 * simDecodeTextureFile followed by simUploadTexture, so a caller can decode on another thread and
 * upload later. A decode failure returns the image result code with a reason; a device failure
 * releases the half-made texture and leaves *out null.
 */
#include "engine/graphics/simTextureUpload.h"

#include <algorithm>
#include <cstring>

#include "platform/d3dx/d3dxImage.h"
#include "platform/gfx/device.h"

using namespace gfx;

namespace {

// Copies one surface of the image into a locked level, row by row (rows of
// blocks for DXT): the device's pitch may be wider than the image's rows.
HRESULT copySurface(const d3dx::ImageSurface& surface, d3dx::Format format, const D3DLOCKED_RECT& locked) {
    const uint64_t rowBytes = d3dx::surfaceRowPitch(format, surface.width);
    // A zero row size, a negative pitch or a pitch narrower than one image row is refused rather
    // than copied.
    if (rowBytes == 0 || locked.Pitch < 0 || uint64_t(locked.Pitch) < rowBytes) return D3DERR_INVALIDCALL;
    const uint64_t rows = surface.bytes.size() / rowBytes;
    // Each row lands at row times the device pitch: with 1024-byte rows and a 1280-byte pitch, row
    // 3 comes from surface byte 3072 and goes to lock byte 3840.
    for (uint64_t row = 0; row < rows; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * uint64_t(locked.Pitch),
                    surface.bytes.data() + row * rowBytes, rowBytes);
    return D3D_OK;
}

// Maps the image module's result to a device result. The reason is written only on failure and
// only when the pointer is not null, with a generic line when the module gave none.
HRESULT decoded(const d3dx::ImageResult& result, std::string* reason) {
    if (result.ok()) return D3D_OK;
    if (reason) *reason = result.reason.empty() ? "the image could not be decoded" : result.reason;
    return result.code;
}

}  // namespace

d3dx::ImageLoadDesc simTextureLoadDesc(const simTextureRequest& request) {
    d3dx::ImageLoadDesc desc;
    desc.width = request.width;
    desc.height = request.height;
    // A request of 0 levels still asks for one level, the top.
    desc.mipLevels = std::max(request.mipLevels, 1u);
    desc.format = static_cast<d3dx::Format>(request.format);
    desc.filter = d3dx::kFilterLinear;
    desc.mipFilter = d3dx::kFilterLinear;
    return desc;
}

HRESULT simDecodeTextureFile(const uint8_t* data, size_t size, const simTextureRequest& request, d3dx::Image* image,
                             std::string* reason) {
    return decoded(d3dx::LoadImageFromFileInMemory(data, size, simTextureLoadDesc(request), image), reason);
}

HRESULT simUploadTexture(Device& device, const d3dx::Image& image, const simTextureRequest& request,
                         TextureHandle* out) {
    *out = {};
    TextureHandle texture;
    HRESULT result = device.CreateTexture(image.width, image.height, image.mipLevels, request.usage, request.format,
                                          request.pool, &texture);
    if (FAILED(result)) return result;
    // The device may make fewer levels than asked, so only the levels both sides have are copied;
    // face 0 is a 2-D image's only face.
    const uint32_t levels = std::min(device.GetLevelCount(texture), image.mipLevels);
    for (uint32_t level = 0; level < levels && SUCCEEDED(result); ++level) {
        D3DLOCKED_RECT locked;
        result = device.LockRect(texture, level, &locked, nullptr, 0);
        if (FAILED(result)) break;
        result = copySurface(image.surface(0, level), image.format, locked);
        // Unlocked even when the copy failed, before the loop stops on that result.
        device.UnlockRect(texture, level);
    }
    // A failed lock or copy releases the texture, so nothing half-filled is handed out.
    if (FAILED(result)) {
        device.Release(texture);
        return result;
    }
    *out = texture;
    return D3D_OK;
}

HRESULT simCreateTextureFromFileInMemory(Device& device, const uint8_t* data, size_t size,
                                         const simTextureRequest& request, TextureHandle* out, std::string* reason) {
    *out = {};
    d3dx::Image image;
    const HRESULT result = simDecodeTextureFile(data, size, request, &image, reason);
    return FAILED(result) ? result : simUploadTexture(device, image, request, out);
}

HRESULT simCreateCubeTextureFromFileInMemory(Device& device, const uint8_t* data, size_t size,
                                             const simTextureRequest& request, TextureHandle* out,
                                             std::string* reason) {
    *out = {};
    d3dx::ImageLoadDesc desc = simTextureLoadDesc(request);
    desc.width = desc.height = d3dx::kDefault;  // the file's own edge
    desc.cube = true;
    d3dx::Image image;
    HRESULT result = decoded(d3dx::LoadImageFromFileInMemory(data, size, desc, &image), reason);
    if (FAILED(result)) return result;
    TextureHandle cube;
    // The cube's edge is the decoded width, and its level count is the image's.
    result = device.CreateCubeTexture(image.width, image.mipLevels, request.usage, request.format, request.pool,
                                      &cube);
    if (FAILED(result)) return result;
    // Faces are walked in the device's face order 0 to 5, each level through its own surface,
    // which is released after every level whether or not its lock succeeded.
    for (uint32_t face = 0; face < 6 && SUCCEEDED(result); ++face) {
        for (uint32_t level = 0; level < image.mipLevels && SUCCEEDED(result); ++level) {
            SurfaceHandle surface;
            result = device.GetCubeMapSurface(cube, static_cast<D3DCUBEMAP_FACES>(face), level, &surface);
            if (FAILED(result)) break;
            D3DLOCKED_RECT locked;
            result = device.LockRect(surface, &locked, nullptr, 0);
            if (SUCCEEDED(result)) {
                result = copySurface(image.surface(face, level), image.format, locked);
                device.UnlockRect(surface);
            }
            device.Release(surface);
        }
    }
    if (FAILED(result)) {
        device.Release(cube);
        return result;
    }
    *out = cube;
    return D3D_OK;
}
