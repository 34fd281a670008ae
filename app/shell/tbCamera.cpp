/*
 * The editor camera's workings: the constructors set the lens, push the projection to the renderer
 * and size the viewport, and a preset also sets the rotation that free perspective returns to.
 * `updateMatrices` builds the view and projection from the target, distance, orientation and
 * projection mode under the camera's mutex. `onEvent` sends wheel, key and drag input of the
 * driven camera to zoom, pan or rotate. Each zoom ends in `afterZoom`, which rebuilds the
 * matrices, makes the camera current and refreshes the project. The static view camera is cleared
 * when that camera is destroyed.
 */
#include "app/shell/tbCamera.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/shell/tbProject.h"
#include "engine/core/simApplication.h"
#include "engine/core/simApplicationLog.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simKeyboard.h"
#include "engine/core/simMouse.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simLight.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simScene.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

constexpr float kFullPi = 3.1415927f;
constexpr float kOrbitFieldOfView = 0.785375f;
constexpr float kMinimumDistance = 0.01f;
constexpr uint32_t kKeyUp = 38, kKeyDown = 40;
constexpr uint32_t kTransformProjection = 0;

const char* const kOrientationNames[7] = {"Perspective", "Front", "Back", "Top", "Bottom", "Left", "Right"};
// Yaw and pitch of the fixed views 1..6.
const float kOrientationYawPitch[7][2] = {
    {0, 0}, {0, 0}, {tbCamera::kPi, 0}, {0, tbCamera::kHalfPi}, {0, -tbCamera::kHalfPi},
    {-tbCamera::kHalfPi, 0}, {tbCamera::kHalfPi, 0}};

// The plain cross product; `drag` uses it to get the sideways axis as up × forward.
d3dx::Vector3 cross(const d3dx::Vector3& a, const d3dx::Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Alt comes as a system key and is kept apart from the other keys.
bool altDown() { return g_input && g_input->getKeyboard() && g_input->getKeyboard()->isAltDown(); }

// Does nothing while no project is current.
void refreshProject() {
    if (tbProject* project = tbProject::current()) project->refresh();
}

}  // namespace

// The order is the scene's camera order: `tbResetViewCamera` picks the reset preset by the
// camera's index in the scene, so the two tables must keep the same order.
const tbCameraPreset kStartCameraPresets[4] = {
    {"Texture", {-0.5f, -0.5f, 0.0f}, 2.0f, 0.1f, 100000.0f, 1, tbCameraPreset::Rotation::none, {}},
    {"Perspective", {0, 0, 0}, 150.0f, 0.1f, 30000.0f, 0, tbCameraPreset::Rotation::angles,
     {0.52358335f, -0.785375f, 0.0f}},
    {"POV", {0, 160, 0}, 2.0f, 1.0f, 100000.0f, 2, tbCameraPreset::Rotation::angles, {0, tbCamera::kPi, 0}},
    {"Top-down", {0, -1000, 0}, 150.0f, 1.0f, 30000.0f, 0, tbCameraPreset::Rotation::yawPitchRoll,
     {0, tbCamera::kHalfPi, 0}, /*depthFollowsDistance*/ true},
};

// Only the perspective entry differs from the start table, with a far plane of 50000 instead of
// 30000.
const tbCameraPreset kResetCameraPresets[4] = {
    kStartCameraPresets[0],
    {"Perspective", {0, 0, 0}, 150.0f, 0.1f, 50000.0f, 0, tbCameraPreset::Rotation::angles,
     {0.52358335f, -0.785375f, 0.0f}},
    kStartCameraPresets[2],
    kStartCameraPresets[3],
};

tbCamera::tbCamera(std::string name, const d3dx::Vector3& target, float distance, float nearZ, float farZ,
                   uint32_t projectionMode)
    : simCamera(name, nullptr, nullptr, nullptr, 0), m_target(target), m_distance(distance) {
    m_near = nearZ;
    m_far = farZ;
    // The starting field of view is kFullPi / distance, e.g. about 1.571 for a distance of 2.
    // Orbit cameras replace it with kOrbitFieldOfView in `updateMatrices`, and first-person
    // cameras recompute it in `projectionFor`.
    m_fieldOfView = kFullPi / distance;
    setProjectionMode(projectionMode);
    float width = 1.0f, height = 1.0f;
    // Width and height start at 1 by 1 and take the back buffer's size from `backBufferSize`; the
    // viewport spans them from the origin.
    backBufferSize(width, height);
    setViewport(d3dx::Vector2(0.0f, 0.0f), d3dx::Vector2(width, height));
}

