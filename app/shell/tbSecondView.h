// The second view: the small inset in the top-left corner of the 3-D view
// in which a project shows what the main view does not (the paint texture
// or the 3-D model of a model scheme, the other camera of a flying site).
// The projects draw it and the tool-bar layout keeps the site's toolbox off
// it, so both take its size from here. It lies in the view's top-left corner
// unless a tool window covers it there (the model scheme's toolbox, put in
// that corner by Reset toolbars); the main window then moves it clear of the
// bars (tbSecondViewPlace) and sets its origin here, where the projects read
// it as they draw.
#pragma once

#include "platform/d3dx/d3dxMathTypes.h"

// The inset is a 3.5th of the view in each direction (a model scheme's 3-D
// view makes it a square on the width's share).
constexpr float kSecondViewDivisor = 3.5f;

// The inset's top-left corner in the view, in back-buffer pixels.
d3dx::Vector2 tbSecondViewOrigin();
// Moves the inset; true when it moved (what the view shows has changed).
bool tbSetSecondViewOrigin(const d3dx::Vector2& origin);
