// DDS files: cube maps with their faces in order, mip chains, compressed
// data taken over unchanged, uncompressed layouts, and the malformed files
// that must fail cleanly.
#include "platform/d3dx/d3dxImage.h"
#include "tests/support/imageSamples.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace d3dx;
using namespace imagesamples;

namespace {

constexpr std::uint32_t kFaceColours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                           0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

// Writes the value little-endian into the four bytes at offset, the byte order of DDS header
// fields. For example, 0x40 at offset 80 becomes 40 00 00 00. offset + 3 must lie inside the file,
// because operator[] checks no bounds.
void patch32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file[offset + i] = std::uint8_t(value >> (8 * i));
}

TEST(DdsFile, CubeMapKeepsItsFacesInOrderThroughSaveAndLoad) {
    const std::vector<std::uint8_t> file = ddsFile(cubeOf(16, kFaceColours));

    // On disk, each face follows the whole mip chain of the one before it
    // (16x16 down to 1x1: 341 pixels of 4 bytes), +X first.
    const std::size_t faceBytes = (256 + 64 + 16 + 4 + 1) * 4;
    // The 128 bytes are the 4-byte magic and the 124-byte header. Each face's chain of 341 pixels
    // takes 1364 bytes, so six faces give 8184 bytes and the file is 8312 bytes.
    ASSERT_EQ(file.size(), 128 + 6 * faceBytes);
    for (std::size_t face = 0; face < 6; ++face) {
        std::uint32_t first = 0;
        // The first four bytes of each face are read into a 32-bit value, so on a little-endian
        // host they compare directly with the A8R8G8B8 colour that was written.
        std::memcpy(&first, file.data() + 128 + face * faceBytes, 4);
        EXPECT_EQ(first, kFaceColours[face]) << "face " << face;
    }

    ImageInfo info;
    ASSERT_TRUE(GetImageInfoFromFileInMemory(file.data(), file.size(), &info).ok());
    EXPECT_EQ(info.resourceType, ResourceType::CubeTexture);
    // The info reports the chain as stored, 5 levels for 16x16 (16, 8, 4, 2, 1), although the load
    // below asks for only one.
    EXPECT_EQ(info.mipLevels, 5u);

    ImageLoadDesc cube;
    cube.cube = true;
    // mipLevels 1 keeps only the top level of each face, so every face below is compared as a
    // 16x16 solid picture.
    cube.mipLevels = 1;
    cube.format = Format::A8R8G8B8;
    Image image;
    const ImageResult result = LoadImageFromFileInMemory(file.data(), file.size(), cube, &image);
    ASSERT_TRUE(result.ok()) << result.reason;
    ASSERT_TRUE(image.isCube);
    EXPECT_EQ(image.mipLevels, 1u);
    for (std::uint32_t face = 0; face < 6; ++face) {
        // An error of exactly 0 is expected: the file already holds A8R8G8B8 solid faces and the
        // asked format is the same.
        EXPECT_EQ(maxChannelError(bitmapOf(image, face), solid(16, 16, kFaceColours[face])), 0) << "face " << face;
    }

    // As a 2-D texture, a cube map gives its first face.
    Image flat;
    // A default desc leaves cube false, so the load takes face 0, the first one on disk.
    ASSERT_TRUE(LoadImageFromFileInMemory(file.data(), file.size(), ImageLoadDesc{}, &flat).ok());
    EXPECT_FALSE(flat.isCube);
    EXPECT_EQ(maxChannelError(bitmapOf(flat), solid(16, 16, kFaceColours[0])), 0);
}

TEST(DdsFile, CubeMapCompressesEveryFace) {
    const std::vector<std::uint8_t> argb = ddsFile(cubeOf(8, kFaceColours));
    ImageLoadDesc dxt;
    dxt.cube = true;
    dxt.format = Format::DXT1;
    Image image;
    // Each face's chain is compressed to DXT1 (8x8 gives 4 levels), saved and read back with the
    // same desc. The second load therefore reads DXT1 data already in the asked format.
    ASSERT_TRUE(LoadImageFromFileInMemory(argb.data(), argb.size(), dxt, &image).ok());
    const std::vector<std::uint8_t> file = ddsFile(image);
    Image back;
    ASSERT_TRUE(LoadImageFromFileInMemory(file.data(), file.size(), dxt, &back).ok());
    EXPECT_EQ(back.format, Format::DXT1);
    EXPECT_EQ(back.mipLevels, 4u);
    for (std::uint32_t face = 0; face < 6; ++face) {
        // Level 3 is the 1x1 level. Each face colour has channels of only 0 or 255, which 5:6:5
        // block endpoints hold exactly, so an error of 0 is expected even after compression.
        EXPECT_EQ(maxChannelError(bitmapOf(back, face, 3), solid(1, 1, kFaceColours[face])), 0) << "face " << face;
    }
}

