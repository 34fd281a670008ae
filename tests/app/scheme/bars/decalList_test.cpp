// The brush-shape picker's rows and thumbnails without a display: which
// folders give rows, how folder rows are named, and what choosing a row does
// to the brush image.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scheme/bars/CDlgBrushShapePickerModel.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simResources.h"
#include "platform/d3dx/d3dxImageBmp.h"
#include "tests/support/tempFolder.h"

namespace {

namespace fs = std::filesystem;

// A BMP file of `width` x `height` pixels, left half `left`, right half `right` (0xAARRGGBB).
std::string bmpFile(uint32_t width, uint32_t height, uint32_t left, uint32_t right) {
    // One 32-bit word per pixel, rows in order and each row left to right. Widening to size_t
    // before multiplying keeps a large width times height from wrapping in 32 bits. For width 4, x
    // 0 and 1 take `left` and x 2 and 3 take `right`.
    std::vector<uint32_t> pixels(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) pixels[size_t{y} * width + x] = x < width / 2 ? left : right;
    std::vector<uint8_t> file;
    d3dx::writeBmp(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, false, &file);
    // The BMP bytes are carried in a string so they can go through `put` like any other file
    // content.
    return std::string(file.begin(), file.end());
}

// Writes `bytes` to `name` under the test's folder, making its folders.
void put(const testsupport::TempFolder& folder, const std::string& name, const std::string& bytes) {
    // create_directories does nothing when the folders already exist, so several files can be put
    // under one folder.
    fs::create_directories(fs::path(folder.file(name)).parent_path());
    folder.write(name, bytes);
}

// The DecalRow fields that are compared together. The defaulted == compares member by member, so
// EXPECT_EQ over two vectors can name the rows that differ. rootKind and imagePath are checked on
// their own.
struct RowView {
    std::string text;
    int parent;
    std::string subFolder;
    std::string fileName;
    bool operator==(const RowView&) const = default;
};

std::vector<RowView> view(const std::vector<bars::DecalRow>& rows) {
    std::vector<RowView> out;
    for (const bars::DecalRow& r : rows) out.push_back({r.text, r.parent, r.subFolder, r.fileName});
    return out;
}

TEST(DecalList, FoldersInOrderWithCountedFolderRows) {
    testsupport::TempFolder folder;
    const std::string bmp = bmpFile(4, 4, 0xFFFF0000u, 0xFF0000FFu);
    put(folder, "resources/tolvaneBuilder/decals/star.bmp", bmp);
    put(folder, "resources/tolvaneBuilder/decals/notes.txt", "not a decal");
    for (const char* name : {"e", "a", "d", "b", "c"}) put(folder, std::string("resources/tolvaneBuilder/decals/wings/") + name + ".bmp", bmp);
    fs::create_directories(folder.file("resources/tolvaneBuilder/decals/empty"));
    put(folder, "settings/Decals/mine.bmp", bmp);

    const bars::DecalFolders folders{folder.file("resources"), folder.file("settings")};
    const std::string decals = "tolvaneBuilder/decals";
    // The plain Brush row comes first, then loose decals of the decals folder, with notes.txt left
    // out. Then come folder rows: the settings folder's, then the resource subfolders by name,
    // each followed by its sorted decals, even though wings was filled e, a, d, b, c. `parent` is
    // the row index of the folder row: mine is under row 2, and a to e are under row 5. A folder
    // with no pictures still gets a row, counted 0.
    const std::vector<RowView> expected = {
        {"Brush", -1, "", "Brush"},
        {"star", -1, decals, "star.bmp"},
        {"Decals (1)", -1, "", ""},
        {"mine", 2, "Decals", "mine.bmp"},
        {"empty (0)", -1, "", ""},
        {"wings (5)", -1, "", ""},
        {"a", 5, decals + "/wings", "a.bmp"},
        {"b", 5, decals + "/wings", "b.bmp"},
        {"c", 5, decals + "/wings", "c.bmp"},
        {"d", 5, decals + "/wings", "d.bmp"},
        {"e", 5, decals + "/wings", "e.bmp"},
    };
    const std::vector<bars::DecalRow> rows = bars::tbListDecals(folders);
    EXPECT_EQ(view(rows), expected);
    EXPECT_EQ(rows[3].rootKind, simRootKind_settings);
    EXPECT_EQ(rows[6].rootKind, simRootKind_resources);
    EXPECT_EQ(rows[6].imagePath, folder.file("resources/tolvaneBuilder/decals/wings/a.bmp"));
    // The Brush row points at brush.bmp beside the decals folder, although the test never wrote
    // that file.
    EXPECT_EQ(rows[0].imagePath, folder.file("resources/tolvaneBuilder/brush.bmp"));
}

TEST(DecalList, MissingFoldersGiveOnlyThePlainBrush) {
    testsupport::TempFolder folder;
    // Neither root exists: no error, just the Brush row.
    const std::vector<bars::DecalRow> rows = bars::tbListDecals({folder.file("nowhere"), folder.file("neither")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "Brush");
}

// The program ships decal brushes: four sets under folder rows with the
// folder picture, each decal a readable picture with a shape to brush
// (some texels covered, some clear).
TEST(DecalList, TheShippedDecalsFillThePicker) {
    const std::string resources = std::string(TOLVANE_SOURCE_DIR) + "/resources";
    // The real resources from the source tree, with a settings root that does not exist, so only
    // shipped decals count.
    const std::vector<bars::DecalRow> rows = bars::tbListDecals({resources, "/nowhere"});
    std::vector<std::string> folders;
    size_t decals = 0;
    for (const bars::DecalRow& row : rows) {
        // Rows that cannot be chosen are folder rows. Their imagePath is the folder picture, which
        // must give a 32-wide thumbnail too.
        if (!row.choosable()) {
            folders.push_back(row.text);
            EXPECT_EQ(bars::tbDecalThumbnail(row.imagePath).width, 32u) << row.imagePath;
            continue;
        }
        if (row.fileName == "Brush") continue;
        ++decals;
        const d3dx::Bitmap thumb = bars::tbDecalThumbnail(row.imagePath);
        ASSERT_EQ(thumb.width, 32u) << row.imagePath;
        size_t covered = 0, clear = 0;
        // The comma operator adds to both counts in one statement. p >> 24 is the alpha byte:
        // fully opaque texels count as covered and fully clear ones as clear, while partly
        // transparent texels count as neither. Each count must pass 32 of the 1024 texels.
        for (const uint32_t p : thumb.pixels) covered += p >> 24 == 0xFF, clear += p >> 24 == 0;
        EXPECT_GT(covered, 32u) << row.imagePath;
        EXPECT_GT(clear, 32u) << row.imagePath;
    }
    EXPECT_EQ(folders, (std::vector<std::string>{"numbers (10)", "roundels (4)", "stars (3)", "stripes (4)"}));
    // 10 + 4 + 3 + 4 = 21, so every shipped decal sits in one of the four folders.
    EXPECT_EQ(decals, 21u);
}

TEST(DecalThumbnail, ScaledTo32SquareOnTheCpuAndEmptyWhenUnreadable) {
    testsupport::TempFolder folder;
    // 256 x 128 scales to 32 x 32, so the aspect ratio is not kept. The left half is red and the
    // right half green.
    put(folder, "big.bmp", bmpFile(256, 128, 0xFFFF0000u, 0xFF00FF00u));
    put(folder, "bad.bmp", "BM not really");
    const d3dx::Bitmap thumb = bars::tbDecalThumbnail(folder.file("big.bmp"));
    ASSERT_EQ(thumb.width, 32u);
    ASSERT_EQ(thumb.height, 32u);
    // x 2 and x 29 lie well inside each half, away from the blend at the seam; (2, 0) checks the
    // top row too.
    EXPECT_EQ(thumb.at(2, 16), 0xFFFF0000u);
    EXPECT_EQ(thumb.at(29, 16), 0xFF00FF00u);
    EXPECT_EQ(thumb.at(2, 0), 0xFFFF0000u);
    // A file that starts like a BMP but does not read, and a missing file, both give an empty
    // bitmap of width 0.
    EXPECT_EQ(bars::tbDecalThumbnail(folder.file("bad.bmp")).width, 0u);
    EXPECT_EQ(bars::tbDecalThumbnail(folder.file("missing.bmp")).width, 0u);
}

// The tree and the brush bar show a thumbnail opaque, its colour weighted by
// its alpha over black: the shipped decals and the plain brush are white
// shapes cut out by alpha, and each must show its shape, not a white square.
TEST(DecalThumbnail, ShownOverBlackSoWhiteShapesShow) {
    d3dx::Bitmap picture(4, 1);
    picture.pixels = {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FF8000u, 0xFF123456u};
    const d3dx::Bitmap shown = bars::tbDecalShownOverBlack(picture);
    ASSERT_EQ(shown.width, 4u);
    // Each channel is scaled by alpha / 255 and the result is opaque. For 0x80FF8000, alpha 128
    // gives red 255 * 128 / 255 = 128 (0x80) and green 128 * 128 / 255 = 64 (0x40), so the result
    // is 0xFF804000. Alpha 0 gives opaque black, and opaque pixels stay as they were.
    EXPECT_EQ(shown.pixels, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF000000u, 0xFF804000u, 0xFF123456u}));

