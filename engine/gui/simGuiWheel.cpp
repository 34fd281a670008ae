/*
 * A round dial: the mouse drags a knob around an arc, and the knob's angle maps linearly onto the
 * range from m_rangeMin to m_rangeMax. Each change runs the script callback with the element's
 * name and the new value. Turning keeps m_angle between 0 and kFullTurn, and displayAngle squeezes
 * it into the drawn arc; hover testing, the knob position and the rotated pointer all derive from
 * it. The state goes idle to overWheel on hover, to turning on a left press and back to overWheel
 * on release. A stopwatch restarted at each change fades the glow in or out.
 */
#include "engine/gui/simGuiWheel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simMouse.h"
#include "engine/core/utilsStrings.h"
#include "engine/gui/simGuiCanvas.h"
#include "engine/gui/simGuiElementManager.h"
#include "engine/gui/simGuiNumbers.h"
#include "engine/gui/simGuiScriptCall.h"
#include "engine/gui/simGuiSkin.h"
#include "platform/sys/clock.h"

namespace {

constexpr float kArc = 0.89f;
constexpr float kArcStart = 0.34905555555555556f;
constexpr int kSmallFont = 3;  // simGuiFontId_small

// The dial's face and its flashing glow have atlas places of their own: the
// places first laid out for them overlap the radio button's, the slider's
// thumbs and the dialog frame, which would show through the dial. The glow
// keeps clear of the dialog's help buttons in the row y 352-394, x 0-192.
constexpr float kFaceU = 384, kFaceV = 256;
constexpr float kFlashGlowU = 192, kFlashGlowV = 352;

// (x, y) turned by `angle` about the origin, as D3DX's rotation about z
// turns row vectors (clockwise on a y-down screen).
d3dx::Vector2 rotate(float x, float y, float angle) {
    // With angle 0 the point is unchanged; a quarter turn sends (0, -48) to (48, 0), from above
    // the centre to its right.
    const float c = std::cos(angle), s = std::sin(angle);
    return {x * c - y * s, x * s + y * c};
}

}  // namespace

simGuiWheel::simGuiWheel(std::string name, int32_t x, int32_t y, std::string text, std::string callback)
    : simGuiElement(std::move(name), x, y, kSize, kSize), m_text(std::move(text)), m_callback(std::move(callback)) {
    // Without an element manager the font stays null, and render then draws no text at all.
    if (g_guiElementManager) m_font = g_guiElementManager->fonts[kSmallFont];
    // A dial created under the pointer starts out hovered.
    if (isMouseOver()) m_wheelState = overWheel;
    restartWidgetStopwatch(kGlowMs);
}

d3dx::Vector2 simGuiWheel::centre() {
    // Width and height are halved as integers, so the centre lies on whole pixels.
    return {static_cast<float>(getX() + getWidth() / 2), static_cast<float>(getY() + getHeight() / 2)};
}

float simGuiWheel::displayAngle() const {
    // Only one turn is folded back: kFullTurn + 0.1 becomes 0.1. The result is then mapped to a *
    // kArc + kArcStart radians.
    float a = m_angle;
    if (a > kFullTurn) a -= kFullTurn;
    if (a < 0.0f) a += kFullTurn;
    return a * kArc + kArcStart;
}

d3dx::Vector2 simGuiWheel::knobPoint() {
    // The knob sits 48 pixels from the centre, straight above it before rotation.
    const d3dx::Vector2 offset = rotate(0.0f, -48.0f, displayAngle());
    const d3dx::Vector2 c = centre();
    return {c.x + offset.x, c.y + offset.y};
}

bool simGuiWheel::isMouseOver() {
    // Besides the element's box, a 20-pixel square centred on the knob counts as hovering, which
    // covers a knob that reaches outside the box.
    if (simGuiElement::isMouseOver()) return true;
    const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
    if (!mouse) return false;
    const d3dx::Vector2 knob = knobPoint();
    const float x = static_cast<float>(mouse->getX()), y = static_cast<float>(mouse->getY());
    return knob.x - 10.0f <= x && x <= knob.x + 10.0f && knob.y - 10.0f <= y && y <= knob.y + 10.0f;
}

float simGuiWheel::pointerAngle() {
    const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
    if (!mouse) return 0.0f;
    const d3dx::Vector2 c = centre();
    // Adding about a quarter turn makes straight up read about 0 and the angle grow clockwise, as
    // rotate does. Right is about pi/2, down about pi, and just past left the value jumps from
    // about 3pi/2 to about -pi/2. Without a mouse the result is 0.
    return static_cast<float>(std::atan2(static_cast<double>(mouse->getY()) - c.y, static_cast<double>(mouse->getX()) - c.x) +
                              1.57075);
}

