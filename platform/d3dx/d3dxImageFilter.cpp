// Scaling and mip reduction of Bitmaps.
#include "platform/d3dx/d3dxImageFilter.h"

#include "platform/d3dx/d3dxImageThreads.h"
#include "platform/d3dx/d3dxImageTypes.h"

#include <algorithm>
#include <cmath>

namespace d3dx {

namespace {

// Only the low byte selects the filter kind, so higher bits are ignored here and a point filter
// with extra bits set still takes the nearest pixel.
bool isPointFilter(std::uint32_t filter) {
    const std::uint32_t kind = filter & 0xFF;
    return kind == kFilterNone || kind == kFilterPoint;
}

// Where the centre of each destination pixel falls in the source: the lower
// source index and the weight of the upper one.
struct Tap {
    std::uint32_t lower;
    // Either lower + 1 or the last source index, so at the right or bottom edge both taps read the
    // same pixel.
    std::uint32_t upper;
    float weight;
};

// Destination centre i maps to source position (i + 0.5) * scale - 0.5. Example: 4 to 2 gives
// scale 2, so pixel 0 falls at 0.5 (lower 0, upper 1, weight 0.5) and pixel 1 falls at 2.5 (lower
// 2, upper 3, weight 0.5).
std::vector<Tap> linearTaps(std::uint32_t srcSize, std::uint32_t dstSize) {
    std::vector<Tap> taps(dstSize);
    const double scale = double(srcSize) / double(dstSize);
    for (std::uint32_t i = 0; i < dstSize; ++i) {
        // The clamp keeps upscaled edge pixels from going negative before the cast to unsigned.
        // Example: 2 to 4 gives scale 0.5, so pixel 0 falls at -0.25 and becomes lower 0 with
        // weight 0.
        const double at = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(srcSize - 1));
        const auto lower = static_cast<std::uint32_t>(at);
        taps[i] = {lower, std::min(lower + 1, srcSize - 1), static_cast<float>(at - lower)};
    }
    return taps;
}

float channel(std::uint32_t pixel, int shift) { return float((pixel >> shift) & 0xFF); }

// Bilinear blend done separately on each of the four bytes, alpha included: first across x between
// a-b and c-d, then across y. Each result is rounded and clamped to 0..255 before it goes back at
// its shift.
std::uint32_t mix4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, float fx, float fy) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float top = channel(a, shift) + (channel(b, shift) - channel(a, shift)) * fx;
        const float bottom = channel(c, shift) + (channel(d, shift) - channel(c, shift)) * fx;
        const float value = top + (bottom - top) * fy;
        out |= std::uint32_t(std::lround(std::clamp(value, 0.0f, 255.0f))) << shift;
    }
    return out;
}

// Row y of the next mip level from rows 2y and 2y+1 of the source.
void reduceRow(const Bitmap& src, Bitmap& dst, std::uint32_t y, bool point) {
    // A source of height 1, or the last row of an odd height, has no row 2y+1, so the index is
    // clamped and that row is averaged with itself. Columns are clamped the same way.
    const std::uint32_t y0 = std::min(2 * y, src.height - 1);
    const std::uint32_t y1 = std::min(2 * y + 1, src.height - 1);
    for (std::uint32_t x = 0; x < dst.width; ++x) {
        const std::uint32_t x0 = std::min(2 * x, src.width - 1);
        const std::uint32_t x1 = std::min(2 * x + 1, src.width - 1);
        if (point) {
            dst.at(x, y) = src.at(x0, y0);
            continue;
        }
        const std::uint32_t a = src.at(x0, y0), b = src.at(x1, y0), c = src.at(x0, y1), d = src.at(x1, y1);
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t sum =
                ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
            // Adding 2 before dividing by 4 rounds to the nearest value. Example: channels 1, 2,
            // 2, 2 sum to 7 and give 9 / 4 = 2, where plain truncation would give 1. The largest
            // sum, 1020, still gives 255.
            out |= ((sum + 2) / 4) << shift;
        }
        dst.at(x, y) = out;
    }
}

