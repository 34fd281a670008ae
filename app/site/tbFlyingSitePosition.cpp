/*
 * A named position in a flying site, holding a kind, a world position and angles, plus a
 * manipulator that edits m_position and m_angles in place through pointers to them. Each
 * constructor builds that manipulator once the fields are set, so a copy too has its own one aimed
 * at its own fields. The selection callbacks carry this object back as their user pointer:
 * selecting shows it in the positions bar, and deselecting clears the bar only while it shows this
 * one.
 */
#include "app/site/tbFlyingSitePosition.h"

#include "app/site/tbFlyingSitePositionKinds.h"
#include "app/site/tbSiteNames.h"
#include "app/site/tbSiteSelectionBars.h"
#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/manipulatorContainer.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kYellow = 0xFFFFFF00u;
constexpr float kHeadingLength = 100.0f, kArrowHeadSize = 10.0f, kCircleRadius = 150.0f;
constexpr int32_t kCircleSegments = 32;
constexpr int32_t kLabelAndPosition = 3;

// These are free functions because the manipulator takes a function plus a user pointer. A null
// user pointer is ignored.
void selectedCallback(manipulator* source, int mode, void* position) {
    if (position) static_cast<tbFlyingSitePosition*>(position)->onSelected(source, mode);
}
void deselectedCallback(manipulator* source, int mode, void* position) {
    if (position) static_cast<tbFlyingSitePosition*>(position)->onDeselected(source, mode);
}

}  // namespace

// Reading and writing share one field order: the name in a fixed kSiteNameFieldSize field, then
// the kind, the position and the angles.
template <class A, class Self>
void tbFlyingSitePosition::transfer(A& a, Self& self) {
    a.text(self.m_name, kSiteNameFieldSize);
    a.u32(self.m_kind);
    tbTransferVec3(a, self.m_position);
    tbTransferVec3(a, self.m_angles);
}

tbFlyingSitePosition::tbFlyingSitePosition(const std::string& name, const d3dx::Vector3& position, uint32_t kind)
    : m_name(name.substr(0, kSiteNameMaxLength)), m_kind(kind), m_position(position) {
    makeManipulator();
}

tbFlyingSitePosition::tbFlyingSitePosition(tbReadArchive& in) {
    transfer(in, *this);
    // Cut to the same length the other constructor allows.
    if (m_name.size() > kSiteNameMaxLength) m_name.resize(kSiteNameMaxLength);
    makeManipulator();
}

// The manipulator is not copied. A new one is built on this object's own fields.
tbFlyingSitePosition::tbFlyingSitePosition(const tbFlyingSitePosition& other)
    : m_name(other.m_name), m_kind(other.m_kind), m_position(other.m_position), m_angles(other.m_angles) {
    makeManipulator();
}

tbFlyingSitePosition::~tbFlyingSitePosition() = default;

// Returns null when the archive reports a failure, so a half-read record yields no position.
std::unique_ptr<tbFlyingSitePosition> tbFlyingSitePosition::read(tbReadArchive& in) {
    auto position = std::make_unique<tbFlyingSitePosition>(in);
    if (!in.ok()) return nullptr;
    return position;
}

void tbFlyingSitePosition::ManipulatorDeleter::operator()(manipulator* m) const { delete m; }

void tbFlyingSitePosition::makeManipulator() {
    const d3dx::Vector3 unitScale(1, 1, 1);
    m_manipulator.reset(new manipulator(true, &m_position, true, &m_angles, false, &unitScale));
    manipulator& m = *m_manipulator;
    m.setLabel(m_name, simColour::fromARGB(kWhite));
    m.labelMode = kLabelAndPosition;
    m.positionTarget = &m_position;
    m.rotationTarget = &m_angles;
    // The heading only.
    m.rotateAxes[0] = 0.0f;
    m.rotateAxes[1] = 1.0f;
    m.rotateAxes[2] = 0.0f;
    // Puts the handle where the fields already are, whether they were read or copied.
    m.setPosition(m_position);
    m.setRotation(m_angles);
    m.setCallback(manipulator::callback_selected, selectedCallback, this);
    m.setCallback(manipulator::callback_deselected, deselectedCallback, this);
}

void tbFlyingSitePosition::save(tbWriteArchive& out) const { transfer(out, *this); }

void tbFlyingSitePosition::onSelected(manipulator*, int) {
    if (tbSiteSelectionBars* bars = tbSiteSelectionBars::installed()) bars->showInPositionsBar(this);
}

void tbFlyingSitePosition::onDeselected(manipulator*, int) {
    tbSiteSelectionBars* bars = tbSiteSelectionBars::installed();
    // Another position may already fill the bar, and only this one is cleared from it.
    if (bars && bars->positionsBarPosition() == this) bars->showInPositionsBar(nullptr);
}

// A refused name leaves both the name and the label unchanged, and the call returns false.
bool tbFlyingSitePosition::setName(const std::string& name) {
    if (!tbIsStorableSiteName(name)) return false;
    m_name = name;
    relabel();
    return true;
}

void tbFlyingSitePosition::setKind(uint32_t kind) {
    m_kind = kind;
    relabel();
}

// The label reads the name, then the kind's name in parentheses, e.g. "North (K)" with K from
// tbPositionKindName. A redraw is then requested so the view shows it.
void tbFlyingSitePosition::relabel() {
    if (m_manipulator)
        m_manipulator->setLabel(m_name + " (" + tbPositionKindName(m_kind) + ")", simColour::fromARGB(kWhite));
    simRequestRedraw();
}

// Moves the manipulator too. Setting m_position alone would leave it at the old place.
void tbFlyingSitePosition::setPosition(const d3dx::Vector3& position) {
    m_position = position;
    if (m_manipulator) m_manipulator->setPosition(position);
}

void tbFlyingSitePosition::activate() {
    // Makes this manipulator its container's selected one. With no container, nothing changes.
    if (manipulatorContainer* container = m_manipulator ? m_manipulator->getContainer() : nullptr)
        container->selected = m_manipulator.get();
}

void tbFlyingSitePosition::render() const {
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    if (!renderer) return;
    const d3dx::Vector3 ahead(0, 0, kHeadingLength);
    d3dx::Vector3 heading;
    // The heading is kHeadingLength along z, turned by the manipulator's rotation, then drawn from
    // the position with an arrow head at the tip.
    d3dx::Vec3TransformCoord(&heading, &ahead, &m_manipulator->getRotationMatrix());
    const d3dx::Vector3 tip = m_position + heading;
    renderer->setTransform(1, nullptr);
    renderer->drawLine3D(m_position, tip, kRed, nullptr);
    renderer->drawArrowHead(m_position, tip, kArrowHeadSize, simColour::fromARGB(kRed));
    const d3dx::Vector3 up(0, 1, 0);
    // A yellow ring of kCircleSegments segments and radius kCircleRadius around the position.
    renderer->drawArc3D(m_position, kCircleRadius, kYellow, nullptr, kCircleSegments, &up);
}
