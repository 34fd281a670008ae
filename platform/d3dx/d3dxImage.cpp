// The image functions: file type dispatch, the load pipeline (decode, scale,
// mip chain, format conversion) and saving.
#include "platform/d3dx/d3dxImage.h"

#include "platform/d3dx/d3dxImageBmp.h"
#include "platform/d3dx/d3dxImageDecode.h"
#include "platform/d3dx/d3dxImageDxt.h"
#include "platform/d3dx/d3dxImageFilter.h"
#include "platform/d3dx/d3dxImageStb.h"
#include "platform/d3dx/ddsFile.h"
#include "platform/sys/wholeFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

namespace d3dx {

// Bitmap pixels are 32-bit words with alpha in the top byte, as decodeBlockRow packs them, so on a
// little-endian host each pixel lies in memory as B, G, R, A, the byte order the A8R8G8B8 and
// X8R8G8B8 surfaces hold.
static_assert(std::endian::native == std::endian::little,
              "Bitmap pixels are copied to A8R8G8B8 surfaces byte for byte");

namespace {

// Compared by isScrambledImage against the first eight bytes of a file; a file shorter than the
// marker is never taken as scrambled.
constexpr std::uint8_t kScrambleMarker[8] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};

// Files larger than this are refused unread; a full 8192x8192 cube map with
// its mip chain in A8R8G8B8 stays well below it.
constexpr std::uint64_t kMaxFileBytes = 2048ull << 20;

const char* kScrambledReason = "scrambled image file refused: its block order is not known";

// Side of mip level `level` for a level-0 side of `size`, never below 1: for size 5, level 2 gives
// 5 >> 2 = 1 and level 3 gives 0, raised to 1.
std::uint32_t levelSize(std::uint32_t size, std::uint32_t level) { return std::max(1u, size >> level); }

// Turns one surface into a bitmap of the same size: compressed formats are decoded block by block,
// the others are taken as 4 bytes a pixel.
Bitmap surfaceToBitmap(const ImageSurface& surface, Format format) {
    if (formatIsCompressed(format)) {
        return decompressDxt(surface.bytes.data(), surface.width, surface.height, format);
    }
    Bitmap bitmap(surface.width, surface.height);
    // Reads width * height * 4 bytes of the surface; the byte order matches because of the
    // little-endian assertion above.
    std::memcpy(bitmap.pixels.data(), surface.bytes.data(), bitmap.pixels.size() * 4);
    // The fourth byte of an X8R8G8B8 pixel has no meaning, so it is put through makeOpaque rather
    // than being carried into the bitmap as alpha.
    if (format == Format::X8R8G8B8) {
        makeOpaque(bitmap);
    }
    return bitmap;
}

// A byte view of the bitmap's pixel words, valid only as long as the bitmap lives and is not
// resized.
const std::uint8_t* bytesOf(const Bitmap& bitmap) { return reinterpret_cast<const std::uint8_t*>(bitmap.pixels.data()); }

// Copies the bitmap's words as bytes into a new surface; for X8R8G8B8 every fourth byte is set to
// 0xFF, so a 2x1 bitmap gives 8 bytes with bytes 3 and 7 forced to 0xFF.
ImageSurface bitmapToSurface(const Bitmap& bitmap, Format format) {
    const std::uint8_t* bytes = bytesOf(bitmap);
    ImageSurface surface{bitmap.width, bitmap.height, std::vector<std::uint8_t>(bytes, bytes + bitmap.pixels.size() * 4)};
    if (format == Format::X8R8G8B8) {
        for (std::size_t i = 3; i < surface.bytes.size(); i += 4) {
            surface.bytes[i] = 0xFF;
        }
    }
    return surface;
}

// The one-level image a picture of the file's own format decodes to, without its surface.
Image pictureImage(Format fileFormat, std::uint32_t width, std::uint32_t height) {
    // The image has mipLevels 1 but no surface yet; the caller must add exactly one surface of the
    // image's format for checkImage to accept it.
    Image image;
    image.format = formatHasAlpha(fileFormat) ? Format::A8R8G8B8 : Format::X8R8G8B8;
    image.width = width;
    image.height = height;
    image.mipLevels = 1;
    return image;
}

// Decodes a whole file into an image of a surface format.
ImageResult decodeFile(const std::uint8_t* data, std::size_t size, Image* image, ImageInfo* info) {
    // The scramble marker is tested before any reader sees the bytes, then DDS, then the common
    // BMP layouts, and only then the general picture readers.
    if (isScrambledImage(data, size)) {
        return ImageResult::failure(kResultInvalidData, kScrambledReason);
    }
    if (isDdsFile(data, size)) {
        return readDds(data, size, image, info);
    }
    // findPlainBmp fills `bmp` only when the layout is one readPlainBmp can copy directly; other
    // BMPs go on to readPicture.
    PlainBmp bmp;
    if (findPlainBmp(data, size, &bmp)) {
        // The common BMP layouts: decoded straight into the surface.
        *info = ImageInfo{};
        info->width = bmp.width;
        info->height = bmp.height;
        info->format = plainBmpFormat(data, bmp);
        info->imageFileFormat = ImageFileFormat::Bmp;
        *image = pictureImage(info->format, bmp.width, bmp.height);
        // pictureImage left the surface list empty, so this is its only surface, level 0 of face
        // 0.
        ImageSurface& surface = image->surfaces.emplace_back();
        // The buffer is sized by surfaceByteSize for the chosen surface format, and readPlainBmp
        // writes its pixels straight into it.
        surface = {bmp.width, bmp.height, std::vector<std::uint8_t>(surfaceByteSize(image->format, bmp.width, bmp.height))};
        readPlainBmp(data, bmp, image->format, surface.bytes.data());
        return ImageResult::success();
    }
    Bitmap bitmap;
    // readPicture fills both the bitmap and info; on failure its result is returned and *image is
    // left as it was.
    ImageResult result = readPicture(data, size, &bitmap, info);
    if (!result.ok()) {
        return result;
    }
    *image = pictureImage(info->format, bitmap.width, bitmap.height);
    image->surfaces.push_back(bitmapToSurface(bitmap, image->format));  // moved: a list initialiser would copy
    return ImageResult::success();
}

// Reads the whole file into *bytes, refusing anything over kMaxFileBytes, and maps each outcome to
// a result code: too large gives kResultInvalidData, not a regular file gives kResultFail, and any
// other failure gives kResultFileNotFound.
ImageResult readWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
    // A pipe named like a picture (a click on it in the file dialog, a site
    // that names one) would stop the editor in open(2) for good: only a
    // regular file is opened, never waited on.
    const sys::WholeFileRead reading = sys::readWholeFile(path, *bytes, kMaxFileBytes);
    switch (reading.outcome) {
        case sys::WholeFileRead::Outcome::read: return ImageResult::success();
        case sys::WholeFileRead::Outcome::tooLarge:
            return ImageResult::failure(kResultInvalidData, "image file too large: " + path);
        case sys::WholeFileRead::Outcome::notAFile:
            return ImageResult::failure(kResultFail, "image file not opened: " + path +
                                                         sys::wholeFileFailure(reading, kMaxFileBytes));
        // Falls through to the return below, which therefore also covers any outcome this switch
        // does not name.
        case sys::WholeFileRead::Outcome::failed: break;
    }
    return ImageResult::failure(kResultFileNotFound,
                                "image file not opened: " + path + sys::wholeFileFailure(reading, kMaxFileBytes));
}

