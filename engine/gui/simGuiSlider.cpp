/*
 * Draws a horizontal slider whose value m_data lies between m_rangeLow and m_rangeHigh, reports
 * each change through the script function named at construction, and can snap to evenly spaced,
 * labelled marks. readAttributes sets the range, units, marks and labels. onEvent moves the value
 * by wheel or by dragging the thumb, using a three-state m_dragState of idle, overThumb and
 * dragging. render turns the same state into atlas pieces and text, and getThumbX is the single
 * value-to-x mapping shared by hit testing, drawing and the value label.
 */
#include "engine/gui/simGuiSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simMouse.h"
#include "engine/gui/simGuiCanvas.h"
#include "engine/gui/simGuiElementManager.h"
#include "engine/gui/simGuiNumbers.h"
#include "engine/gui/simGuiScriptCall.h"
#include "engine/gui/simGuiSkin.h"

namespace {

constexpr int kSmallFont = 3;  // simGuiFontId_small

}  // namespace

simGuiSlider::simGuiSlider(std::string name, int32_t x, int32_t y, int32_t width, int32_t height,
                           std::string changeFunction)
    : simGuiElement(std::move(name), x, y, width, height), m_changeFunction(std::move(changeFunction)) {}

// Maps the value linearly onto the width: x 100, width 200, m_rangeLow 0 and a range of 10 put a
// value of 5 at 100 + 5 * 200 / 10 = 200. A zero range pins the thumb to the left end instead of
// dividing by zero.
float simGuiSlider::getThumbX() {
    const float x = static_cast<float>(getX());
    if (range() == 0.0f) return x;
    return x + (m_data - m_rangeLow) * static_cast<float>(getWidth()) / range();
}

// Spaces marks evenly from the left end to the right end inclusive: x 100, width 200 and 5
// divisions put mark 2 at 100 + 50 * 2 = 200. It is only called when m_divisions is at least 2, so
// the divisor is never zero.
float simGuiSlider::divisionX(int32_t i) {
    return static_cast<float>(getX()) +
           static_cast<float>(getWidth()) / static_cast<float>(m_divisions - 1) * static_cast<float>(i);
}

void simGuiSlider::setText(std::string text) { m_data = static_cast<float>(simGuiParseValue(text)); }

// Picks the decimals from the span of the range: up to 1 gives two places, up to 10 gives one, and
// wider ranges show the value cut toward zero, so -3.7 in a 0 to 100 slider reads "-3".
std::string simGuiSlider::getText() {
    const float r = std::fabs(range());
    char text[64];
    if (r <= 1.0f) {
        std::snprintf(text, sizeof text, "%0.2f", static_cast<double>(m_data));
    } else if (r <= 10.0f) {
        std::snprintf(text, sizeof text, "%0.1f", static_cast<double>(m_data));
    } else {
        // An infinite or NaN value prints as 0.
        const double whole = std::trunc(static_cast<double>(m_data));
        std::snprintf(text, sizeof text, "%.0f", std::isfinite(whole) ? whole + 0.0 : 0.0);  // + 0.0: no "-0"
    }
    return text;
}

// Every call wipes the labels, so a divisionLabel attribute only sticks if it comes after
// divisions. A count of zero or less turns the marks off.
void simGuiSlider::setDivisions(int32_t count) {
    m_divisionLabels.clear();
    if (count <= 0) {
        m_divisions = 0;
        return;
    }
    // One mark per pixel at most, and never an allocation a script can blow up.
    m_divisions = std::clamp(count, 2, std::max(2, std::min(getWidth() + 1, kMaxDivisions)));
    // With a width of 50, a request for 1 mark becomes 2, and a request for 1000 becomes 51 unless
    // kMaxDivisions is smaller; each mark gets one empty label slot.
    m_divisionLabels.assign(static_cast<size_t>(m_divisions), std::string());
}

// An index outside the current marks is dropped, including the -1 that a label without ':' parses
// to.
void simGuiSlider::setDivisionLabel(int32_t index, std::string text) {
    if (index >= 0 && static_cast<size_t>(index) < m_divisionLabels.size())
        m_divisionLabels[static_cast<size_t>(index)] = std::move(text);
}

