/*
 * Implements a single-line text box with three states: idle, hovered and editing. Pointer moves
 * set hovered, and a left-button release while hovered begins an edit. That copies m_text into
 * m_editBuffer, selects it all and makes this the element manager's edit element. After kSettleMs,
 * keys and characters change only the buffer. Enter, Tab or a click outside commits it to m_text
 * and runs the change callback, while Escape or hiding discards it. Numeric boxes filter
 * characters, then parse, clamp and format on commit. Render draws a nine-slice background chosen
 * by state, the text, a blinking caret and a whole-text selection.
 */
#include "engine/gui/simGuiEditBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/simApplication.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simInput.h"
#include "engine/core/simInputEvent.h"
#include "engine/core/simMouse.h"
#include "engine/core/utilsStrings.h"
#include "engine/gui/simGuiCanvas.h"
#include "engine/gui/simGuiClipboard.h"
#include "engine/gui/simGuiElementManager.h"
#include "engine/gui/simGuiNumbers.h"
#include "engine/gui/simGuiScriptCall.h"
#include "engine/gui/simGuiSkin.h"
#include "engine/gui/simGuiUtf8.h"

namespace {

enum Key : uint32_t {
    kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kEnd = 35, kHome = 36, kLeft = 37, kRight = 39,
    kDelete = 46, kC = 'C', kV = 'V', kX = 'X',
};

// The background's atlas column: idle, hovered (+32) and editing (+64) cells
// of 32 x 22 with 8-pixel corners.
constexpr float kCellU = 32, kCellV = 256;

// The keys the box acts on while editing, pressed, held or released: they
// are the box's own, so no list, table or tree behind it acts on them too.
bool isEditingKey(const simInputEvent& event) {
    // Ctrl is required for C, V and X so plain letters still arrive as character events and are
    // not swallowed here.
    switch (event.key) {
        case kBackspace:
        case kTab:
        case kEnter:
        case kEscape:
        case kEnd:
        case kHome:
        case kLeft:
        case kRight:
        case kDelete: return true;
        case kC:
        case kV:
        case kX: return event.ctrl;
        default: return false;
    }
}

// The timer reads elapsedMs straight away, so a caller can make it look as if time has already
// passed.
void restart(utils::Timer& timer, double elapsedMs = 0.0) {
    timer.reset();
    timer.setElapsed(elapsedMs);
    timer.start();
}

}  // namespace

simGuiEditBox::simGuiEditBox(std::string name, int32_t x, int32_t y, int32_t width, int32_t height,
                             std::string changeFunction)
    : simGuiElement(std::move(name), x, y, width, height), m_changeFunction(std::move(changeFunction)) {
    // All three timers run from construction so their elapsed values are valid before any edit.
    m_repeatTimer.start();
    m_editTimer.start();
    m_caretTimer.start();
}

simGuiEditBox::~simGuiEditBox() = default;

// The bounds are strict, as in the button hit tests; a point on the border is outside.
bool simGuiEditBox::inside(int32_t x, int32_t y) {
    const int32_t ex = getX(), ey = getY();
    return ex < x && x < ex + getWidth() && ey < y && y < ey + getHeight();
}

void simGuiEditBox::readAttributes(const std::string& key, const std::string& value) {
    simGuiElement::readAttributes(key, value);
    // The key chooses integer or float, and the value turns numeric mode on or off.
    // "numericOnlyFloat" with "0" clears both flags.
    if (key == "numericOnlyInteger" || key == "numericOnlyFloat") {
        m_numericOnly = simGuiParseWhole(value) != 0;
        m_integerOnly = key == "numericOnlyInteger";
    } else if (key == "rangeLow") {
        m_rangeLow = simGuiParseValue(value);
    } else if (key == "rangeHigh") {
        m_rangeHigh = simGuiParseValue(value);
    } else if (key == "units") {
        m_units = value;
    } else if (key == "password") {
        m_password = simGuiParseWhole(value) != 0;
    } else if (key == "previousTabStopElement") {
        m_previousTabStop = value;
    } else if (key == "nextTabStopElement") {
        m_nextTabStop = value;
    }
}