// Work sharing of the reduction: rows claimed a few at a time, and a thread
// only for every million or so pixels (below that, starting it costs more).
constexpr std::size_t kRowsPerClaim = 16;
constexpr std::size_t kPixelsPerThreadMinimum = 1 << 20;

}  // namespace

// Counts the halvings of the larger side until it reaches 1, plus the top level. Example: 5x3
// halves 5 to 2 to 1, which gives 3 levels.
std::uint32_t fullMipChainLength(std::uint32_t width, std::uint32_t height) {
    std::uint32_t levels = 1;
    for (std::uint32_t size = std::max(width, height); size > 1; size /= 2) {
        ++levels;
    }
    return levels;
}

Bitmap resizeBitmap(const Bitmap& src, std::uint32_t width, std::uint32_t height, std::uint32_t filter) {
    if (width == src.width && height == src.height) {
        return src;
    }
    // The callback points into src's own pixel array, so whole bitmaps and row-streamed sources
    // share one scaling path.
    return resizeRows(
        src.width, src.height, [&src](std::uint32_t y) { return src.pixels.data() + std::size_t{y} * src.width; },
        width, height, filter);
}

Bitmap resizeRows(std::uint32_t srcWidth, std::uint32_t srcHeight, const SourceRow& row, std::uint32_t width,
                  std::uint32_t height, std::uint32_t filter) {
    Bitmap dst(width, height);
    if (isPointFilter(filter)) {
        for (std::uint32_t y = 0; y < height; ++y) {
            // Nearest source index is y * srcHeight / height, computed in 64 bits so the product
            // cannot overflow. Example: 3 rows to 2 reads rows 0 and 1 (1 * 3 / 2 = 1).
            const std::uint32_t* line = row(static_cast<std::uint32_t>(std::uint64_t{y} * srcHeight / height));
            for (std::uint32_t x = 0; x < width; ++x) {
                dst.at(x, y) = line[static_cast<std::uint32_t>(std::uint64_t{x} * srcWidth / width)];
            }
        }
        return dst;
    }
    const std::vector<Tap> columns = linearTaps(srcWidth, width);
    const std::vector<Tap> rows = linearTaps(srcHeight, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint32_t* lower = row(rows[y].lower);
        // The pointer from the first call is still read after this second call, so a row source
        // must keep both rows valid at the same time.
        const std::uint32_t* upper = row(rows[y].upper);
        for (std::uint32_t x = 0; x < width; ++x) {
            const Tap& column = columns[x];
            dst.at(x, y) = mix4(lower[column.lower], lower[column.upper], upper[column.lower], upper[column.upper],
                                column.weight, rows[y].weight);
        }
    }
    return dst;
}

Bitmap nextMipLevel(const Bitmap& src, std::uint32_t filter) {
    // Halving rounds down and never goes below 1. Example: 5x1 becomes 2x1.
    Bitmap dst(std::max(1u, src.width / 2), std::max(1u, src.height / 2));
    const bool point = isPointFilter(filter);
    // Each thread gets at least about a million pixels' worth of rows. The + 1 keeps that minimum
    // at one row or more when a row is wider than 2^20 pixels. Each chunk writes only its own dst
    // rows and reads only src, so chunks can run at the same time.
    parallelFor(dst.height, kRowsPerClaim, kPixelsPerThreadMinimum / dst.width + 1,
                [&](std::size_t first, std::size_t last) {
                    for (auto y = std::uint32_t(first); y < last; ++y) {
                        reduceRow(src, dst, y, point);
                    }
                });
    return dst;
}

void makeOpaque(Bitmap& bitmap) {
    for (std::uint32_t& pixel : bitmap.pixels) {
        pixel |= 0xFF000000u;
    }
}

bool hasTransparency(const Bitmap& bitmap) {
    // Stops at the first pixel whose top byte is not 0xFF; an empty bitmap gives false.
    return std::any_of(bitmap.pixels.begin(), bitmap.pixels.end(),
                       [](std::uint32_t pixel) { return (pixel >> 24) != 0xFF; });
}

}  // namespace d3dx
