/*
 * Reads and sets the colours of the current scene's first light, which is reached through
 * tbCurrentScene and so may be absent.
 */
#include "app/shell/tbSceneLight.h"

#include "app/shell/tbSceneCameras.h"
#include "engine/core/simApplication.h"
#include "engine/graphics/simLight.h"
#include "engine/graphics/simScene.h"

namespace {

// All four channels take the value, alpha included, so grey(50) is also 50 alpha.
simColour grey(int value) {
    simColour colour;
    colour.red = colour.green = colour.blue = colour.alpha = value;
    return colour;
}

// Null when there is no scene, so both callers below can give up quietly.
simLight* sceneLight() {
    simScene* scene = tbCurrentScene();
    return scene ? scene->getLights().getLight(0) : nullptr;
}

}  // namespace

tbLightColours tbStartLightColours() { return {grey(255), grey(255), grey(50)}; }

void tbSetSceneLightColours(const tbLightColours& colours) {
    // The redraw is asked for before the light is looked up, so it is asked for even when there is
    // no light.
    simRequestRedraw();
    simLight* light = sceneLight();
    if (!light) return;
    light->setAmbient(colours.ambient);
    light->setDiffuse(colours.diffuse);
    light->setSpecular(colours.specular);
    light->apply();
}

std::optional<tbLightColours> tbSceneLightColours() {
    const simLight* light = sceneLight();
    if (!light) return std::nullopt;
    return tbLightColours{light->getAmbient(), light->getDiffuse(), light->getSpecular()};
}
