// The View/Camera commands, on the camera the user drives (tbCamera's driven
// camera): a fixed orientation, or the camera put back as the program made
// it. Both do nothing without one, as in the flat texture view, whose camera
// stays put.
#pragma once

#include <cstdint>

// 0 free perspective, 1 front, 2 back, 3 top, 4 bottom, 5 left, 6 right.
void tbSetViewCameraOrientation(uint32_t mode);

// Resets the view camera when it is one of the application's four (the
// scene's first four cameras); the others keep their settings. The
// perspective camera is then made current and applied again, since the
// reset rebuilt its projection. Reset of the perspective camera then frames
// the project's view sphere within the middle `freeWidthShare` of the view's
// width (see tbCamera::frameSphere).
void tbResetViewCamera(float freeWidthShare);

// The perspective camera (the scene's second) frames the current project's
// view sphere, when it has one, within the middle `freeWidthShare` of the
// view's width, so New and Reset show the whole model clear of the bars.
void tbFrameProjectInPerspective(float freeWidthShare);
