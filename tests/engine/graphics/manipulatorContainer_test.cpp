/*
 * Checks that manipulator containers stack, with the newest one current, and that manipulators are
 * listed only in the container passed to their constructor or later given to adopt. A manipulator
 * leaves its container when deleted, and that clears the container's selected and active pointers
 * if they point at it. When a container is deleted, its manipulators are left with no container
 * and go on living. The tests share the global current container, so each one ends with its
 * containers gone and the depth back to zero.
 */
#include "engine/graphics/manipulatorContainer.h"

#include <gtest/gtest.h>

#include "engine/core/simGlobals.h"
#include "engine/core/simManipulatorContainerStack.h"
#include "engine/core/simSystemLinks.h"
#include "engine/graphics/manipulator.h"

namespace {

// Walks the container's list comparing pointers, so it is true only for that exact object.
bool lists(const manipulatorContainer& container, const manipulator* member) {
    for (const manipulator* m : container.getManipulators()) {
        if (m == member) return true;
    }
    return false;
}

// Makes a manipulator with translate on, rotate and scale off and no start values; a null
// container leaves it in none, whatever container is current.
manipulator* newManipulator(manipulatorContainer* container = nullptr) {
    return new manipulator(true, nullptr, false, nullptr, false, nullptr, container);
}

// Heap containers let the older one go first, out of stack order: current must stay on the newer
// one and then fall to null with the depth at zero.
TEST(ManipulatorContainers, TheNewestIsCurrentAndAnOlderOneLeavesWithoutClearingIt) {
    auto* older = new manipulatorContainer();
    auto* newer = new manipulatorContainer();
    EXPECT_EQ(manipulatorContainer::current(), newer);
    delete older;
    EXPECT_EQ(manipulatorContainer::current(), newer);
    delete newer;
    EXPECT_EQ(manipulatorContainer::current(), nullptr);
    EXPECT_EQ(manipulatorContainerDepth(), 0);
}

TEST(ManipulatorContainers, WhenTheNewestGoesTheOneBeforeIsCurrentAgain) {
    manipulatorContainer older;
    {
        // The inner block ends this container's life, and that must make the older one current
        // again.
        manipulatorContainer newer;
        EXPECT_EQ(g_manipulatorContainer, &newer);
    }
    EXPECT_EQ(g_manipulatorContainer, &older);
}

// Whichever container is current, a manipulator belongs to the one its owner
// names, or to none.
TEST(ManipulatorContainers, AManipulatorBelongsToTheContainerItIsMadeInNotTheCurrentOne) {
    manipulatorContainer named;
    manipulatorContainer current;
    ASSERT_EQ(manipulatorContainer::current(), &current);
    manipulator* held = newManipulator(&named);
    // Made while a container is current, yet it must join none.
    manipulator* loose = newManipulator();
    EXPECT_EQ(held->getContainer(), &named);
    EXPECT_TRUE(lists(named, held));
    EXPECT_EQ(loose->getContainer(), nullptr);
    EXPECT_TRUE(current.getManipulators().empty());
    delete held;
    delete loose;
    EXPECT_TRUE(named.getManipulators().empty());
}

TEST(ManipulatorContainers, AManipulatorLeavesTheContainerItJoined) {
    manipulatorContainer older;
    manipulator* early = newManipulator(&older);
    auto* newer = new manipulatorContainer();
    manipulator* late = newManipulator(newer);
    EXPECT_TRUE(lists(older, early));
    EXPECT_TRUE(lists(*newer, late));
    EXPECT_EQ(early->getContainer(), &older);

    older.selected = early;
    newer->selected = late;
    // Only the container that early joined changes: older loses it and its selected, while newer's
    // selected and its one member stay as they were.
    delete early;  // while the newer container is current
    EXPECT_FALSE(lists(older, early));
    EXPECT_EQ(older.selected, nullptr);
    EXPECT_EQ(newer->selected, late);
    EXPECT_EQ(newer->getManipulators().size(), 1u);

    // Deleting newer sets late's container to null and pops the stack back to older.
    delete newer;  // lets go of late without deleting it
    EXPECT_EQ(late->getContainer(), nullptr);
    EXPECT_EQ(g_manipulatorContainer, &older);
    delete late;  // touches no container
    EXPECT_TRUE(older.getManipulators().empty());
}

// A manipulator made while another container was current belongs, once taken
// in, to the container that took it: from its first container and from none
// (that container gone), and the first container's end no longer reaches it.
TEST(ManipulatorContainers, ATakenInManipulatorBelongsToTheContainerThatTookIt) {
    auto* gone = new manipulatorContainer();
    manipulator* orphan = newManipulator(gone);
    delete gone;
    auto* first = new manipulatorContainer();
    manipulator* held = newManipulator(first);
    first->selected = held;
    first->active = held;

    manipulatorContainer holder;
    // Adopt takes held out of first's list and clears first's selected and active. The orphan,
    // whose container is gone, can be adopted too, and a second adopt of held adds no second
    // entry.
    holder.adopt(held);
    holder.adopt(orphan);
    holder.adopt(held);  // already here: listed once
    EXPECT_EQ(held->getContainer(), &holder);
    EXPECT_EQ(orphan->getContainer(), &holder);
    EXPECT_EQ(holder.getManipulators().size(), 2u);
    EXPECT_FALSE(lists(*first, held));
    EXPECT_EQ(first->selected, nullptr);
    EXPECT_EQ(first->active, nullptr);

    delete first;  // no longer reaches it
    EXPECT_EQ(held->getContainer(), &holder);
    holder.selected = held;
    // Held leaves holder, the container that adopted it, so holder's selected is cleared and its
    // list goes from 2 to 1.
    delete held;  // leaves the container that took it
    EXPECT_EQ(holder.selected, nullptr);
    EXPECT_EQ(holder.getManipulators().size(), 1u);
    delete orphan;
    EXPECT_TRUE(holder.getManipulators().empty());
}

TEST(ManipulatorContainers, ALinkedApplicationMakesAndDestroysItsOwnContainer) {
    simSystemLinks links;
    // The links are filled with create and destroy for containers; create makes the new container
    // current, and destroy leaves null because no other container is alive.
    simLinkManipulatorContainers(links);
    manipulatorContainer* own = links.manipulatorContainers.create();
    EXPECT_EQ(g_manipulatorContainer, own);
    links.manipulatorContainers.destroy(own);
    EXPECT_EQ(g_manipulatorContainer, nullptr);
}

TEST(ManipulatorContainers, AManipulatorMadeWithoutAContainerTakesNoEvents) {
    manipulatorContainer current;
    manipulator* alone = newManipulator();
    EXPECT_EQ(alone->getContainer(), nullptr);
    // With no container there is nothing to pass the event to; the test passes if the call returns
    // and the delete that follows does not crash.
    alone->onEvent(nullptr);
    delete alone;
}

}  // namespace
