// DDS reading and writing. The header is checked in full, and the announced
// surfaces against the bytes present, before any pixel is allocated.
#include "platform/d3dx/ddsFile.h"

#include "platform/d3dx/d3dxImageFilter.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace d3dx {

namespace {

// The sizes a file must state in its header and pixel format fields. The readers refuse any other
// value, and writeDdsHeader writes these.
constexpr std::uint32_t kHeaderSize = 124;
constexpr std::uint32_t kPixelFormatSize = 32;

// Header flags. When reading, only the mip count flag is looked at, together with the mipmap cap.
// Writing sets caps, height, width and pixel format, plus either pitch or linear size.
constexpr std::uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8;
constexpr std::uint32_t kFlagPixelFormat = 0x1000, kFlagMipCount = 0x20000, kFlagLinearSize = 0x80000;
// A FourCC selects a block format. Otherwise one of RGB, luminance or alpha must be set, and the
// alpha mask is read only when an alpha flag is present.
constexpr std::uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCc = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;
constexpr std::uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
// Cube maps must carry all six face bits of kCaps2AllFaces; volume textures are refused.
constexpr std::uint32_t kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

// Byte offsets of the fields read, from the start of the file.
constexpr std::size_t kOffHeaderSize = 4, kOffFlags = 8, kOffHeight = 12, kOffWidth = 16, kOffPitch = 20;
constexpr std::size_t kOffMipCount = 28, kOffPfSize = 76, kOffPfFlags = 80, kOffFourCc = 84, kOffBits = 88;
// The four masks sit one after another at kOffMasks: red, green, blue, alpha at +0, +4, +8 and
// +12.
constexpr std::size_t kOffMasks = 92, kOffCaps = 108, kOffCaps2 = 112;

// Assembles the value little-endian, byte by byte, so the result depends neither on host byte
// order nor on the alignment of p.
std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeU32(std::uint8_t* p, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        p[i] = std::uint8_t(value >> (8 * i));
    }
}

// An uncompressed layout by its bits a pixel and channel masks.
struct MaskedFormat {
    Format format;
    // Bits per stored pixel; convertMasked reads bits / 8 bytes for each pixel.
    std::uint32_t bits;
    // A zero mask means the channel is absent: expand gives 0 for it, and a zero alpha makes
    // convertMasked write 255.
    std::uint32_t red, green, blue, alpha;
    bool luminance;  // the red mask holds grey
};

// readPixelFormat needs the bits and all four masks to match, and the first match wins.
// writeDdsHeader takes the masks of the image's format from here. A8 has only an alpha mask; L8
// and A8L8 keep grey in the red mask.
constexpr std::array<MaskedFormat, 12> kMaskedFormats = {{
    {Format::A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, false},
    {Format::X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0, false},
    {Format::A8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, false},
    {Format::X8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0, false},
    {Format::R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0, false},
    {Format::R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0, false},
    {Format::X1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0, false},
    {Format::A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, false},
    {Format::A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000, false},
    {Format::A8, 8, 0, 0, 0, 0xFF, false},
    {Format::L8, 8, 0xFF, 0, 0, 0, true},
    {Format::A8L8, 16, 0xFF, 0, 0, 0xFF00, true},
}};

// Linear search; returns null for a format without a masked layout, such as the DXT formats.
const MaskedFormat* findMaskedFormat(Format format) {
    for (const MaskedFormat& masked : kMaskedFormats) {
        if (masked.format == format) {
            return &masked;
        }
    }
    return nullptr;
}

// What the header says, once checked.
struct DdsLayout {
    ImageInfo info;
    // 1, or 6 for a cube map that lists all faces.
    std::uint32_t faces = 1;
    const MaskedFormat* masked = nullptr;  // null for DXT
};

ImageResult invalid(const std::string& reason) { return ImageResult::failure(kResultInvalidData, "DDS: " + reason); }

