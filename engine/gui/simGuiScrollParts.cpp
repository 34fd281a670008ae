/*
 * Tracks a normal, hovered or pressed state for each of a scroll bar's up arrow, down arrow and
 * thumb across mouse events. Each event comes with a Layout of the parts' screen bands in that
 * order. onEvent reports presses and arrow steps, and skinStates hands the same states to the
 * drawing code. The two free helpers turn a row position into a whole screen edge, and an
 * arrow-key release into a new row.
 */
#include "engine/gui/simGuiScrollParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/simInputEvent.h"

simGuiScrollParts::Outcome simGuiScrollParts::onEvent(const simInputEvent& event, const Layout& layout) {
    Outcome outcome;
    const bool leftButton = event.type == simInputEvent_mouseButton && event.button == simMouseButton_left;
    const bool mouseEvent = event.type == simInputEvent_mouseMove || event.type == simInputEvent_mouseButton;
    const bool inColumn = layout.columnLeft < event.x && event.x < layout.columnRight;
    for (int part = up; part <= thumb; ++part) {
        int32_t& state = m_states[part];
        // A press only takes a part already hovered, so a mouse move must reach the part first.
        if (leftButton && event.buttonState == simButtonState_pressed && state == hovered) {
            state = pressed;
            outcome.pressed = true;
        } else if (leftButton && event.buttonState == simButtonState_released && state == pressed) {
            state = normal;
            if (part == up) outcome.step = -1;
            if (part == down) outcome.step = 1;
        }
        // A pressed part keeps its state while the mouse wanders off.
        if (state != pressed && mouseEvent)
            state = inColumn && layout.bands[part].contains(event.y) ? hovered : normal;
    }
    return outcome;
}

simGuiScrollBarStates simGuiScrollParts::skinStates() const {
    return {static_cast<uint32_t>(m_states[up]), static_cast<uint32_t>(m_states[down]),
            static_cast<uint32_t>(m_states[thumb])};
}

int32_t simGuiThumbEdge(double origin, double track, double position, double count) {
    // origin 16, track 128, position 5 of 20 gives 48. No rows gives the origin.
    const double edge = count > 0.0 ? origin + track * position / count : origin;
    // Infinity or NaN reads 0; other values are clamped into int32_t before converting.
    if (!std::isfinite(edge)) return 0;
    return static_cast<int32_t>(std::clamp(edge, -2147483648.0, 2147483647.0));
}

int32_t simGuiRowAfterArrowKey(const simInputEvent& event, float selected, int32_t count) {
    // Only key releases count: Up or Down returns the new row, anything else -1.
    if (event.type != simInputEvent_key || event.keyState != simKeyState_released) return -1;
    constexpr int32_t kUp = 38, kDown = 40;  // virtual keys
    // A selection a script set anywhere (past the end, huge, NaN) steps from
    // where it stands among the rows, never from outside an int32_t.
    const int32_t row = std::isnan(selected) ? -1
                                             : static_cast<int32_t>(std::clamp(selected, -1.0f, static_cast<float>(count)));
    // A NaN selection steps Down to row 0; 99 among 5 rows is taken as 5, so Up gives 4.
    if (event.key == kUp && row > 0) return row - 1;
    if (event.key == kDown && row < count - 1) return row + 1;
    return -1;
}