void simGuiEditBox::setNumber(double value) {
    // A range of 0 to 0 means no range. The range clamp runs first, so infinities clamp to a
    // bound, and with a range set a NaN ends up as m_rangeLow.
    if (!(m_rangeLow == 0.0 && m_rangeHigh == 0.0)) value = std::max(m_rangeLow, std::min(value, m_rangeHigh));
    if (!std::isfinite(value)) value = 0.0;
    m_data = static_cast<float>(value);
    std::string formatted;
    if (m_integerOnly) {
        char text[32];
        const double whole = std::trunc(value);
        // Adding 0.0 turns -0 into +0, so -0.4 shows as "0", not "-0". Values of 1e15 or more in
        // magnitude show as 0.
        std::snprintf(text, sizeof text, "%.0f", std::fabs(whole) < 1e15 ? whole + 0.0 : 0.0);
        formatted = text;
    } else {
        formatted = utils::floatToShortString(static_cast<float>(value));
    }
    // While editing, only the buffer changes, and the caret is clamped to the new length in code
    // points.
    if (m_state == editing) {
        m_editBuffer = formatted;
        m_caret = std::min(m_caret, guiUtf8::length(m_editBuffer));
    } else {
        m_text = formatted;
    }
}

void simGuiEditBox::setData(float value) {
    m_data = value;
    // setNumber overwrites m_data with the clamped value, so the raw value does not survive.
    setNumber(value);
}

void simGuiEditBox::fireChange() {
    // The callback gets the name and the committed text, with no fallback if the script call
    // fails.
    simGuiRunCallback(getClassName(), m_changeFunction, {m_name, m_text}, simGuiScriptFallback::none);
}

void simGuiEditBox::releaseKeyboard() {
    // The manager's edit timer restarts only if this box held the keyboard. Buttons use that timer
    // to ignore the key that ended the edit.
    if (g_guiElementManager && g_guiElementManager->editElement == this) {
        g_guiElementManager->editElement = nullptr;
        g_guiElementManager->editTimer.reset();
        g_guiElementManager->editTimer.start();
    }
}

void simGuiEditBox::setVisible(bool visible) {
    simGuiElement::setVisible(visible);
    if (visible) return;
    // A hidden box takes no keys, so an edit it held would wait unseen with
    // no way to end it: hiding drops the edit as Esc does (no callback, as
    // a hide may come from inside one).
    if (m_state == editing) {
        cancelEdit();
    } else {
        releaseKeyboard();
    }
}

void simGuiEditBox::beginEdit() {
    m_state = editing;
    restart(m_editTimer);
    m_editBuffer = m_text;
    // The caret counts code points, not bytes. Select-all means the first typed character replaces
    // the whole text.
    m_caret = guiUtf8::length(m_text);
    m_allSelected = true;
    if (g_guiElementManager) {
        g_guiElementManager->editElement = this;
        g_guiElementManager->bringToFront(this);
    }
}

// One report per commit, after the number (if any) is formatted.
void simGuiEditBox::commit(bool commaIsPoint) {
    // The state goes idle and the keyboard is released before the callback, so the callback sees
    // the edit already ended.
    m_text = m_editBuffer;
    m_state = idle;
    releaseKeyboard();
    if (m_numericOnly) {
        // Only Enter passes commaIsPoint, so "3,5" becomes "3.5" on Enter; Tab and click-outside
        // commits parse the comma as typed.
        if (commaIsPoint) std::replace(m_text.begin(), m_text.end(), ',', '.');
        setNumber(simGuiParseValue(m_text));
    }
    fireChange();
}

void simGuiEditBox::cancelEdit() {
    // m_text is left unchanged and no callback runs.
    m_state = idle;
    m_editBuffer.clear();
    releaseKeyboard();
}

void simGuiEditBox::clearSelection() {
    // Selection is all-or-nothing, so clearing it empties the buffer.
    m_editBuffer.clear();
    m_caret = 0;
    m_allSelected = false;
}

void simGuiEditBox::insert(const std::string& text) {
    if (m_allSelected) clearSelection();
    // The code-point caret is turned into a byte offset so multi-byte text is split only between
    // characters.
    m_editBuffer.insert(guiUtf8::offset(m_editBuffer, m_caret), text);
    m_caret += guiUtf8::length(text);
}

bool simGuiEditBox::onCharacter(uint32_t codePoint) {
    if (codePoint < 32 || codePoint == 127) return false;  // control characters come as keys
    // Digits, point, comma and minus are accepted at any position. The full number is checked only
    // by the parse on commit.
    if (m_numericOnly && !((codePoint >= '0' && codePoint <= '9') || codePoint == '.' || codePoint == ',' ||
                           codePoint == '-'))
        return false;
    const std::string encoded = guiUtf8::encode(codePoint);
    // An empty encoding, for a code point that cannot be encoded, is refused.
    if (encoded.empty()) return false;
    insert(encoded);
    return true;
}

