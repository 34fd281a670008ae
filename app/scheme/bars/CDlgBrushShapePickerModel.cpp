/*
 * Lists the picker's rows from the file system, makes their thumbnails on the CPU and applies a
 * chosen row to the tool state. tbListDecals works in a fixed order: the plain brush row, then the
 * files of the program's decal folder at the root, then the user's Decals folder, then each
 * sub-folder of the program's decal folder, each of the last two under its own folder row. A
 * thumbnail is read, halved while large, resized and then flattened over black. File system calls
 * report through error codes, so a missing or unreadable folder adds no rows instead of throwing.
 */
#include "app/scheme/bars/CDlgBrushShapePickerModel.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/shell/tbFileBytes.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simResources.h"
#include "platform/d3dx/d3dxImageDecode.h"

namespace bars {

namespace fs = std::filesystem;

namespace {

// Relative to the resources root; addFolder compares a sub-folder against this exact string to
// decide whether rows hang at the root.
constexpr const char* kDecalFolder = "tolvaneBuilder/decals";
// A decal is a small picture; anything larger than this is not read.
constexpr uint64_t kMaxDecalBytes = 64ull << 20;

std::vector<std::string> sortedEntries(const fs::path& folder, bool folders) {
    std::vector<std::string> names;
    std::error_code error;
    // The loop stops at the first error and keeps whatever names were read before it.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // In folder mode only directories are kept; otherwise only regular files with the ".bmp"
        // extension.
        const bool isFolder = it->is_directory(error);
        if (folders ? isFolder : it->is_regular_file(error) && it->path().extension() == ".bmp")
            names.push_back(it->path().filename().string());
    }
    // Plain byte-wise string order, so for example "Zebra" sorts before "apple".
    std::sort(names.begin(), names.end());
    return names;
}

// One folder's rows: its files, under a folder row unless the folder is the
// program's decal folder itself.
void addFolder(const std::string& root, int rootKind, const std::string& subFolder, const std::string& folderImage,
               std::vector<DecalRow>& rows) {
    const fs::path folder = fs::path(root) / subFolder;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    const std::vector<std::string> files = sortedEntries(folder, false);
    int parent = -1;
    // The program's decal folder adds its files at the root (parent -1); any other folder first
    // pushes a folder row, whose index becomes its files' parent and whose text carries the file
    // count, e.g. "Trees (3)". A folder row has no file name, so it is never choosable.
    if (subFolder != kDecalFolder) {
        parent = static_cast<int>(rows.size());
        DecalRow row;
        row.text = fs::path(subFolder).filename().string() + " (" + std::to_string(files.size()) + ")";
        row.imagePath = folderImage;
        rows.push_back(row);
    }
    for (const std::string& file : files) {
        DecalRow row;
        row.text = fs::path(file).stem().string();
        row.parent = parent;
        row.imagePath = (folder / file).string();
        row.rootKind = rootKind;
        row.subFolder = subFolder;
        row.fileName = file;
        rows.push_back(row);
    }
}

}  // namespace

std::vector<DecalRow> tbListDecals(const DecalFolders& folders) {
    std::vector<DecalRow> rows;
    DecalRow brush;
    brush.text = "Brush";
    brush.imagePath = (fs::path(folders.resources) / "tolvaneBuilder/brush.bmp").string();
    // A non-empty file name makes the plain brush row choosable; which texture it gives, if any,
    // is up to the textureOf hook.
    brush.fileName = "Brush";
    rows.push_back(brush);
    const std::string folderImage = (fs::path(folders.resources) / "tolvaneBuilder/folder.bmp").string();
    addFolder(folders.resources, simRootKind_resources, kDecalFolder, folderImage, rows);
    addFolder(folders.settings, simRootKind_settings, "Decals", folderImage, rows);
    // Only the first level of sub-folders is listed, and only under the resources root.
    for (const std::string& sub : sortedEntries(fs::path(folders.resources) / kDecalFolder, true))
        addFolder(folders.resources, simRootKind_resources, std::string(kDecalFolder) + "/" + sub, folderImage, rows);
    return rows;
}

bool tbReadDecalPicture(const std::string& path, d3dx::Bitmap& picture, d3dx::ImageInfo& info) {
    std::vector<uint8_t> bytes;
    // The file is read whole, up to kMaxDecalBytes (64 MiB), and then decoded; if either step
    // fails the result is false.
    return tbReadWholeFile(path, bytes, kMaxDecalBytes) &&
           d3dx::readPicture(bytes.data(), bytes.size(), &picture, &info).ok();
}

d3dx::Bitmap tbDecalThumbnail(const std::string& path) {
    d3dx::Bitmap picture;
    d3dx::ImageInfo info;
    if (!tbReadDecalPicture(path, picture, info)) return {};
    // Halving with a box average first keeps a large picture from
    // aliasing in the final linear step.
    constexpr uint32_t size = BrushShapePickerModel::kThumbnailSize;
    // Box-halves while both sides are at least 64. A 256 by 256 picture goes 256, 128, 64, 32, so
    // the final linear resize keeps its size. A 100 by 100 picture halves once to 50 and is then
    // stretched to 32. A 300 by 40 picture is not halved at all.
    while (picture.width >= 2 * size && picture.height >= 2 * size)
        picture = d3dx::nextMipLevel(picture, d3dx::kFilterBox);
    return d3dx::resizeBitmap(picture, size, size, d3dx::kFilterLinear);
}

d3dx::Bitmap tbDecalShownOverBlack(const d3dx::Bitmap& thumbnail) {
    d3dx::Bitmap shown = thumbnail;
    for (uint32_t& p : shown.pixels) {
        const uint32_t alpha = p >> 24;
        // Each colour channel is scaled by alpha/255 with rounding. For example, channel 255 with
        // alpha 128 gives (32640+127)/255 = 128. Alpha is then forced to 255.
        auto channel = [&](int shift) { return ((p >> shift & 0xFFu) * alpha + 127u) / 255u << shift; };
        p = 0xFF000000u | channel(16) | channel(8) | channel(0);
    }
    return shown;
}

std::optional<std::string> BrushShapePickerModel::select(const DecalRow* row) {
    if (!row || !row->choosable()) return std::nullopt;
    // With no hook, or when the hook gives null, the brush texture is cleared and the plain brush
    // picture is returned for the preview.
    simTexture* texture = textureOf_ ? textureOf_(*row) : nullptr;
    tools_.setBrushTexture(texture);
    return texture ? row->imagePath : plainBrushImage_;
}

}  // namespace bars
