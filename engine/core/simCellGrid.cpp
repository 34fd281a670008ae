#include "engine/core/simCellGrid.h"

#include <cmath>

void simCellGrid::reset(const Bounds& bounds, std::uint32_t cells) {
    m_items = 0;
    m_entries.clear();
    m_minX = bounds.minX;
    m_minY = bounds.minY;
    const double width = double(bounds.maxX) - bounds.minX;
    const double height = double(bounds.maxY) - bounds.minY;
    // The float tests of the callers round in two ways: what they work out
    // from differences of points (where two lines cross, which side a point
    // lies on) by a few units in the last place of the box's extent, and the
    // point they then place among the others by half a unit in the last place
    // of its own coordinates, which far from the origin is far more. Some
    // ten times each, kept apart, keeps every touch that a float test finds
    // inside a shared cell, wherever the box lies.
    const double largest = std::max({std::fabs(double(bounds.minX)), std::fabs(double(bounds.maxX)),
                                     std::fabs(double(bounds.minY)), std::fabs(double(bounds.maxY))});
    m_margin = 1e-5 * std::max(width, height) + 1e-6 * largest;
    m_columns = m_rows = 1;
    if (cells > 1) {
        // Cells about square: a flat box gets one row or one column.
        if (width <= 0.0 || height <= 0.0) {
            m_columns = width > 0.0 ? cells : 1;
            m_rows = height > 0.0 ? cells : 1;
        } else {
            const double columns = std::sqrt(double(cells) * width / height);
            m_columns = std::uint32_t(std::clamp(std::round(columns), 1.0, double(cells)));
            m_rows = std::max(1u, cells / m_columns);
        }
        // A cell a few margins wide at least: a shape is taken with its
        // margin, and narrower cells would put every shape into many of them
        // (a small area far out, where the margin nears the area's size,
        // would hold each of its shapes in most of its cells).
        const auto atMost = [this](std::uint32_t count, double length) {
            const double fit = std::floor(length / (4.0 * m_margin));
            return fit < double(count) ? std::uint32_t(std::max(1.0, fit)) : count;
        };
        m_columns = atMost(m_columns, width);
        m_rows = atMost(m_rows, height);
    }
    m_cellWidth = width > 0.0 ? width / m_columns : 1.0;
    m_cellHeight = height > 0.0 ? height / m_rows : 1.0;
    if (m_columns == 1 && m_rows == 1) {
        m_heads.clear();
        return;
    }
    m_heads.assign(std::size_t(m_columns) * m_rows, kNone);
    m_stamps.assign(m_stamps.size(), 0);
    m_stamp = 0;
}

bool simCellGrid::crowded() const {
    if (m_heads.empty() || m_entries.empty()) {
        return false;
    }
    // The items an item meets in its own cell, on average over the items.
    double met = 0.0;
    for (const std::uint32_t head : m_heads) {
        double held = 0.0;
        for (std::uint32_t e = head; e != kNone; e = m_entries[e].next) {
            held += 1.0;
        }
        met += held * held;
    }
    return met / double(m_entries.size()) > double(m_items) / 8.0;
}

void simCellGrid::insert(std::uint32_t item, const d3dx::Vector2* corners, int count) {
    m_items = std::max(m_items, item + 1);
    if (m_heads.empty()) {
        return;
    }
    if (item >= m_stamps.size()) {
        m_stamps.resize(std::size_t(item) + 1, 0);
    }
    cover(corners, count, [&](std::uint32_t cell) {
        m_entries.push_back(Entry{item, m_heads[cell]});
        m_heads[cell] = std::uint32_t(m_entries.size() - 1);
        return false;
    });
}

std::uint32_t simCellGrid::column(double x) const {
    const double at = (x - m_minX) / m_cellWidth;
    return at <= 0.0 ? 0 : at >= m_columns - 1 ? m_columns - 1 : std::uint32_t(at);
}

std::uint32_t simCellGrid::row(double y) const {
    const double at = (y - m_minY) / m_cellHeight;
    return at <= 0.0 ? 0 : at >= m_rows - 1 ? m_rows - 1 : std::uint32_t(at);
}

void simCellGrid::newStamp() {
    if (++m_stamp == 0) {
        // After four thousand million queries the stamps start again.
        std::fill(m_stamps.begin(), m_stamps.end(), 0);
        m_stamp = 1;
    }
}

bool simCellGrid::firstVisit(std::uint32_t item) {
    if (m_stamps[item] == m_stamp) {
        return false;
    }
    m_stamps[item] = m_stamp;
    return true;
}
