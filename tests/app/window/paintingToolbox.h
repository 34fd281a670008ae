// The painting toolbox of the built program as the program tests click it:
// its size and its tools' buttons in dialog units, and the text bar's button
// that opens and closes the text editor.
#pragma once

#include "tests/support/schemeSession.h"

namespace paintingtoolbox {

constexpr testsupport::DialogUnits kToolbox{0, 0, 96, 190};
// The tools, top to bottom.
enum Tool { brush, shape, flood, projectImage, text, mirror, colourPicker, kToolCount };
constexpr const char* kToolNames[] = {"brush", "shape", "flood", "projectImage", "text", "mirror", "colourPicker"};
constexpr testsupport::DialogUnits toolButton(int tool) { return {4, 40 + tool * 18, 88, 16}; }

constexpr testsupport::DialogUnits kEditorButton{4, 5, 29, 17};

}  // namespace paintingtoolbox
