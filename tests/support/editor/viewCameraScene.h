// A scene with the application's texture and perspective cameras (the
// scene's first two), the perspective one the view camera, for tests of
// what frames a project in it; the view camera before comes back at the end.
// The graphics system must exist: it owns the scene.
#pragma once

#include "app/shell/tbCamera.h"
#include "engine/graphics/simScene.h"

namespace testsupport {

class PerspectiveViewScene {
public:
    PerspectiveViewScene() { tbCamera::setViewCamera(&perspective); }
    ~PerspectiveViewScene() { tbCamera::setViewCamera(m_previousView, m_previousDriven); }
    PerspectiveViewScene(const PerspectiveViewScene&) = delete;
    PerspectiveViewScene& operator=(const PerspectiveViewScene&) = delete;

private:
    simScene* m_scene = new simScene();  // owned by the graphics system
    tbCamera* m_previousView = tbCamera::viewCamera();
    bool m_previousDriven = tbCamera::drivenCamera() != nullptr || !m_previousView;

public:
    tbCamera texture{kStartCameraPresets[0]};
    tbCamera perspective{kStartCameraPresets[1]};
};

}  // namespace testsupport
