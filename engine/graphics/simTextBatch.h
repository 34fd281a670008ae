// simTextBatch: text drawn while a batch is open is kept, and drawn when the
// batch closes (or is flushed), each font's glyphs in one draw.
//
// A font otherwise draws every string at once, one draw call each; a view
// full of labels then costs a draw call per label, and on a software
// rasteriser each call costs far more than its few glyphs. A batch goes on
// the stack around the drawing whose labels it gathers.
//
// What changes: the kept text is drawn after everything drawn while the
// batch was open, with the render states in force when it closes. Open one
// only around drawing whose text is meant to lie over the rest (labels over
// a view's objects), and close it before drawing anything that must cover
// the text.
//
// Batches nest: one opened while another is open keeps nothing of its own,
// its text going to the outer batch. Fonts are drawn in the order their
// first text came. A font destroyed while its text is kept takes that text
// with it.
#pragma once

#include <vector>

#include "engine/graphics/simDrawRecords.h"

class simFont;

class simTextBatch {
public:
    simTextBatch();
    // Draws what is kept.
    ~simTextBatch();
    simTextBatch(const simTextBatch&) = delete;
    simTextBatch& operator=(const simTextBatch&) = delete;

    // Draws what is kept now; the batch stays open.
    void flush();

    // The open batch text goes to, or null.
    static simTextBatch* current();

private:
    friend class simFont;
    // Keeps `glyphs` of `font` (their texture coordinates in atlas pixels).
    void add(simFont* font, const std::vector<simScreenRect>& glyphs);
    // Drops what `font` kept (the font is going).
    void forget(const simFont* font);

    struct Run {
        simFont* font;
        std::vector<simScreenRect> glyphs;
    };
    std::vector<Run> m_runs;
    bool m_outermost = false;
};