// A FourCC takes precedence over the mask fields. The Format values of DXT1, DXT3 and DXT5 serve
// as the FourCC codes, both here and in writeDdsHeader.
ImageResult readPixelFormat(const std::uint8_t* data, DdsLayout* layout) {
    const std::uint32_t flags = readU32(data + kOffPfFlags);
    if (readU32(data + kOffPfSize) != kPixelFormatSize) {
        return invalid("bad pixel format size");
    }
    if (flags & kPfFourCc) {
        const std::uint32_t fourCc = readU32(data + kOffFourCc);
        for (Format format : {Format::DXT1, Format::DXT3, Format::DXT5}) {
            if (fourCc == std::uint32_t(format)) {
                layout->info.format = format;
                return ImageResult::success();
            }
        }
        // Bytes outside printable ASCII become '?' so the message stays readable text.
        std::string code(reinterpret_cast<const char*>(data + kOffFourCc), 4);
        for (char& c : code) {
            c = (c >= 32 && c < 127) ? c : '?';
        }
        return invalid(std::string("unsupported compression \"") + code + "\"");
    }
    if (!(flags & (kPfRgb | kPfLuminance | kPfAlpha))) {
        return invalid("pixel format neither compressed nor RGB");
    }
    const std::uint32_t bits = readU32(data + kOffBits);
    const std::uint32_t red = readU32(data + kOffMasks), green = readU32(data + kOffMasks + 4);
    const std::uint32_t blue = readU32(data + kOffMasks + 8);
    // Without an alpha flag the alpha mask field is ignored, so a stray mask there cannot stop a
    // match with an entry that has no alpha.
    const std::uint32_t alpha = (flags & (kPfAlphaPixels | kPfAlpha)) ? readU32(data + kOffMasks + 12) : 0;
    for (const MaskedFormat& masked : kMaskedFormats) {
        if (masked.bits == bits && masked.red == red && masked.green == green && masked.blue == blue &&
            masked.alpha == alpha) {
            layout->info.format = masked.format;
            layout->masked = &masked;
            return ImageResult::success();
        }
    }
    return invalid("unsupported " + std::to_string(bits) + "-bit pixel layout");
}

// Block formats are sized by surfaceByteSize. Masked ones are tightly packed at width * height *
// bytes per pixel, with no row padding; example: a 3x2 R8G8B8 surface takes 18 bytes.
std::uint64_t storedSurfaceBytes(const DdsLayout& layout, std::uint32_t width, std::uint32_t height) {
    if (layout.masked == nullptr) {
        return surfaceByteSize(layout.info.format, width, height);
    }
    return std::uint64_t{width} * height * (layout.masked->bits / 8);
}

// Level n of a side is size >> n, floored at 1. Example: an 8x2 image is 2x1 at level 2.
std::uint32_t levelSize(std::uint32_t size, std::uint32_t level) { return std::max(1u, size >> level); }

// Checks magic, header size, dimensions, caps, mip count, pixel format and finally the byte total,
// in that order. All of them are checked before readDds allocates anything.
ImageResult readLayout(const std::uint8_t* data, std::size_t size, DdsLayout* layout) {
    if (!isDdsFile(data, size)) {
        return invalid("missing \"DDS \" magic");
    }
    if (size < kDdsHeaderBytes) {
        return invalid("header truncated");
    }
    if (readU32(data + kOffHeaderSize) != kHeaderSize) {
        return invalid("bad header size");
    }
    *layout = DdsLayout{};
    ImageInfo& info = layout->info;
    info.imageFileFormat = ImageFileFormat::Dds;
    info.width = readU32(data + kOffWidth);
    info.height = readU32(data + kOffHeight);
    // Zero sizes are refused here, so the mip chain and levelSize always start from at least 1.
    if (info.width < 1 || info.height < 1 || info.width > kMaxImageDimension || info.height > kMaxImageDimension) {
        return invalid("size out of range: " + std::to_string(info.width) + "x" + std::to_string(info.height));
    }
    const std::uint32_t flags = readU32(data + kOffFlags);
    const std::uint32_t caps = readU32(data + kOffCaps);
    const std::uint32_t caps2 = readU32(data + kOffCaps2);
    if (caps2 & kCaps2Volume) {
        return invalid("volume textures are not supported");
    }
    if (caps2 & kCaps2Cube) {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces) {
            return invalid("cube map without all six faces");
        }
        if (info.width != info.height) {
            return invalid("cube map faces are not square");
        }
        layout->faces = 6;
        info.resourceType = ResourceType::CubeTexture;
    }
    const std::uint32_t mipCount = readU32(data + kOffMipCount);
    // The count is used only when the flag or the mipmap cap is set, and a stated 0 means one
    // level. Without either flag the field is ignored and the image has 1 level.
    info.mipLevels = ((flags & kFlagMipCount) || (caps & kCapsMipmap)) && mipCount > 0 ? mipCount : 1;
    // A count beyond the full chain would ask for levels past 1x1. Example: 4x4 allows at most 3
    // levels.
    if (info.mipLevels > fullMipChainLength(info.width, info.height)) {
        return invalid("mip count " + std::to_string(mipCount) + " exceeds the chain of a " +
                       std::to_string(info.width) + "x" + std::to_string(info.height) + " image");
    }
    ImageResult result = readPixelFormat(data, layout);
    if (!result.ok()) {
        return result;
    }
    // Sums the levels of one face, then multiplies by the faces. Example: a 4x4 A8R8G8B8 cube with
    // 3 levels needs (64 + 16 + 4) * 6 = 504 bytes. The earlier header check ensures size -
    // kDdsHeaderBytes cannot wrap.
    std::uint64_t needed = 0;
    for (std::uint32_t level = 0; level < info.mipLevels; ++level) {
        needed += storedSurfaceBytes(*layout, levelSize(info.width, level), levelSize(info.height, level));
    }
    needed *= layout->faces;
    if (needed > size - kDdsHeaderBytes) {
        return invalid("data truncated: " + std::to_string(size - kDdsHeaderBytes) + " bytes of " +
                       std::to_string(needed));
    }
    return ImageResult::success();
}