tbCamera::tbCamera(const tbCameraPreset& preset)
    : tbCamera(preset.name, preset.target, preset.distance, preset.nearZ, preset.farZ, preset.projectionMode) {
    // Only the pointer is kept, so the preset must outlive the camera; the preset tables are
    // static. `updateMatrices` reads its `depthFollowsDistance`.
    m_preset = &preset;
    applyPresetRotation(preset);
    // The preset's orientation becomes the one that orientation mode 0 restores.
    m_savedRotation = m_orientation;
}

tbCamera::~tbCamera() {
    // Keeps `viewCamera` and `drivenCamera` from returning a destroyed camera.
    if (s_viewCamera == this) s_viewCamera = nullptr;
}

void tbCamera::moveTarget(const d3dx::Vector3& by) {
    m_target.x += by.x;
    m_target.y += by.y;
    m_target.z += by.z;
}

// The angles are stored so that a drag can add to them. The orientation is RotationY(yaw) ×
// RotationX(pitch).
void tbCamera::setRotation(const d3dx::Vector3& angles) {
    m_angles = angles;
    d3dx::Matrix yaw, pitch;
    d3dx::MatrixRotationY(&yaw, angles.y);
    d3dx::MatrixRotationX(&pitch, angles.x);
    d3dx::MatrixMultiply(&m_orientation, &yaw, &pitch);
}

// The yawPitchRoll case writes the matrix only and leaves `m_angles` as they were; `none` leaves
// the orientation untouched.
void tbCamera::applyPresetRotation(const tbCameraPreset& preset) {
    switch (preset.rotationKind) {
        case tbCameraPreset::Rotation::none: break;
        case tbCameraPreset::Rotation::angles: setRotation(preset.rotation); break;
        case tbCameraPreset::Rotation::yawPitchRoll:
            d3dx::MatrixRotationYawPitchRoll(&m_orientation, preset.rotation.x, preset.rotation.y, preset.rotation.z);
            break;
    }
}

// Orthographic mode ignores `nearZ`. Its view is `m_distance` high and aspect × distance wide;
// e.g. an 800×600 buffer at distance 2 gives 2.667 × 2. First person sets the field of view to
// kFullPi / (distance + 4), e.g. about 0.628 at distance 1.
d3dx::Matrix tbCamera::projectionFor(uint32_t mode, float nearZ) {
    d3dx::Matrix projection;
    if (mode == kOrthographic) {
        float width = 1.0f, height = 1.0f;
        backBufferSize(width, height);
        d3dx::MatrixOrthoRH(&projection, width / height * m_distance, m_distance, m_near, m_far);
    } else if (mode == kFirstPerson) {
        m_fieldOfView = kFullPi / (m_distance + 4.0f);
        d3dx::MatrixPerspectiveFovRH(&projection, m_fieldOfView, m_aspect, nearZ, m_far);
    } else {
        d3dx::MatrixPerspectiveFovRH(&projection, m_fieldOfView, m_aspect, nearZ, m_far);
    }
    return projection;
}

void tbCamera::setProjectionMode(uint32_t mode) {
    m_projectionMode = mode;
    // An orbit camera's near plane lies the distance beyond `m_near`, e.g. 0.1 + 150 = 150.1 for
    // the perspective preset. Other modes pass 0, which orthographic mode ignores.
    const float nearZ = mode == kOrbit ? m_near + m_distance : 0.0f;
    const d3dx::Matrix projection = projectionFor(mode, nearZ);
    // Only the renderer gets this projection; `m_projection` itself is set by `updateMatrices`.
    if (g_graphics && g_graphics->getRenderer()) g_graphics->getRenderer()->setTransform(kTransformProjection, &projection);
}

