// Textures on the recording device: format, alpha, levels, pool and usage
// from the file and the option words; malformed and scrambled files; the
// retry in the managed pool; created textures; binding; device loss; the
// loader registration.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/simGlobals.h"
#include "engine/core/simOptions.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simTexture.h"
#include "engine/graphics/simTextureDecode.h"
#include "platform/d3dx/d3dxImage.h"
#include "platform/d3dx/d3dxImageDxt.h"
#include "platform/gfx/device.h"
#include "tests/engine/graphics/stateObjects.h"
#include "tests/support/imageSamples.h"
#include "tests/support/recordingGraphics.h"
#include "tests/support/tempFolder.h"

using namespace gfx;
using imagesamples::Bytes;
using testsupport::RecordingGraphics;

namespace {

// Saves the image in memory in the given file kind; a failed save shows as a test failure here
// rather than as an exception.
Bytes encode(d3dx::ImageFileFormat kind, const d3dx::Image& image) {
    Bytes file;
    EXPECT_TRUE(d3dx::SaveImageToFileInMemory(&file, kind, image).ok());
    return file;
}
// A pattern with alpha is stored as A8R8G8B8 and one without as X8R8G8B8, which is what decides
// between DXT5 and DXT1 in the cases below.
Bytes png(uint32_t w, uint32_t h, bool alpha) {
    return encode(d3dx::ImageFileFormat::Png,
                  imagesamples::imageOf(imagesamples::pattern(w, h, alpha),
                                        alpha ? d3dx::Format::A8R8G8B8 : d3dx::Format::X8R8G8B8));
}
// A DDS file of the pattern compressed to `format`.
Bytes dds(uint32_t size, d3dx::Format format) {
    // The single level asked for here is why both DDS cases expect one level on the device,
    // whatever the words say.
    d3dx::ImageLoadDesc desc;
    desc.format = format;
    desc.mipLevels = 1;
    d3dx::Image image;
    EXPECT_TRUE(d3dx::ConvertImage(imagesamples::imageOf(imagesamples::pattern(size, size, true)), desc, &image).ok());
    return imagesamples::ddsFile(image);
}
// Copies every byte, zeros included, because the folder writes strings.
std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes truncated(Bytes b, size_t keep);

// Each test gets its own recording rig and temporary folder, so files, options and recorded calls
// do not carry over between tests.
class Texture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.complete());
        // Clearing the recorder and the log after the rig is complete keeps the start-up's device
        // calls and lines out of the counts and searches the tests make.
        rig.recorder->clear();
        rig.engine.clearLog();
    }
    // Writes the file and loads it.
    std::unique_ptr<simTexture> load(const std::string& name, const Bytes& bytes, const std::string& words = "") {
        folder.write(name, text(bytes));
        // The status is set to success before each load, so afterwards it shows only what that
        // load reported; a load that succeeds leaves it untouched.
        rig.engine.app().setStatus(true, "success");
        // The texture is given the folder's full path, which is also what the refusal and
        // missing-file log lines repeat.
        return std::make_unique<simTexture>(nullptr, folder.file(name), words);
    }
    bool statusGood() { return rig.engine.app().getStatusSuccess(); }
    std::string reason() { return rig.engine.app().getStatusReason(); }

    RecordingGraphics rig;
    testsupport::TempFolder folder;
};

