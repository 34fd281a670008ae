/*
 * Builds and queries a subtree of tree-view items. Each item owns its children in a list, and an
 * added child takes this item as its parent and shares its tree pointer. The height and count
 * walks stop at any collapsed item. Deleting children goes through the tree first, so the tree can
 * drop its own pointers before the list frees them.
 */
#include "engine/gui/simGuiTreeViewBoxItem.h"

#include <cstdlib>

#include "engine/gui/simGuiTreeViewBox.h"

simGuiTreeViewBoxItem::simGuiTreeViewBoxItem(std::string label_, simTexture* icon_, bool bold_)
    : label(std::move(label_)), icon(icon_), bold(bold_), id(std::rand()) {
    colour.set(255, 0, 0, 0);
}

simGuiTreeViewBoxItem* simGuiTreeViewBoxItem::addChild(std::unique_ptr<simGuiTreeViewBoxItem> child) {
    child->parent = this;
    // Only the direct child takes this tree; its own descendants keep whatever tree pointer they
    // already had.
    child->tree = tree;
    children.push_back(std::move(child));
    return children.back().get();
}

simGuiTreeViewBoxItem* simGuiTreeViewBoxItem::getChild(int32_t index) const {
    if (index < 0) return nullptr;
    // The index counts down while the list is walked, so index 2 returns the third child; an index
    // past the end runs out and gives null.
    for (const auto& child : children)
        if (index-- == 0) return child.get();
    return nullptr;
}

int32_t simGuiTreeViewBoxItem::indexInParent() const {
    if (!parent) return -1;
    int32_t index = 0;
    for (const auto& sibling : parent->children) {
        if (sibling.get() == this) return index;
        ++index;
    }
    return -1;
}

float simGuiTreeViewBoxItem::height() const {
    // Both an icon and a tree are needed for the icon height: an icon size of 16 gives 18.
    // Otherwise the item is kHeight.
    return icon && tree ? static_cast<float>(tree->getIconSize() + 2) : kHeight;
}

float simGuiTreeViewBoxItem::contentHeight() const {
    float sum = height();
    // A collapsed item still counts its own row, but none of its descendants.
    if (!collapsed)
        for (const auto& child : children) sum += child->contentHeight();
    return sum;
}

int32_t simGuiTreeViewBoxItem::countVisible() const {
    int32_t count = 1;
    if (!collapsed)
        for (const auto& child : children) count += child->countVisible();
    return count;
}

void simGuiTreeViewBoxItem::collapseAll() {
    // Only a root with an empty label is kept open; a labelled root collapses like any other item.
    const bool isOpenRoot = tree && tree->getRoot() == this && label.empty();
    if (!isOpenRoot) collapsed = true;
    for (const auto& child : children) child->collapseAll();
}

void simGuiTreeViewBoxItem::deleteChildren() {
    if (children.empty()) return;
    // The tree is told before the list is cleared, so it never holds pointers to freed children.
    if (tree) tree->forgetChildrenOf(this);
    children.clear();
}

bool simGuiTreeViewBoxItem::isWithin(const simGuiTreeViewBoxItem* ancestor) const {
    // The walk includes this item itself; a null ancestor is never matched because the loop ends
    // on null.
    for (const simGuiTreeViewBoxItem* item = this; item; item = item->parent)
        if (item == ancestor) return true;
    return false;
}