// Scales a masked channel value to 0..255.
std::uint32_t expand(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    // Moves the field down to bit 0 and rescales 0..maximum to 0..255 with rounding. Example: mask
    // 0x7C00 holding 16 gives (16 * 255 + 15) / 31 = 132.
    const int shift = std::countr_zero(mask);
    const std::uint32_t maximum = mask >> shift;
    return (((pixel & mask) >> shift) * 255 + maximum / 2) / maximum;
}

// Converts one stored surface of a masked format to A8R8G8B8 bytes.
std::vector<std::uint8_t> convertMasked(const MaskedFormat& masked, const std::uint8_t* in, std::uint32_t width,
                                        std::uint32_t height) {
    // Each pixel is read little-endian from bits / 8 bytes. With the table's masks, the first
    // stored byte of R8G8B8 is therefore blue.
    const std::size_t bytesPerPixel = masked.bits / 8;
    std::vector<std::uint8_t> out(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        std::uint32_t pixel = 0;
        for (std::size_t b = 0; b < bytesPerPixel; ++b) {
            pixel |= std::uint32_t(in[i * bytesPerPixel + b]) << (8 * b);
        }
        const std::uint32_t red = expand(pixel, masked.red);
        // Luminance formats copy the grey from the red mask into all three colours.
        const std::uint32_t green = masked.luminance ? red : expand(pixel, masked.green);
        const std::uint32_t blue = masked.luminance ? red : expand(pixel, masked.blue);
        const std::uint32_t alpha = masked.alpha ? expand(pixel, masked.alpha) : 255;
        const std::uint32_t argb = alpha << 24 | red << 16 | green << 8 | blue;
        // memcpy stores the value in host byte order. On a little-endian host that gives B, G, R,
        // A in memory.
        std::memcpy(out.data() + 4 * i, &argb, 4);
    }
    return out;
}

}  // namespace

