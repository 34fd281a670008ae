// tbProject_flyingsite: one open flying site, the document of the site editor.
//
// It owns everything the user builds for a site: the panorama images (six
// cube faces or one spherical image) and their orientation, the lighting
// colours and the sun, the water plane with its painted 2048 x 2048 water
// mask, the global wind, the ambient sound and reverb switches, the
// collision objects and the starting positions. The project is the only
// owner of its objects and positions: the bars list them (tbSiteBars) and
// are told before one goes (`deleteCollisionObject`, `deletePosition`).
//
//   construction  site manipulators, the reflection cube map (six white
//                 faces), the lighting preview's models; no water mask yet;
//   onNew         makes the water mask, all white;
//   open / save   the project file (.tvq, tbFlyingSiteFile.h): open reads and
//                 checks the whole file before it changes the site, so a bad
//                 file leaves the site as it was; save writes a temporary
//                 file beside the target and renames it over the old one
//                 only when every byte is written;
//   exportScenery the site folder with its .tvf file (tbProject_flyingsiteExport.cpp).
//
// The water mask and the reflection cube map live on the device and survive
// a lost device as DDS images in memory. Images loaded for the site join the
// resource collection "currentProject", which goes with the project.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/tbProject.h"
#include "engine/core/simColour.h"
#include "engine/core/utilsTimer.h"
#include "engine/graphics/simDeviceDependantObject.h"
#include "platform/d3dx/d3dxMathTypes.h"
#include "platform/gfx/handles.h"

class manipulator;
class simGeometry;
class simTexture;
class tbCollisionObject;
class tbFlyingSitePosition;
class tbReflectionCubemap;
class tbSiteImageLoads;
class tbWaterMask;
struct tbFlyingSiteFileData;
struct tbCheckedSiteFile;  // tbCheckedSiteFile.h

class tbProject_flyingsite : public tbProject, public simDeviceDependantObject {
public:
    static constexpr uint32_t kCurrentVersion = 2;
    static constexpr float kWaterMaskExtent = 20000.0f;  // world units the mask covers a side
    static constexpr const char* kNoImage = "[No image]";
    // The panorama's faces carry mip levels: the sky box shows a 2048 x 2048
    // face on a few hundred pixels in the second view's inset.
    static constexpr const char* kImageOptions = "forceMipmaps | forceCompression | managedResourcePool";

    // Cube image slots, in the order of the file: -X, +X, -Y, +Y, -Z, +Z.
    static constexpr int kCubeSlots = 6;

    tbProject_flyingsite();
    ~tbProject_flyingsite() override;

    std::string getClassName() override { return "tbProject_flyingsite"; }
    std::string getTypeName() override { return "tbProject_flyingsite"; }

    // ---- The project contract.
    void render() override;
    // Makes the water mask, all white. True.
    bool onNew(std::string unused) override;
    bool open(std::string path) override;
    // Reads and checks the whole file and builds its objects and positions,
    // no site touched; null, the user told why, when the file is refused.
    // Opening from what it gives builds nothing again, so Open reads the
    // file and builds each object once, before the current site goes.
    static std::shared_ptr<tbCheckedSiteFile> readFile(const std::string& path);
    // Takes over what readFile built (the site is fresh, as for open). True.
    bool open(tbCheckedSiteFile& checked);
    bool save(std::string path) override;
    bool fileContent(std::vector<uint8_t>& bytes) override;
    // True when a position named exactly "default 1" is of kind 1 (fixed
    // wing); otherwise the message says what is missing.
    bool validate(std::string& message) override;
    // Writes the site folder `folder` with its .tvf file and image sets.
    // `askedFolder`: the site folder the replace question named, opened as
    // it was asked (-1: none was asked about); only it is replaced.
    virtual bool exportScenery(std::string folder, int askedFolder = -1);

    void update() override;
    void onEvent(simInputEvent* event) override;

    void onDeviceReset() override;
    void onDeviceRestore() override;

    // ---- Setters of the bars.
    // Slot 0..5 (others are ignored): loads the image, stores the path and
    // the texture and rebuilds the reflection cube map.
    void setCubeImage(uint32_t slot, const std::string& path);
    void setSphereImage(const std::string& path);
    // Also into the scene's light 0, when there is one.
    void setAmbientColour(const simColour& colour);
    void setDiffuseColour(const simColour& colour);
    void setSpecularColour(const simColour& colour);
    void setWaterEnabled(bool enabled);
    // The whole mask; the water editor's "Opaque" passes white, "Clear" black.
    void fillWaterMask(const simColour& colour);
    void resetSunPosition();
    void resetPanoramaOrientation();
    void buildReflectionCubemap();
    // Waits until every panorama picture is compressed on its texture: an
    // open or a choice of picture shows the decoded levels first and
    // compresses them behind the program (tbSiteImageLoads); what is left is
    // compressed now, at the program's priority. `progress` (may be null)
    // is told the part done, 0 to 1, while it waits.
    void finishImages(const std::function<void(float)>& progress = nullptr);
    // One dab of the water brush at the brush point.
    void paintWaterMask();

