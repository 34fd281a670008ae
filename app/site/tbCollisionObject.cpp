/*
 * Implements the base of the collision objects: one field list serves both reading and writing the
 * base record, and every constructor ends by building a manipulator tied to the object's own
 * position, angles, scale and rotation matrix. The manipulator's changed, selected and deselected
 * callbacks come back through its user data to this object. Selection then reaches the installed
 * selection bars. Whether the object is selected or busy is read from the container that holds the
 * manipulator. Point and surface editing is gated on that state, and the selection cross is drawn
 * over everything with the depth function put back afterwards.
 */
#include "app/site/tbCollisionObject.h"

#include "app/site/tbSiteGizmo.h"
#include "app/site/tbSiteNames.h"
#include "app/site/tbSiteSelectionBars.h"
#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simMouse.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/manipulatorContainer.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDepthAlways = 8;
// Half the length of the cross's arms on the ground (world units).
constexpr float kCrossArm = 50.0f;
// The manipulator's label mode that shows the label and the position.
constexpr int32_t kLabelAndPosition = 3;

// Built once on the first call; the same colour labels the manipulator in makeManipulator and in
// setName.
const simColour& white() {
    static const simColour colour = simColour::fromARGB(kWhite);
    return colour;
}

// The manipulator's callbacks reach the object through its user data; a
// callback without user data does nothing.
void manipulatedCallback(manipulator* source, int mode, void* object) {
    // The user data is the `this` that makeManipulator passed to setCallback.
    if (object) static_cast<tbCollisionObject*>(object)->onManipulated(source, mode);
}
void selectedCallback(manipulator* source, int mode, void* object) {
    if (object) static_cast<tbCollisionObject*>(object)->onSelected(source, mode);
}
void deselectedCallback(manipulator* source, int mode, void* object) {
    if (object) static_cast<tbCollisionObject*>(object)->onDeselected(source, mode);
}

}  // namespace

// The order here is the record's order, name first and rotation angles last, so reading and
// writing cannot drift apart. Both matrices go row by row, rotation before world.
template <class A, class Self>
void tbCollisionObject::transferBase(A& a, Self& self) {
    a.text(self.m_name, kSiteNameFieldSize);
    a.u8(self.m_draw);
    a.u8(self.m_flagA);
    a.u8(self.m_flagB);
    a.u32(self.m_type);
    a.u32(self.m_material);
    for (auto* matrix : {&self.m_rotation, &self.m_world})
        for (auto& row : matrix->m)
            for (auto& value : row) a.f32(value);
    tbTransferVec3(a, self.m_position);
    tbTransferVec3(a, self.m_scale);
    tbTransferVec3(a, self.m_angles);
}

// Fields not given here keep their member defaults: draw 1, flag A 1, flag B 0, material 0,
// identity matrices.
tbCollisionObject::tbCollisionObject(Type type, const std::string& name, const d3dx::Vector3& position,
                                     const d3dx::Vector3& angles, const d3dx::Vector3& scale)
    : m_name(name.substr(0, kSiteNameMaxLength)),
      m_type(type),
      m_position(position),
      m_scale(scale),
      m_angles(angles) {
    makeManipulator();
}

tbCollisionObject::tbCollisionObject(tbReadArchive& in) {
    transferBase(in, *this);
    // A field filled to its end without a terminator still gives a name the
    // record can hold again.
    if (m_name.size() > kSiteNameMaxLength) m_name.resize(kSiteNameMaxLength);
    // The manipulator is made even when the archive failed partway; the caller finds the failure
    // in the archive.
    makeManipulator();
}

// Visibility and whether the manipulator is shown are not copied, so a copy starts visible. Its
// new manipulator's callbacks point at the copy, not at `other`.
tbCollisionObject::tbCollisionObject(const tbCollisionObject& other)
    : m_name(other.m_name),
      m_draw(other.m_draw),
      m_flagA(other.m_flagA),
      m_flagB(other.m_flagB),
      m_type(other.m_type),
      m_material(other.m_material),
      m_rotation(other.m_rotation),
      m_world(other.m_world),
      m_position(other.m_position),
      m_scale(other.m_scale),
      m_angles(other.m_angles) {
    makeManipulator();
}