void simGuiWheel::setData(float value) {
    m_data = value;
    if (m_data > m_rangeMax) m_data = m_rangeMax;
    if (m_data < m_rangeMin) m_data = m_rangeMin;
    const float range = m_rangeMax - m_rangeMin;
    // The value is clamped to the range and then gives the knob its angle. With range 0 to 10, a
    // value of 2.5 puts the knob a quarter of kFullTurn round. A zero-width range, or a NaN value
    // (which passes both clamps unchanged), puts the knob at 0.
    m_angle = range != 0.0f && std::isfinite(m_data) ? (m_data - m_rangeMin) / range * kFullTurn : 0.0f;
}

void simGuiWheel::readAttributes(const std::string& key, const std::string& value) {
    // Unknown keys are ignored, and a new range does not move the knob or recompute m_data.
    if (key == "rangeMin") {
        m_rangeMin = static_cast<float>(simGuiParseValue(value));
    } else if (key == "rangeMax") {
        m_rangeMax = static_cast<float>(simGuiParseValue(value));
    } else if (key == "unitsText") {
        m_units = value;
    }
}

void simGuiWheel::fireChange() {
    // The angle is turned back into a value: with range -10 to 10 and the knob half way round, f
    // is 0.5 and the value is 0.
    const float f = std::clamp(m_angle / kFullTurn, 0.0f, 1.0f);
    m_data = (m_rangeMax - m_rangeMin) * f + m_rangeMin;
    simGuiRunCallback(getClassName(), m_callback, {m_name, static_cast<double>(m_data)},
                      simGuiScriptFallback::runAsText);
}

void simGuiWheel::enable() {
    m_enabled = true;
    // A dial enabled under the pointer is hovered at once.
    if (isMouseOver()) m_wheelState = overWheel;
}

void simGuiWheel::setVisible(bool visible) {
    // A repeat call with the same visibility changes nothing and does not restart the glow.
    if (visible == m_visible) return;
    simGuiElement::setVisible(visible);
    if (!visible) return;
    m_wheelState = isMouseOver() ? overWheel : idle;
    restartWidgetStopwatch(kGlowMs);
}

void simGuiWheel::onEvent(simInputEvent* event) {
    if (!event) return;
    if (!acceptsInput()) {
        // Losing input drops any turn in progress back to idle.
        m_wheelState = idle;
        return;
    }
    simGuiElement::onEvent(event);
    if (event->type == simInputEvent_mouseMove) {
        if (m_wheelState == turning) {
            const float p = pointerAngle();
            // Where the pointer angle wraps (left of the centre) or passes 0
            // (above it) the last step is repeated, so the knob moves on smoothly.
            const bool crossed = (p < 0.0f && m_previousAngle >= 0.0f) || (p > 0.0f && m_previousAngle <= 0.0f);
            m_angleStep = crossed ? m_angleStep : p - m_previousAngle;
            // At either end the step is zeroed and the angle pinned. From 0.1 with a step of -0.3
            // the knob stops at 0, and further moves the same way keep it there.
            if (m_angle + m_angleStep < 0.0f) {
                m_angleStep = 0.0f;
                m_angle = 0.0f;
            } else if (m_angle + m_angleStep >= kFullTurn) {
                m_angleStep = 0.0f;
                m_angle = kFullTurn;
            }
            m_angle += m_angleStep;
            // Kept so the next move measures its step from this pointer angle.
            m_previousAngle = p;
            // The callback runs on every move while turning, even when the knob is pinned and the
            // angle has not changed.
            fireChange();
            // Marking the event consumed keeps elements beneath the dial from acting on it.
            g_application->eventConsumed = true;
        }
        if (isMouseOver()) {
            if (m_wheelState == idle) {
                // Restarting here starts the glow fading in from zero; on leaving, it fades out
                // from the start.
                restartWidgetStopwatch();
                m_wheelState = overWheel;
            }
            g_application->eventConsumed = true;
        } else if (m_wheelState == overWheel) {
            restartWidgetStopwatch();
            m_wheelState = idle;
        }
    }
    // Clock ticks are converted to milliseconds. Presses within 250 ms of m_creationTime are
    // ignored, and so are presses that start away from the dial.
    const double now = static_cast<double>(sys::clockTicks()) * 1000.0 / sys::kClockFrequency;
    if (event->type == simInputEvent_mouseButton && event->button == simMouseButton_left &&
        now - m_creationTime > 250.0 && (m_wheelState == overWheel || m_wheelState == turning)) {
        if (event->buttonState == simButtonState_pressed) {
            m_wheelState = turning;
            // Seeds the previous angle, so the first step is measured from where the press
            // happened.
            m_previousAngle = pointerAngle();
        } else if (event->buttonState == simButtonState_released) {
            // A release always returns to overWheel; if the pointer has left, the next move turns
            // that into idle.
            m_wheelState = overWheel;
        }
    }
}

int32_t simGuiWheel::glowAlpha() const {
    // t is the fraction of kGlowMs that has passed. Idle fades from 255 down, the other states
    // fade up: half way gives 127 either way. Past the end, the idle value is held at -1 and
    // hovering is capped at 255.
    const double t = m_widgetStopwatch.getElapsed() / kGlowMs;
    const double alpha = m_wheelState == idle ? 255.0 * (1.0 - t) : 255.0 * t;
    return std::min(static_cast<int32_t>(std::max(alpha, -1.0)), 255);
}