// Both 0 and kDefault mean the fallback: asked 0 with fallback 512 gives 512, asked 256 gives 256,
// so the result is 0 only when the fallback is 0.
std::uint32_t sizeOrDefault(std::uint32_t asked, std::uint32_t fallback) {
    return asked == 0 || asked == kDefault ? fallback : asked;
}

// Whether the caller stopped the work (ImageWork).
bool stopped(const ImageLoadDesc& desc) { return desc.work && desc.work->stopped(); }
// The same failure for every point where a stopped work ends a conversion.
ImageResult stoppedResult() { return ImageResult::failure(kResultFail, "the work was stopped"); }

// The bitmaps of one face in the target size: the source's own levels where
// the size is unchanged, then levels made with the mip filter; fewer once the
// work is stopped.
std::vector<Bitmap> targetLevels(const Image& source, std::uint32_t face, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t levels, std::uint32_t firstToMake, const ImageLoadDesc& desc) {
    std::vector<Bitmap> bitmaps;
    const ImageSurface& top = source.surface(face, 0);
    // Compared with level 0 of the source; when firstToMake is above 0 the size is unchanged,
    // because convertImage keeps no level of a scaled image.
    const bool scaled = width != source.width || height != source.height;
    // A compressed source being scaled goes through resizeDxt, which decodes block rows only as
    // the scaler reaches them rather than decoding the whole level first.
    if (firstToMake == 0 && scaled && formatIsCompressed(source.format)) {
        bitmaps.push_back(resizeDxt(top.bytes.data(), top.width, top.height, source.format, width, height, desc.filter));
    } else if (firstToMake == 0) {
        bitmaps.push_back(surfaceToBitmap(top, source.format));
        if (scaled) {
            bitmaps.back() = resizeBitmap(bitmaps.back(), width, height, desc.filter);
        }
    } else {
        for (std::uint32_t level = 0; level < firstToMake; ++level) {
            bitmaps.push_back(surfaceToBitmap(source.surface(face, level), source.format));
        }
    }
    // Each new level is filtered from the previous one; when the work is stopped the vector is
    // left shorter than `levels`, so callers check stopped() before indexing it.
    while (bitmaps.size() < levels && !stopped(desc)) {
        bitmaps.push_back(nextMipLevel(bitmaps.back(), desc.mipFilter));
    }
    return bitmaps;
}

}  // namespace