    void setInterior(bool interior) { m_interior = interior; }
    void setReverb(bool reverb) { m_reverb = reverb; }
    void setAmbientSound(const std::string& path) { m_ambientSound = path; }
    void setWindSpeed(float metresPerSecond);
    void setImageMode(uint32_t mode);
    void setPreviewGeometry(simGeometry* geometry);
    void setSiteName(const std::string& name) { m_siteName = name; }
    void setSiteDescription(const std::string& text) { m_siteDescription = text; }

    // ---- Objects and positions: owned by the project alone.
    // Appends; the project owns it, and its manipulator, from now on: the
    // manipulator is taken into the project's container, so it is drawn and
    // picked with the site's whichever container was current when it was
    // made. Every object and position the site holds comes in here.
    void addCollisionObject(std::unique_ptr<tbCollisionObject> object);
    void addPosition(std::unique_ptr<tbFlyingSitePosition> position);
    // Takes it out of every bar list and selection, then deletes it.
    void deleteCollisionObject(tbCollisionObject* object);
    void deletePosition(tbFlyingSitePosition* position);
    const std::list<std::unique_ptr<tbCollisionObject>>& getCollisionObjects() const { return m_collisionObjects; }
    const std::list<std::unique_ptr<tbFlyingSitePosition>>& getPositions() const { return m_positions; }

    // ---- Fields, as the export and the scene read them.
    uint32_t getFileVersion() const { return m_fileVersion; }
    bool getWaterEnabled() const { return m_waterEnabled != 0; }
    bool getInterior() const { return m_interior != 0; }
    bool getReverb() const { return m_reverb != 0; }
    const simColour& getAmbientColour() const { return m_ambientColour; }
    const simColour& getDiffuseColour() const { return m_diffuseColour; }
    const simColour& getSpecularColour() const { return m_specularColour; }
    const std::string& getSiteName() const { return m_siteName; }
    const std::string& getSiteDescription() const { return m_siteDescription; }
    uint32_t getImageMode() const { return m_imageMode; }
    const std::string& getCubeImageName(int slot) const { return m_cubeImageNames[slot]; }
    simTexture* getCubeTexture(int slot) const { return m_cubeTextures[slot]; }
    const std::string& getSphereImageName() const { return m_sphereImageName; }
    simTexture* getSphereTexture() const { return m_sphereTexture; }
    gfx::TextureHandle getReflectionCubemap() const;
    const d3dx::Vector3& getPanoramaRotation() const { return m_panoramaRotation; }
    const d3dx::Vector3& getPanoramaPosition() const { return m_panoramaPosition; }
    const d3dx::Matrix& getPanoramaOrientation() const { return m_panoramaOrientation; }
    // The sky's turn and lift as drawn and saved, worked out from the
    // panorama's orientation and height each time: what a save writes
    // follows from the site's own values, never from whichever frame drew
    // last (one drawn while an open was still setting them up).
    d3dx::Matrix getPanoramaTransform() const;
    float getPilotEyeHeight() const { return m_pilotEyeHeight; }
    const std::string& getAmbientSound() const { return m_ambientSound; }
    simTexture* getWaterMaskTexture() const;
    gfx::SurfaceHandle getWaterMaskSurface() const;
    tbWaterMask& waterMask() const { return *m_waterMask; }
    simGeometry* getPreviewGeometry() const { return m_previewGeometry; }
    const d3dx::Vector3& getPreviewPosition() const { return m_previewPosition; }
    const d3dx::Vector3& getSunPosition() const { return m_sunPosition; }
    const d3dx::Vector3& getWaterPosition() const { return m_waterPosition; }
    const d3dx::Vector3& getBrushPoint() const { return m_brushPoint; }
    void setBrushPoint(const d3dx::Vector3& point) { m_brushPoint = point; }
    const d3dx::Vector3& getWindRotation() const { return m_windRotation; }
    const d3dx::Vector3& getWindPosition() const { return m_windPosition; }
    float getWindSpeed() const { return m_windSpeed; }
    utils::Timer& paintStopwatch() { return m_paintStopwatch; }

    manipulator* getPanoramaManipulator() const { return m_panoramaManipulator.get(); }
    manipulator* getDistanceHelper() const { return m_distanceHelper.get(); }
    manipulator* getPreviewManipulator() const { return m_previewManipulator.get(); }
    manipulator* getSunManipulator() const { return m_sunManipulator.get(); }
    manipulator* getWaterManipulator() const { return m_waterManipulator.get(); }
    manipulator* getWindManipulator() const { return m_windManipulator.get(); }

    // The progress of an open, in percent, goes to `sink` (the shell's
    // progress box).
    void setProgressSink(std::function<void(float)> sink);

    // "<application title> - <file name> (<export name>)" once the site has
    // an export name (given at its export, or read with its file); without
    // one "<application title> - <file name>" once the site has a file, else
    // the application title alone. `applicationTitle` is "TolvaneBuilder
    // <version>".
    std::string windowTitle(const std::string& applicationTitle) const;

    // The open flying site, or null.
    static tbProject_flyingsite* current() { return s_current; }

