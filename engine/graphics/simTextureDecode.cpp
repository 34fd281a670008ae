#include "engine/graphics/simTextureDecode.h"

#include <algorithm>
#include <utility>

#include "platform/d3dx/d3dxImage.h"
#include "platform/d3dx/d3dxImageFilter.h"

namespace {

// Levels [first, last) of `image`, moved out of it, as an image of their own.
d3dx::Image levelsOf(d3dx::Image& image, uint32_t first, uint32_t last) {
    d3dx::Image out;
    out.format = image.format;
    out.width = std::max(1u, image.width >> first);
    out.height = std::max(1u, image.height >> first);
    out.mipLevels = last - first;
    for (uint32_t level = first; level < last; ++level) out.surfaces.push_back(std::move(image.surfaces[level]));
    return out;
}

simDecodedLevels failed(const d3dx::ImageResult& result) {
    simDecodedLevels out;
    out.result = result.code;
    out.reason = result.reason.empty() ? "the image could not be decoded" : result.reason;
    return out;
}

// The levels compressed to `format`, as many as they are.
d3dx::ImageResult compress(const d3dx::Image& levels, d3dx::Format format, d3dx::Image* out) {
    d3dx::ImageLoadDesc desc;
    desc.format = format;
    desc.mipLevels = levels.mipLevels;
    return d3dx::ConvertImage(levels, desc, out);
}

}  // namespace

simTextureDecode::simTextureDecode(std::vector<uint8_t> file, const simTextureRequest& request, uint32_t shownEdge)
    : m_file(std::move(file)), m_request(request), m_shownEdge(shownEdge) {}

simDecodedLevels simTextureDecode::shown() {
    const auto format = static_cast<d3dx::Format>(m_request.format);
    d3dx::ImageInfo info;
    const d3dx::ImageResult read = d3dx::GetImageInfoFromFileInMemory(m_file.data(), m_file.size(), &info);
    const uint32_t levels = std::min(std::max(m_request.mipLevels, 1u),
                                     d3dx::fullMipChainLength(m_request.width, m_request.height));
    uint32_t first = 0;
    while (first < levels && std::max(m_request.width, m_request.height) >> first > m_shownEdge) ++first;
    // Only compression is worth splitting: a file that holds its blocks
    // already, or a picture that shows whole, is decoded in one step.
    const bool split = read.ok() && d3dx::formatIsCompressed(format) &&
                       !d3dx::formatIsCompressed(static_cast<d3dx::Format>(info.format)) && first > 0 &&
                       first < levels;
    simDecodedLevels out;
    if (!split) {
        out.result = simDecodeTextureFile(m_file.data(), m_file.size(), m_request, &out.image, &out.reason);
        m_file.clear();
        return out;
    }
    d3dx::ImageLoadDesc desc = simTextureLoadDesc(m_request);
    desc.format = d3dx::Format::A8R8G8B8;  // every level as its filter made it, compressed below
    d3dx::ImageResult result = d3dx::LoadImageFromFileInMemory(m_file.data(), m_file.size(), desc, &m_levels);
    m_file.clear();
    if (!result.ok()) return failed(result);
    d3dx::Image small = levelsOf(m_levels, first, m_levels.mipLevels);
    m_levels.surfaces.resize(first);
    result = compress(small, format, &m_shown);
    if (!result.ok()) return failed(result);
    m_firstShown = first;
    out.image = m_shown;
    out.whole = false;
    return out;
}

simDecodedLevels simTextureDecode::whole() {
    if (m_firstShown == 0) return failed(d3dx::ImageResult::failure(d3dx::kResultInvalidCall, "nothing left to decode"));
    d3dx::Image large = levelsOf(m_levels, 0, m_firstShown);
    m_levels = {};
    simDecodedLevels out;
    const d3dx::ImageResult result = compress(large, m_shown.format, &out.image);
    if (!result.ok()) return failed(result);
    out.image.mipLevels += m_shown.mipLevels;
    for (d3dx::ImageSurface& surface : m_shown.surfaces) out.image.surfaces.push_back(std::move(surface));
    m_shown = {};
    m_firstShown = 0;
    return out;
}
