/*
 * Keeps an unowned list of manipulator pointers plus the `active` and `selected` ones, and draws
 * them all in one pass. Construction pushes the container as current and destruction removes it,
 * after clearing each member's `m_container`, so members that outlive it see no container. `adopt`
 * sets the member's back-pointer, while `add` and `remove` change only the list and leave that
 * link to the caller. `drawAll` sets the render state, gathers every member's handles into one
 * batch, and draws that batch once.
 */
#include "engine/graphics/manipulatorContainer.h"

#include <algorithm>

#include "engine/core/simGlobals.h"
#include "engine/core/simManipulatorContainerStack.h"
#include "engine/core/simSystemLinks.h"
#include "engine/graphics/manipulator.h"
#include "engine/graphics/simDrawRecords.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simRendererState.h"
#include "engine/graphics/simTextBatch.h"
#include "engine/graphics/simScene.h"
#include "engine/graphics/simCamera.h"
#include "platform/gfx/d3dTypes.h"

manipulatorContainer::manipulatorContainer() { pushCurrentManipulatorContainer(this); }

manipulatorContainer::~manipulatorContainer() {
    // Clearing each back-pointer first means a manipulator deleted later finds `m_container` null.
    for (manipulator* member : m_manipulators) member->m_container = nullptr;
    m_manipulators.clear();
    active = nullptr;
    selected = nullptr;
    // Only this container leaves the stack: a newer current one stays current.
    removeCurrentManipulatorContainer(this);
}

manipulatorContainer* manipulatorContainer::current() { return g_manipulatorContainer; }

void manipulatorContainer::add(manipulator* member) {
    // Duplicates are not checked: adding the same pointer twice lists it twice, and `drawAll` then
    // draws it twice.
    if (member) m_manipulators.push_back(member);
}

void manipulatorContainer::remove(manipulator* member) {
    // `std::list::remove` erases every copy of the pointer; the member's own `m_container` is left
    // for the caller to set.
    m_manipulators.remove(member);
    if (active == member) active = nullptr;
    if (selected == member) selected = nullptr;
}

void manipulatorContainer::adopt(manipulator* member) {
    if (!member || member->m_container == this) return;
    // Removing from the old container first also clears that container's `active` or `selected` if
    // they pointed at this member.
    if (member->m_container) member->m_container->remove(member);
    m_manipulators.push_back(member);
    member->m_container = this;
}

void manipulatorContainer::drawAll() {
    simRenderer* renderer = g_graphics ? g_graphics->getRenderer() : nullptr;
    simRendererState* state = renderer ? renderer->getState() : nullptr;
    if (!state) return;
    // With no depth writes and a test that always passes, handles draw over scene geometry and
    // leave the depth buffer unchanged for later draws.
    state->setState(simRenderState_zWrite, 0);
    state->setState(simRenderState_zFunction, gfx::D3DCMP_ALWAYS);
    state->setState(simRenderState_backfaceCullMode, 0);
    renderer->setTransform(1, nullptr);
    // The handles are picked through the scene's main camera; without one
    // the current camera stays as it is.
    if (simScene* scene = simScene::current()) {
        if (simCamera* main = scene->getActiveCamera()) g_graphics->setCurrentCamera(main);
    }

    simPrimitiveBatch batch;
    {
        // Every handle's label in one draw, under the handles as before.
        simTextBatch labels;
        for (manipulator* member : m_manipulators) {
            if (member) member->draw(&batch);
        }
    }
    // The labels block has closed by now, so the text is issued before this batch of handles.
    renderer->drawBatch(batch, nullptr);

    // These are fixed values, not the ones found on entry: any earlier depth settings are
    // replaced.
    state->setState(simRenderState_zWrite, 1);
    state->setState(simRenderState_zFunction, gfx::D3DCMP_LESSEQUAL);
}

void simLinkManipulatorContainers(simSystemLinks& links) {
    // `destroy` runs the destructor, which takes the container off the current-container stack.
    links.manipulatorContainers.create = [] { return new manipulatorContainer(); };
    links.manipulatorContainers.destroy = [](manipulatorContainer* container) { delete container; };
}
