/*
 * Makes the site's pictures on the CPU. tbSiteMediumSet samples each face that holds an image on a
 * thread of its own, then compresses all the sampled bitmaps to DXT1 in one call and matches the
 * results back to their slots. tbSiteIcon converts slot 0 with a linear filter, or fills the icon
 * white when slot 0 holds nothing. tbSiteBlackBitmap encodes a filled black image as a BMP in
 * memory; both fills come from the `filled` helper, which builds a one-level image of four bytes a
 * pixel.
 */
#include "app/site/tbSiteExportImages.h"

#include <future>

#include "platform/d3dx/d3dxImageDxt.h"

namespace {

// A one-level image of a surface format filled with one colour.
d3dx::Image filled(uint32_t size, d3dx::Format format, uint32_t argb) {
    d3dx::Image image;
    image.format = format;
    image.width = image.height = size;
    image.mipLevels = 1;
    image.surfaces.resize(1);
    image.surfaces[0].width = image.surfaces[0].height = size;
    // The size is widened to size_t before multiplying, so the byte count is not worked out in 32
    // bits: 256 gives 256 * 256 * 4 = 262,144 bytes.
    image.surfaces[0].bytes.resize(size_t{size} * size * 4);
    for (size_t i = 0; i < image.surfaces[0].bytes.size(); i += 4) {
        // The colour is stored low byte first, so 0xFF000000 gives the bytes 00 00 00 FF for each
        // pixel.
        image.surfaces[0].bytes[i] = argb & 0xFF;
        image.surfaces[0].bytes[i + 1] = (argb >> 8) & 0xFF;
        image.surfaces[0].bytes[i + 2] = (argb >> 16) & 0xFF;
        image.surfaces[0].bytes[i + 3] = argb >> 24;
    }
    return image;
}

}  // namespace

bool tbSiteHasHighSet(const tbSiteFaces& faces) {
    // Only slot 0 is checked; the sizes of the other slots play no part in the answer.
    return tbSiteHasImage(faces[0]) && faces[0].width == kSiteHighFaceSize && faces[0].height == kSiteHighFaceSize;
}

namespace {

// A face decoded and point-sampled to the medium size, ready to compress.
d3dx::ImageResult sampledMediumFace(const d3dx::Image& face, d3dx::Bitmap* out) {
    return d3dx::ScaleImageToBitmap(face, kSiteMediumFaceSize, kSiteMediumFaceSize, d3dx::kFilterPoint, out);
}

}  // namespace

tbSiteMediumFaces tbSiteMediumSet(const tbSiteFaces& faces) {
    tbSiteMediumFaces out;
    // Each face is sampled on a thread of its own; then all are compressed
    // in one go, so that every core has blocks to work on to the end.
    std::array<std::future<d3dx::ImageResult>, kSiteExportSlots> sampling;
    std::array<d3dx::Bitmap, kSiteExportSlots> sampled;
    for (int slot = 0; slot < kSiteExportSlots; ++slot)
        if (tbSiteHasImage(faces[slot]))
            sampling[slot] = std::async(std::launch::async, sampledMediumFace, std::cref(faces[slot]), &sampled[slot]);
    std::vector<d3dx::Bitmap> bitmaps;
    std::vector<int> slots;
    for (int slot = 0; slot < kSiteExportSlots; ++slot) {
        if (!sampling[slot].valid()) continue;
        // get() waits for each thread in slot order; a failed result stays in out[slot] with its
        // face left empty, and its bitmap is not compressed.
        out[slot].result = sampling[slot].get();
        if (!out[slot].result.ok()) continue;
        bitmaps.push_back(std::move(sampled[slot]));
        slots.push_back(slot);
    }
    // The compressed blocks come back in the order of `bitmaps`, so blocks[i] belongs to slots[i].
    std::vector<std::vector<uint8_t>> blocks = d3dx::compressDxt(bitmaps, d3dx::Format::DXT1, 0);
    for (size_t i = 0; i < slots.size(); ++i) {
        d3dx::Image& face = out[slots[i]].face;
        face.format = d3dx::Format::DXT1;
        face.width = face.height = kSiteMediumFaceSize;
        face.mipLevels = 1;
        face.surfaces.push_back({kSiteMediumFaceSize, kSiteMediumFaceSize, std::move(blocks[i])});
    }
    return out;
}

d3dx::ImageResult tbSiteIcon(const d3dx::Image& slot0, d3dx::Image* out) {
    // A slot without a texture still gives an icon: a white one, reported as a success.
    if (!tbSiteHasImage(slot0)) {
        *out = filled(kSiteIconSize, d3dx::Format::X8R8G8B8, 0xFFFFFFFF);
        return d3dx::ImageResult::success();
    }
    d3dx::ImageLoadDesc desc;
    desc.width = desc.height = kSiteIconSize;
    desc.mipLevels = 1;
    desc.format = d3dx::Format::X8R8G8B8;
    desc.filter = d3dx::kFilterLinear;
    return d3dx::ConvertImage(slot0, desc, out);
}

std::vector<uint8_t> tbSiteBlackBitmap() {
    std::vector<uint8_t> file;
    d3dx::SaveImageToFileInMemory(&file, d3dx::ImageFileFormat::Bmp,
                                  filled(kSiteBlackBitmapSize, d3dx::Format::X8R8G8B8, 0xFF000000));
    return file;
}