TEST(DdsFile, StoredMipLevelsAreKeptNotRemade) {
    // Levels whose colours could not come from filtering the level above.
    Image image;
    image.format = Format::A8R8G8B8;
    image.width = 8;
    image.height = 4;
    image.mipLevels = 4;
    const std::uint32_t colours[4] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    for (std::uint32_t level = 0; level < 4; ++level) {
        // Each level halves the one above, down to at least 1: 8x4, 4x2, 2x1, 1x1, each a solid
        // colour of its own.
        image.surfaces.push_back(imageOf(solid(std::max(1u, 8u >> level), std::max(1u, 4u >> level), colours[level])).surfaces[0]);
    }
    const std::vector<std::uint8_t> file = ddsFile(image);
    Image loaded;
    ASSERT_TRUE(LoadImageFromFileInMemory(file.data(), file.size(), ImageLoadDesc{}, &loaded).ok());
    ASSERT_EQ(loaded.mipLevels, 4u);
    EXPECT_EQ(loaded.surface(0, 3).width, 1u);
    EXPECT_EQ(loaded.surface(0, 3).height, 1u);
    for (std::uint32_t level = 0; level < 4; ++level) {
        // If the loader rebuilt levels 1 to 3 by filtering level 0, they would come back as
        // 0xFF112233 and fail here.
        EXPECT_EQ(bitmapOf(loaded, 0, level).pixels[0], colours[level]) << "level " << level;
    }
}

TEST(DdsFile, CompressedDataIsTakenOverByteForByte) {
    Image dxt5;
    ImageLoadDesc toDxt5;
    toDxt5.format = Format::DXT5;
    ASSERT_TRUE(ConvertImage(imageOf(pattern(32, 32, true)), toDxt5, &dxt5).ok());
    const std::vector<std::uint8_t> file = ddsFile(dxt5);
    Image loaded;
    ImageLoadDesc asIs;
    // A default desc keeps the stored DXT5 data. Comparing every surface in turn also checks that
    // the chain comes back in the order it was saved.
    ASSERT_TRUE(LoadImageFromFileInMemory(file.data(), file.size(), asIs, &loaded).ok());
    ASSERT_EQ(loaded.surfaces.size(), dxt5.surfaces.size());
    for (std::size_t i = 0; i < dxt5.surfaces.size(); ++i) {
        EXPECT_EQ(loaded.surfaces[i].bytes, dxt5.surfaces[i].bytes) << "surface " << i;
    }
}

TEST(DdsFile, ReadsUncompressedLayoutsByTheirMasks) {
    // A 2x1 R5G6B5 file: pure red and pure blue.
    std::vector<std::uint8_t> file = ddsFile(imageOf(solid(2, 1, 0)));
    // A valid 2x1 file is cut back to its magic and header. Its pixel-format fields are then
    // rewritten: flags at 80, bits per pixel at 88, red, green and blue masks at 92, 96 and 100,
    // and the alpha mask at 104.
    file.resize(128);
    patch32(file, 80, 0x40);  // RGB
    patch32(file, 88, 16);
    patch32(file, 92, 0xF800);
    patch32(file, 96, 0x7E0);
    patch32(file, 100, 0x1F);
    patch32(file, 104, 0);
    // Two 16-bit little-endian pixels: 0xF800, every red bit, and 0x001F, every blue bit.
    file.insert(file.end(), {0x00, 0xF8, 0x1F, 0x00});
    ImageInfo info;
    ASSERT_TRUE(GetImageInfoFromFileInMemory(file.data(), file.size(), &info).ok());
    EXPECT_EQ(info.format, Format::R5G6B5);
    Image image;
    ASSERT_TRUE(LoadImageFromFileInMemory(file.data(), file.size(), ImageLoadDesc{}, &image).ok());
    // The 16-bit format is widened on load. Full 5-bit fields scale to 0xFF, which gives the
    // opaque pure red and blue checked below.
    EXPECT_EQ(image.format, Format::X8R8G8B8);
    const Bitmap pixels = bitmapOf(image);
    EXPECT_EQ(pixels.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels.pixels[1], 0xFF0000FFu);
}

// A valid 16x16 A8R8G8B8 file with 5 levels, changed one way per case.
struct Malformed {
    const char* name;
    // Edits a copy of the good file in place. Offsets count from the start of the file, the 4-byte
    // magic included.
    void (*damage)(std::vector<std::uint8_t>&);
};

