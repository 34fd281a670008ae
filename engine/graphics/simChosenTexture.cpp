#include "engine/graphics/simChosenTexture.h"

#include <cstdint>
#include <vector>

#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simRendererLog.h"
#include "engine/graphics/simTexture.h"
#include "platform/sys/wholeFile.h"

namespace {

// The texture loaded before from `path` with `optionWords` whose file held
// `bytes`; null when there is none.
simTexture* loadedWith(const std::string& path, const std::string& optionWords, const std::vector<uint8_t>& bytes) {
    for (simResource* resource : g_resources->getResources()) {
        if (!resource->isValid() || resource->getFilePath() != path) continue;
        auto* texture = dynamic_cast<simTexture*>(resource);
        // Only a texture named by its whole path: one shared by its file
        // name answers every request of that name, not this one's.
        if (texture && texture->getNaming() == simResourceNaming::wholePath &&
            texture->getOptionWords() == optionWords && texture->getFileData() == bytes)
            return texture;
    }
    return nullptr;
}

}  // namespace

simTexture* simLoadChosenTexture(simCollectionItem* collection, const std::string& path,
                                 const std::string& optionWords) {
    if (!g_resources || path.empty()) return nullptr;
    // Read here to be compared with what each earlier load kept; the
    // texture reads the file again, and keeps what it read then.
    std::vector<uint8_t> bytes;
    const sys::WholeFileRead reading = sys::readWholeFile(path, bytes, simTexture::kMaxFileBytes);
    if (reading.outcome != sys::WholeFileRead::Outcome::read) {
        simRendererLog("ERROR: (simTexture) - " + path + " " +
                       sys::wholeFileFailure(reading, simTexture::kMaxFileBytes) + "\n");
        return nullptr;
    }
    if (simTexture* loaded = loadedWith(path, optionWords, bytes)) {
        loaded->addToCollection(collection, false);
        return loaded;
    }
    if (g_application) g_application->setStatus(true, "success");
    auto* texture =
        new simTexture(collection, path, optionWords, simTextureDecoding::now, simResourceNaming::wholePath);
    if (!texture->getTexture() || (g_application && !g_application->getStatusSuccess())) {
        simResources::releaseFailed(texture);
        return nullptr;
    }
    return texture;
}
