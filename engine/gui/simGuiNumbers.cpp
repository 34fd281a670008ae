/*
 * Turns script numbers into finite values: NaN becomes 0 and anything else is clamped into a
 * symmetric range. The parsers read with strtod or strtoll first, so text that does not parse
 * reads 0.
 */
#include "engine/gui/simGuiNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// std::clamp would return NaN unchanged, hence the check first; infinities clamp to the limit.
double clampTo(double value, double limit) { return std::isnan(value) ? 0.0 : std::clamp(value, -limit, limit); }

}  // namespace

double simGuiClampCoordinate(double value) { return clampTo(value, kGuiCoordinateLimit); }

int32_t simGuiCoordinate(double value) { return static_cast<int32_t>(simGuiClampCoordinate(value)); }

double simGuiValue(double value) { return clampTo(value, kGuiValueLimit); }

double simGuiParseValue(const std::string& text) { return simGuiValue(std::strtod(text.c_str(), nullptr)); }

// strtoll reads what atoi reads, and saturates where atoi would overflow.
int32_t simGuiParseWhole(const std::string& text) {
    const auto limit = static_cast<long long>(kGuiValueLimit);
    // "99999999999" reads as 10000000.
    return static_cast<int32_t>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), -limit, limit));
}