tbCollisionObject::~tbCollisionObject() = default;

// The deleter is defined here, where manipulator is a complete type, so the header can hold the
// unique_ptr with the class only declared.
void tbCollisionObject::ManipulatorDeleter::operator()(manipulator* m) const { delete m; }

void tbCollisionObject::makeManipulator() {
    // The manipulator keeps pointers into this object's fields, which is why they must stay at one
    // address; reset drops any manipulator made before.
    m_manipulator.reset(new manipulator(true, &m_position, true, &m_angles, true, &m_scale));
    manipulator& m = *m_manipulator;
    m.positionTarget = &m_position;
    m.rotationTarget = &m_angles;
    m.scaleTarget = &m_scale;
    m.setLabel(m_name, white());
    m.labelMode = kLabelAndPosition;
    m.matrixTarget = &m_rotation;
    m.setCallback(manipulator::callback_changed, manipulatedCallback, this);
    m.setCallback(manipulator::callback_selected, selectedCallback, this);
    m.setCallback(manipulator::callback_deselected, deselectedCallback, this);
}

void tbCollisionObject::save(tbWriteArchive& out) const { transferBase(out, *this); }

void tbCollisionObject::onEvent(const simInputEvent&) {}

void tbCollisionObject::onManipulated(manipulator*, int) {}

// With no selection bars installed, selecting changes nothing in the bars.
void tbCollisionObject::onSelected(manipulator*, int) {
    tbSiteSelectionBars* bars = tbSiteSelectionBars::installed();
    if (!bars) return;
    bars->showInCollisionBar(this);
    if (isWindArea()) bars->showInWeatherBar(this);
}

void tbCollisionObject::onDeselected(manipulator*, int) {
    tbSiteSelectionBars* bars = tbSiteSelectionBars::installed();
    if (!bars) return;
    // The collision bar is cleared only if it still shows this object, so deselecting an old
    // object after another was selected leaves the new one shown.
    if (bars->collisionBarObject() == this) bars->showInCollisionBar(nullptr);
    if (isWindArea()) bars->showInWeatherBar(nullptr);
}

bool tbCollisionObject::setName(const std::string& name) {
    // A refused name leaves both the name and the manipulator's label as they were.
    if (!tbIsStorableSiteName(name)) return false;
    m_name = name;
    if (m_manipulator) m_manipulator->setLabel(m_name, white());
    simRequestRedraw();  // its label
    return true;
}

void tbCollisionObject::setPosition(const d3dx::Vector3& position) {
    m_position = position;
    // Keeps the manipulator in step with the stored position.
    if (m_manipulator) m_manipulator->setPosition(position);
}

void tbCollisionObject::updateWorldMatrix() {
    d3dx::Matrix scaling, translation;
    d3dx::MatrixScaling(&scaling, m_scale.x, m_scale.y, m_scale.z);
    d3dx::MatrixTranslation(&translation, m_position.x, m_position.y, m_position.z);
    // A point is scaled, then rotated, then moved. With scale (2,2,2), identity rotation and
    // position (100,0,0), the point (1,0,0) becomes (2,0,0), then (102,0,0).
    m_world = scaling * m_rotation * translation;
}

void tbCollisionObject::enableManipulator(bool enabled) {
    // All three must hold: with m_manipulatorShown 0 the gizmo stays hidden even when enabled is
    // true.
    tbEnableGizmo(m_manipulator.get(), enabled && isVisible() && m_manipulatorShown);
}

void tbCollisionObject::activate() {
    // Before the site holds the object there is no container, and nothing is selected.
    if (manipulatorContainer* container = gizmoHolder()) container->selected = m_manipulator.get();
}

