/*
 * Carries out the view's camera commands on the driven camera. Reset finds the camera's index
 * among the scene's first four cameras and applies the reset preset at that index. The perspective
 * camera, index 1, is then framed on the project's view sphere, set as the view camera and made
 * current.
 */
#include "app/shell/tbCameraCommands.h"

#include "app/shell/tbSceneCameras.h"
#include "app/shell/tbCamera.h"
#include "app/shell/tbProject.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simScene.h"

void tbSetViewCameraOrientation(uint32_t mode) {
    if (tbCamera* camera = tbCamera::drivenCamera()) camera->setOrientationMode(mode);
}

void tbResetViewCamera(float freeWidthShare) {
    tbCamera* camera = tbCamera::drivenCamera();
    simScene* scene = tbCurrentScene();
    if (!camera || !scene) return;
    // A camera outside the first four is left as it is.
    for (int32_t index = 0; index < 4; ++index) {
        if (scene->getCamera(index) != camera) continue;
        camera->reset(kResetCameraPresets[index]);
        if (index == 1) {
            tbFrameProjectInPerspective(freeWidthShare);
            tbCamera::setViewCamera(camera);
            if (g_graphics) g_graphics->setCurrentCamera(camera);
            camera->apply();
        }
        return;
    }
}

void tbFrameProjectInPerspective(float freeWidthShare) {
    simScene* scene = tbCurrentScene();
    // If the second camera is not a tbCamera, or there is no project or view sphere, nothing is
    // framed.
    auto* perspective = scene ? dynamic_cast<tbCamera*>(scene->getCamera(1)) : nullptr;
    const tbProject* project = tbProject::current();
    d3dx::Vector3 centre;
    float radius = 0.0f;
    if (perspective && project && project->viewSphere(centre, radius))
        perspective->frameSphere(centre, radius, freeWidthShare);
}