void tbCamera::updateMatrices() {
    {
        std::lock_guard<std::recursive_mutex> lock(*getMutex());
        d3dx::Matrix translate, step;
        // First person puts the eye at the target: translate(−target) × orientation. Orbit and
        // orthographic use translate(target) × orientation × translate(0, 0, −distance), so the
        // point looked at is minus the target.
        if (m_projectionMode == kFirstPerson) {
            d3dx::MatrixTranslation(&translate, -m_target.x, -m_target.y, -m_target.z);
            d3dx::MatrixMultiply(&m_view, &translate, &m_orientation);
        } else {
            d3dx::MatrixTranslation(&translate, m_target.x, m_target.y, m_target.z);
            d3dx::MatrixMultiply(&step, &translate, &m_orientation);
            d3dx::MatrixTranslation(&translate, 0.0f, 0.0f, -m_distance);
            d3dx::MatrixMultiply(&m_view, &step, &translate);
        }
        // First person always uses a near plane of 1.
        float nearZ = 1.0f;
        if (m_projectionMode == kOrbit) {
            // The depth range is 25000 around the distance, e.g. distance 20000 gives near 7500
            // and far 32500. At distance 150 the near plane is 0, later raised to 0.1, while far
            // stays 25000.
            if (m_preset && m_preset->depthFollowsDistance) {
                m_near = std::max(m_distance - 12500.0f, 0.0f);
                m_far = m_near + 25000.0f;
            }
            m_near = std::max(m_near, 0.1f);
            m_fieldOfView = kOrbitFieldOfView;
            nearZ = m_near;
        } else if (m_projectionMode == kOrthographic) {
            nearZ = m_near;
        }
        m_projection = projectionFor(m_projectionMode, nearZ);
    }
    updateInverseMatrices();
}

void tbCamera::setOrientationMode(uint32_t mode) {
    simLog("[tbCamera::setOrientationMode-");
    // A mode above 6 changes nothing, but the matrices are still rebuilt, the camera made current
    // and the project refreshed.
    if (mode <= 6) {
        m_orientationMode = mode;
        // These assignments set `m_projectionMode` directly, not through `setProjectionMode`. The
        // new projection comes from `updateMatrices` below.
        if (mode == 0) {
            m_orientation = m_savedRotation;
            m_projectionMode = kOrbit;
        } else {
            // E.g. mode 3 (Top) turns to yaw 0 and pitch kHalfPi.
            d3dx::MatrixRotationYawPitchRoll(&m_orientation, kOrientationYawPitch[mode][0],
                                             kOrientationYawPitch[mode][1], 0.0f);
            m_projectionMode = kOrthographic;
        }
        // The fixed view's name replaces the camera's name shown in the view's corner.
        m_name = kOrientationNames[mode];
    }
    updateMatrices();
    if (g_graphics) g_graphics->setCurrentCamera(this);
    refreshProject();
    simLog("tbCamera::setOrientationMode]");
}

void tbCamera::reset(const tbCameraPreset& preset) {
    // Free perspective first: the saved rotation it brings back is then
    // replaced by the preset's, not the other way round.
    m_orientationMode = 0;
    m_name = preset.name;
    m_target = preset.target;
    m_distance = preset.distance;
    m_near = preset.nearZ;
    m_far = preset.farZ;
    // This comes after distance and near are set, because the orbit near plane and the projection
    // pushed to the renderer are built from them.
    setProjectionMode(preset.projectionMode);
    applyPresetRotation(preset);
    m_savedRotation = m_orientation;
    updateMatrices();
}

void tbCamera::frameSphere(const d3dx::Vector3& centre, float radius, float freeWidthShare) {
    // Written as a negated test so that a NaN radius is rejected too.
    if (!(radius > 0.0f)) return;
    // The orbit looks at minus its target.
    m_target = {-centre.x, -centre.y, -centre.z};
    // Worked example with aspect 1.6 and share 0.75: tan(0.3927) × 1.6 × 0.75 ≈ 0.497, whose atan
    // is 0.461. The vertical half angle 0.3927 is the smaller, so distance = radius / sin(0.3927)
    // ≈ 2.61 × radius.
    const float halfHeight = kOrbitFieldOfView / 2.0f;
    const float share = std::clamp(freeWidthShare, 0.01f, 1.0f);
    const float halfWidth = std::atan(std::tan(halfHeight) * std::max(m_aspect, 0.01f) * share);
    // At this distance the sphere just touches the narrower half angle, since sin(half angle) =
    // radius / distance.
    m_distance = radius / std::sin(std::min(halfHeight, halfWidth));
    updateMatrices();
    // As after any other move of the camera, the project takes its new view
    // (a model scheme picks by where its triangles now fall on the screen).
    refreshProject();
}

void tbCamera::afterZoom() {
    updateMatrices();
    if (g_graphics) g_graphics->setCurrentCamera(this);
    refreshProject();
}

