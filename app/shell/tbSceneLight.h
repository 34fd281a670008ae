// The colours of the scene's light, which each project kind sets for itself.
//
// The scene has one light (the application makes it at start-up), and the
// two kinds light their work differently: a model scheme with the light the
// program starts with, following the camera; a flying site with the colours
// of its lighting tool, from its sun. A kind sets the light's colours as it
// becomes the current project, so nothing of one kind's look stays on the
// scene once the other kind's project has replaced it.
#pragma once

#include <optional>

#include "engine/core/simColour.h"

struct tbLightColours {
    simColour ambient;
    simColour diffuse;
    simColour specular;

    bool operator==(const tbLightColours&) const = default;
};

// The light the program starts with: white diffuse and ambient, a faint
// grey specular.
tbLightColours tbStartLightColours();

// The scene's first light takes `colours` and hands them to the device, and
// a redraw is asked for; nothing happens without a scene or a light.
void tbSetSceneLightColours(const tbLightColours& colours);
// The scene's first light's colours, or nothing without one.
std::optional<tbLightColours> tbSceneLightColours();
