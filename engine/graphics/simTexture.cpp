/*
 * Builds engine textures either from an image file kept whole in memory or empty at a given size,
 * and binds them through the renderer's state cache. The file constructor reads and checks the
 * file, and chooseLayout picks format, mip levels, pool and usage. Then a cube map is made,
 * decoding is left to the owner, or a 2-D texture is decoded and uploaded. Upload retries once in
 * the managed pool when the default pool is refused. An unmanaged texture releases its device
 * textures at a device reset and remakes them at the restore, from the kept file or empty.
 */
#include "engine/graphics/simTexture.h"

#include "engine/core/simGlobals.h"
#include "engine/core/simOptions.h"
#include "engine/core/simResources.h"
#include "engine/core/utilsErrors.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererCaps.h"
#include "engine/graphics/simRendererLog.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simTextureDecode.h"
#include "engine/graphics/simTextureUpload.h"
#include "platform/d3dx/d3dxImage.h"
#include "platform/gfx/device.h"
#include "platform/sys/wholeFile.h"

using namespace gfx;

namespace {

// Both helpers give null when graphics or the renderer is missing; chooseLayout dereferences
// renderer() unchecked, relying on the constructor's earlier device() check.
simRenderer* renderer() { return g_graphics ? g_graphics->getRenderer() : nullptr; }
Device* device() { return renderer() ? renderer()->getDevice() : nullptr; }

// Texture slots 0..3 and the state ids that hold them.
constexpr uint32_t kSlotState[] = {simRenderState_texture0, simRenderState_texture3, simRenderState_texture4,
                                   simRenderState_texture5};

}  // namespace

// ---- Loading from a file ----

simTexture::simTexture(simCollectionItem* collection, const std::string& path, const std::string& optionWords,
                       simTextureDecoding decoding, simResourceNaming naming)
    : simResource(collection, path, optionWords, naming),
      simDeviceDependantObject(optionWords.find("managedResourcePool") != std::string::npos) {
    // Follows the base's registration, which the managedResourcePool word decides; chooseLayout
    // turns it into the pool and usage.
    m_managed = isUnregistered();
    // Set before any early return, so a restore never takes the empty-texture branch for a file
    // texture.
    m_loadedFromFile = 1;
    if (!device()) {
        simRendererLog("ERROR: (simTexture) - No renderer\n");
        return;
    }
    // readFile logs its own failure; the texture stays empty and no status is set.
    if (!readFile()) return;

    // Files in the scrambled block order cannot be put back in order: their
    // order is not known to this program.
    if (d3dx::isScrambledImage(m_fileData.data(), m_fileData.size())) {
        simRendererLog("ERROR: (simTexture) - scrambled texture file refused: " + getFilePath() + "\n");
        simRendererSetStatus(false, "simTexture - scrambled texture file refused: " + getFilePath());
        // Dropping the data frees the refused file at once.
        m_fileData.clear();
        return;
    }

    d3dx::ImageInfo info;
    const d3dx::ImageResult read = d3dx::GetImageInfoFromFileInMemory(m_fileData.data(), m_fileData.size(), &info);
    if (!read.ok()) {
        // Nothing about the image is known, so nothing can be made of it.
        simRendererLog("ERROR: (simTexture) - " + read.reason + ": " + getFilePath() + "\n");
        simRendererSetStatus(false, simRendererFailureText("simTexture - D3DXGetImageInfoFromFileInMemory failed: ",
                                                           read.code));
        return;
    }
    chooseLayout(info.width, info.height, static_cast<uint32_t>(info.format));

    // A cube map overrides the chosen format and levels; pool and usage stay as chooseLayout set
    // them.
    if (hasWord("cubemap")) {
        m_format = D3DFMT_A8R8G8B8;
        m_mipLevels = 1;
        m_isCubeMap = 1;
        const HRESULT result = loadCubeTexture();
        if (FAILED(result)) {
            simRendererSetStatus(false,
                                 simRendererFailureText("simTexture: D3DXCreateCubeTextureFromFileEx failed: ", result));
            return;
        }
    } else if (decoding == simTextureDecoding::later) {
        // No device texture and no status yet: the owner decodes m_fileData for getRequest and
        // passes the levels to takeLevels.
        m_awaitsLevels = true;
        return;
    } else if (!loadTexture2D()) {
        return;
    }
    simRendererSetStatus(true, "success");
}