// Pool 0 is the default pool and 1 the managed one; a managed texture takes no usage, every
// default-pool one here takes dynamic usage or, with renderTarget, render-target usage. Levels
// follow the words: forceMipmaps gives 64 by 64 four levels, but a 512 by 256 picture still gets
// one, and a 64 by 64 TGA without words gets one.
TEST_F(Texture, FormatAlphaLevelsPoolAndUsageFollowTheFileAndTheWords) {
    struct Case {
        const char* name;
        Bytes file;
        std::string words;
        D3DFORMAT format;
        bool alpha;
        uint32_t levels;
        uint32_t pool, usage;
    } cases[] = {
        {"alpha.png", png(256, 256, true), "", D3DFMT_DXT5, true, 4, 0, D3DUSAGE_DYNAMIC},
        {"solid.png", png(256, 256, true), "forceSolid", D3DFMT_DXT5, false, 4, 0, D3DUSAGE_DYNAMIC},
        {"opaque.png", png(256, 256, false), "", D3DFMT_DXT1, false, 4, 0, D3DUSAGE_DYNAMIC},
        {"opaque.bmp", imagesamples::bmp24(imagesamples::pattern(128, 128, false)), "", D3DFMT_DXT1, false, 4, 0,
         D3DUSAGE_DYNAMIC},
        {"alpha.tga", imagesamples::tgaRaw(imagesamples::pattern(64, 64, true)), "", D3DFMT_DXT5, true, 1, 0,
         D3DUSAGE_DYNAMIC},
        {"small.png", png(64, 64, false), "forceMipmaps", D3DFMT_DXT1, false, 4, 0, D3DUSAGE_DYNAMIC},
        {"wide.png", png(512, 256, false), "forceMipmaps", D3DFMT_DXT1, false, 1, 0, D3DUSAGE_DYNAMIC},
        {"big.png", png(2048, 2048, false), "noCompression", D3DFMT_A8R8G8B8, false, 1, 0, D3DUSAGE_DYNAMIC},
        {"bigmip.png", png(2048, 2048, false), "noCompression forceMipmaps", D3DFMT_A8R8G8B8, false, 4, 0,
         D3DUSAGE_DYNAMIC},
        {"nomip.png", png(256, 256, false), "noMipmaps", D3DFMT_DXT1, false, 1, 0, D3DUSAGE_DYNAMIC},
        {"managed.png", png(32, 32, true), "managedResourcePool", D3DFMT_DXT5, true, 1, 1, 0},
        {"target.png", png(32, 32, false), "noCompression renderTarget", D3DFMT_A8R8G8B8, false, 1, 0,
         D3DUSAGE_RENDERTARGET},
        // A DXT5 source keeps its alpha; a DXT1 one is taken as opaque.
        {"dxt5.dds", dds(64, d3dx::Format::DXT5), "", D3DFMT_DXT5, true, 1, 0, D3DUSAGE_DYNAMIC},
        {"dxt1.dds", dds(64, d3dx::Format::DXT1), "", D3DFMT_DXT1, false, 1, 0, D3DUSAGE_DYNAMIC},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per case keeps one case's device calls out of the next.
        rig.recorder->clear();
        auto texture = load(c.name, c.file, c.words);
        EXPECT_TRUE(statusGood()) << reason();
        ASSERT_TRUE(texture->getTexture());
        EXPECT_EQ(texture->getFormat(), c.format);
        EXPECT_EQ(texture->hasAlpha(), c.alpha);
        EXPECT_EQ(texture->getMipLevels(), c.levels);
        EXPECT_EQ(texture->getPool(), c.pool);
        EXPECT_EQ(texture->getUsage(), c.usage);
        // In these cases only the managed-pool texture is left unregistered.
        EXPECT_EQ(texture->isUnregistered(), c.pool == 1);
        // The device's own level count must agree with the getter, so the getter is checked
        // against what was really created.
        EXPECT_EQ(rig.device().GetLevelCount(texture->getTexture()), c.levels);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(rig.device().GetLevelDesc(texture->getTexture(), 0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.format);
        // Level 0 is made at the file's full size, 2048 for big.png even uncompressed.
        EXPECT_EQ(int32_t(desc.Width), texture->getWidth());
        // The texture keeps the file's bytes, here compared by size against what was written.
        EXPECT_EQ(texture->getFileData().size(), c.file.size());
    }
}

// The engine-wide defaults act without any words: the 256 by 256 picture with alpha, which becomes
// DXT5 with four levels in the table above, comes out as A8R8G8B8 with one level and its alpha
// still found.
TEST_F(Texture, EngineOptionsForceNoCompressionAndNoMipmaps) {
    g_options->default_forceNoCompression = true;
    g_options->default_forceNoMipmaps = true;
    auto texture = load("a.png", png(256, 256, true));
    EXPECT_EQ(texture->getFormat(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture->getMipLevels(), 1u);
    EXPECT_TRUE(texture->hasAlpha());
}

TEST_F(Texture, CompressedLevelsHoldThePicture) {
    auto texture = load("alpha.png", png(64, 64, true), "forceMipmaps");
    ASSERT_TRUE(texture->getTexture());
    D3DLOCKED_RECT locked;
    ASSERT_EQ(rig.device().LockRect(texture->getTexture(), 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // A 64 pixel wide DXT5 level holds 64 / 4 = 16 blocks of 16 bytes per block row, 256 bytes,
    // and 16 block rows: 4096 bytes in all.
    Bytes blocks(64 / 4 * 16 * 16);
    // Copied one block row at a time because the locked pitch may be wider than the 256 bytes a
    // row holds.
    for (int row = 0; row < 16; ++row)
        std::memcpy(&blocks[row * 256], static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, 256);
    rig.device().UnlockRect(texture->getTexture(), 0);
    const d3dx::Bitmap decoded = d3dx::decompressDxt(blocks.data(), 64, 64, d3dx::Format::DXT5);
    // A tolerance of 24 per channel allows for DXT5 being lossy.
    EXPECT_LE(imagesamples::maxChannelError(decoded, imagesamples::pattern(64, 64, true)), 24);
}

// Files that are cut short, lie about themselves or are no image at all.
Bytes truncated(Bytes b, size_t keep) {
    // Keeping more than the file holds leaves it whole rather than growing it.
    b.resize(std::min(keep, b.size()));
    return b;
}
Bytes patched(Bytes b, size_t at, std::initializer_list<uint8_t> bytes) {
    // Overwrites in place from the offset; the file is not lengthened, so offsets must lie inside
    // it.
    for (uint8_t v : bytes) b[at++] = v;
    return b;
}

TEST_F(Texture, MalformedFilesGiveAnEmptyTextureAndAClearFailure) {
    const Bytes good = png(64, 64, true);
    const Bytes goodDds = dds(64, d3dx::Format::DXT5);
    struct Case {
        const char* name;
        Bytes file;
        // Files whose header cannot be read fail at the info step; files whose header reads but
        // whose data is cut fail only at the load.
        const char* status;  // start of the failed status
    } cases[] = {
        {"empty.png", {}, "simTexture - D3DXGetImageInfoFromFileInMemory failed: "},
        {"garbage.png", Bytes(300, 0x5A), "simTexture - D3DXGetImageInfoFromFileInMemory failed: "},
        {"header.png", truncated(good, 20), "simTexture - D3DXGetImageInfoFromFileInMemory failed: "},
        {"cut.png", truncated(good, good.size() / 2), "Texture load failed: "},
        // IHDR width 0x7FFFFFFF.
        {"huge.png", patched(good, 16, {0x7F, 0xFF, 0xFF, 0xFF}), "simTexture - D3DXGetImageInfoFromFileInMemory failed: "},
        {"cut.dds", truncated(goodDds, goodDds.size() - 10), "simTexture - D3DXGetImageInfoFromFileInMemory failed: "},
        // Header height 0x40000000.
        {"tall.dds", patched(goodDds, 12, {0, 0, 0, 0x40}), "simTexture - D3DXGetImageInfoFromFileInMemory failed: "},
        {"huge.bmp", patched(imagesamples::bmp24(imagesamples::pattern(8, 8, false)), 18, {0xFF, 0xFF, 0xFF, 0x7F}),
         "simTexture - D3DXGetImageInfoFromFileInMemory failed: "},
        {"cut.tga", truncated(imagesamples::tgaRaw(imagesamples::pattern(32, 32, true)), 100), "Texture load failed: "},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.engine.clearLog();
        auto texture = load(c.name, c.file);
        EXPECT_FALSE(texture->getTexture());
        EXPECT_FALSE(statusGood());
        // rfind from position 0 can only match at 0, so this tests that the reason starts with the
        // expected text.
        EXPECT_EQ(reason().rfind(c.status, 0), 0u) << reason();
        EXPECT_NE(rig.engine.log().find("ERROR: (simTexture) - "), std::string::npos);
        // None of these failures is a device refusal, so none of them may start the managed-pool
        // retry.
        EXPECT_EQ(rig.engine.log().find("switching to managed mode"), std::string::npos);
    }
    // Every failure is found before a device texture is asked for, the cut files included.
    EXPECT_EQ(rig.recorder->count("CreateTexture"), 0u);
}

TEST_F(Texture, ScrambledFilesAreRefusedByName) {
    // The engine's marker in front of an otherwise good picture.
    Bytes file = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
    // The eight bytes alone are recognised as the marker; a good PNG is then appended, so the
    // refusal comes from the marker and not from a decoding failure.
    ASSERT_TRUE(d3dx::isScrambledImage(file.data(), file.size()));
    const Bytes picture = png(16, 16, false);
    file.insert(file.end(), picture.begin(), picture.end());
    auto texture = load("scrambled.png", file);
    EXPECT_FALSE(texture->getTexture());
    EXPECT_FALSE(statusGood());
    EXPECT_NE(rig.engine.log().find("ERROR: (simTexture) - scrambled texture file refused: " +
                                    folder.file("scrambled.png") + "\n"),
              std::string::npos);
    EXPECT_EQ(rig.recorder->count("CreateTexture"), 0u);
}

// A file that cannot be opened leaves the status as it was and only logs the system's error text
// after the path.
TEST_F(Texture, UnreadableFileIsALogLineAndNoStatus) {
    // Set by hand because this test constructs the texture directly instead of through load.
    rig.engine.app().setStatus(true, "success");
    simTexture texture(nullptr, folder.file("missing.png"), "");
    EXPECT_FALSE(texture.getTexture());
    EXPECT_TRUE(statusGood());
    EXPECT_NE(rig.engine.log().find("ERROR: (simTexture) - file not opened: " + folder.file("missing.png") +
                                    ": No such file or directory\n"),
              std::string::npos)
        << rig.engine.log();
}

TEST_F(Texture, ADefaultPoolRefusalIsRetriedOnceInTheManagedPool) {
    // Only the first creation fails, so the second try, in the managed pool, succeeds with pool 1
    // and no usage.
    rig.recorder->failNext(Recorder::Failure::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    auto texture = load("a.png", png(64, 64, false));
    EXPECT_TRUE(statusGood());
    ASSERT_TRUE(texture->getTexture());
    EXPECT_TRUE(texture->isManaged());
    EXPECT_EQ(texture->getPool(), 1u);
    EXPECT_EQ(texture->getUsage(), 0u);
    const std::string line = "Texture load failed (D3DERR_OUTOFVIDEOMEMORY) switching to managed mode...\n";
    const std::string log = rig.engine.log();
    EXPECT_NE(log.find(line), std::string::npos);
    // find equal to rfind means the line appears exactly once: one retry, not a loop.
    EXPECT_EQ(log.find(line), log.rfind(line));

    // With two failures queued both the default and the managed attempts fail, and the reason
    // carries the device's error.
    rig.recorder->failNext(Recorder::Failure::CreateTexture, D3DERR_OUTOFVIDEOMEMORY, 2);
    auto failed = load("b.png", png(64, 64, false));
    EXPECT_FALSE(failed->getTexture());
    EXPECT_EQ(reason(), "Texture load failed: D3DERR_OUTOFVIDEOMEMORY");
}

TEST_F(Texture, CreatedTextures) {
    // A failed status before construction shows that making a texture reports success on its own.
    rig.engine.app().setStatus(false, "before");
    // By the results, the sixth argument true gives render-target usage and the seventh true gives
    // dynamic usage; A8R8G8B8 gives the alpha.
    simTexture paint(nullptr, "paint", 128, 64, D3DFMT_A8R8G8B8, false, true, false);
    EXPECT_TRUE(statusGood());
    ASSERT_TRUE(paint.getTexture());
    EXPECT_EQ(paint.getWidth(), 128);
    EXPECT_EQ(paint.getHeight(), 64);
    EXPECT_EQ(paint.getUsage(), D3DUSAGE_DYNAMIC);
    EXPECT_TRUE(paint.hasAlpha());
    EXPECT_FALSE(paint.isLoadedFromFile());
    simTexture target(nullptr, "target", 64, 64, D3DFMT_A8R8G8B8, true, false, false);
    EXPECT_EQ(target.getUsage(), D3DUSAGE_RENDERTARGET);

    rig.recorder->failNext(Recorder::Failure::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    simTexture failed(nullptr, "failed", 64, 64, D3DFMT_A8R8G8B8, false, false, false);
    EXPECT_FALSE(failed.getTexture());
    // A refused creation is not retried in the managed pool: the texture stays empty and the
    // status names the error.
    EXPECT_EQ(reason(), "simTexture: D3DXCreateTexture failed: D3DERR_OUTOFVIDEOMEMORY");
}

TEST_F(Texture, FileAndCreatedTexturesComeBackAfterALostDevice) {
    auto file = load("a.png", png(64, 64, true), "noCompression");
    simTexture created(nullptr, "paint", 32, 32, D3DFMT_A8R8G8B8, false, false, false);
    auto managed = load("m.png", png(16, 16, true), "managedResourcePool");
    // Cut to 60 bytes, so this load fails and sets the status to failed.
    auto broken = load("broken.png", truncated(png(16, 16, true), 60));
    ASSERT_TRUE(file->getTexture() && created.getTexture() && managed->getTexture());
    // Reset after the broken load, so the later check shows that restoring does not try the broken
    // file again.
    rig.engine.app().setStatus(true, "success");
    const TextureHandle managedHandle = managed->getTexture();

    // The first frame's present notices the loss, the second frame resets the device and restores
    // what it holds.
    rig.device().SimulateDeviceLoss();
    rig.graphics().renderFrameDefault();
    rig.graphics().renderFrameDefault();
    ASSERT_TRUE(rig.state().isValid());
    ASSERT_EQ(rig.device().State(file->getTexture()), ResourceState::Valid);
    ASSERT_EQ(rig.device().State(created.getTexture()), ResourceState::Valid);
    EXPECT_EQ(managed->getTexture(), managedHandle);  // left to the device
    // A texture that never loaded is still empty after the restore.
    EXPECT_FALSE(broken->getTexture());
    EXPECT_TRUE(statusGood()) << reason();  // the broken file is not tried again

    // The file texture holds the picture again.
    D3DLOCKED_RECT locked;
    ASSERT_EQ(rig.device().LockRect(file->getTexture(), 0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const d3dx::Bitmap expected = imagesamples::pattern(64, 64, true);
    // Uncompressed, so level 0's first row of 64 * 4 bytes can be compared directly with the
    // pattern's first row.
    EXPECT_EQ(std::memcmp(locked.pBits, expected.pixels.data(), 64 * 4), 0);
    rig.device().UnlockRect(file->getTexture(), 0);
}

TEST_F(Texture, BindingSetsBlendingForAlphaUnlessTheBlendModeIsTwo) {
    auto alpha = load("a.png", png(256, 256, true));
    auto solid = load("s.png", png(32, 32, false));
    // A texture with alpha turns blending on with mode 0; the four-level 256 picture sets mipmap
    // filter 2.
    alpha->bind(0);
    EXPECT_EQ(rig.state().getState(simRenderState_alphaBlend), 1u);
    EXPECT_EQ(rig.state().getState(simRenderState_blendMode), 0u);
    EXPECT_EQ(rig.state().getState(simRenderState_mipmapFilter), 2u);
    EXPECT_EQ(rig.state().getStateObject(simRenderState_texture0), alpha.get());
    // With the blend flag set, an opaque texture sets blend mode 1 instead of alpha blending; the
    // one-level 32 by 32 picture sets filter 0.
    solid->setBlendFlag(true);
    solid->bind(0);
    EXPECT_EQ(rig.state().getState(simRenderState_alphaBlend), 0u);
    EXPECT_EQ(rig.state().getState(simRenderState_blendMode), 1u);
    EXPECT_EQ(rig.state().getState(simRenderState_mipmapFilter), 0u);

    // Mode 2 set by hand is kept by a bind, and blending stays off even for the texture with
    // alpha.
    rig.state().setState(simRenderState_blendMode, 2u);
    alpha->bind(0);
    EXPECT_EQ(rig.state().getState(simRenderState_alphaBlend), 0u);
    EXPECT_EQ(rig.state().getState(simRenderState_blendMode), 2u);
    // Stage 3 is held in the texture5 state slot; stage 4 is refused and reported as an error.
    solid->bind(3);
    EXPECT_EQ(rig.state().getStateObject(simRenderState_texture5), solid.get());
    solid->bind(4);
    ASSERT_FALSE(rig.engine.errors.texts().empty());

    // Destruction takes the texture out of every slot.
    solid.reset();
    EXPECT_EQ(rig.state().getState(simRenderState_texture5), 0u);
}

TEST_F(Texture, ATextureDecodedLaterTakesEachStepsLevelsInPlaceOfTheOnesBefore) {
    folder.write("big.png", text(png(256, 256, false)));
    // The words may also be separated by a bar; with later decoding no device texture exists until
    // levels are taken.
    simTexture texture(nullptr, folder.file("big.png"), "forceMipmaps | managedResourcePool",
                       simTextureDecoding::later);
    ASSERT_TRUE(texture.awaitsLevels());
    EXPECT_FALSE(texture.getTexture()) << "no device texture before its levels come";
    // The request carries the full size, the final compressed format, DXT1 for an opaque picture,
    // and four levels.
    const simTextureRequest request = texture.getRequest();
    EXPECT_EQ(request.width, 256u);
    EXPECT_EQ(request.format, D3DFMT_DXT1);
    EXPECT_EQ(request.mipLevels, 4u);

    // A split of 64 * 64 pixels makes the 256 by 256 picture come first as a 64 wide uncompressed
    // preview.
    const simDecodedLevels decoded =
        simDecodeTextureLevels(texture.getFileData().data(), texture.getFileData().size(), request, 64 * 64);
    ASSERT_FALSE(decoded.final);
    ASSERT_TRUE(texture.takeLevels(decoded));
    const TextureHandle shown = texture.getTexture();
    ASSERT_TRUE(shown);
    D3DSURFACE_DESC level0;
    ASSERT_EQ(rig.device().GetLevelDesc(shown, 0, &level0), D3D_OK);
    EXPECT_EQ(level0.Width, 64u) << "shown as its preview";
    EXPECT_EQ(level0.Format, D3DFMT_A8R8G8B8) << "before it is compressed";
    EXPECT_EQ(texture.getWidth(), 256) << "the texture's own size all along";
    // Binding the preview puts its handle into the state cache for stage 0.
    texture.bind(0);

    // The second step compresses on two threads and replaces the preview's texture with one of
    // four DXT1 levels at full size.
    ASSERT_TRUE(texture.takeLevels(simCompressTextureLevels(decoded, texture.getFileData().data(),
                                                            texture.getFileData().size(), request, 2)));
    const TextureHandle compressed = texture.getTexture();
    ASSERT_EQ(rig.device().GetLevelDesc(compressed, 0, &level0), D3D_OK);
    EXPECT_EQ(level0.Format, D3DFMT_DXT1);
    EXPECT_EQ(level0.Width, 256u) << "at its full size";
    EXPECT_EQ(rig.device().GetLevelCount(compressed), 4u);
    EXPECT_NE(rig.device().State(shown), ResourceState::Valid) << "the uncompressed levels' texture is released";
    EXPECT_EQ(texture.getFormat(), D3DFMT_DXT1) << "the texture's own format all along";
    // The state cache held this texture as bound with the handle now gone:
    // the next bind must put the new one on the device.
    texture.bind(0);
    // Reading stage 0 back from the device shows the compressed texture really went out, not just
    // the cache entry.
    TextureHandle bound;
    ASSERT_EQ(rig.device().GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, compressed);

    // A failed decoding is told and leaves the levels there.
    simDecodedLevels broken;
    // A result other than D3D_OK with a reason stands for a decoding that failed.
    broken.result = D3DERR_INVALIDCALL;
    broken.reason = "the image could not be decoded";
    rig.engine.app().setStatus(true, "success");
    // Refused levels set the failed status and leave the compressed texture in place.
    EXPECT_FALSE(texture.takeLevels(broken));
    EXPECT_FALSE(statusGood());
    EXPECT_EQ(texture.getTexture(), compressed);
}

TEST_F(Texture, TheLoaderIsRegisteredForTheFiveImageKinds) {
    simResources resources;
    // Registered loaders pick the texture loader by the file's extension, jpg among them.
    simTexture::registerLoaders(resources);
    folder.write("pic.jpg", text(encode(d3dx::ImageFileFormat::Jpg, imagesamples::imageOf(imagesamples::pattern(16, 16, false)))));
    EXPECT_TRUE(resources.loadUnknownResource(nullptr, folder.file("pic.jpg"), ""));
    // The loaded resource is found by the file's bare name, not its full path.
    auto* texture = dynamic_cast<simTexture*>(simResources::getResource("pic.jpg", false));
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->getTexture());
    folder.write("bad.png", "not a picture");
    // A file with an image extension that is not a picture makes the load report false.
    EXPECT_FALSE(resources.loadUnknownResource(nullptr, folder.file("bad.png"), ""));
}

}  // namespace