// Keys not listed here are ignored. Setting one end of the range pulls the current value in past
// that end only; the value is never moved toward the other end.
void simGuiSlider::readAttributes(const std::string& key, const std::string& value) {
    if (key == "rangeLow") {
        m_rangeLow = static_cast<float>(simGuiParseValue(value));
        if (m_data < m_rangeLow) m_data = m_rangeLow;
    } else if (key == "rangeHigh") {
        m_rangeHigh = static_cast<float>(simGuiParseValue(value));
        if (m_data > m_rangeHigh) m_data = m_rangeHigh;
    } else if (key == "unitsText" || key == "units") {
        m_units = value;
    } else if (key == "showCurrentValue") {
        m_showCurrentValue = simGuiParseWhole(value) != 0;
    } else if (key == "showDivisions") {
        m_showDivisions = simGuiParseWhole(value) != 0;
    } else if (key == "divisions") {
        setDivisions(simGuiParseWhole(value));
    } else if (key == "divisionLabel") {
        // "index:text"; with several ':' the index is the text between the last two.
        int32_t index = -1;
        // For "2:Mid" the buffer holds "2" at the colon, which becomes the index, and "Mid" after
        // it becomes the text. With no colon the index stays -1.
        std::string buffer;
        for (const char c : value) {
            if (c == ':') {
                index = simGuiParseWhole(buffer);
                buffer.clear();
            } else {
                buffer += c;
            }
        }
        setDivisionLabel(index, buffer);
    }
}

// Passes the element's name and the current value to the script function given at construction,
// with simGuiScriptFallback::none as the fallback.
void simGuiSlider::fireChange() {
    simGuiRunCallback(getClassName(), m_changeFunction, {m_name, static_cast<double>(m_data)},
                      simGuiScriptFallback::none);
}

// The order matters: the wheel step runs first, then the mouse updates the drag state, and only a
// mouse move during a drag recomputes the value.
void simGuiSlider::onEvent(simInputEvent* event) {
    if (!event) return;
    // An element that stops taking input also drops any drag in progress, so the thumb is not
    // still grabbed when input comes back.
    if (!acceptsInput()) {
        m_dragState = idle;
        return;
    }
    simGuiElement::onEvent(event);
    if (event->type == simInputEvent_wheel && hasFocus()) {
        // Each wheel notch moves a twenty-fifth of the range. The clamp uses the smaller and
        // larger of the two ends, so a range with m_rangeLow above m_rangeHigh is bounded too, and
        // the callback fires even when the clamp leaves the value unchanged.
        m_data += event->wheelDirection ? range() / 25.0f : -range() / 25.0f;
        m_data = std::clamp(m_data, std::min(m_rangeLow, m_rangeHigh), std::max(m_rangeLow, m_rangeHigh));
        fireChange();
    }
    const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
    const bool leftHeld = mouse && mouse->isButtonDown(simMouseButton_left);
    const int32_t x = getX(), y = getY(), width = getWidth();
    if (event->type == simInputEvent_mouseMove) {
        const float thumb = getThumbX();
        const float ex = static_cast<float>(event->x);
        // The thumb's hit box is 12 px wide around getThumbX and runs from 9 px above the top to
        // the slider's bottom; hovering it consumes the event. Leaving it returns to idle unless a
        // drag is under way with the left button still held.
        if (thumb - 6.0f < ex && ex < thumb + 6.0f && y - 9 < event->y && event->y < y + getHeight()) {
            if (m_dragState != dragging) m_dragState = overThumb;
            g_application->eventConsumed = true;
        } else if (!(m_dragState == dragging && leftHeld)) {
            m_dragState = idle;
        }
    }
    // Holding the left button while over the thumb starts the drag on any event, not only on a
    // move, and raises the slider above other elements.
    if (m_dragState == overThumb && leftHeld) {
        m_dragState = dragging;
        if (g_guiElementManager) g_guiElementManager->bringToFront(this);
    }
    if (m_dragState == dragging && mouse && mouse->wasButtonReleased(simMouseButton_left)) m_dragState = idle;
    if (event->type != simInputEvent_mouseMove || m_dragState != dragging) return;
    // The value follows the mouse's x across the width: x 100, width 200, low 0, range 10 and a
    // mouse at 150 give 50 / 200 * 10 = 2.5. A zero range or zero width falls back to the low end.
    m_data = range() == 0.0f || width == 0
                 ? m_rangeLow
                 : static_cast<float>(event->x - x) / static_cast<float>(width) * range() + m_rangeLow;
    m_data = std::clamp(m_data, std::min(m_rangeLow, m_rangeHigh), std::max(m_rangeLow, m_rangeHigh));
    // Marks are tested in index order, and the first one closer than range / m_divisions wins.
    // With low 0, range 10 and 5 marks, the step is 2.5 and the tolerance 2, so 3.2 snaps to 2.5.
    if (m_showDivisions && m_divisions >= 2) {
        const float step = range() / static_cast<float>(m_divisions - 1);
        const float tolerance = std::fabs(range() / static_cast<float>(m_divisions));
        for (int32_t i = 0; i < m_divisions; ++i) {
            const float mark = m_rangeLow + static_cast<float>(i) * step;
            if (std::fabs(m_data - mark) < tolerance) {
                m_data = mark;
                break;
            }
        }
    }
    // During a drag the callback fires on every move, even when the value has not changed.
    fireChange();
    g_application->eventConsumed = true;
}