void tbCamera::zoomByKey(simInputEvent* event) {
    // A tap is one 60 Hz step; a held key zooms by the time since the last
    // zoom event, capped so a stalled frame does not jump.
    double steps = 1.0;
    // A held key counts the elapsed milliseconds in steps of kKeyZoomStepMs, clamped to 0..6. E.g.
    // 33 ms is about 2 steps, so Down multiplies the distance by 1.025² ≈ 1.051.
    if (event->keyState != simKeyState_pressed)
        steps = std::clamp(m_zoomKeyStopwatch.getElapsed() / kKeyZoomStepMs, 0.0, 6.0);
    // The stopwatch restarts on each event, so the next one measures only the time since this one.
    m_zoomKeyStopwatch.reset();
    m_zoomKeyStopwatch.start();
    // Down moves the camera away and Up brings it closer.
    const double base = event->key == kKeyDown ? 1.025 : 0.975;
    m_distance = static_cast<float>(m_distance * std::pow(base, steps));
    // The floor keeps repeated zooming in from bringing the distance to zero.
    m_distance = std::max(m_distance, kMinimumDistance);
    afterZoom();
}

void tbCamera::onEvent(simInputEvent* event) {
    // Only the driven camera reacts, so a camera shown fixed ignores all input.
    if (!event || drivenCamera() != this) return;
    if (!g_application || !g_application->acceptsMouseInput()) return;
    switch (event->type) {
        case simInputEvent_wheel:
            // A wheel turn with Shift or Ctrl held does not zoom.
            if (event->shift || event->ctrl) return;
            // In first person the distance only sets the field of view: the range −1..5 gives
            // kFullPi/3 ≈ 1.047 down to kFullPi/9 ≈ 0.349.
            if (m_projectionMode == kFirstPerson) {
                m_distance += event->wheelDirection ? -0.2f : 0.2f;
                m_distance = std::clamp(m_distance, -1.0f, 5.0f);
            } else {
                // The factors are not inverses, so one step out and one step in leaves 0.96 of the
                // distance.
                m_distance *= event->wheelDirection ? 1.2f : 0.8f;
                m_distance = std::max(m_distance, kMinimumDistance);
            }
            afterZoom();
            return;
        case simInputEvent_key:
            if (event->key == kKeyUp || event->key == kKeyDown) zoomByKey(event);
            return;
        // A pan or rotate does not rebuild the matrices or refresh the project; that happens here,
        // when the drag ends.
        case simInputEvent_dragEnd: afterZoom(); return;
        case simInputEvent_mouseMove: drag(event); return;
        default: return;
    }
}

void tbCamera::drag(simInputEvent* event) {
    const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
    if (!mouse) return;
    const bool left = mouse->isButtonDown(simMouseButton_left);
    const bool middle = mouse->isButtonDown(simMouseButton_middle);
    const bool right = mouse->isButtonDown(simMouseButton_right);
    const bool alt = altDown();
    const float x = static_cast<float>(event->x), y = static_cast<float>(event->y);
    const float previousX = static_cast<float>(event->x - event->dx);
    const float previousY = static_cast<float>(event->y - event->dy);

    // Pan is the middle button alone, or the right button with Alt. Rotate is the right button
    // alone without Alt. A left-button drag does neither.
    const bool pan = (middle && !left && !right) || (right && alt);
    const bool rotate = right && !left && !middle && !alt;
    if (pan && m_projectionMode != kFirstPerson) {
        // The pan moves distance × 0.00025 per pixel, e.g. 0.0375 at distance 150, so it feels the
        // same at any zoom. The movement runs along the camera's up axis and the up × forward
        // axis.
        const float k = m_distance * 0.00025f;
        const d3dx::Vector3 side = cross(m_up, m_forward);
        const float upBy = (previousY - y) * k, sideBy = (x - previousX) * k;
        moveTarget({m_up.x * upBy, m_up.y * upBy, m_up.z * upBy});
        moveTarget({side.x * sideBy, side.y * sideBy, side.z * sideBy});
    } else if (rotate && m_projectionMode != kOrthographic) {
        // The speed is 500 pixels per radian. The orientation saved here is the one from before
        // this step; free perspective returns to it.
        m_angles.x += (y - previousY) / 500.0f;
        m_savedRotation = m_orientation;
        m_angles.y += (x - previousX) / 500.0f;
        // The view matrices follow at the next `preRender` or at the drag's end.
        setRotation({m_angles.x, m_angles.y, 0.0f});
    } else {
        return;
    }
    // The headlight is moved only after a pan or a rotation.
    dragHeadlight();
}

void tbCamera::dragHeadlight() {
    // Without a scene or a first light nothing moves.
    simScene* scene = simScene::current();
    simLight* light = scene ? scene->getLights().getLight(0) : nullptr;
    if (!light) return;
    light->setPosition(m_position);
    light->setDirection({-m_forward.x, -m_forward.y, -m_forward.z});
}
