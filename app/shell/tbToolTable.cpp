/*
 * A constant table indexed by tool number holds each tool's button, bar, status text and bitmap.
 * Slot 3 is empty, so the retired number and numbers outside 0..12 look up nothing. The toolbox of
 * a tool follows from where its button stands in tbToolButton.
 */
#include "app/shell/tbToolTable.h"

#include <array>

namespace {

// The position is the tool number stored in files, so entries must stay in this order: 13 slots
// for 0..12, with slot 3 empty.
constexpr std::array<std::optional<tbToolInfo>, kToolLast + 1> kTools = {{
    tbToolInfo{tbToolButton::brush, tbToolBar::brush,
               "Brush tool: Paint in 3D or texture-view. SHIFT+MOUSEWHEEL changes brush size. "
               "CONTROL+MOUSEWHEEL changes brush angle.",
               227},
    tbToolInfo{tbToolButton::shape, tbToolBar::shape,
               "Shape tool: Project a screen-space shape onto model in 3D or texture-view. DELETE removes "
               "last added point. Insert a point on any line, or alter a point by dragging.",
               228},
    tbToolInfo{tbToolButton::floodFill, tbToolBar::floodFill,
               "Floodfill tool: Fill any object with solid colour or gradient.", 229},
    std::nullopt,
    tbToolInfo{tbToolButton::colourPicker, std::nullopt,
               "Colour Picker tool: Sample colour from any position of the screen. Left button sets main "
               "colour. Right button sets background colour.",
               233},
    tbToolInfo{tbToolButton::projectImage, tbToolBar::projectImage,
               "Project Image tool: Project images onto all three axis of model. SHIFT scales images in any "
               "axis. CONTROL rotates images in any axis.",
               230},
    tbToolInfo{tbToolButton::text, tbToolBar::text,
               "Text tool: Create a text object to project onto model or texture. SHIFT scales text in any "
               "axis. CONTROL rotates text in any axis.",
               232},
    tbToolInfo{tbToolButton::mirror, tbToolBar::mirror,
               "Mirror tool: Mirror one side of your model's paint-scheme onto another.", 250},
    tbToolInfo{tbToolButton::panorama, tbToolBar::panorama, "Panorama tool", 258},
    tbToolInfo{tbToolButton::lighting, tbToolBar::lighting, "Lighting tool", 259},
    tbToolInfo{tbToolButton::collision, tbToolBar::collision, "Collision tool", 260},
    tbToolInfo{tbToolButton::positions, tbToolBar::positions, "Positions tool", 262},
    tbToolInfo{tbToolButton::weather, tbToolBar::weather, "Weather tool", 262},
}};

}  // namespace

std::optional<tbToolInfo> tbFindTool(int32_t tool) {
    // The range check comes first, so the cast below never sees a negative number and the index
    // stays within the table's 13 slots.
    if (tool < kToolFirst || tool > kToolLast) return std::nullopt;
    return kTools[static_cast<size_t>(tool)];
}

std::optional<tbToolbox> tbToolboxOf(int32_t tool) {
    const std::optional<tbToolInfo> info = tbFindTool(tool);
    if (!info) return std::nullopt;
    // Relies on the order of tbToolButton: every button declared before panorama is in the
    // painting toolbox. For example, mirror (tool 7) gives painting and panorama (tool 8) gives
    // flyingSite.
    return info->button < tbToolButton::panorama ? tbToolbox::painting : tbToolbox::flyingSite;
}
