// simFontRef: a font pointer that forgets its font when the font is
// destroyed (see simResourceRef): what GUI elements keep of the fonts they
// draw with but do not own.
#pragma once

#include "engine/core/simResourceRef.h"

class simFont;
simResource* simResourceOf(simFont* font);
using simFontRef = simResourceRef<simFont>;