bool simTexture::hasWord(const char* word) const { return getOptionWords().find(word) != std::string::npos; }

bool simTexture::readFile() {
    const std::string& path = getFilePath();
    // Only a regular file, never waited on: a site's picture that is a pipe
    // would otherwise hold the open at its first percent for good.
    const sys::WholeFileRead reading = sys::readWholeFile(path, m_fileData, kMaxFileBytes);
    if (reading.outcome == sys::WholeFileRead::Outcome::read) return true;
    // Any outcome other than read or tooLarge is reported as a failed open.
    const char* what = reading.outcome == sys::WholeFileRead::Outcome::tooLarge ? "file too large for a texture: "
                                                                                : "file not opened: ";
    simRendererLog("ERROR: (simTexture) - " + std::string(what) + path + sys::wholeFileFailure(reading, kMaxFileBytes) +
                   "\n");
    return false;
}

void simTexture::chooseLayout(uint32_t width, uint32_t height, uint32_t sourceFormat) {
    m_width = static_cast<int32_t>(width);
    m_height = static_cast<int32_t>(height);

    // Every source with an alpha channel keeps it; only opaque sources (and
    // DXT1, whose one-bit alpha is a property of the pixels) become DXT1.
    m_hasAlpha = d3dx::formatHasAlpha(static_cast<d3dx::Format>(sourceFormat)) ? 1 : 0;
    // For example an A8R8G8B8 source gets DXT5 with has alpha 1 and an opaque source DXT1;
    // noCompression or the engine option then replaces either with A8R8G8B8.
    m_format = m_hasAlpha ? D3DFMT_DXT5 : D3DFMT_DXT1;
    const bool forceNoCompression = g_options && g_options->default_forceNoCompression;
    if (hasWord("noCompression") || forceNoCompression) m_format = D3DFMT_A8R8G8B8;
    // Applied after the format is chosen, so forceSolid only stops bind from turning on blending.
    if (hasWord("forceSolid")) m_hasAlpha = 0;

    m_mipLevels = 1;
    const bool forceNoMipmaps = g_options && g_options->default_forceNoMipmaps;
    if (!forceNoMipmaps && !hasWord("noMipmaps")) {
        auto mid = [](uint32_t v) { return v >= 128 && v <= 1024; };
        const bool capable = renderer()->getCaps() && renderer()->getCaps()->mipmapTexturing;
        // Four levels need a square size with a capable renderer and either both sides in
        // 128..1024 or forceMipmaps: 256x256 gets 4, while 256x512, and 2048x2048 without
        // forceMipmaps, keep 1.
        if (((mid(width) && mid(height)) || hasWord("forceMipmaps")) && capable && width == height) m_mipLevels = 4;
    }

    m_pool = m_managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
    m_usage = m_managed ? 0u : D3DUSAGE_DYNAMIC;
    // renderTarget replaces the usage outright, including the dynamic bit of a default-pool
    // texture.
    if (hasWord("renderTarget")) m_usage = D3DUSAGE_RENDERTARGET;
}

simTextureRequest simTexture::getRequest() const {
    return {uint32_t(m_width), uint32_t(m_height), m_mipLevels, m_usage, m_format, static_cast<D3DPOOL>(m_pool)};
}

void simTexture::logUndecodable(const std::string& reason, HRESULT result) {
    // Bad media: no pool would take it.
    simRendererLog("ERROR: (simTexture) - " + reason + ": " + getFilePath() + "\n");
    simRendererSetStatus(false, simRendererFailureText("Texture load failed: ", result));
}