// Header fields patched below: 4 header size, 12 height, 16 width, 28 mip count, 76 pixel-format
// size, 80 pixel-format flags, 84 four-cc, 88 bits per pixel, 92 red mask, 112 the second caps
// word. In the second caps word, 0x200 marks a cube, 0xFE00 a cube with all six faces, and
// 0x200000 a volume.
const Malformed kMalformed[] = {
    {"empty", [](std::vector<std::uint8_t>& f) { f.clear(); }},
    {"magic only", [](std::vector<std::uint8_t>& f) { f.resize(4); }},
    {"header cut short", [](std::vector<std::uint8_t>& f) { f.resize(100); }},
    {"no pixel data", [](std::vector<std::uint8_t>& f) { f.resize(128); }},
    {"last level missing a byte", [](std::vector<std::uint8_t>& f) { f.pop_back(); }},
    {"bad header size", [](std::vector<std::uint8_t>& f) { patch32(f, 4, 100); }},
    {"bad pixel format size", [](std::vector<std::uint8_t>& f) { patch32(f, 76, 0); }},
    {"zero width", [](std::vector<std::uint8_t>& f) { patch32(f, 16, 0); }},
    {"zero height", [](std::vector<std::uint8_t>& f) { patch32(f, 12, 0); }},
    {"huge width", [](std::vector<std::uint8_t>& f) { patch32(f, 16, 0x7FFFFFFF); }},
    {"huge both", [](std::vector<std::uint8_t>& f) { patch32(f, 16, 0xFFFFFFFF); patch32(f, 12, 0xFFFFFFFF); }},
    {"just over the limit", [](std::vector<std::uint8_t>& f) { patch32(f, 16, kMaxImageDimension + 1); }},
    {"size larger than the data", [](std::vector<std::uint8_t>& f) { patch32(f, 16, 64); patch32(f, 12, 64); }},
    {"mip count beyond the chain", [](std::vector<std::uint8_t>& f) { patch32(f, 28, 6); }},
    {"mip count absurd", [](std::vector<std::uint8_t>& f) { patch32(f, 28, 0xFFFFFFFF); }},
    {"more levels than data", [](std::vector<std::uint8_t>& f) { patch32(f, 16, 32); patch32(f, 28, 6); }},
    {"cube without faces", [](std::vector<std::uint8_t>& f) { patch32(f, 112, 0x200); }},
    {"cube missing data", [](std::vector<std::uint8_t>& f) { patch32(f, 112, 0xFE00); }},
    {"volume", [](std::vector<std::uint8_t>& f) { patch32(f, 112, 0x200000); }},
    {"unknown four-cc", [](std::vector<std::uint8_t>& f) { patch32(f, 80, 0x4); patch32(f, 84, 0x30315844); }},
    {"unknown masks", [](std::vector<std::uint8_t>& f) { patch32(f, 92, 0x0F0F0F0F); }},
    {"bits a pixel absurd", [](std::vector<std::uint8_t>& f) { patch32(f, 88, 0xFFFFFFF0); }},
    {"no format flags", [](std::vector<std::uint8_t>& f) { patch32(f, 80, 0); }},
    {"scrambled", [](std::vector<std::uint8_t>& f) {
         // Eight bytes are put before the magic, so the file no longer starts with it. The same
         // bytes lead the scrambled file in the last test of this namespace.
         const std::uint8_t marker[8] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
         f.insert(f.begin(), marker, marker + 8);
     }},
};

TEST(DdsFile, MalformedFilesFailWithAReasonAndNoImage) {
    Image valid = imageOf(pattern(16, 16, true));
    ImageLoadDesc withMips;
    // A default desc converts the image in place to its full chain, 5 levels for 16x16, which the
    // case descriptions assume.
    ASSERT_TRUE(ConvertImage(valid, withMips, &valid).ok());
    ASSERT_EQ(valid.mipLevels, 5u);
    const std::vector<std::uint8_t> good = ddsFile(valid);
    for (const Malformed& m : kMalformed) {
        SCOPED_TRACE(m.name);
        // Each case damages a fresh copy, so one case's change never carries into the next.
        std::vector<std::uint8_t> file = good;
        m.damage(file);
        ImageInfo info;
        const ImageResult infoResult = GetImageInfoFromFileInMemory(file.data(), file.size(), &info);
        EXPECT_FALSE(infoResult.ok());
        EXPECT_FALSE(infoResult.reason.empty());
        // The output starts as a valid image, so the checks below show that a failed load clears
        // what was there.
        Image image = valid;
        const ImageResult loadResult = LoadImageFromFileInMemory(file.data(), file.size(), ImageLoadDesc{}, &image);
        // Every case must report invalid data, never an invalid call, because the arguments
        // themselves are well formed.
        EXPECT_EQ(loadResult.code, kResultInvalidData) << loadResult.reason;
        EXPECT_TRUE(image.surfaces.empty());
        EXPECT_EQ(image.width, 0u);
    }
}

