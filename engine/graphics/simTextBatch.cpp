/*
 * Keeps glyph rectangles per font while a batch is open, then draws each font's glyphs in one call
 * on flush or when the outermost batch is destroyed. A file-scope pointer holds the outermost open
 * batch, which current() returns.
 */
#include "engine/graphics/simTextBatch.h"

#include <algorithm>

#include "engine/graphics/simFont.h"

namespace {

simTextBatch* s_open = nullptr;

}  // namespace

simTextBatch::simTextBatch() {
    // A nested batch leaves m_outermost false, so its destructor neither flushes nor clears
    // s_open.
    if (s_open) return;
    s_open = this;
    m_outermost = true;
}

simTextBatch::~simTextBatch() {
    if (!m_outermost) return;
    flush();
    s_open = nullptr;
}

simTextBatch* simTextBatch::current() { return s_open; }

void simTextBatch::add(simFont* font, const std::vector<simScreenRect>& glyphs) {
    auto run = std::find_if(m_runs.begin(), m_runs.end(), [font](const Run& r) { return r.font == font; });
    if (run == m_runs.end()) run = m_runs.insert(m_runs.end(), Run{font, {}});
    run->glyphs.insert(run->glyphs.end(), glyphs.begin(), glyphs.end());
}

void simTextBatch::forget(const simFont* font) {
    std::erase_if(m_runs, [font](const Run& r) { return r.font == font; });
}

void simTextBatch::flush() {
    // Taken first: a font drawing may not add to the runs being walked.
    std::vector<Run> runs;
    runs.swap(m_runs);
    for (Run& run : runs) run.font->drawGlyphs(std::move(run.glyphs));
}