bool isScrambledImage(const void* data, std::size_t size) {
    // The size test comes first so that memcmp never reads past the end of the data.
    return size >= sizeof kScrambleMarker && std::memcmp(data, kScrambleMarker, sizeof kScrambleMarker) == 0;
}

ImageResult checkImage(const Image& image) {
    auto bad = [](const std::string& reason) { return ImageResult::failure(kResultInvalidCall, "image: " + reason); };
    if (!formatIsSurfaceFormat(image.format)) {
        return bad(std::string("format ") + formatName(image.format) + " cannot be held");
    }
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageDimension ||
        image.height > kMaxImageDimension) {
        return bad("size out of range");
    }
    // The level count must lie between 1 and the full chain for the level-0 size.
    if (image.mipLevels < 1 || image.mipLevels > fullMipChainLength(image.width, image.height)) {
        return bad("bad mip level count");
    }
    if (image.isCube && image.width != image.height) {
        return bad("cube map faces are not square");
    }
    // The face count is widened to size_t before multiplying, which is also the length
    // surface(face, level) indexes into.
    if (image.surfaces.size() != std::size_t{image.faceCount()} * image.mipLevels) {
        return bad("surface count does not match faces and levels");
    }
    for (std::uint32_t face = 0; face < image.faceCount(); ++face) {
        for (std::uint32_t level = 0; level < image.mipLevels; ++level) {
            const ImageSurface& surface = image.surface(face, level);
            // Each level must have the halved size levelSize gives: for a 10x6 image, level 2 is
            // 2x1 and level 3 is 1x1.
            if (surface.width != levelSize(image.width, level) || surface.height != levelSize(image.height, level) ||
                surface.bytes.size() != surfaceByteSize(image.format, surface.width, surface.height)) {
                return bad("surface " + std::to_string(face) + "/" + std::to_string(level) + " has the wrong size");
            }
        }
    }
    return ImageResult::success();
}

