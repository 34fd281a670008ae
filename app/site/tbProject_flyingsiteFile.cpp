// The flying site to and from its project file (.tvq). Open reads and checks
// the whole file, then builds every object and position from it, and only
// then replaces what the site holds; save builds the whole file in memory
// and writes it through the shell's atomic save.
#include <cstdio>

#include "app/shell/tbErrorBox.h"
#include "app/shell/tbSaveOrTell.h"
#include "app/shell/tbFileBytes.h"
#include "app/site/tbCheckedSiteFile.h"
#include "app/site/tbCollisionObject.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbFlyingSiteFile.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbReflectionCubemap.h"
#include "app/site/tbSiteBars.h"
#include "app/site/tbSiteGizmo.h"
#include "app/site/tbWaterMask.h"
#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/utilsStrings.h"
#include "engine/graphics/manipulator.h"

namespace {

constexpr const char* kOpenTitle = "Error opening project";
constexpr const char* kSaveTitle = "Error saving project";
constexpr const char* kUnreadable = "The project file appears to be invalid, or has been deleted.";
// Header, mask and the largest objects fit many times over; anything larger
// is not one of ours.
constexpr uint64_t kMaxProjectBytes = 2ull << 30;

std::string speedText(float speed) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.1f", speed);
    return text;
}

}  // namespace

void tbProject_flyingsite::setProgressSink(std::function<void(float)> sink) { m_progressSink = std::move(sink); }

void tbProject_flyingsite::progress(float percent) const {
    if (m_progressSink) m_progressSink(percent);
}

// Reads and checks the whole file and builds every object and position from
// it, nothing of the site touched: each object is built once, by the check
// of its record, and kept. On refusal the reason is logged and the user told.
std::shared_ptr<tbCheckedSiteFile> tbProject_flyingsite::readFile(const std::string& path) {
    auto checked = std::make_shared<tbCheckedSiteFile>();
    checked->path = path;
    auto& objects = checked->objects;
    auto& positions = checked->positions;
    const auto keepObject = [&objects](utils::ByteCursor& in, uint32_t tag, std::string& error) {
        tbReadArchive archive(in);
        objects.push_back(tbReadCollisionObjectRecord(tag, archive));
        if (objects.back()) return true;
        error = archive.error();
        return false;
    };
    std::vector<uint8_t> bytes;
    std::string reason;
    const bool read = tbReadWholeFile(path, bytes, kMaxProjectBytes, &reason);
    bool sound = read && readFlyingSiteFile(bytes.data(), bytes.size(), keepObject, checked->file, reason);
    for (size_t i = 0; sound && i < checked->file.positions.size(); ++i) {
        tbReadArchive in(checked->file.positions[i].data(), checked->file.positions[i].size());
        positions.push_back(tbFlyingSitePosition::read(in));
        if (!positions.back()) {
            reason = "position " + std::to_string(i) + ": " + in.error();
            sound = false;
        }
    }
    if (!sound) {
        // A refused read's reason names the file already.
        simLog("ERROR: Invalid or corrupt file\n" + (read ? path + ": " : std::string()) + reason + "\n");
        tbErrorBox(kOpenTitle, std::string(kUnreadable) + "\n\n" + reason);
        return nullptr;
    }
    // Their manipulators stay hidden until the site's frame shows them by
    // tool: frames drawn while the open's progress box repaints would
    // otherwise draw them, labels and all, through cameras the site has not
    // yet set up for the view.
    for (const auto& object : objects) object->enableManipulator(false);
    for (const auto& position : positions) tbEnableGizmo(position->getManipulator(), false);
    return checked;
}

bool tbProject_flyingsite::open(std::string path) {
    const std::shared_ptr<tbCheckedSiteFile> checked = readFile(path);
    return checked && open(*checked);
}

bool tbProject_flyingsite::open(tbCheckedSiteFile& checked) {
    simLog("[tbProject_flyingsite::open-" + checked.path + "...");
    progress(0);
    m_fileName = utils::getFileName(checked.path);
    m_hasFile = true;
    applyFile(checked.file, std::move(checked.objects), std::move(checked.positions));
    simLog("-tbProject_flyingsite::open]\n");
    return true;
}

