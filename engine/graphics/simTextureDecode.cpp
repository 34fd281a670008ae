#include "engine/graphics/simTextureDecode.h"

#include <utility>

#include "platform/d3dx/d3dxImage.h"

namespace {

simDecodedLevels failed(gfx::HRESULT result, std::string reason) {
    simDecodedLevels out;
    out.result = result;
    out.reason = std::move(reason);
    return out;
}

}  // namespace

simDecodedLevels simDecodeTextureLevels(const uint8_t* data, size_t size, const simTextureRequest& request,
                                        uint64_t compressedLaterAbove) {
    simDecodedLevels out;
    d3dx::ImageInfo info;
    const auto format = static_cast<d3dx::Format>(request.format);
    out.final = !d3dx::formatIsCompressed(format) || uint64_t{request.width} * request.height <= compressedLaterAbove ||
                !d3dx::GetImageInfoFromFileInMemory(data, size, &info).ok() || d3dx::formatIsCompressed(info.format);
    simTextureRequest asked = request;
    if (!out.final) asked.format = gfx::D3DFMT_A8R8G8B8;
    out.result = simDecodeTextureFile(data, size, asked, &out.image, &out.reason);
    if (gfx::FAILED(out.result)) return failed(out.result, std::move(out.reason));
    return out;
}

simDecodedLevels simCompressTextureLevels(const d3dx::Image& levels, const simTextureRequest& request,
                                          unsigned threads) {
    d3dx::ImageLoadDesc desc;
    desc.format = static_cast<d3dx::Format>(request.format);
    desc.mipLevels = levels.mipLevels;
    desc.threads = threads;
    simDecodedLevels out;
    const d3dx::ImageResult result = d3dx::ConvertImage(levels, desc, &out.image);
    if (!result.ok())
        return failed(result.code, result.reason.empty() ? "the image could not be compressed" : result.reason);
    return out;
}