TEST(DdsFile, ScrambledFilesAreRefusedByName) {
    // Eight marker bytes followed by a whole PNG. isScrambledImage must recognise the marker, and
    // must not take the plain PNG behind it for a scrambled file.
    std::vector<std::uint8_t> file = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
    const std::vector<std::uint8_t> png = [] {
        std::vector<std::uint8_t> out;
        SaveImageToFileInMemory(&out, ImageFileFormat::Png, imageOf(pattern(4, 4, false)));
        return out;
    }();
    file.insert(file.end(), png.begin(), png.end());
    EXPECT_TRUE(isScrambledImage(file.data(), file.size()));
    EXPECT_FALSE(isScrambledImage(png.data(), png.size()));
    ImageInfo info;
    const ImageResult result = GetImageInfoFromFileInMemory(file.data(), file.size(), &info);
    EXPECT_EQ(result.code, kResultInvalidData);
    // The reason must name the cause, so the word is searched for in the text.
    EXPECT_NE(result.reason.find("scrambled"), std::string::npos);
}

}  // namespace

namespace {

// A writer that writes each surface from the image itself after the header
// writes the very file SaveImageToFileInMemory makes.
TEST(DdsFile, TheHeaderAloneIsFollowedByTheSurfacesAsTheImageHoldsThem) {
    Image compressed;
    ImageLoadDesc dxt1;
    dxt1.format = Format::DXT1;
    ASSERT_TRUE(ConvertImage(imageOf(pattern(16, 8, false)), dxt1, &compressed).ok());
    // Three images: a cube with full chains, compressed DXT1 surfaces, and an odd 5x3 size with
    // alpha.
    for (const Image& image : {cubeOf(16, kFaceColours), compressed, imageOf(pattern(5, 3, true))}) {
        std::vector<std::uint8_t> file, pieces;
        ASSERT_TRUE(SaveImageToFileInMemory(&file, ImageFileFormat::Dds, image).ok());
        ASSERT_TRUE(SaveDdsHeaderInMemory(&pieces, image).ok());
        // The 4-byte magic and the 124-byte header, with no surface data.
        EXPECT_EQ(pieces.size(), 128u);
        // Surfaces are appended in the order the image holds them. Matching the saved file shows
        // the saver writes them in that same order.
        for (const ImageSurface& surface : image.surfaces)
            pieces.insert(pieces.end(), surface.bytes.begin(), surface.bytes.end());
        EXPECT_EQ(pieces, file) << image.width << "x" << image.height << (image.isCube ? " cube" : "");
    }
    Image broken = compressed;
    broken.surfaces[0].bytes.pop_back();
    // The output starts non-empty, so the check below shows that a failing call empties it rather
    // than leaving old bytes.
    std::vector<std::uint8_t> header = {1, 2, 3};
    EXPECT_FALSE(SaveDdsHeaderInMemory(&header, broken).ok());
    EXPECT_TRUE(header.empty());
}

// The pixels a caller compresses itself are those ConvertImage would have
// compressed, from a compressed face or not, scaled by either filter.
TEST(DdsFile, ScaledToABitmapAFaceGivesTheConvertedPixels) {
    const Image plain = imageOf(pattern(16, 16, false));
    Image compressed;
    ImageLoadDesc dxt1;
    dxt1.format = Format::DXT1;
    ASSERT_TRUE(ConvertImage(plain, dxt1, &compressed).ok());
    // Both an uncompressed image and a DXT1 one are scaled, so the path for compressed faces is
    // compared too.
    const Image* sources[] = {&plain, &compressed};
    for (const Image* source : sources)
        for (const std::uint32_t filter : {kFilterPoint, kFilterLinear})
            for (const std::uint32_t size : {8u, 16u, 32u}) {
                SCOPED_TRACE(testing::Message() << formatName(source->format) << " filter " << filter << " to " << size);
                ImageLoadDesc desc;
                desc.width = desc.height = size;
                desc.mipLevels = 1;
                desc.format = Format::A8R8G8B8;
                desc.filter = filter;
                Image converted;
                ASSERT_TRUE(ConvertImage(*source, desc, &converted).ok());
                Bitmap scaled;
                ASSERT_TRUE(ScaleImageToBitmap(*source, size, size, filter, &scaled).ok());
                EXPECT_EQ(scaled.width, size);
                // Exact equality, not a tolerance: the bitmap must hold the very pixels
                // ConvertImage produces for the same size and filter.
                EXPECT_EQ(scaled.pixels, bitmapOf(converted).pixels);
            }
    Bitmap none;
    // A zero width and an image with no surfaces are both refused.
    EXPECT_FALSE(ScaleImageToBitmap(plain, 0, 16, kFilterPoint, &none).ok());
    EXPECT_FALSE(ScaleImageToBitmap(Image{}, 16, 16, kFilterPoint, &none).ok());
}

}  // namespace