void simGuiWheel::render() {
    if (!m_visible) return;
    simGuiElement::render();
    // The element's 0 to 1 alpha becomes the top byte of each colour.
    const uint32_t a = static_cast<uint32_t>(getAlpha() * 255.0f);
    simGuiCanvas& canvas = simGuiCanvas::current();
    simTexture* theme = g_guiElementManager ? g_guiElementManager->themeTexture : nullptr;
    const float x = static_cast<float>(getX()), y = static_cast<float>(getY());
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    const d3dx::Vector2 c = centre();
    const int32_t glow = glowAlpha();
    if (theme) {
        // The 96-pixel atlas square for the face is stretched over the whole element.
        std::vector<simScreenRect> pieces{atlasPiece(x, y, x + w, y + h, a << 24 | 0xFFFFFFu, kFaceU, kFaceV, kFaceU + 96,
                                                       kFaceV + 96)};
        if (m_enabled && glow > 0) {
            // Half the glow's side: a 96-pixel dial gets a glow 76 pixels across, the size of the
            // atlas glow.
            const float half = w * 0.39583333f;
            // Turning uses a different glow cell, and the on phase of a flash swaps in the flash
            // glow.
            float u = m_wheelState == turning ? 192.0f : 96.0f, v = 256.0f;
            if (m_flashing && m_flashPhase) {
                u = kFlashGlowU;
                v = kFlashGlowV;
            }
            pieces.push_back(atlasPiece(c.x - half, c.y - half, c.x + half, c.y + half,
                                        static_cast<uint32_t>(glow) << 24 | 0xFFFFFFu, u, v, u + 76, v + 76));
        }
        canvas.drawRects(pieces, theme);

        // The pointer (and its glow) turned with the knob, linearly filtered.
        const float d = displayAngle(), r = w / 2.0f;
        // Takes a rectangle relative to the centre, turns its four corners by the display angle
        // and maps them to the atlas rectangle given in pixels.
        auto quad = [&](float x1, float y1, float x2, float y2, uint32_t colour, float ax1, float ay1, float ax2,
                        float ay2) {
            const d3dx::Vector2 local[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
            d3dx::Vector2 corners[4];
            for (int i = 0; i < 4; ++i) {
                const d3dx::Vector2 p = rotate(local[i].x, local[i].y, d);
                corners[i] = {c.x + p.x, c.y + p.y};
            }
            const d3dx::Vector2 uvs[4] = {{ax1 / kGuiAtlasSize, ay1 / kGuiAtlasSize},
                                          {ax2 / kGuiAtlasSize, ay1 / kGuiAtlasSize},
                                          {ax2 / kGuiAtlasSize, ay2 / kGuiAtlasSize},
                                          {ax1 / kGuiAtlasSize, ay2 / kGuiAtlasSize}};
            canvas.drawQuadUV(corners, colour, theme, uvs);
        };
        // Linear filtering is turned on only for the rotated quads and turned off again
        // afterwards.
        canvas.setLinearFiltering(true);
        // The pointer is a 14 by 9 quad straddling the rim, 4 pixels outside and 5 inside.
        quad(-7, -r - 4, 7, -r + 5, a << 24 | 0xFFFFFFu, 288, 256, 302, 265);
        // The pointer's glow sits just beyond the rim, at 1.08 times the radius, and is hidden
        // while turning.
        if (m_wheelState != turning && glow > 0)
            quad(-26, -1.08f * r - 5, 26, -1.08f * r + 6, static_cast<uint32_t>(glow) << 24 | 0xFFFFFFu, 288, 288, 340,
                 299);
        canvas.setLinearFiltering(false);
    }
    // Without a font the face and pointer are still drawn, but no text.
    if (!m_font) return;
    const std::string value = utils::formatValueForRange(m_data, m_rangeMin, m_rangeMax);
    const d3dx::Vector2 valueSize = canvas.measureText(m_font, value);
    const d3dx::Vector2 unitsSize = canvas.measureText(m_font, m_units);
    // The value and the units are centred together about the centre, with their middle 40% of the
    // way down.
    const float left = c.x - (valueSize.x + unitsSize.x) / 2.0f;
    const float top = y + 0.4f * h - valueSize.y / 2.0f;
    simColour ink;
    ink.set(static_cast<int>(a), 0, 0, 0);
    canvas.drawText(m_font, value, left, top, ink, false);
    if (!m_units.empty()) canvas.drawText(m_font, m_units, left + valueSize.x, top, ink, false);
    if (!m_text.empty()) {
        simColour white;
        white.set(static_cast<int>(a), 255, 255, 255);
        // The caption is drawn in white at the centre's x, two thirds of the way down.
        canvas.drawText(m_font, m_text, c.x, y + 0.666f * h, white, true);
    }
}
