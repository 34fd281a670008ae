// A uniform grid of square-ish cells laid over a box, holding small flat
// shapes (points, segments, triangles) by the cells they pass through. A
// question about one shape ("what might this segment cross?") then meets only
// the shapes in the cells that shape passes through, not every shape held:
// the polygon triangulator asks such questions for every triangle it tries.
//
// The cells a shape passes through are taken with a margin for the rounding
// of 4-byte float geometry: two shapes that a float test finds touching
// always share a cell. The answers are a superset of the shapes that meet
// the asked one; the caller makes its own exact test on each.
//
// The grid keeps its storage between layouts, so a caller that indexes
// outline after outline allocates nothing once it has grown.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/d3dx/d3dxMathTypes.h"

class simCellGrid {
public:
    struct Bounds {
        float minX, minY, maxX, maxY;
    };

    // Lays about `cells` cells (at least one) over the bounds, which every
    // shape held or asked about lies in, and forgets all items. Cells are
    // placed from the bounds' corner and sized from their extent; fewer are
    // laid where cells that many would be narrow beside the rounding of
    // float geometry at the bounds' distance from the origin.
    void reset(const Bounds& bounds, std::uint32_t cells);

    // Whether the items held crowd a few cells, so that an item meets a good
    // part of all the others in its own cell (nearly all points in one
    // corner of the box): asking about the cells then costs more than
    // scanning every item, which a grid of one cell does.
    bool crowded() const;

    // Holds the item in every cell the shape passes through. A shape is one
    // point, a segment of two, or a triangle of three, with all its inside.
    // Items are numbered from 0 up without gaps, in any order: a grid of one
    // cell keeps no lists and offers every number up to the largest held.
    void insert(std::uint32_t item, const d3dx::Vector2* corners, int count);

    // Calls visit(item) once for each item held in a cell the shape passes
    // through, until visit returns true; true when one did.
    template <class Visit>
    bool anyNear(const d3dx::Vector2* corners, int count, Visit visit);

    // Calls visit(item) once for each item held in the row of cells at
    // height y from x rightwards: every shape that reaches the point (x', y)
    // for some x' >= x.
    template <class Visit>
    void forEachRightOf(float x, float y, Visit visit);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Entry {
        std::uint32_t item;
        std::uint32_t next;  // the next entry of the same cell, or kNone
    };
    // Calls cell(index) for each cell the shape passes through, until it
    // returns true; true when it did.
    template <class Cell>
    bool cover(const d3dx::Vector2* corners, int count, Cell cell) const;
    std::uint32_t column(double x) const;
    std::uint32_t row(double y) const;
    // A new query: no item has been visited in it yet.
    void newStamp();
    // Whether the item is met for the first time in this query.
    bool firstVisit(std::uint32_t item);

    double m_minX = 0.0, m_minY = 0.0;
    double m_cellWidth = 1.0, m_cellHeight = 1.0;
    double m_margin = 0.0;
    std::uint32_t m_columns = 1, m_rows = 1;
    // Per cell, its first entry or kNone; none in a grid of one cell, which
    // holds the items 0 .. m_items - 1 without lists.
    std::vector<std::uint32_t> m_heads;
    std::uint32_t m_items = 0;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_stamps;  // per item, the query that last met it
    std::uint32_t m_stamp = 0;
};

template <class Visit>
bool simCellGrid::anyNear(const d3dx::Vector2* corners, int count, Visit visit) {
    if (m_heads.empty()) {
        for (std::uint32_t item = 0; item < m_items; ++item) {
            if (visit(item)) {
                return true;
            }
        }
        return false;
    }
    newStamp();
    return cover(corners, count, [&](std::uint32_t cell) {
        for (std::uint32_t e = m_heads[cell]; e != kNone; e = m_entries[e].next) {
            const std::uint32_t item = m_entries[e].item;
            if (firstVisit(item) && visit(item)) {
                return true;
            }
        }
        return false;
    });
}

template <class Visit>
void simCellGrid::forEachRightOf(float x, float y, Visit visit) {
    if (m_heads.empty()) {
        for (std::uint32_t item = 0; item < m_items; ++item) {
            visit(item);
        }
        return;
    }
    newStamp();
    const std::uint32_t first = row(double(y) - m_margin);
    const std::uint32_t last = row(double(y) + m_margin);
    const std::uint32_t left = column(double(x) - m_margin);
    for (std::uint32_t r = first; r <= last; ++r) {
        for (std::uint32_t c = left; c < m_columns; ++c) {
            for (std::uint32_t e = m_heads[r * m_columns + c]; e != kNone; e = m_entries[e].next) {
                if (firstVisit(m_entries[e].item)) {
                    visit(m_entries[e].item);
                }
            }
        }
    }
}

template <class Cell>
bool simCellGrid::cover(const d3dx::Vector2* corners, int count, Cell cell) const {
    double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, double(corners[i].x)), maxX = std::max(maxX, double(corners[i].x));
        minY = std::min(minY, double(corners[i].y)), maxY = std::max(maxY, double(corners[i].y));
    }
    minX -= m_margin, maxX += m_margin, minY -= m_margin, maxY += m_margin;
    const std::uint32_t firstRow = row(minY), lastRow = row(maxY);
    const std::uint32_t firstColumn = column(minX), lastColumn = column(maxX);
    for (std::uint32_t r = firstRow; r <= lastRow; ++r) {
        // The band of this row that the shape reaches; the shape's part in a
        // band is convex, so its reach across is that of its edges there.
        const double bandLow = std::max(minY, m_minY + r * m_cellHeight - m_margin);
        const double bandHigh = std::min(maxY, m_minY + (r + 1) * m_cellHeight + m_margin);
        double left = maxX, right = minX;
        for (int i = 0; i < count; ++i) {
            const d3dx::Vector2& p = corners[i];
            const d3dx::Vector2& q = corners[(i + 1) % count];
            const double lowY = std::min(p.y, q.y), highY = std::max(p.y, q.y);
            const double from = std::max(bandLow, lowY), to = std::min(bandHigh, highY);
            if (from > to) {
                continue;
            }
            double x0 = p.x, x1 = q.x;
            if (p.y != q.y) {
                const double slope = (double(q.x) - p.x) / (double(q.y) - p.y);
                x0 = p.x + (from - p.y) * slope;
                x1 = p.x + (to - p.y) * slope;
            }
            left = std::min(left, std::min(x0, x1));
            right = std::max(right, std::max(x0, x1));
        }
        if (left > right) {
            continue;
        }
        const std::uint32_t c0 = std::max(firstColumn, column(left - m_margin));
        const std::uint32_t c1 = std::min(lastColumn, column(right + m_margin));
        for (std::uint32_t c = c0; c <= c1; ++c) {
            if (cell(r * m_columns + c)) {
                return true;
            }
        }
    }
    return false;
}
