/*
 * Builds and tears down the test graphics system. The constructor lets `prepare` adjust the
 * recorder, points the Direct3D factory at recording devices over that recorder (or clears it for
 * OpenGL), hands the virtual window to the engine, then makes the graphics through the chosen
 * maker. The destructor deletes the graphics before the options and clears the factory last.
 */
#include "tests/support/recordingGraphics.h"

#include "engine/core/simGlobals.h"

namespace testsupport {

RecordingGraphics::RecordingGraphics(RecordingGraphicsSettings settings, void (*prepare)(gfx::Recorder& recorder))
    : engine(nullptr, settings.console) {
    // Runs before the factory and graphics exist, so its changes reach the first device made.
    if (prepare) prepare(*recorder);
    if (settings.onGl) {
        gfx::setDirect3DFactory(nullptr);
    } else {
        // The lambda holds its own copy of the pointer, so the recorder outlives any factory call.
        std::shared_ptr<gfx::Recorder> rec = recorder;
        gfx::setDirect3DFactory([rec] { return gfx::makeRecordingDirect3D(rec); });
    }
    m_options = std::make_unique<simOptions>();
    m_width = static_cast<uint32_t>(settings.width);
    m_height = static_cast<uint32_t>(settings.height);
    hwnd = desktop.addWindow(0, 0, static_cast<int>(settings.width), static_cast<int>(settings.height));
    engine.app().createWindow(hwnd);
    // The resolution stays 800, 600, 60 whatever width and height the settings give.
    const int32_t resolution[3] = {800, 600, 60};
    const RecordingGraphicsSettings::Maker make =
        settings.makeGraphics ? settings.makeGraphics : makeGraphicsOf<simGraphics>;
    m_graphics = make(40, d3dx::Vector2(0, 0), d3dx::Vector2(settings.width, settings.height), resolution,
                                 settings.fullscreen, settings.vsync, settings.antialiasing, settings.backBufferCount,
                                 settings.keepBackBufferCopy, settings.style, settings.windowState);
}

RecordingGraphics::~RecordingGraphics() {
    destroyGraphics();
    m_options.reset();
    // Cleared so a later fixture never gets devices bound to this recorder.
    gfx::setDirect3DFactory(nullptr);
}

void RecordingGraphics::destroyGraphics() {
    delete m_graphics;
    // Nulled so a second call, as from the destructor after a test's own call, deletes nothing
    // twice.
    m_graphics = nullptr;
}

}  // namespace testsupport