    const std::string resources = std::string(TOLVANE_SOURCE_DIR) + "/resources";
    // The plain brush is added by path because the loop below skips its row.
    std::vector<std::string> paths = {resources + "/tolvaneBuilder/brush.bmp"};
    for (const bars::DecalRow& row : bars::tbListDecals({resources, "/nowhere"}))
        if (row.choosable() && row.fileName != "Brush") paths.push_back(row.imagePath);
    for (const std::string& path : paths) {
        const d3dx::Bitmap thumb = bars::tbDecalShownOverBlack(bars::tbDecalThumbnail(path));
        ASSERT_EQ(thumb.width, 32u) << path;
        size_t dark = 0, bright = 0;
        for (const uint32_t p : thumb.pixels) {
            EXPECT_EQ(p >> 24, 0xFFu) << path;
            // Green stands in for brightness: white shapes are bright in every channel, and the
            // cleared background is black.
            const uint32_t green = p >> 8 & 0xFFu;
            dark += green < 0x40, bright += green > 0xC0;
        }
        EXPECT_GT(dark, 32u) << path;
        EXPECT_GT(bright, 32u) << path;
    }
}

TEST(BrushShapePicker, ChoosingARowSetsTheBrushImage) {
    tbToolState tools;
    // The pointer is only compared, so any non-null address will do.
    simTexture* const decal = reinterpret_cast<simTexture*>(0x1000);  // never dereferenced
    std::vector<std::string> asked;
    bars::BrushShapePickerModel picker(
        tools,
        [&](const bars::DecalRow& row) -> simTexture* {
            asked.push_back(row.fileName);
            return row.fileName == "star.bmp" ? decal : nullptr;
        },
        "brush.bmp");
    bars::DecalRow star{"star", -1, "/d/star.bmp", 0, "tolvaneBuilder/decals", "star.bmp"};
    bars::DecalRow brush{"Brush", -1, "/r/brush.bmp", 0, "", "Brush"};
    bars::DecalRow folderRow{"wings (5)", -1, "/r/folder.bmp", 0, "", ""};

    // Choosing a decal row returns its imagePath and sets the brush texture to what the loader
    // gave.
    EXPECT_EQ(picker.select(&star), "/d/star.bmp");
    EXPECT_EQ(tools.getBrushTexture(), decal);
    // A folder row and null return nullopt, leave the brush texture as it was, and never reach the
    // loader, as `asked` shows.
    EXPECT_EQ(picker.select(&folderRow), std::nullopt);  // a folder chooses nothing
    EXPECT_EQ(picker.select(nullptr), std::nullopt);
    EXPECT_EQ(tools.getBrushTexture(), decal);
    EXPECT_FALSE(picker.chooseAndClose(&folderRow));
    EXPECT_TRUE(picker.chooseAndClose(&brush));  // back to the hardness images
    // The loader gives null for the Brush row, so the texture is cleared.
    EXPECT_EQ(tools.getBrushTexture(), nullptr);  // no hardness image is loaded here
    // The plain brush reports the path the picker was given, not the row's "/r/brush.bmp".
    EXPECT_EQ(picker.select(&brush), "brush.bmp");
    // The loader runs once for each choosable row picked, Brush both times, and never for the
    // folder row.
    EXPECT_EQ(asked, (std::vector<std::string>{"star.bmp", "Brush", "Brush"}));
}

}  // namespace
