// The engine's graphics on an EGL context, with no window, for the flying
// site's benchmarks: what a site needs to load its pictures and draw.
#pragma once

#include <memory>
#include <string>

#include "engine/core/utilsErrors.h"
#include "engine/graphics/simGraphics.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/eglContext.h"

namespace sitebench {

struct Graphics {
    Graphics() {
        context.makeCurrent();
        utils::setSeriousErrorSink([](const std::string&, const std::string&) {});  // no window: expected
        gfx::setDirect3DFactory(nullptr);
        const int32_t resolution[3] = {800, 600, 60};
        graphics = std::make_unique<simGraphics>(40, d3dx::Vector2(0, 0), d3dx::Vector2(800, 600), resolution, false,
                                                 false, false, 1, false, 3, 1);
    }
    ~Graphics() {
        context.makeCurrent();
        graphics.reset();
    }
    bool ready() const { return graphics && graphics->getRenderer(); }

    gfx::EglContext context;
    std::unique_ptr<simGraphics> graphics;
};

}  // namespace sitebench