    // Tells the user which named pictures could not be read, each with why
    // (what stands at its name, or that it holds no picture the editor
    // reads). Their paths stay: the file keeps them and the export reports
    // them missing.
    static void tellUnreadableImages(const std::vector<std::string>& paths);

private:
    // ---- The frame's drawing, pass by pass (tbProject_flyingsite_render.cpp).
    void renderPanorama();
    void drawPanoramaCube();
    void renderLightingPreview();
    // The scene's light takes the site's three colours.
    void applyLightColours() const;
    // The three tools' passes of one view, their labels drawn last.
    void renderTools();
    void renderCollisionTool();
    void renderPositionsTool();
    void renderWeatherTool();
    // The site draws through its own cameras and hands the user's driving to
    // them; when it goes, the cameras are as the program started them.
    static void releaseCameras();

    // Reads the image at `path` (its full path: two folders may hold images
    // of one name) once for the site and starts decoding it; its texture
    // has levels once showImages has run.
    void startSiteImage(const std::string& path);
    // Puts the decoded levels of every started image on its texture.
    void showImages(const std::function<void(float)>& progress);
    // The texture of `path` once shown; null when nothing is named or the
    // picture could not be read (it is forgotten, so a later choice reads
    // the file again).
    simTexture* shownSiteImage(const std::string& path);
    // Whether a slot's path names a picture ("[No image]" and "" name none).
    static bool namesImage(const std::string& path);
    // Tells the user, by name, which areas have an outline that crosses
    // itself: the fill covers only part of such an area.
    void tellCrossingAreas() const;
    // The file's records into the site (open), and the site into them (save).
    void applyFile(tbFlyingSiteFileData& file,
                   std::vector<std::unique_ptr<tbCollisionObject>> objects,
                   std::vector<std::unique_ptr<tbFlyingSitePosition>> positions);
    bool collectFile(tbFlyingSiteFileData& file, std::string& reason) const;
    void progress(float percent) const;
    void placeManipulators();
    // Every bar shows the site's values and lists (New, Open).
    void showInBars() const;
    // Empties both lists, telling the bars first.
    void deleteAll();
    // Click-to-create (tbProject_flyingsiteEvents.cpp).
    void createFromClick(const d3dx::Vector3& ground);
    void createCollisionObjects(const d3dx::Vector3& ground);

    uint32_t m_fileVersion = 0;
    uint8_t m_waterEnabled = 0;
    uint8_t m_interior = 0;
    uint8_t m_reverb = 0;
    simColour m_ambientColour, m_diffuseColour, m_specularColour;
    std::string m_siteName;
    std::string m_siteDescription;
    uint32_t m_imageMode = 0;
    std::array<std::string, kCubeSlots> m_cubeImageNames;
    std::array<simTexture*, kCubeSlots> m_cubeTextures{};
    std::string m_sphereImageName;
    simTexture* m_sphereTexture = nullptr;
    std::unique_ptr<tbReflectionCubemap> m_reflectionCubemap;  // 512 x 512 a face
    std::unique_ptr<manipulator> m_panoramaManipulator;
    d3dx::Vector3 m_panoramaRotation;
    d3dx::Vector3 m_panoramaPosition{0, 0, 400};  // only its height is used
    d3dx::Matrix m_panoramaOrientation = d3dx::Matrix::identity();
    float m_pilotEyeHeight = 160.0f;
    std::string m_ambientSound;
    std::unique_ptr<tbWaterMask> m_waterMask;  // 2048 x 2048, made by onNew and open
    // The opened file's mask (DDS) when the device gave no mask texture to
    // load it into: a save writes it back as it came.
    std::vector<uint8_t> m_fileWaterMask;
    std::map<std::string, std::unique_ptr<simTexture>> m_images;  // by full path
    std::unique_ptr<tbSiteImageLoads> m_imageLoads;  // of m_images' textures: goes before them
    simGeometry* m_previewGeometry = nullptr;
    std::unique_ptr<manipulator> m_windManipulator;
    std::unique_ptr<manipulator> m_previewManipulator;
    std::unique_ptr<manipulator> m_sunManipulator;
    std::unique_ptr<manipulator> m_waterManipulator;
    std::unique_ptr<manipulator> m_distanceHelper;
    d3dx::Vector3 m_previewPosition{0, 0, 200};
    d3dx::Vector3 m_sunPosition{0, 1000, 0};
    d3dx::Vector3 m_waterPosition{0, 0, 250};  // centre and height of the water plane
    d3dx::Vector3 m_brushPoint;                // (0, 0, 0): none yet
    d3dx::Vector3 m_windRotation;
    d3dx::Vector3 m_windPosition;
    float m_windSpeed = 0.0f;  // metres per second
    utils::Timer m_paintStopwatch;
    std::list<std::unique_ptr<tbCollisionObject>> m_collisionObjects;
    std::list<std::unique_ptr<tbFlyingSitePosition>> m_positions;
    std::function<void(float)> m_progressSink;
    bool m_hasFile = false;  // saved or opened: the title names the file

    static inline tbProject_flyingsite* s_current = nullptr;
};
