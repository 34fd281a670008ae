#include "engine/graphics/simTextureDecode.h"

#include <algorithm>
#include <utility>

#include "platform/d3dx/d3dxImage.h"

namespace {

simDecodedLevels failed(gfx::HRESULT result, std::string reason) {
    simDecodedLevels out;
    out.result = result;
    out.reason = std::move(reason);
    return out;
}

uint64_t pixelsOf(const d3dx::ImageSurface& surface) { return uint64_t{surface.width} * surface.height; }

// The levels of `levels` from the first of at most `pixels` pixels down,
// copied as they are. A chain that stops above that size gives its last
// level scaled down to it.
d3dx::Image previewOf(const d3dx::Image& levels, uint64_t pixels) {
    uint32_t first = 0;
    while (first + 1 < levels.mipLevels && pixelsOf(levels.surfaces[first]) > pixels) ++first;
    const d3dx::ImageSurface& top = levels.surfaces[first];
    d3dx::Image preview;
    preview.format = levels.format;
    preview.width = top.width;
    preview.height = top.height;
    preview.mipLevels = levels.mipLevels - first;
    preview.surfaces.assign(levels.surfaces.begin() + first, levels.surfaces.end());
    if (pixelsOf(top) <= pixels) return preview;
    d3dx::ImageLoadDesc desc;
    desc.width = top.width;
    desc.height = top.height;
    while (uint64_t{desc.width} * desc.height > pixels) {
        desc.width = std::max(1u, desc.width / 2);
        desc.height = std::max(1u, desc.height / 2);
    }
    desc.mipLevels = 1;
    desc.format = levels.format;
    desc.filter = d3dx::kFilterLinear;
    d3dx::Image scaled;
    return d3dx::ConvertImage(preview, desc, &scaled).ok() ? scaled : preview;
}

// The request's size halved until it has at most `pixels` pixels, with the
// levels of the request's chain left at that size.
simTextureRequest previewRequest(const simTextureRequest& request, uint64_t pixels) {
    simTextureRequest preview = request;
    preview.format = gfx::D3DFMT_A8R8G8B8;
    while (uint64_t{preview.width} * preview.height > pixels && (preview.width > 1 || preview.height > 1)) {
        preview.width = std::max(1u, preview.width / 2);
        preview.height = std::max(1u, preview.height / 2);
        preview.mipLevels = std::max(2u, preview.mipLevels) - 1;
    }
    return preview;
}

}  // namespace

simDecodedLevels simDecodeTextureLevels(const uint8_t* data, size_t size, const simTextureRequest& request,
                                        uint64_t compressedLaterAbove) {
    simDecodedLevels out;
    d3dx::ImageInfo info;
    const auto format = static_cast<d3dx::Format>(request.format);
    out.final = !d3dx::formatIsCompressed(format) || uint64_t{request.width} * request.height <= compressedLaterAbove ||
                !d3dx::GetImageInfoFromFileInMemory(data, size, &info).ok() || d3dx::formatIsCompressed(info.format);
    // A JPEG file's preview is decoded at a fraction of its size, and the
    // file is decoded whole by the second step, behind the view.
    if (!out.final &&
        d3dx::LoadReducedJpegFromMemory(data, size, simTextureLoadDesc(previewRequest(request, compressedLaterAbove)),
                                        &out.preview)
            .ok())
        return out;
    simTextureRequest asked = request;
    if (!out.final) asked.format = gfx::D3DFMT_A8R8G8B8;
    out.result = simDecodeTextureFile(data, size, asked, &out.image, &out.reason);
    if (gfx::FAILED(out.result)) return failed(out.result, std::move(out.reason));
    if (!out.final) out.preview = previewOf(out.image, compressedLaterAbove);
    return out;
}

simDecodedLevels simCompressTextureLevels(const simDecodedLevels& first, const uint8_t* data, size_t size,
                                          const simTextureRequest& request, unsigned threads,
                                          d3dx::ImageWork* work) {
    d3dx::ImageLoadDesc desc = simTextureLoadDesc(request);
    desc.threads = threads;
    desc.work = work;
    simDecodedLevels out;
    d3dx::ImageResult result;
    if (first.image.surfaces.empty()) {
        result = d3dx::LoadImageFromFileInMemory(data, size, desc, &out.image);
    } else {
        desc.width = desc.height = d3dx::kDefault;  // the first step's are the request's already
        desc.mipLevels = first.image.mipLevels;
        result = d3dx::ConvertImage(first.image, desc, &out.image);
    }
    if (!result.ok())
        return failed(result.code, result.reason.empty() ? "the image could not be compressed" : result.reason);
    return out;
}