// Looks only at the four magic bytes; readLayout checks everything else.
bool isDdsFile(const std::uint8_t* data, std::size_t size) {
    return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

// Runs the same full validation as readDds, including the byte total, but decodes nothing. On
// failure info is left untouched.
ImageResult readDdsInfo(const std::uint8_t* data, std::size_t size, ImageInfo* info) {
    DdsLayout layout;
    ImageResult result = readLayout(data, size, &layout);
    if (result.ok()) {
        *info = layout.info;
    }
    return result;
}

// Surfaces are filled face by face: every level of face 0, then every level of face 1, and so on,
// in the order they follow each other in the file.
ImageResult readDds(const std::uint8_t* data, std::size_t size, Image* image, ImageInfo* info) {
    DdsLayout layout;
    ImageResult result = readLayout(data, size, &layout);
    if (!result.ok()) {
        return result;
    }
    *info = layout.info;
    Image out;
    out.width = layout.info.width;
    out.height = layout.info.height;
    out.mipLevels = layout.info.mipLevels;
    out.isCube = layout.faces == 6;
    out.format = layout.info.format;
    // A format that is not a surface format is loaded as A8R8G8B8 if it has alpha and as X8R8G8B8
    // otherwise. Its bytes go through convertMasked, which writes alpha 255 when there is no alpha
    // mask.
    if (!formatIsSurfaceFormat(out.format)) {
        out.format = formatHasAlpha(out.format) ? Format::A8R8G8B8 : Format::X8R8G8B8;
    }
    const std::uint8_t* in = data + kDdsHeaderBytes;
    for (std::uint32_t face = 0; face < layout.faces; ++face) {
        for (std::uint32_t level = 0; level < out.mipLevels; ++level) {
            ImageSurface surface;
            surface.width = levelSize(out.width, level);
            surface.height = levelSize(out.height, level);
            // readLayout has already checked that every surface fits within the file, so these
            // reads stay inside data.
            const std::size_t stored = storedSurfaceBytes(layout, surface.width, surface.height);
            if (formatIsSurfaceFormat(layout.info.format)) {
                surface.bytes.assign(in, in + stored);
            } else {
                surface.bytes = convertMasked(*layout.masked, in, surface.width, surface.height);
            }
            in += stored;
            out.surfaces.push_back(std::move(surface));
        }
    }
    *image = std::move(out);
    return ImageResult::success();
}

// Fills a zeroed kDdsHeaderBytes buffer, so unlisted fields stay 0, and only after checkImage
// passes. It then replaces the whole contents of file with that buffer.
ImageResult writeDdsHeader(const Image& image, std::vector<std::uint8_t>* file) {
    ImageResult result = checkImage(image);
    if (!result.ok()) {
        return result;
    }
    std::uint8_t header[kDdsHeaderBytes] = {'D', 'D', 'S', ' '};
    const bool compressed = formatIsCompressed(image.format);
    const bool mipmapped = image.mipLevels > 1;
    writeU32(header + kOffHeaderSize, kHeaderSize);
    // Block formats state their top-level size as a linear size; other formats state a row pitch.
    writeU32(header + kOffFlags, kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat |
                                     (compressed ? kFlagLinearSize : kFlagPitch) | (mipmapped ? kFlagMipCount : 0));
    writeU32(header + kOffHeight, image.height);
    writeU32(header + kOffWidth, image.width);
    writeU32(header + kOffPitch, std::uint32_t(compressed ? surfaceByteSize(image.format, image.width, image.height)
                                                          : surfaceRowPitch(image.format, image.width)));
    // The count is written even for one level, but its flag is set only when there are more.
    writeU32(header + kOffMipCount, image.mipLevels);
    writeU32(header + kOffPfSize, kPixelFormatSize);
    if (compressed) {
        writeU32(header + kOffPfFlags, kPfFourCc);
        writeU32(header + kOffFourCc, std::uint32_t(image.format));
    } else {
        const MaskedFormat& masked = *findMaskedFormat(image.format);
        // Only kPfRgb is set, plus kPfAlphaPixels when the entry has an alpha mask, so
        // readPixelFormat reads that mask back.
        writeU32(header + kOffPfFlags, kPfRgb | (masked.alpha ? kPfAlphaPixels : 0));
        writeU32(header + kOffBits, masked.bits);
        writeU32(header + kOffMasks, masked.red);
        writeU32(header + kOffMasks + 4, masked.green);
        writeU32(header + kOffMasks + 8, masked.blue);
        writeU32(header + kOffMasks + 12, masked.alpha);
    }
    // The complex cap is set for a mip chain or a cube; the mipmap cap is set only for a chain.
    writeU32(header + kOffCaps, kCapsTexture | (mipmapped || image.isCube ? kCapsComplex : 0) |
                                    (mipmapped ? kCapsMipmap : 0));
    // A cube is written with all six face bits, the only kind of cube readLayout accepts.
    writeU32(header + kOffCaps2, image.isCube ? kCaps2Cube | kCaps2AllFaces : 0);
    file->assign(header, header + kDdsHeaderBytes);
    return ImageResult::success();
}

// Appends the surfaces in the order of image.surfaces with no padding between them. readDds reads
// them back face by face, every level of one face before the next.
ImageResult writeDds(const Image& image, std::vector<std::uint8_t>* file) {
    ImageResult result = writeDdsHeader(image, file);
    if (!result.ok()) {
        return result;
    }
    std::size_t size = file->size();
    for (const ImageSurface& surface : image.surfaces) {
        size += surface.bytes.size();
    }
    // One allocation for the whole file, not one more for each surface
    // that outgrows it.
    file->reserve(size);
    for (const ImageSurface& surface : image.surfaces) {
        file->insert(file->end(), surface.bytes.begin(), surface.bytes.end());
    }
    return ImageResult::success();
}

}  // namespace d3dx
