/*
 * Holds three constant tables for the editor's bars and the lookups over them. The first gives
 * each tbBar a name (null for strips and popups), a placement and a text ending in a newline (null
 * for the flying-site toolbox). The second maps each tbToolBar to its bar. The third pairs bars
 * with gated windows. The first two are read by direct indexing and the third by a linear search.
 * Compile-time checks tie the first table's order to tbBar and the third table's length to
 * kGatedWindowCount.
 */
#include "app/shell/tbBars.h"

#include <array>

namespace {

using P = tbBarPlace;

// Each entry's position must equal its tbBar value, because tbBarInfoOf indexes by that value, so
// a new bar goes at its enum place.
constexpr std::array<tbBarInfo, kBarCount> kBars = {{
    {tbBar::toolbox, "Toolbox", P::windowPosition, "toolbox...\n"},
    {tbBar::flyingSiteToolbox, "Toolbox", P::windowPosition, nullptr},
    {tbBar::objectBar, "Objects", P::rightEdge, "object bar...\n"},
    {tbBar::shapeManager, "Shape Manager", P::rightEdge, "shape manager...\n"},
    {tbBar::brushBar, nullptr, P::strip, "brush bar...\n"},
    {tbBar::brushShapePicker, nullptr, P::popup, "brush shape picker...\n"},
    {tbBar::shapeBar, nullptr, P::strip, "shape bar...\n"},
    {tbBar::floodFillBar, nullptr, P::strip, "flood fill bar...\n"},
    {tbBar::projectImageBar, nullptr, P::strip, "project image bar...\n"},
    {tbBar::uvMappingBar, nullptr, P::strip, "UV mapping bar...\n"},
    {tbBar::textBar, nullptr, P::strip, "text bar...\n"},
    {tbBar::textEditor, nullptr, P::popup, "text editor...\n"},
    {tbBar::mirrorBar, nullptr, P::strip, "mirror bar...\n"},
    {tbBar::panoramaBar, nullptr, P::strip, "pano bar...\n"},
    {tbBar::lightingBar, nullptr, P::strip, "lighting bar...\n"},
    {tbBar::collisionBar, nullptr, P::strip, "collision bar...\n"},
    {tbBar::positionsBar, nullptr, P::strip, "positions bar...\n"},
    {tbBar::weatherBar, nullptr, P::strip, "weather bar...\n"},
    {tbBar::primitiveEditor, "Collision editor (Primitive)", P::rightEdge, "collision editor - primitive...\n"},
    {tbBar::areaEditor, "Collision editor (Area)", P::rightEdge, "collision editor - area...\n"},
    {tbBar::heightMapEditor, "Collision editor (Height-map)", P::rightEdge, "collision editor - h-map...\n"},
    {tbBar::skylineEditor, "Collision editor (Skyline)", P::rightEdge, "collision editor - skyline...\n"},
    // Shown with an object editor, which would hide it at the same place.
    {tbBar::waterEditor, "Water editor", P::rightEdgeLow, "collision editor - water...\n"},
}};

// Evaluated at compile time: if objectBar were listed before flyingSiteToolbox, position 1 would
// hold a different value and the assert below would fail the build.
constexpr bool inCreationOrder() {
    for (size_t i = 0; i < kBars.size(); ++i)
        if (static_cast<size_t>(kBars[i].bar) != i) return false;
    return true;
}
static_assert(inCreationOrder(), "the bar table is indexed by tbBar");

// Listed in tbToolBar order, since tbBarOf uses a tbToolBar value as the index here; nothing
// checks that order.
constexpr std::array<tbBar, kToolBarCount> kToolBars = {
    tbBar::brushBar, tbBar::shapeBar, tbBar::floodFillBar, tbBar::projectImageBar,
    tbBar::textBar, tbBar::mirrorBar, tbBar::uvMappingBar, tbBar::panoramaBar,
    tbBar::lightingBar, tbBar::collisionBar, tbBar::positionsBar, tbBar::weatherBar,
};

struct GatePair {
    tbBar bar;
    tbGatedWindow gated;
};
// Of the bars in kBars, textBar and panoramaBar have no entry here, so tbGatedWindowOf gives them
// no gated window.
constexpr GatePair kGated[] = {
    {tbBar::objectBar, tbGatedWindow::objectBar},
    {tbBar::toolbox, tbGatedWindow::toolbox},
    {tbBar::shapeManager, tbGatedWindow::shapeManager},
    {tbBar::uvMappingBar, tbGatedWindow::uvMappingBar},
    {tbBar::brushBar, tbGatedWindow::brushBar},
    {tbBar::shapeBar, tbGatedWindow::shapeBar},
    {tbBar::floodFillBar, tbGatedWindow::floodFillBar},
    {tbBar::projectImageBar, tbGatedWindow::projectImageBar},
    {tbBar::mirrorBar, tbGatedWindow::mirrorBar},
    {tbBar::brushShapePicker, tbGatedWindow::brushShapePicker},
    {tbBar::textEditor, tbGatedWindow::textEditor},
    {tbBar::flyingSiteToolbox, tbGatedWindow::flyingSiteToolbox},
    {tbBar::lightingBar, tbGatedWindow::lightingBar},
    {tbBar::collisionBar, tbGatedWindow::collisionBar},
    {tbBar::positionsBar, tbGatedWindow::positionsBar},
    {tbBar::weatherBar, tbGatedWindow::weatherBar},
    {tbBar::areaEditor, tbGatedWindow::areaEditor},
    {tbBar::heightMapEditor, tbGatedWindow::heightMapEditor},
    {tbBar::primitiveEditor, tbGatedWindow::primitiveEditor},
    {tbBar::skylineEditor, tbGatedWindow::skylineEditor},
    {tbBar::waterEditor, tbGatedWindow::waterEditor},
};
// Only the count is checked, so a bar listed twice would still pass, and the lookup would return
// its first pair.
static_assert(std::size(kGated) == kGatedWindowCount, "every gated window has its bar");

}  // namespace

// There is no range check, so `bar` must be one of the listed tbBar values.
const tbBarInfo& tbBarInfoOf(tbBar bar) { return kBars[static_cast<size_t>(bar)]; }

tbBar tbBarOf(tbToolBar bar) { return kToolBars[static_cast<size_t>(bar)]; }

// The first pair whose bar matches wins; a bar with no pair gives nullopt.
std::optional<tbGatedWindow> tbGatedWindowOf(tbBar bar) {
    for (const GatePair& pair : kGated)
        if (pair.bar == bar) return pair.gated;
    return std::nullopt;
}
