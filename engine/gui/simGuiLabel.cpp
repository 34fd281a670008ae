/*
 * Draws one line of text with the element's font, placed in the element's rectangle by an
 * alignment word. The constructor picks the font once, and render finds the font again through
 * textFont each frame. Each frame, render draws the element's own background through the base
 * class, measures the text, and draws it at an alpha scaled by the element's fade.
 */
#include "engine/gui/simGuiLabel.h"

#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simFont.h"
#include "engine/gui/simGuiCanvas.h"
#include "engine/gui/simGuiElementManager.h"

simGuiLabel::simGuiLabel(std::string name, int32_t x, int32_t y, int32_t width, int32_t height,
                         const std::string& fontName, std::string text, std::string alignment)
    : simGuiElement(std::move(name), x, y, width, height), m_text(std::move(text)), m_alignment(std::move(alignment)) {
    // An empty font name keeps the element's default font without any look-up.
    if (fontName.empty()) return;
    simFont* font = g_guiElementManager ? g_guiElementManager->getFont(fontName) : nullptr;
    // dynamic_cast gives null for a resource of that name that is not a font, so the default font
    // stays.
    if (!font && g_resources) font = dynamic_cast<simFont*>(simResources::getResource(fontName, false));
    if (font) m_font = font;
}

void simGuiLabel::render() {
    simFont* font = textFont();
    if (!m_visible || !font) return;
    simGuiElement::render();
    simGuiCanvas& canvas = simGuiCanvas::current();
    const d3dx::Vector2 size = canvas.measureText(font, m_text);
    const int32_t x = getX(), y = getY();
    // Vertically centred on the measured height: y = 100, height 30, text 14 high gives 100 + 15 -
    // 7 = 108. A height below 1 puts the text's top at y.
    const int32_t top = m_height < 1 ? y
                                     : static_cast<int32_t>(static_cast<float>(y) + static_cast<float>(m_height) * 0.5f -
                                                            size.y * 0.5f);
    simColour colour = m_textColour;
    // Text alpha 200 at a fade of 0.5 gives 100, then 50 when disabled.
    colour.alpha = static_cast<int32_t>(getAlpha() * static_cast<float>(m_textColour.alpha));
    if (!m_enabled) colour.alpha /= 2;
    if (m_alignment == "centre") {
        // Only this case passes the rectangle's midpoint and sets the last flag. The other cases
        // pass a top-left point with a 5-pixel (or right-aligned) inset.
        canvas.drawText(font, m_text, static_cast<float>(static_cast<int32_t>(x + m_width * 0.5f)),
                        static_cast<float>(static_cast<int32_t>(y + m_height * 0.5f)), colour, true);
    } else if (m_alignment == "left") {
        canvas.drawText(font, m_text, static_cast<float>(x + 5), static_cast<float>(top), colour, false);
    } else if (m_alignment == "right") {
        canvas.drawText(font, m_text, static_cast<float>(x + m_width) - size.x, static_cast<float>(top), colour,
                        false);
    } else if (m_alignment == "topleft") {
        canvas.drawText(font, m_text, static_cast<float>(x + 5), static_cast<float>(y + 2), colour, false);
    }
}
