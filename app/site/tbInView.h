// tbInView: whether a collision object's drawing may show in the view being
// drawn, so that the site's views leave out objects wholly outside them.
//
// Conservative: false only when the bounds certainly lie outside, that is
// when every corner of the box lies outside one and the same side of the
// view volume. The four sides are first moved out by the bounds' screen
// reach, and by a couple of pixels for what the device draws a little past
// its mathematical edges. A box across the near plane, or partly behind the
// camera, is kept. The test is made in clip space, where each side is a
// linear function of the point: perspective and orthographic cameras alike,
// and a box is outside a side exactly when its corners are.
#pragma once

#include "app/site/tbDrawBounds.h"

// Through the given view and projection into the viewport (back-buffer
// pixels). A viewport without pixels decides nothing: true.
bool tbInView(const tbDrawBounds& bounds, const d3dx::Matrix& view, const d3dx::Matrix& projection,
              const d3dx::Viewport& viewport);
// Through the renderer's current view, projection and viewport, as
// utils::worldToScreen projects the screen-space parts; true without a view
// source.
bool tbInView(const tbDrawBounds& bounds);

// The most screen pixels one world unit may span anywhere within `reach`
// world units of `at`, through the given view and projection into the
// viewport: an upper bound, taking the nearest depth the reach allows and
// the widening towards the view's edges. Infinity when the reach comes up
// to the eye's plane; 0 for a viewport without pixels.
float tbPixelsPerUnit(const d3dx::Vector3& at, float reach, const d3dx::Matrix& view,
                      const d3dx::Matrix& projection, const d3dx::Viewport& viewport);
// The same through the renderer's current view; infinity without a view
// source.
float tbPixelsPerUnit(const d3dx::Vector3& at, float reach);