void tbProject_flyingsite::tellCrossingAreas() const {
    std::string names;
    for (const auto& object : m_collisionObjects) {
        const auto* area = dynamic_cast<const tbCollisionObject_area*>(object.get());
        if (area && area->crossesItself()) names += "\n\"" + area->getName() + "\"";
    }
    if (names.empty()) return;
    tbErrorBox("Area outline crosses itself",
               "The outline of each of these areas crosses itself, so only part of the area is filled:" +
                   names + "\nTheir points are kept as they are. Move them so that no edge crosses another.");
}

void tbProject_flyingsite::applyFile(tbFlyingSiteFileData& file,
                                     std::vector<std::unique_ptr<tbCollisionObject>> objects,
                                     std::vector<std::unique_ptr<tbFlyingSitePosition>> positions) {
    deleteAll();
    m_fileVersion = file.version;
    m_exportName = file.exportName;
    m_siteName = file.siteName;
    m_siteDescription = file.siteDescription;
    m_imageMode = file.imageMode;
    m_interior = file.interior ? 1 : 0;

    progress(5);
    // Every picture is read here and decoded on the workers, all at once; the
    // open waits for the decoded levels, and their compression follows
    // behind the program.
    for (int slot = 0; slot < kCubeSlots; ++slot) startSiteImage(m_cubeImageNames[slot] = file.cubeImages[slot]);
    startSiteImage(m_sphereImageName = file.sphereImage);
    showImages([this](float done) { progress(5.0f + 65.0f * done); });
    std::vector<std::string> unreadable;
    const auto shown = [this, &unreadable](const std::string& path) {
        simTexture* texture = shownSiteImage(path);
        if (!texture && namesImage(path)) unreadable.push_back(path);
        return texture;
    };
    for (int slot = 0; slot < kCubeSlots; ++slot) m_cubeTextures[slot] = shown(m_cubeImageNames[slot]);
    buildReflectionCubemap();
    progress(75);
    m_sphereTexture = shown(m_sphereImageName);
    tellUnreadableImages(unreadable);

    // The file's transform is what its writer worked out from these two;
    // the site works it out again (getPanoramaTransform).
    m_panoramaRotation = file.panoramaRotation;
    m_panoramaPosition = file.panoramaPosition;
    simLog("lighting...");
    setAmbientColour(file.ambient);
    setDiffuseColour(file.diffuse);
    setSpecularColour(file.specular);
    m_sunPosition = file.sunPosition;
    progress(85);

    simLog("collision: " + std::to_string(objects.size()) + " objects...");
    for (auto& object : objects) addCollisionObject(std::move(object));
    tellCrossingAreas();

    simLog("water...");
    m_waterEnabled = file.waterEnabled ? 1 : 0;
    m_waterPosition = file.waterPosition;
    progress(90);
    simLog("water-mask...");
    std::string maskReason;
    m_fileWaterMask.clear();
    if (!m_waterMask->create()) {
        simLog("ERROR: water mask not created\n");
        m_fileWaterMask = file.waterMask;
    } else if (!m_waterMask->load(file.waterMask, &maskReason)) {
        simLog("ERROR: Water mask not loaded\n" + maskReason + "\n");
        tbErrorBox(kOpenTitle, "The water mask of " + m_fileName +
                                   " cannot be read; the site opens with a white water mask.");
    }

    progress(95);
    simLog("positions: " + std::to_string(positions.size()) + " positions...");
    for (auto& position : positions) addPosition(std::move(position));

    // A still wind (flag 0) keeps the direction and the place its gizmo was
    // given: the file holds them whatever the speed.
    m_windSpeed = file.windFlag ? file.windSpeed[2] : 0.0f;
    m_windRotation = file.windRotation;
    m_windPosition = file.windPosition;
    if (file.version >= 2) {
        m_ambientSound = file.ambientSound;
        m_reverb = file.reverb ? 1 : 0;
    } else {
        // Version 1 kept the water plane at the origin, whatever its gizmo said.
        m_waterPosition.x = 0;
        m_waterPosition.z = 0;
    }
    placeManipulators();
    showInBars();
    simRequestRedraw();
}

