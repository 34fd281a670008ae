/*
 * Keeps the inset's origin in one file-local value that only the setter changes.
 */
#include "app/shell/tbSecondView.h"

namespace {

d3dx::Vector2 g_origin;

}  // namespace

d3dx::Vector2 tbSecondViewOrigin() { return g_origin; }

bool tbSetSecondViewOrigin(const d3dx::Vector2& origin) {
    if (origin.x == g_origin.x && origin.y == g_origin.y) return false;
    g_origin = origin;
    return true;
}
