/*
 * Turns each input event of the model view into a set of action bits and then carries those
 * actions out on the model. readInput gathers what the application knows beside the event (tool,
 * view, the mouse and key gates, the keys and buttons held) into a tbPaintInput. tbRoutePaintEvent
 * and its helpers map the event and that input to action bits without touching the model, so the
 * routing can be tested alone. tbGeometry::onEvent then runs the bits in a fixed order: selection
 * and shape tool, brush and alpha settings, pick, stamps and fill, colour picks, then undo and the
 * undo push. pickColour reads one back-buffer pixel for the colour picks.
 */
#include "app/scheme/tbGeometryEvents.h"

#include <algorithm>
#include <cstring>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbGeometryTool_flood.h"
#include "app/scheme/tbGeometryTool_shape.h"
#include "app/scheme/tbGeometryUndo.h"
#include "app/shell/tbApplication.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simKeyboard.h"
#include "engine/core/simMouse.h"
#include "engine/graphics/simGraphics.h"
#include "engine/graphics/simRenderer.h"
#include "engine/graphics/simWindow.h"
#include "platform/gfx/device.h"

namespace {

constexpr double kSettleMs = 1000.0;  // events are ignored this long after a model is made or opened
// Key codes compared with the key event's code and with the keyboard's held-key query in
// readInput.
constexpr uint32_t kKeyZ = 90, kKeyShift = 16, kKeyCtrl = 17;
// Tool numbers as tbToolState::tool() reports them; these five are the only tools the routing
// below tests by value.
constexpr int32_t kBrush = 0, kShape = 1, kFlood = 2, kColourPicker = 4, kText = 6;
// View modes as tbToolState::viewMode() reports them; any other value gets neither the 3-D nor the
// texture-view actions.
constexpr int32_t kView3D = 0, kViewTexture = 1;
// Per wheel notch the brush size moves by 1, bounded to 0..100 in onEvent, the angle by 5 with no
// bounds passed, and the alpha by 5, clamped to 0..255 by withAlpha.
constexpr float kSizeStep = 1.0f, kAngleStep = 5.0f;
constexpr int32_t kAlphaStep = 5;

// Painting starts on a press, while the fill, the colour picks and the undo push wait for a
// release.
bool isLeftPress(const simInputEvent& e) {
    return e.type == simInputEvent_mouseButton && e.button == simMouseButton_left &&
           e.buttonState == simButtonState_pressed;
}
// Any button's release; callers test e.button themselves where the button matters.
bool isRelease(const simInputEvent& e) {
    return e.type == simInputEvent_mouseButton && e.buttonState == simButtonState_released;
}

// Shift alone sizes the brush, Ctrl alone turns it, and Ctrl+Shift changes the alpha for the
// brush, shape, flood and text tools. A nonzero wheelDirection counts as the down direction. A
// plain wheel with no modifier yields 0 here.
uint32_t wheelActions(const simInputEvent& e, const tbPaintInput& in) {
    const bool towards = e.wheelDirection != 0;
    uint32_t actions = 0;
    if (in.tool == kBrush && e.shift && !e.ctrl) actions |= towards ? tbPaint_brushSizeDown : tbPaint_brushSizeUp;
    if (in.tool == kBrush && e.ctrl && !e.shift) actions |= towards ? tbPaint_brushAngleDown : tbPaint_brushAngleUp;
    // The cursor shows the new size or angle at once.
    if (actions && in.viewMode == kView3D) actions |= tbPaint_clearPick | tbPaint_pick | tbPaint_prepareBrush;
    const bool alphaTool = in.tool == kBrush || in.tool == kShape || in.tool == kFlood || in.tool == kText;
    if (alphaTool && e.ctrl && e.shift) actions |= towards ? tbPaint_alphaDown : tbPaint_alphaUp;
    return actions;
}

// Mouse moves and button events in the 3-D view; every pick request is preceded by clearPick so a
// miss leaves no stale point behind.
uint32_t view3DActions(const simInputEvent& e, const tbPaintInput& in) {
    if (e.type == simInputEvent_mouseMove) {
        // Tested before the tool, so a middle or right drag never stamps, even with the left
        // button held.
        if (in.cameraDrag) return tbPaint_clearPick;
        if (in.tool == kBrush)
            return tbPaint_clearPick | tbPaint_pick | tbPaint_prepareBrush | (in.leftDown ? tbPaint_stamp3D : 0u);
        if (in.tool == kFlood) return tbPaint_clearPick | tbPaint_pick;
        return 0;
    }
    // The fill takes what lies under the release: nothing over the backdrop.
    if (in.tool == kFlood && isRelease(e) && e.button == simMouseButton_left)
        return tbPaint_clearPick | tbPaint_pick | tbPaint_flood;
    // A press stamps at once, so a click without motion still leaves a mark; later stamps come
    // from moves while leftDown is set.
    if (in.tool == kBrush && isLeftPress(e))
        return tbPaint_clearPick | tbPaint_pick | tbPaint_prepareBrush | tbPaint_stamp3D;
    return 0;
}

// The texture view needs no pick: onEvent stamps at the event's window coordinates, on a left
// press or on a move with the left button held.
uint32_t textureViewActions(const simInputEvent& e, const tbPaintInput& in) {
    if (in.tool != kBrush) return 0;
    if ((e.type == simInputEvent_mouseMove && in.leftDown) || isLeftPress(e)) return tbPaint_stampTexture;
    return 0;
}

}  // namespace

