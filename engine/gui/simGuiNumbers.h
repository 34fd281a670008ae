// Numbers from scripts, made safe before they become an index, a position
// or a size.
//
// A script may hand the GUI any number: 3e38, -inf, NaN, or a text that
// atoi would overflow on. Converting such a number to an integer, or doing
// integer sums on the result, is undefined behaviour. Every number a script
// function or a property entry gives the toolkit passes through one of these
// first: NaN reads 0 and everything else is clamped to a range inside which
// the toolkit's sums and conversions stay defined.
#pragma once

#include <cstdint>
#include <string>

// Positions and sizes in pixels lie within this of 0: far off any screen, and
// a position plus a size, or either times a small factor, stays an int32_t.
inline constexpr double kGuiCoordinateLimit = 1.0e6;
// A widget's value (its data, a range end, a rate) lies within this of 0: a
// value is also a row index, and every value of this size converts to an
// int32_t and keeps its neighbours apart in a float.
inline constexpr double kGuiValueLimit = 1.0e7;

// A script's coordinate, kept whole or truncated toward zero.
double simGuiClampCoordinate(double value);
int32_t simGuiCoordinate(double value);
// A script's value.
double simGuiValue(double value);
// A property's text read as a value (as atof reads it), or as a whole
// number (as atoi reads it), either clamped to the values' range.
double simGuiParseValue(const std::string& text);
int32_t simGuiParseWhole(const std::string& text);