bool simTexture::loadTexture2D() {
    d3dx::Image image;
    std::string reason;
    // Decoded in the request's format and layout at once, then uploaded in place of any texture
    // there.
    const HRESULT result = simDecodeTextureFile(m_fileData.data(), m_fileData.size(), getRequest(), &image, &reason);
    if (FAILED(result)) {
        logUndecodable(reason, result);
        return false;
    }
    return upload(image);
}

bool simTexture::takeLevels(const simDecodedLevels& levels) {
    // Without a device the levels are dropped and false returned, with nothing logged.
    if (!device()) return false;
    if (FAILED(levels.result)) {
        logUndecodable(levels.reason, levels.result);
        return false;
    }
    return upload(levels.shown());
}

bool simTexture::upload(const d3dx::Image& image) {
    // At most two tries: the default pool first, then, for an unmanaged texture, the managed pool.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The levels' own format: a large picture shows its levels before
        // they are compressed to the texture's (simTextureDecode).
        simTextureRequest request = getRequest();
        // The image's own format replaces the request's, so levels decoded as A8R8G8B8 upload even
        // when the layout asks for DXT5.
        request.format = static_cast<D3DFORMAT>(image.format);
        TextureHandle made;
        const HRESULT result = simUploadTexture(*device(), image, request, &made);
        // The old texture is dropped only after the new one exists, so a failed upload leaves the
        // previous texture in place.
        if (SUCCEEDED(result)) {
            // The state cache may hold this texture as bound: the handle it
            // bound goes now, so the next bind must set the new one.
            if (m_texture) {
                if (simRendererState* state = renderer()->getState()) state->forgetObject(this);
                device()->Release(m_texture);
            }
            m_texture = made;
            return true;
        }
        if (attempt == 0 && !m_managed) {
            simRendererLog(simRendererFailureText("Texture load failed (", result) + ") switching to managed mode...\n");
            // From here the texture counts as managed for good: later requests use the managed
            // pool and usage 0, and device resets skip it.
            switchToManaged();
            continue;
        }
        simRendererSetStatus(false, simRendererFailureText("Texture load failed: ", result));
        return false;
    }
    // Not reached: the second attempt either succeeds or sets the failed status.
    return false;
}

HRESULT simTexture::loadCubeTexture() {
    simTextureRequest request{0, 0, m_mipLevels, m_usage, m_format, static_cast<D3DPOOL>(m_pool)};
    std::string reason;
    const HRESULT result = simCreateCubeTextureFromFileInMemory(*device(), m_fileData.data(), m_fileData.size(),
                                                                request, &m_cubeTexture, &reason);
    // Only logs; the caller decides the status, and a restore ignores the result.
    if (!reason.empty()) simRendererLog("ERROR: (simTexture) - " + reason + ": " + getFilePath() + "\n");
    return result;
}

void simTexture::switchToManaged() {
    m_managed = true;
    m_pool = D3DPOOL_MANAGED;
    m_usage = 0;
}

// ---- Creating an empty texture ----

simTexture::simTexture(simCollectionItem* collection, const std::string& name, int32_t width, int32_t height,
                       D3DFORMAT format, bool renderTarget, bool hasAlpha, bool managed)
    : simResource(collection, name, ""), simDeviceDependantObject(managed) {
    // The same pool and usage rules as chooseLayout, without option words or mip levels.
    m_managed = managed;
    m_format = format;
    m_hasAlpha = hasAlpha ? 1 : 0;
    m_pool = managed ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
    m_usage = managed ? 0u : D3DUSAGE_DYNAMIC;
    if (renderTarget) m_usage = D3DUSAGE_RENDERTARGET;
    // No device or a size of zero or less gives D3DERR_INVALIDCALL without calling the device.
    const HRESULT result =
        device() && width > 0 && height > 0
            ? device()->CreateTexture(uint32_t(width), uint32_t(height), 1, m_usage, m_format,
                                      static_cast<D3DPOOL>(m_pool), &m_texture)
            : D3DERR_INVALIDCALL;
    if (FAILED(result)) {
        m_texture = {};
        simRendererSetStatus(false, simRendererFailureText("simTexture: D3DXCreateTexture failed: ", result));
        return;
    }
    // Size is kept only on success, so a failed created texture reports 0 by 0.
    m_width = width;
    m_height = height;
    simRendererSetStatus(true, "success");
}