// Gates are checked in order: the settle time blocks everything, and a closed mouse gate leaves
// only the keyboard undo. Alt then removes the selection, shape, wheel and view actions, but turns
// a release into a colour pick for any tool. Example: Ctrl+Z pressed with no dialog open but the
// cursor over the menu bar gives keysOpen true and gateOpen false, so only tbPaint_undo comes
// back.
uint32_t tbRoutePaintEvent(const simInputEvent& e, const tbPaintInput& in) {
    if (in.sinceOpenMs < kSettleMs) return 0;
    // Undo is Ctrl+Z alone: Ctrl+Shift+Z is redo everywhere else, and this
    // editor has none, so taking it as undo would lose a step for good. It is
    // the keyboard's, as Edit > Undo says, wherever the pointer is: over the
    // status line, a bar or the menu bar the keys still go to this window.
    const uint32_t keyed = in.keysOpen && e.type == simInputEvent_key && e.keyState == simKeyState_pressed &&
                                   e.key == kKeyZ && in.ctrlKey && !in.shiftKey
                               ? tbPaint_undo
                               : 0u;
    if (!in.gateOpen) return keyed;
    uint32_t actions = keyed;
    if (!in.alt) {
        actions |= tbPaint_select;
        // The projection and text tools take their events elsewhere.
        if (in.tool == kShape) actions |= tbPaint_shape;
        if (e.type == simInputEvent_wheel) actions |= wheelActions(e, in);
        if (in.viewMode == kView3D) actions |= view3DActions(e, in);
        if (in.viewMode == kViewTexture) actions |= textureViewActions(e, in);
    }
    // Alt makes any tool a temporary colour picker; a left release takes the main colour and a
    // right release the second colour.
    if ((in.tool == kColourPicker || in.alt) && isRelease(e)) {
        if (e.button == simMouseButton_left) actions |= tbPaint_pickMainColour;
        if (e.button == simMouseButton_right) actions |= tbPaint_pickSecondColour;
    }
    // Every left release asks for an undo state, whatever the tool and even under Alt; onEvent
    // runs the push last, after the actions it records.
    if (isRelease(e) && e.button == simMouseButton_left) actions |= tbPaint_push;
    return actions;
}

namespace {

// Absent application, input system, mouse or keyboard all read as false. sinceOpenMs comes from
// the model's stopwatch, which open and import restart.
tbPaintInput readInput(const tbGeometry& model) {
    tbPaintInput in;
    CtolvaneBuilderApp* app = tbApp();
    in.gateOpen = app && app->acceptsMouseInput();
    in.keysOpen = app && app->acceptsKeyInput();
    in.sinceOpenMs = model.stopwatch.getElapsed();
    in.tool = model.tools().tool();
    in.viewMode = model.tools().viewMode();
    const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
    const simKeyboard* keyboard = g_input ? g_input->getKeyboard() : nullptr;
    in.alt = keyboard && keyboard->isAltDown();
    in.ctrlKey = keyboard && keyboard->isKeyDown(kKeyCtrl);
    in.shiftKey = keyboard && keyboard->isKeyDown(kKeyShift);
    in.leftDown = mouse && mouse->isButtonDown(simMouseButton_left);
    in.cameraDrag = mouse && (mouse->isDragging(simMouseButton_middle) || mouse->isDragging(simMouseButton_right));
    return in;
}

// Clamping the int before it is stored keeps the alpha in range; e.g. 253 + 5 = 258 becomes 255,
// and 3 - 5 = -2 becomes 0.
simColour withAlpha(const simColour& colour, int32_t alpha) {
    simColour out = colour;
    out.alpha = std::clamp(alpha, 0, 255);
    return out;
}

}  // namespace