ImageResult GetImageInfoFromFileInMemory(const void* data, std::size_t size, ImageInfo* info) {
    // A null pointer with size 0 passes here and is refused below as an empty file.
    if ((data == nullptr && size != 0) || info == nullptr) {
        return ImageResult::failure(kResultInvalidCall, "GetImageInfoFromFileInMemory: no data or no info");
    }
    if (size == 0) {
        return ImageResult::failure(kResultInvalidData, "image file is empty");
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Scrambled files are refused before the DDS test, as they are in decodeFile.
    if (isScrambledImage(bytes, size)) {
        return ImageResult::failure(kResultInvalidData, kScrambledReason);
    }
    if (isDdsFile(bytes, size)) {
        return readDdsInfo(bytes, size, info);
    }
    return readPictureInfo(bytes, size, info);
}

ImageResult GetImageInfoFromFile(const std::string& path, ImageInfo* info) {
    std::vector<std::uint8_t> bytes;
    ImageResult result = readWholeFile(path, &bytes);
    // A read failure is returned unchanged; otherwise the in-memory function does all the work.
    return result.ok() ? GetImageInfoFromFileInMemory(bytes.data(), bytes.size(), info) : result;
}

namespace {

// ConvertImage; surfaces kept as they stand are moved out of `takeFrom` (the
// source itself, or null to copy them), which saves a copy of every pixel of
// a load that asks for the file's own size and format.
ImageResult convertImage(const Image& source, Image* takeFrom, const ImageLoadDesc& desc, Image* out) {
    // Checked on entry so that a work stopped before the load starts does nothing.
    if (stopped(desc)) {
        return stoppedResult();
    }
    ImageResult result = checkImage(source);
    if (!result.ok()) {
        return result;
    }
    // Unknown keeps the source's own format.
    const Format format = desc.format == Format::Unknown ? source.format : desc.format;
    if (!formatIsSurfaceFormat(format)) {
        return ImageResult::failure(kResultInvalidCall,
                                    std::string("cannot convert an image to ") + formatName(format));
    }
    const std::uint32_t width = sizeOrDefault(desc.width, source.width);
    const std::uint32_t height = sizeOrDefault(desc.height, source.height);
    // sizeOrDefault never returns 0 here, because checkImage has accepted the source, so only the
    // upper bound and a cube's squareness remain to check.
    if (width > kMaxImageDimension || height > kMaxImageDimension || (source.isCube && width != height)) {
        return ImageResult::failure(kResultInvalidCall, "asked image size out of range: " + std::to_string(width) +
                                                            "x" + std::to_string(height));
    }
    const std::uint32_t chain = fullMipChainLength(width, height);
    // An asked count above the chain is cut to the chain, and kDefault or 0 asks for the full
    // chain.
    const std::uint32_t levels = std::min(sizeOrDefault(desc.mipLevels, chain), chain);
    const bool sameSize = width == source.width && height == source.height;
    // Levels of the source that can be taken over: all that exist at the
    // asked size, byte for byte when the format is unchanged too.
    const std::uint32_t kept = sameSize ? std::min(levels, source.mipLevels) : 0;
    // When the format is unchanged the kept levels are reused byte for byte; otherwise they are
    // decoded and converted with the rest.
    const bool copyKept = format == source.format;

    Image image;
    image.format = format;
    image.width = width;
    image.height = height;
    image.mipLevels = levels;
    image.isCube = source.isCube;
    // Sized once here and never resized afterwards, so the surface pointers gathered in
    // compressedTargets stay valid until the blocks are stored.
    image.surfaces.resize(std::size_t{image.faceCount()} * levels);
    // Parallel lists: the i-th bitmap compresses into the i-th target surface, across every face
    // and level, so one compressDxt call shares all the work among its threads.
    std::vector<Bitmap> toCompress;
    std::vector<ImageSurface*> compressedTargets;
    for (std::uint32_t face = 0; face < image.faceCount(); ++face) {
        std::uint32_t firstToMake = 0;
        if (copyKept) {
            // Levels still to make are made from the kept ones, so those are moved only when none is made.
            Image* movable = kept == levels ? takeFrom : nullptr;
            for (; firstToMake < kept; ++firstToMake) {
                if (movable) {
                    image.surface(face, firstToMake) = std::move(movable->surface(face, firstToMake));
                } else {
                    image.surface(face, firstToMake) = source.surface(face, firstToMake);
                }
            }
            // Every level of this face was taken over, so nothing is left to make for it.
            if (firstToMake == levels) {
                continue;
            }
        }
        std::vector<Bitmap> bitmaps = targetLevels(source, face, width, height, levels,
                                                   copyKept ? firstToMake : kept, desc);
        // The bitmaps may be fewer than `levels` once the work is stopped, so indexing them below
        // would go out of range.
        if (stopped(desc)) {
            return stoppedResult();
        }
        for (std::uint32_t level = copyKept ? firstToMake : 0; level < levels; ++level) {
            ImageSurface& surface = image.surface(face, level);
            if (formatIsCompressed(format)) {
                // The size is recorded now; the bytes arrive after compressDxt has run.
                surface.width = bitmaps[level].width;
                surface.height = bitmaps[level].height;
                toCompress.push_back(std::move(bitmaps[level]));
                compressedTargets.push_back(&surface);
            } else {
                surface = bitmapToSurface(bitmaps[level], format);
            }
        }
    }
    // Returns one block buffer per bitmap, in order, and none when nothing is compressed; workers
    // skip their rows once the work is stopped, so the result is checked before it is used.
    std::vector<std::vector<std::uint8_t>> blocks = compressDxt(toCompress, format, desc.threads, desc.work);
    if (stopped(desc)) {
        return stoppedResult();
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        compressedTargets[i]->bytes = std::move(blocks[i]);
    }
    *out = std::move(image);
    return ImageResult::success();
}

}  // namespace

ImageResult ConvertImage(const Image& source, const ImageLoadDesc& desc, Image* out) {
    // With no image to take from, every kept surface is copied and the source is never changed.
    return convertImage(source, nullptr, desc, out);
}

ImageResult ScaleImageToBitmap(const Image& source, std::uint32_t width, std::uint32_t height, std::uint32_t filter,
                               Bitmap* out) {
    ImageResult result = checkImage(source);
    if (!result.ok()) {
        return result;
    }
    // Unlike a load, 0 is refused here rather than read as the source's size.
    if (width < 1 || height < 1 || width > kMaxImageDimension || height > kMaxImageDimension) {
        return ImageResult::failure(kResultInvalidCall, "asked image size out of range: " + std::to_string(width) +
                                                            "x" + std::to_string(height));
    }
    // Only the filter is set, with no work attached, so the single bitmap from face 0, level 0 is
    // always produced and [0] exists.
    ImageLoadDesc desc;
    desc.filter = filter;
    *out = std::move(targetLevels(source, 0, width, height, 1, 0, desc)[0]);
    return ImageResult::success();
}

ImageResult LoadImageFromFileInMemory(const void* data, std::size_t size, const ImageLoadDesc& desc, Image* image,
                                      ImageInfo* info) {
    if ((data == nullptr && size != 0) || image == nullptr) {
        return ImageResult::failure(kResultInvalidCall, "LoadImageFromFileInMemory: no data or no image");
    }
    *image = Image{};
    if (size == 0) {
        return ImageResult::failure(kResultInvalidData, "image file is empty");
    }
    Image decoded;
    ImageInfo fileInfo;
    ImageResult result = decodeFile(static_cast<const std::uint8_t*>(data), size, &decoded, &fileInfo);
    if (!result.ok()) {
        return result;
    }
    if (desc.cube && !decoded.isCube) {
        return ImageResult::failure(kResultInvalidData, "image file is not a cube map");
    }
    if (!desc.cube && decoded.isCube) {
        // A 2-D texture from a cube map takes its first face.
        decoded.isCube = false;
        decoded.surfaces.resize(decoded.mipLevels);
    }
    // decoded is both the source and the image to take from, so kept surfaces are moved rather
    // than copied.
    result = convertImage(decoded, &decoded, desc, image);
    if (result.ok() && info != nullptr) {
        *info = fileInfo;
    }
    return result;
}

ImageResult LoadReducedJpegFromMemory(const void* data, std::size_t size, const ImageLoadDesc& desc, Image* image) {
    if ((data == nullptr && size != 0) || image == nullptr) {
        return ImageResult::failure(kResultInvalidCall, "LoadReducedJpegFromMemory: no data or no image");
    }
    *image = Image{};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // pictureFileFormat reports Tga for unrecognised bytes, so only data with the JPEG signature
    // passes this test.
    if (pictureFileFormat(bytes, size) != ImageFileFormat::Jpg) {
        return ImageResult::failure(kResultInvalidCall, "not a JPEG file");
    }
    ImageInfo info;
    // The header's full size is the fallback when desc asks for the default width or height.
    ImageResult result = readJpegInfo(bytes, size, &info);
    if (!result.ok()) {
        return result;
    }
    Bitmap bitmap;
    // The decoder picks a reduced size at least as large as the one asked; convertImage then
    // scales it to the exact asked size.
    result = readJpegReduced(bytes, size, sizeOrDefault(desc.width, info.width), sizeOrDefault(desc.height, info.height),
                             &bitmap, &info);
    if (!result.ok()) {
        return result;
    }
    Image decoded = pictureImage(info.format, bitmap.width, bitmap.height);
    decoded.surfaces.push_back(bitmapToSurface(bitmap, decoded.format));
    return convertImage(decoded, &decoded, desc, image);
}

ImageResult LoadImageFromFile(const std::string& path, const ImageLoadDesc& desc, Image* image, ImageInfo* info) {
    std::vector<std::uint8_t> bytes;
    ImageResult result = readWholeFile(path, &bytes);
    if (!result.ok()) {
        // Matches the in-memory load, which leaves *image empty on failure.
        if (image != nullptr) {
            *image = Image{};
        }
        return result;
    }
    return LoadImageFromFileInMemory(bytes.data(), bytes.size(), desc, image, info);
}

ImageResult SaveImageToFileInMemory(std::vector<std::uint8_t>* file, ImageFileFormat fileFormat, const Image& image) {
    if (file == nullptr) {
        return ImageResult::failure(kResultInvalidCall, "SaveImageToFileInMemory: no output");
    }
    // Cleared first, so a failure never leaves an earlier file's bytes in *file.
    file->clear();
    if (fileFormat == ImageFileFormat::Dds) {
        return writeDds(image, file);
    }
    ImageResult result = checkImage(image);
    if (!result.ok()) {
        return result;
    }
    const ImageSurface& top = image.surface(0, 0);
    const bool bmp = fileFormat == ImageFileFormat::Bmp || fileFormat == ImageFileFormat::Dib;
    // The surface bytes are written as they stand; for X8R8G8B8 they already carry 0xFF in every
    // fourth byte.
    if (bmp && !formatIsCompressed(image.format)) {
        // The surface's bytes are already in BMP's order: written as they stand.
        writeBmp(top.bytes.data(), top.width, top.height, formatHasAlpha(image.format), file);
        return ImageResult::success();
    }
    const Bitmap bitmap = surfaceToBitmap(top, image.format);
    // DXT1 carries alpha only through transparent pixels, so the file gets an alpha channel only
    // when the decoded bitmap has some.
    const bool withAlpha = formatHasAlpha(image.format) || (image.format == Format::DXT1 && hasTransparency(bitmap));
    if (bmp) {
        writeBmp(bytesOf(bitmap), bitmap.width, bitmap.height, withAlpha, file);
        return ImageResult::success();
    }
    return writeStbImage(fileFormat, bitmap, withAlpha, file);
}

ImageResult SaveDdsHeaderInMemory(std::vector<std::uint8_t>* header, const Image& image) {
    if (header == nullptr) {
        return ImageResult::failure(kResultInvalidCall, "SaveDdsHeaderInMemory: no output");
    }
    header->clear();
    return writeDdsHeader(image, header);
}

ImageResult SaveImageToFile(const std::string& path, ImageFileFormat fileFormat, const Image& image) {
    std::vector<std::uint8_t> bytes;
    ImageResult result = SaveImageToFileInMemory(&bytes, fileFormat, image);
    if (!result.ok()) {
        return result;
    }
    // A write or flush failure after the open can leave the file truncated or partly written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size())) ||
        !out.flush()) {
        return ImageResult::failure(kResultFail, "image file not written: " + path);
    }
    return ImageResult::success();
}

}  // namespace d3dx