void simGuiEditBox::onKeyReleased(const simInputEvent& event) {
    switch (event.key) {
        case kEnter: commit(true); break;
        case kEscape: cancelEdit(); break;
        case kHome: m_caret = 0; break;
        // Home and End also act here on release, as well as on press in onKeyDown.
        case kEnd: m_caret = guiUtf8::length(m_editBuffer); break;
        case kV: {
            std::string pasted;
            if (event.ctrl && simGuiClipboard::current().getText(pasted)) insert(pasted);
            break;
        }
        case kC:
        case kX:
            if (!event.ctrl) break;
            // Copy and cut always take the whole buffer, whatever the selection.
            simGuiClipboard::current().setText(m_editBuffer);
            if (event.key == kX) clearSelection();
            break;
        default: break;
    }
}

void simGuiEditBox::onKeyDown(const simInputEvent& event) {
    const bool newPress = event.keyState == simKeyState_pressed;
    // The caret timer restarts on every key. Its blink test in render turns positive just after
    // zero, so the caret shows at once.
    restart(m_caretTimer);
    // A new press presets 0, so the first repeat waits kRepeatDelayMs. A repeat presets
    // kRepeatDelayMs - kRepeatPeriodMs, so later repeats come every kRepeatPeriodMs. Tab always
    // waits the full delay.
    restart(m_repeatTimer, newPress || event.key == kTab ? 0.0 : kRepeatDelayMs - kRepeatPeriodMs);
    const int32_t length = guiUtf8::length(m_editBuffer);
    switch (event.key) {
        case kTab: {
            if (!newPress || !g_guiElementManager) break;
            const std::string& name = event.shift ? m_previousTabStop : m_nextTabStop;
            // With no named or found target, Tab does nothing but is still consumed in onEvent.
            simGuiEditBox* next = name.empty() ? nullptr : g_guiElementManager->findElementOf<simGuiEditBox>(name);
            if (!next) break;
            // This box commits before the next one begins, so the manager's edit element passes
            // straight to the next box.
            commit(false);
            next->beginEdit();
            break;
        }
        case kDelete:
            if (m_allSelected) {
                clearSelection();
            } else if (m_caret < length) {
                const size_t at = guiUtf8::offset(m_editBuffer, m_caret);
                // The erase uses byte offsets of code points: in "aé" with the caret at 1, Delete
                // erases bytes 1 to 3, all of the é.
                m_editBuffer.erase(at, guiUtf8::offset(m_editBuffer, m_caret + 1) - at);
            }
            break;
        case kBackspace:
            if (m_allSelected) {
                clearSelection();
            } else if (m_caret > 0) {
                // In "aé" with the caret at 2, offsets 1 and 3 remove both bytes of é, and the
                // caret drops to 1.
                const size_t at = guiUtf8::offset(m_editBuffer, m_caret - 1);
                m_editBuffer.erase(at, guiUtf8::offset(m_editBuffer, m_caret) - at);
                --m_caret;
            }
            break;
        case kLeft: m_caret = std::max(m_caret - 1, 0), m_allSelected = false; break;
        case kRight: m_caret = std::min(m_caret + 1, length), m_allSelected = false; break;
        case kHome: m_caret = 0, m_allSelected = false; break;
        case kEnd: m_caret = length, m_allSelected = false; break;
        default: break;
    }
}

void simGuiEditBox::onEvent(simInputEvent* event) {
    if (!event || !acceptsInput()) return;
    simGuiElement::onEvent(event);
    // Until kSettleMs has passed since the last beginEdit, edit input is ignored. This keeps the
    // click or key that started an edit from also acting on it.
    const bool settled = m_editTimer.getElapsed() > kSettleMs;
    // Pointer moves change state only outside editing, so leaving the box does not end an edit.
    if (event->type == simInputEvent_mouseMove && (m_state == idle || m_state == hovered)) {
        if (inside(event->x, event->y)) {
            m_state = hovered;
        } else if (m_state == hovered && settled) {
            m_state = idle;
            releaseKeyboard();
        }
    }
    const simMouse* mouse = g_input ? g_input->getMouse() : nullptr;
    if (event->type == simInputEvent_mouseButton && event->button == simMouseButton_left &&
        !(mouse && mouse->wasDragEnded(simMouseButton_left))) {
        if (m_state == hovered && event->buttonState == simButtonState_released) {
            beginEdit();
            return;
        }
        // A press or release outside commits. A release inside toggles select-all.
        if (m_state == editing && settled) {
            if (!inside(event->x, event->y)) {
                commit(false);
                return;
            }
            if (event->buttonState == simButtonState_released) m_allSelected = !m_allSelected;
        }
    }
    if (m_state != editing || !settled) return;
    bool handled = false;
    if (event->type == simInputEvent_key) {
        handled = isEditingKey(*event);
        if (event->keyState == simKeyState_released) {
            onKeyReleased(*event);
        } else if (event->keyState == simKeyState_pressed ||
                   (event->keyState == simKeyState_held && m_repeatTimer.getElapsed() > kRepeatDelayMs)) {
            onKeyDown(*event);
        }
    } else if (event->type == simInputEvent_character) {
        handled = onCharacter(event->key);
    }
    // Only editing keys and accepted characters are consumed; other keys pass on to elements
    // behind.
    if (handled && g_application) g_application->eventConsumed = true;
}