// Reads the input once, routes once, and returns at once when no bit is set. The steps then run in
// the header's order, because the stamps and the fill use the point and object the pick has just
// set.
void tbGeometry::onEvent(simInputEvent* event) {
    if (!event) return;
    const tbPaintInput input = readInput(*this);
    const uint32_t actions = tbRoutePaintEvent(*event, input);
    if (!actions) return;
    tbToolState& state = tools();
    auto has = [actions](uint32_t action) { return (actions & action) != 0; };

    if (has(tbPaint_select)) {
        if (input.viewMode == kView3D) selectIn3DView(*event);
        if (input.viewMode == kViewTexture) selectInTextureView(*event);
    }
    if (has(tbPaint_shape)) shapeTool().onEvent(*event);

    if (has(tbPaint_brushSizeUp) || has(tbPaint_brushSizeDown)) {
        // The 0 and 100 bounds go to setBrushSize; the brush bar is refreshed so its control shows
        // the new size.
        state.setBrushSize(state.brushSize() + (has(tbPaint_brushSizeUp) ? kSizeStep : -kSizeStep), 0.0f, 100.0f);
        state.refreshBrushBar();
    }
    if (has(tbPaint_brushAngleUp) || has(tbPaint_brushAngleDown)) {
        state.setBrushAngle(state.brushAngle() + (has(tbPaint_brushAngleUp) ? kAngleStep : -kAngleStep));
        state.refreshBrushBar();
    }
    if (has(tbPaint_alphaUp) || has(tbPaint_alphaDown)) {
        // Clamped: 255 + 5 must not wrap round to a nearly clear colour.
        const int32_t step = has(tbPaint_alphaUp) ? kAlphaStep : -kAlphaStep;
        state.setMainColour(withAlpha(state.mainColour(), state.mainColour().alpha + step));
    }
    if (has(tbPaint_clearPick)) clearPick();
    // hit stays false unless a pick ran and succeeded, so an event that only clears the pick, such
    // as a camera drag, never stamps or fills.
    bool hit = false;
    if (has(tbPaint_pick)) hit = pick(pickedPoint);
    if (hit && has(tbPaint_prepareBrush)) prepareBrush3D(pickedPoint, state.brushSize());
    if (hit && has(tbPaint_stamp3D)) paintBrush3D(state.getBrushTexture(), pickedPoint, state.brushSize());
    if (has(tbPaint_stampTexture))
        paintBrushTexture(state.getBrushTexture(), float(event->x), float(event->y), state.brushSize());
    // The fill covers the triangles collected from the sub-object picked last; the gradient flag
    // and axis come from the saved tool settings.
    if (hit && has(tbPaint_flood)) {
        std::vector<tbTriangle*> region;
        pickedObject->collectTriangles(false, region);
        floodFill(region, state.mainColour(), state.secondColour(), toolSettings.floodGradient != 0,
                  toolSettings.floodAxis);
    }
    if (has(tbPaint_pickMainColour) || has(tbPaint_pickSecondColour)) {
        simColour colour;
        // When the pixel cannot be read, neither colour changes.
        if (pickColour(event->x, event->y, colour)) {
            if (has(tbPaint_pickMainColour)) state.setMainColour(colour);
            if (has(tbPaint_pickSecondColour)) state.setSecondColour(colour);
        }
    }
    if (has(tbPaint_undo)) getUndo().undo();
    if (has(tbPaint_push)) getUndo().push();
}

// Copies the whole back buffer into a lockable A8R8G8B8 render target with StretchRect, rather
// than locking the back buffer, then reads one 32-bit pixel. A point outside the window gives
// white. Returns false when the renderer or window is missing, the size is zero, or the copy, lock
// or unlock fails.
bool tbGeometry::pickColour(int32_t x, int32_t y, simColour& out) const {
    simRenderer* r = g_graphics ? g_graphics->getRenderer() : nullptr;
    const simWindow* window = g_graphics ? g_graphics->getWindow() : nullptr;
    if (!r || !window) return false;
    const int32_t width = int32_t(window->getBackBufferWidth()), height = int32_t(window->getBackBufferHeight());
    if (width < 1 || height < 1) return false;
    gfx::Device* d = r->getDevice();
    gfx::SurfaceHandle copy;
    if (gfx::FAILED(d->CreateRenderTarget(uint32_t(width), uint32_t(height), gfx::D3DFMT_A8R8G8B8,
                                     gfx::D3DMULTISAMPLE_NONE, 0, true, &copy)))
        return false;
    bool ok = gfx::SUCCEEDED(d->StretchRect(r->getBackBuffer(), nullptr, copy, nullptr, gfx::D3DTEXF_LINEAR));
    gfx::D3DLOCKED_RECT locked{};
    if (ok && gfx::SUCCEEDED(d->LockRect(copy, &locked, nullptr, gfx::D3DLOCK_READONLY))) {
        uint32_t argb = 0xFFFFFFFFu;
        if (x >= 0 && x < width && y >= 0 && y < height)
            std::memcpy(&argb, static_cast<const uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch) + size_t(x) * 4,
                        4);
        // What is shown has no alpha: the colour taken is opaque.
        out = simColour::fromARGB(argb | 0xFF000000u);
        ok = gfx::SUCCEEDED(d->UnlockRect(copy));
    } else {
        ok = false;
    }
    // Reached on every path after the target was created, including a failed copy or lock.
    d->Release(copy);
    return ok;
}