// ---- Lifetime ----

simResource* simResourceOf(simTexture* texture) { return texture; }

simTexture::~simTexture() {
    releaseTextures();
}

void simTexture::releaseTextures() {
    // Without a device the handles are only cleared, not released.
    if (Device* d = device()) {
        if (m_texture) d->Release(m_texture);
        if (m_cubeTexture) d->Release(m_cubeTexture);
    }
    m_texture = {};
    m_cubeTexture = {};
}

void simTexture::onDeviceReset() {
    // A texture that never loaded has nothing to release and nothing to make
    // again: its file would fail the same way at the restore.
    if (m_managed || m_released || (!m_texture && !m_cubeTexture)) return;
    releaseTextures();
    m_released = true;
}

void simTexture::onDeviceRestore() {
    // Only textures released at a reset are rebuilt; a restore without that reset does nothing.
    if (!m_released) return;
    m_released = false;
    if (!device()) {
        utils::seriousError("simTexture - no renderer");
        return;
    }
    if (!m_loadedFromFile) {
        // A created texture comes back empty with one level, its old pixels gone.
        const HRESULT result = device()->CreateTexture(uint32_t(m_width), uint32_t(m_height), 1, m_usage, m_format,
                                                       static_cast<D3DPOOL>(m_pool), &m_texture);
        if (FAILED(result)) simRendererSetStatus(false, simRendererFailureText("simTexture - CreateTexture failure: ", result));
    } else if (m_isCubeMap) {
        loadCubeTexture();
    } else if (!m_fileData.empty()) {
        // A 2-D file texture is decoded again at once from the kept file, also one that first
        // received its levels through takeLevels.
        loadTexture2D();
    }
}

// ---- Binding ----

void simTexture::bind(uint32_t slot) {
    simRendererState* state = renderer() ? renderer()->getState() : nullptr;
    if (!state) return;
    if (slot >= std::size(kSlotState)) {
        utils::seriousError("simTexture::bind - invalid slot [" + std::to_string(slot) + "]");
        return;
    }
    // Blend mode 2 leaves blending and blend mode untouched; other slots never touch them.
    if (slot == 0 && state->getState(simRenderState_blendMode) != 2) {
        // A material made see-through asks for blending as a texture with alpha does.
        bool blend = m_hasAlpha != 0;
        if (!blend) {
            const auto* material =
                dynamic_cast<const simRendererStateMaterial*>(state->getStateObject(simRenderState_material));
            // For example a texture without alpha under a material whose diffuse alpha is 0.5
            // still turns blending on.
            blend = material && material->getStateMaterial().Diffuse.a < 1.0f;
        }
        state->setState(simRenderState_alphaBlend, blend ? 1u : 0u);
        state->setState(simRenderState_blendMode, m_blendFlag ? 1u : 0u);
    }
    state->setState(kSlotState[slot], this);
    // Filter 2 for two or more levels: a 4-level texture gets 2, a one-level texture 0.
    state->setState(simRenderState_mipmapFilter, m_mipLevels >= 2 ? 2u : 0u);
}

// ---- The loader ----

simResource* simTexture::load(simCollectionItem* collection, const std::string& path, const std::string& optionWords) {
    // Always decodes at once and names the resource by file name, the constructor's defaults.
    return new simTexture(collection, path, optionWords);
}

void simTexture::registerLoaders(simResources& resources) {
    for (const char* extension : {"bmp", "dds", "png", "tga", "jpg"}) resources.registerLoader(extension, &load);
}