std::string simGuiEditBox::shownText() {
    std::string shown = m_state == editing ? m_editBuffer : m_text;
    // The mask is one '*' per code point, so the caret offset in render still lines up.
    if (m_password) shown.assign(static_cast<size_t>(guiUtf8::length(shown)), '*');
    if (!m_units.empty()) shown += " " + m_units;
    // Text is never truncated while editing, so the caret and buffer stay aligned.
    if (m_state == editing || !m_font) return shown;
    simGuiCanvas& canvas = simGuiCanvas::current();
    // The 8 pixels of room match the 4-pixel text inset on each side in render.
    const float room = static_cast<float>(getWidth()) - 8.0f;
    if (canvas.measureText(m_font, shown).x <= room) return shown;
    int32_t keep = guiUtf8::length(shown);
    // Whole code points are dropped from the end until the text plus "..." fits. If nothing fits,
    // only "..." is left.
    while (keep > 0 && canvas.measureText(m_font, shown.substr(0, guiUtf8::offset(shown, keep)) + "...").x > room)
        --keep;
    return shown.substr(0, guiUtf8::offset(shown, keep)) + "...";
}

void simGuiEditBox::render() {
    if (!m_visible || m_fadingOut) return;
    simGuiElement::render();
    simGuiCanvas& canvas = simGuiCanvas::current();
    const float x = static_cast<float>(getX()), y = static_cast<float>(getY());
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // Disabled boxes draw at 155 instead of 255, out of the element's alpha.
    const uint32_t alpha = static_cast<uint32_t>(getAlpha() * (m_enabled ? 255.0f : 155.0f));
    if (g_guiElementManager && g_guiElementManager->themeTexture) {
        float v = kCellV;
        // The editing cell is 64 below the idle cell and the hovered cell is 32 below it. Flashing
        // shows the hovered cell.
        if (m_enabled && m_state == editing) {
            v += 64.0f;
        } else if (m_enabled && (m_state == hovered || (m_flashing && m_flashPhase))) {
            v += 32.0f;
        }
        std::vector<simScreenRect> pieces;
        buildNineSliceCell(x, y, x + w, y + h, kCellU, v, 32, 22, 8, alpha << 24 | 0xFFFFFFu, pieces);
        canvas.drawRects(pieces, g_guiElementManager->themeTexture);
    }
    simFont* font = g_guiElementManager ? g_guiElementManager->fonts[0] : nullptr;
    if (!font) return;
    const std::string shown = shownText();
    const d3dx::Vector2 size = canvas.measureText(font, shown);
    simColour ink;
    ink.set(static_cast<int>(alpha), 0, 0, 0);
    canvas.drawText(font, shown, x + 4.0f, y + h * 0.5f - size.y * 0.5f, ink, false);
    if (m_state != editing) return;
    const uint32_t caretAlpha = static_cast<uint32_t>(getAlpha() * 255.0f);
    // sin(t / 200) gives a blink period of about 1257 ms, with the caret on for the first half.
    if (std::sin(m_caretTimer.getElapsed() / 200.0) > 0.0) {
        const float before = canvas.measureText(font, shown.substr(0, guiUtf8::offset(shown, m_caret))).x;
        canvas.drawRect({x + 4.0f + before, y + 4.0f}, {x + 5.0f + before, y + h - 4.0f}, caretAlpha << 24);
    }
    if (m_allSelected) {
        const uint32_t selectionAlpha = static_cast<uint32_t>(getAlpha() * 75.0f);
        // The selection spans the whole shown width, units included.
        canvas.drawRect({x + 4.0f, y + 4.0f}, {x + 4.0f + size.x, y + h - 4.0f}, selectionAlpha << 24);
    }
}