void tbProject_flyingsite::placeManipulators() {
    m_panoramaManipulator->setPosition(m_panoramaPosition);
    m_panoramaManipulator->setRotation(m_panoramaRotation);
    m_sunManipulator->setPosition(m_sunPosition);
    m_waterManipulator->setPosition(m_waterPosition);
    m_windManipulator->setPosition(m_windPosition);
    m_windManipulator->setRotation(m_windRotation);
}

void tbProject_flyingsite::showInBars() const {
    tbSiteBars* bars = tbCurrentSiteBars();
    if (!bars) return;
    for (const auto& object : m_collisionObjects) {
        bars->listObject(tbSiteBars::Bar::collision, object.get(), false);
        if (object->isWindArea()) bars->listObject(tbSiteBars::Bar::weather, object.get(), false);
    }
    for (const auto& position : m_positions) bars->listPosition(position.get(), false);
    bars->showWaterEnabled(m_waterEnabled != 0);
    bars->showWindSpeed(speedText(m_windSpeed));
    bars->showPanorama(m_imageMode, m_interior != 0, m_reverb != 0, m_ambientSound);
    bars->showLighting();
}

bool tbProject_flyingsite::collectFile(tbFlyingSiteFileData& file, std::string& reason) const {
    file.version = kCurrentVersion;
    file.exportName = m_exportName;
    file.siteName = m_siteName;
    file.siteDescription = m_siteDescription;
    file.imageMode = m_imageMode;
    file.interior = m_interior;
    // A picture that could not be loaded keeps its path: the user was told,
    // and the export reports it missing rather than forgetting it.
    const auto stored = [](const std::string& path) { return namesImage(path) ? path : std::string(kNoImage); };
    for (int slot = 0; slot < kCubeSlots; ++slot) file.cubeImages[slot] = stored(m_cubeImageNames[slot]);
    file.sphereImage = stored(m_sphereImageName);
    file.panoramaRotation = m_panoramaRotation;
    file.panoramaPosition = m_panoramaPosition;
    file.panoramaTransform = getPanoramaTransform();
    file.ambient = m_ambientColour;
    file.diffuse = m_diffuseColour;
    file.specular = m_specularColour;
    file.sunPosition = m_sunPosition;
    for (const auto& object : m_collisionObjects) {
        tbWriteArchive out;
        tbWriteCollisionObjectRecord(out, *object);
        file.objects.push_back({object->getType(), out.take()});
    }
    file.waterEnabled = m_waterEnabled;
    file.waterPosition = m_waterPosition;
    // A site whose device gave no mask has nothing painted: its mask is the
    // opened file's, or white.
    if (!m_waterMask->exists())
        file.waterMask = m_fileWaterMask.empty() ? tbWaterMask::whiteDds() : m_fileWaterMask;
    else if (!m_waterMask->save(file.waterMask, &reason))
        return false;
    for (const auto& position : m_positions) {
        tbWriteArchive out;
        position->save(out);
        const std::vector<uint8_t> record = out.take();
        tbSitePositionRecord& fixed = file.positions.emplace_back();
        std::copy_n(record.begin(), std::min(record.size(), fixed.size()), fixed.begin());
    }
    file.windFlag = m_windSpeed > 0 ? 1 : 0;
    file.windSpeed.fill(m_windSpeed);
    file.windRotation = m_windRotation;
    file.windPosition = m_windPosition;
    file.ambientSound = m_ambientSound;
    file.reverb = m_reverb;
    return true;
}

bool tbProject_flyingsite::fileContent(std::vector<uint8_t>& bytes) {
    tbFlyingSiteFileData file;
    std::string reason;
    if (!collectFile(file, reason)) {
        simLog("ERROR: Could not write water mask\n" + reason + "\n");
        tbErrorBox(kSaveTitle, "The water mask could not be read back; the project was not saved.");
        return false;
    }
    bytes = writeFlyingSiteFile(file);
    return true;
}

bool tbProject_flyingsite::save(std::string path) {
    simLog("[tbProject_flyingsite::save-" + path + "...");
    std::vector<uint8_t> bytes;
    if (!fileContent(bytes)) return false;
    if (!tbSaveOrTell(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), kSaveTitle,
                      "The project could not be saved to"))
        return false;
    m_fileName = utils::getFileName(path);
    m_hasFile = true;
    rememberSaved(bytes);
    simLog("-tbProject_flyingsite::save]\n");
    return true;
}