// Appends the track, the end caps or marks, and the thumb to out in drawing order. Mark labels go
// straight to the canvas instead of into out.
void simGuiSlider::buildGeometry(uint32_t alpha, std::vector<simScreenRect>& out) {
    const float x = static_cast<float>(getX()), y = static_cast<float>(getY());
    const float width = static_cast<float>(getWidth());
    const float mid = y + static_cast<float>(getHeight() / 2);
    // Alpha becomes the top byte of both colours: an alpha of 128 gives 0x80FFFFFF for white and
    // 0x80000000 for black.
    const uint32_t white = alpha << 24 | 0xFFFFFFu, black = alpha << 24;
    auto square = [&](float cx, float half, float ax1, float ay1, float ax2, float ay2) {
        out.push_back(atlasPiece(cx - half, mid - half, cx + half, mid + half, white, ax1, ay1, ax2, ay2));
    };
    // The track is a 2 px black line through the vertical middle, textured from the atlas corner
    // that runs from 0.99 of its size to its full size.
    const float edge = 0.99f * kGuiAtlasSize;
    out.push_back(atlasPiece(x, mid - 1, x + width, mid + 1, black, edge, edge, kGuiAtlasSize, kGuiAtlasSize));
    const bool marks = m_showDivisions && m_divisions >= 2;
    if (!marks) {
        square(x, 7, 192, 160, 206, 174);
        square(x + width, 7, 192, 160, 206, 174);
        // Without marks, a small dot appears only when the value sits exactly on one end of the
        // range.
        if (m_data == m_rangeLow) {
            square(x, 3, 288, 128, 294, 134);
        } else if (m_data == m_rangeHigh) {
            square(x + width, 3, 288, 128, 294, 134);
        }
    } else {
        simGuiCanvas& canvas = simGuiCanvas::current();
        simFont* font = g_guiElementManager ? g_guiElementManager->fonts[kSmallFont] : nullptr;
        simColour ink;
        ink.set(static_cast<int>(alpha), 0, 0, 0);
        const float step = range() / static_cast<float>(m_divisions - 1);
        for (int32_t i = 0; i < m_divisions; ++i) {
            const float at = divisionX(i);
            square(at, 7, 192, 160, 206, 174);
            // A mark's dot appears only when the value equals that mark exactly, which the
            // snapping in onEvent produces.
            if (m_rangeLow + static_cast<float>(i) * step == m_data) square(at, 3, 288, 128, 294, 134);
            // Non-empty labels are drawn centred, 20 px below the middle, in the small font.
            if (static_cast<size_t>(i) < m_divisionLabels.size() && !m_divisionLabels[static_cast<size_t>(i)].empty())
                canvas.drawText(font, m_divisionLabels[static_cast<size_t>(i)], at, mid + 20.0f, ink, true);
        }
    }
    const float thumb = getThumbX();
    // The thumb's atlas column follows the drag state, so it looks different when idle, hovered
    // and dragged. It spans 12 by 18 px, centred on the top edge.
    const float u = m_dragState == dragging ? 256.0f : m_dragState == overThumb ? 240.0f : 224.0f;
    out.push_back(atlasPiece(thumb - 6, y - 9, thumb + 6, y + 9, white, u, 160, u + 12, 178));
}

void simGuiSlider::render() {
    if (!m_visible) return;
    simGuiElement::render();
    uint32_t alpha = static_cast<uint32_t>(getAlpha() * 255.0f);
    // A disabled slider draws at half the alpha.
    if (!m_enabled) alpha /= 2;
    simGuiCanvas& canvas = simGuiCanvas::current();
    // The geometry needs the theme texture; the value label below is drawn without it.
    if (g_guiElementManager && g_guiElementManager->themeTexture) {
        std::vector<simScreenRect> pieces;
        buildGeometry(alpha, pieces);
        canvas.drawRects(pieces, g_guiElementManager->themeTexture);
    }
    if (!m_showCurrentValue || !g_guiElementManager) return;
    simFont* font = g_guiElementManager->fonts[kSmallFont];
    // The label is the formatted value, a space and m_units, drawn 15 px below the top.
    const std::string text = getText() + " " + m_units;
    const float textWidth = canvas.measureText(font, text).x;
    const float left = static_cast<float>(getX()), right = left + static_cast<float>(getWidth());
    // The label is centred on the thumb, then kept inside the slider. The right edge is checked
    // last, so a label wider than the slider lines up with the right edge. Left 100, right 300, a
    // 40 px label and a thumb at 110 give 90, which moves to 100.
    float at = getThumbX() - textWidth / 2.0f;
    if (at < left) at = left;
    if (at + textWidth > right) at = right - textWidth;
    simColour ink;
    ink.set(static_cast<int>(alpha), 0, 0, 0);
    canvas.drawText(font, text, at, static_cast<float>(getY() + 15), ink, false);
}
