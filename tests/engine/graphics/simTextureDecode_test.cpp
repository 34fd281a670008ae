// Decoding a texture's file in two steps: a large picture compressed for the
// device shows its small levels first and is whole after the second step,
// byte for byte what one decoding makes; every other file is whole at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/simTextureDecode.h"
#include "platform/d3dx/d3dxImage.h"
#include "tests/support/imageSamples.h"

using namespace gfx;
using imagesamples::Bytes;

namespace {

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

d3dx::Image decodedWhole(const Bytes& file, const simTextureRequest& r) {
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

TEST(TextureDecode, ALargeCompressedPictureShowsItsSmallLevelsFirstAndIsWholeAfterTheSecondStep) {
    struct Case {
        const char* name;
        Bytes file;
        simTextureRequest request;
        uint32_t shownWidth, shownLevels;
    };
    const Case cases[] = {
        {"opaque PNG to DXT1", picture(d3dx::ImageFileFormat::Png, 256, 256, false),
         request(256, 256, 4, D3DFMT_DXT1), 64, 2},
        {"PNG with alpha to DXT5", picture(d3dx::ImageFileFormat::Png, 256, 256, true),
         request(256, 256, 4, D3DFMT_DXT5), 64, 2},
        {"JPEG to DXT1, the chain ending at the shown edge", picture(d3dx::ImageFileFormat::Jpg, 128, 128, false),
         request(128, 128, 2, D3DFMT_DXT1), 64, 1},
        {"a wide picture, judged by its longer side", picture(d3dx::ImageFileFormat::Png, 256, 128, false),
         request(256, 128, 3, D3DFMT_DXT1), 64, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simTextureDecode decode(c.file, c.request, 64);
        const simDecodedLevels shown = decode.shown();
        ASSERT_EQ(shown.result, D3D_OK) << shown.reason;
        EXPECT_FALSE(shown.whole);
        EXPECT_EQ(shown.image.width, c.shownWidth);
        EXPECT_EQ(shown.image.mipLevels, c.shownLevels);
        const simDecodedLevels whole = decode.whole();
        ASSERT_EQ(whole.result, D3D_OK) << whole.reason;
        EXPECT_TRUE(whole.whole);
        const d3dx::Image once = decodedWhole(c.file, c.request);
        expectSameLevels(whole.image, once, c.name);
        // The small levels shown are those the whole chain ends with.
        for (uint32_t level = 0; level < c.shownLevels; ++level)
            EXPECT_TRUE(shown.image.surfaces[level].bytes ==
                        once.surfaces[once.mipLevels - c.shownLevels + level].bytes);
    }
}

TEST(TextureDecode, AnyOtherFileIsWholeAtTheFirstStep) {
    struct Case {
        const char* name;
        Bytes file;
        simTextureRequest request;
    };
    const Case cases[] = {
        {"no larger than the shown edge", picture(d3dx::ImageFileFormat::Png, 64, 64, false),
         request(64, 64, 4, D3DFMT_DXT1)},
        {"one level", picture(d3dx::ImageFileFormat::Png, 256, 128, false), request(256, 128, 1, D3DFMT_DXT1)},
        {"not compressed for the device", picture(d3dx::ImageFileFormat::Png, 256, 256, false),
         request(256, 256, 4, D3DFMT_A8R8G8B8)},
        {"its blocks already in the file", dxt1Dds(256), request(256, 256, 3, D3DFMT_DXT1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        simTextureDecode decode(c.file, c.request, 64);
        const simDecodedLevels shown = decode.shown();
        ASSERT_EQ(shown.result, D3D_OK) << shown.reason;
        EXPECT_TRUE(shown.whole);
        expectSameLevels(shown.image, decodedWhole(c.file, c.request), c.name);
        EXPECT_NE(decode.whole().result, D3D_OK) << "no second step after a whole first one";
    }
}

TEST(TextureDecode, AFileThatCannotBeDecodedFailsAtTheFirstStepWithItsReason) {
    const Bytes png = picture(d3dx::ImageFileFormat::Png, 256, 256, false);
    for (const Bytes& file : {Bytes{}, Bytes(png.begin(), png.begin() + long(png.size() / 2)), Bytes(300, 0x5A)}) {
        simTextureDecode decode(file, request(256, 256, 4, D3DFMT_DXT1), 64);
        const simDecodedLevels shown = decode.shown();
        EXPECT_NE(shown.result, D3D_OK);
        EXPECT_FALSE(shown.reason.empty());
        EXPECT_TRUE(shown.whole) << "a failure has no second step";
        EXPECT_TRUE(shown.image.surfaces.empty());
    }
}

}  // namespace