void tbCollisionObject::deactivate() {
    manipulatorContainer* container = gizmoHolder();
    if (container && container->selected == m_manipulator.get()) container->selected = nullptr;
}

bool tbCollisionObject::isSelected() const {
    const manipulatorContainer* container = gizmoHolder();
    return container && container->selected == m_manipulator.get();
}

bool tbCollisionObject::isManipulatorBusy() const {
    const manipulatorContainer* container = gizmoHolder();
    // Busy when the container's active manipulator is this one, or when this one is dragging.
    return m_manipulator &&
           ((container && container->active == m_manipulator.get()) || m_manipulator->isDragging());
}

manipulatorContainer* tbCollisionObject::gizmoHolder() const {
    return m_manipulator ? m_manipulator->getContainer() : nullptr;
}

// Open when there is no engine application.
bool tbCollisionObject::mouseGateOpen() { return !g_application || g_application->acceptsMouseInput(); }

bool tbCollisionObject::takesEdits(bool toggle) const {
    return toggle && isVisible() && mouseGateOpen() && isSelected() && !isManipulatorBusy();
}

// A count equal to the limit passes. With a limit of 100 and 101 points, the archive fails with a
// message naming the object and both numbers.
bool tbCollisionObject::countWithinLimit(tbReadArchive& in, size_t count, size_t limit, const char* what) const {
    if (count <= limit) return true;
    in.fail("\"" + m_name + "\" has " + std::to_string(count) + " " + what + ", more than the " +
            std::to_string(limit) + " it may have");
    return false;
}

bool tbCollisionObject::endsDrag(const simInputEvent& event) {
    if (event.type == simInputEvent_mouseButton)
        return event.buttonState == simButtonState_released ||
               event.buttonState == simButtonState_releasedWithoutPress;
    // Without engine input or a mouse, a move never ends a drag; other event types never do.
    const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
    return event.type == simInputEvent_mouseMove && mouse && !mouse->isButtonDown(simMouseButton_left);
}

void tbCollisionObject::render() {
    if (isVisible()) renderSelectionCross();
}

tbDrawBounds tbCollisionObject::drawBounds() {
    tbDrawBounds bounds;
    // Empty bounds unless the object is both visible and selected, which matches when the cross is
    // drawn.
    if (!isVisible() || !isSelected()) return bounds;
    const d3dx::Vector3& p = m_position;
    // For p = (10,200,20) the bounds run from (-40,0,-30) to (60,200,70): the cross's ground
    // square plus the top of its vertical line.
    bounds.include(p);
    bounds.include(d3dx::Vector3(p.x - kCrossArm, 0.0f, p.z - kCrossArm));
    bounds.include(d3dx::Vector3(p.x + kCrossArm, 0.0f, p.z + kCrossArm));
    return bounds;
}

void tbCollisionObject::renderSelectionCross() const {
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!renderer || !isSelected()) return;
    renderer->setTransform(1, nullptr);
    // Over everything, and only the cross: what is drawn after it must not
    // depend on whether this object was drawn in the view.
    simRendererState* state = renderer->getState();
    // The depth function is saved first so that it can be restored after the lines are drawn.
    const simStateValue depthTest = state->getState(simRenderState_zFunction);
    state->setState(simRenderState_zFunction, kDepthAlways);
    const d3dx::Vector3& p = m_position;
    const d3dx::Vector3 ground(p.x, 0.0f, p.z);
    // A vertical line from the position down to the ground, then two ground arms along x and z,
    // each 2 × kCrossArm = 100 units long.
    renderer->drawLines3D({simLine3D(p, ground, kWhite),
                           simLine3D({p.x - kCrossArm, 0.0f, p.z}, {p.x + kCrossArm, 0.0f, p.z}, kWhite),
                           simLine3D({p.x, 0.0f, p.z + kCrossArm}, {p.x, 0.0f, p.z - kCrossArm}, kWhite)},
                          nullptr);
    state->setState(simRenderState_zFunction, depthTest);
}
