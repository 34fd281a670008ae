// Decoding a texture's file in two steps: a large picture to be compressed
// comes first as its uncompressed preview and then compressed, on any
// number of threads, byte for byte what one decoding makes; every other
// file is final after the first step; a file that cannot be decoded fails
// at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/simTextureDecode.h"
#include "platform/d3dx/d3dxImage.h"
#include "tests/support/imageSamples.h"

using namespace gfx;
using imagesamples::Bytes;

namespace {

// Pictures of more pixels than this are split here, so that small ones show it.
constexpr uint64_t kSplitAbove = 64 * 64;

Bytes encode(d3dx::ImageFileFormat kind, const d3dx::Image& image) {
    Bytes file;
    EXPECT_TRUE(d3dx::SaveImageToFileInMemory(&file, kind, image).ok());
    return file;
}
Bytes picture(d3dx::ImageFileFormat kind, uint32_t w, uint32_t h, bool alpha) {
    return encode(kind, imagesamples::imageOf(imagesamples::pattern(w, h, alpha),
                                              alpha ? d3dx::Format::A8R8G8B8 : d3dx::Format::X8R8G8B8));
}
Bytes dxt1Dds(uint32_t size) {
    d3dx::ImageLoadDesc desc;
    desc.format = d3dx::Format::DXT1;
    desc.mipLevels = 3;
    d3dx::Image image;
    EXPECT_TRUE(d3dx::ConvertImage(imagesamples::imageOf(imagesamples::pattern(size, size, false)), desc, &image).ok());
    return imagesamples::ddsFile(image);
}

simTextureRequest request(uint32_t w, uint32_t h, uint32_t levels, D3DFORMAT format) {
    return {w, h, levels, 0, format, D3DPOOL_MANAGED};
}

d3dx::Image decodedOnce(const Bytes& file, const simTextureRequest& r) {
    d3dx::Image image;
    std::string reason;
    EXPECT_EQ(simDecodeTextureFile(file.data(), file.size(), r, &image, &reason), D3D_OK) << reason;
    return image;
}

void expectSameLevels(const d3dx::Image& got, const d3dx::Image& want, const std::string& what) {
    ASSERT_EQ(got.format, want.format) << what;
    ASSERT_EQ(got.width, want.width) << what;
    ASSERT_EQ(got.height, want.height) << what;
    ASSERT_EQ(got.mipLevels, want.mipLevels) << what;
    ASSERT_EQ(got.surfaces.size(), want.surfaces.size()) << what;
    for (size_t i = 0; i < got.surfaces.size(); ++i) {
        EXPECT_EQ(got.surfaces[i].width, want.surfaces[i].width) << what << " level " << i;
        EXPECT_TRUE(got.surfaces[i].bytes == want.surfaces[i].bytes) << what << " level " << i << " differs";
    }
}

// A file, and the layout its texture asks for.
struct Case {
    const char* name;
    Bytes file;
    simTextureRequest request;
};

// A large picture comes first as its preview: A8R8G8B8 levels at the
// request's size halved to no more than the split. A PNG file is decoded
// whole, and its preview is its own smaller levels; a JPEG file is decoded
// only at the preview's size. The second step gives, on any number of
// threads, the very levels one decoding makes.
TEST(TextureDecode, ALargePictureComesFirstAsItsPreviewAndThenAsOneDecodingMakesIt) {
    const struct {
        Case c;
        uint32_t previewEdge, previewLevels;
        bool decodedWhole;
    } cases[] = {
        {{"opaque PNG to DXT1", picture(d3dx::ImageFileFormat::Png, 256, 256, false),
          request(256, 256, 4, D3DFMT_DXT1)}, 64, 2, true},
        {{"PNG with alpha to DXT5", picture(d3dx::ImageFileFormat::Png, 256, 256, true),
          request(256, 256, 4, D3DFMT_DXT5)}, 64, 2, true},
        {{"JPEG to DXT1", picture(d3dx::ImageFileFormat::Jpg, 256, 256, false), request(256, 256, 4, D3DFMT_DXT1)},
         64, 2, false},
        {{"a JPEG of fewer levels than its preview drops", picture(d3dx::ImageFileFormat::Jpg, 128, 128, false),
          request(128, 128, 1, D3DFMT_DXT1)}, 64, 1, false},
        {{"a PNG of fewer levels than its preview drops", picture(d3dx::ImageFileFormat::Png, 128, 128, false),
          request(128, 128, 1, D3DFMT_DXT1)}, 64, 1, true},
        {{"a wide picture scaled to a square", picture(d3dx::ImageFileFormat::Png, 256, 128, false),
          request(128, 128, 3, D3DFMT_DXT1)}, 64, 2, true},
    };
    for (const auto& [c, previewEdge, previewLevels, decodedWhole] : cases) {
        SCOPED_TRACE(c.name);
        const simDecodedLevels decoded = simDecodeTextureLevels(c.file.data(), c.file.size(), c.request, kSplitAbove);
        ASSERT_EQ(decoded.result, D3D_OK) << decoded.reason;
        EXPECT_FALSE(decoded.final);
        const d3dx::Image& preview = decoded.shown();
        EXPECT_EQ(&preview, &decoded.preview);
        ASSERT_TRUE(d3dx::checkImage(preview).ok());
        EXPECT_EQ(preview.format, d3dx::Format::A8R8G8B8);
        EXPECT_EQ(preview.width, previewEdge);
        EXPECT_EQ(preview.height, previewEdge);
        EXPECT_EQ(preview.mipLevels, previewLevels);
        EXPECT_EQ(decoded.image.surfaces.empty(), !decodedWhole);
        if (decodedWhole && c.request.mipLevels > 1) {
            // Its own levels from the preview's size down, as they are.
            const size_t first = decoded.image.mipLevels - preview.mipLevels;
            for (size_t level = 0; level < preview.mipLevels; ++level)
                EXPECT_TRUE(preview.surfaces[level].bytes == decoded.image.surfaces[first + level].bytes) << level;
        }
        const d3dx::Image once = decodedOnce(c.file, c.request);
        // However many threads compress, the blocks are the same.
        for (unsigned threads : {1u, 3u, 0u}) {
            const simDecodedLevels compressed =
                simCompressTextureLevels(decoded, c.file.data(), c.file.size(), c.request, threads);
            ASSERT_EQ(compressed.result, D3D_OK) << compressed.reason;
            EXPECT_TRUE(compressed.final);
            expectSameLevels(compressed.shown(), once, std::string(c.name) + ", threads " + std::to_string(threads));
        }
    }
}

TEST(TextureDecode, AnyOtherFileIsFinalAtTheFirstStep) {
    const Case cases[] = {
        {"no larger than the split", picture(d3dx::ImageFileFormat::Png, 64, 64, false),
         request(64, 64, 4, D3DFMT_DXT1)},
        {"not compressed for the device", picture(d3dx::ImageFileFormat::Png, 256, 256, false),
         request(256, 256, 4, D3DFMT_A8R8G8B8)},
        {"its blocks already in the file", dxt1Dds(256), request(256, 256, 3, D3DFMT_DXT1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const simDecodedLevels decoded = simDecodeTextureLevels(c.file.data(), c.file.size(), c.request, kSplitAbove);
        ASSERT_EQ(decoded.result, D3D_OK) << decoded.reason;
        EXPECT_TRUE(decoded.final);
        expectSameLevels(decoded.image, decodedOnce(c.file, c.request), c.name);
    }
}

TEST(TextureDecode, AFileThatCannotBeDecodedFailsAtTheFirstStepWithItsReason) {
    const Bytes png = picture(d3dx::ImageFileFormat::Png, 256, 256, false);
    for (const Bytes& file : {Bytes{}, Bytes(png.begin(), png.begin() + long(png.size() / 2)), Bytes(300, 0x5A)}) {
        const simDecodedLevels decoded =
            simDecodeTextureLevels(file.data(), file.size(), request(256, 256, 4, D3DFMT_DXT1), kSplitAbove);
        EXPECT_NE(decoded.result, D3D_OK);
        EXPECT_FALSE(decoded.reason.empty());
        EXPECT_TRUE(decoded.final) << "a failure has no second step";
        EXPECT_TRUE(decoded.image.surfaces.empty());
    }
}

}  // namespace
