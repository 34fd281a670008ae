/*
 * Builds the painting bars once and wires them to each other and to the toolbar host: the toolbox,
 * the object bar, the brush bar with its shape picker, the flood fill bar and the mirror bar. Each
 * is registered with the host under its tbBar id, and the bars whose values the project keeps
 * share the program's tool-settings binding. The callbacks hold the host and the application by
 * reference, so both must outlive the bars.
 */
#include "app/scheme/bars/tbPaintingBars.h"

#include <span>

#include <wx/window.h>

#include "app/scheme/bars/CDlgBrushPicker.h"
#include "app/scheme/bars/CDlgBrushShapePicker.h"
#include "app/scheme/bars/CDlgFloodBar.h"
#include "app/scheme/bars/CDlgMirrorBar.h"
#include "app/scheme/bars/CDlgObjectBar.h"
#include "app/scheme/bars/CDlgToolbox.h"
#include "app/shell/tbBarColours.h"
#include "app/scheme/bars/tbBarPictures.h"
#include "app/scheme/bars/tbDecalTexture.h"
#include "app/scheme/bars/tbToolSettingsBinding.h"
#include "app/scheme/tbGeometryTool_mirror.h"
#include "app/scheme/tbProject_model.h"
#include "app/shell/tbApplication.h"
#include "app/shell/tbOptions.h"
#include "app/shell/tbToolbarHost.h"

namespace {

// The bars the toolbox's close box hides with it.
constexpr tbBar kPaintingBars[] = {tbBar::brushBar,        tbBar::brushShapePicker, tbBar::shapeBar,
                                   tbBar::floodFillBar,    tbBar::projectImageBar,  tbBar::uvMappingBar,
                                   tbBar::textBar,         tbBar::textEditor,       tbBar::mirrorBar};

}  // namespace

void tbCreatePaintingBars(wxWindow* mainWindow, tbToolbarHost& host, CtolvaneBuilderApp& app) {
    tbToolState& tools = app.tools();
    const std::span<simColour, shell::kSwatchCount> swatches = tbBarSwatches(app);
    tbToolSettingsBinding& binding = tbBarSettings();

    auto* toolbox = new CDlgToolbox(mainWindow, tools, swatches, [&host] {
        for (const tbBar bar : kPaintingBars) host.hide(bar);
    });
    host.registerBar(tbBar::toolbox, toolbox);
    host.addToolbox(toolbox);

    // Asked each time the object bar needs the objects, so it follows whichever model is current
    // and gets null when none is open.
    auto currentObjects = []() -> CDlgObjectBar::Objects* {
        tbGeometry* model = tbCurrentModel();
        return model ? &model->roots : nullptr;
    };
    auto* objectBar = new CDlgObjectBar(mainWindow, currentObjects,
                                        app.options() ? &app.options()->showPaintableObjectsOnly : nullptr, binding);
    host.registerBar(tbBar::objectBar, objectBar);

    auto* brushBar = new CDlgBrushPicker(mainWindow, tools, [&host] {
        // The shape button toggles the picker: hidden when shown, shown when hidden.
        host.isShown(tbBar::brushShapePicker) ? host.hide(tbBar::brushShapePicker) : host.show(tbBar::brushShapePicker);
    });
    host.registerBar(tbBar::brushBar, brushBar);
    host.setBrushBarRefresh([brushBar] { brushBar->updateControls(); });
    // The toolbox calls this on the reset of its tool 0; the flood and mirror bars register theirs
    // under 2 and 7.
    toolbox->model().setToolReset(0, [brushBar] { brushBar->reset(); });

    // Brush shapes come from the resources folder and the settings folder; the brush bar starts
    // with the resources' brush.bmp as its shape.
    const bars::DecalFolders folders{app.getProgramFolder() + "/resources", app.getSettingsFolder()};
    brushBar->showShape(tbShownDecalThumbnail(folders.resources + "/tolvaneBuilder/brush.bmp"));
    CDlgBrushShapePicker::Hooks hooks;
    hooks.textureOf = bars::tbDecalTexture;
    hooks.showInBrushBar = [brushBar](const wxBitmap& thumbnail) { brushBar->showShape(thumbnail); };
    hooks.releaseButton = [brushBar] { brushBar->releaseShapeButton(); };
    auto* picker = new CDlgBrushShapePicker(mainWindow, tools, folders, std::move(hooks));
    host.registerBar(tbBar::brushShapePicker, picker);
    // The picker opens as a popup from the brush bar's shape button, and the button is released
    // when the popup closes.
    host.setPopupOpener(tbBar::brushShapePicker, brushBar->FindWindow(CDlgBrushPicker::idShapeButton),
                        [brushBar] { brushBar->releaseShapeButton(); });

    auto* floodBar = new CDlgFloodBar(mainWindow, tools, swatches, binding);
    host.registerBar(tbBar::floodFillBar, floodBar);
    // A change of the toolbox's swatches redraws the flood bar's colours, since both were handed
    // the same swatch span.
    toolbox->addSwatchRepaint([floodBar] { floodBar->drawColours(); });
    toolbox->model().setToolReset(2, [floodBar] { floodBar->reset(); });

    // The mirror acts on whichever model is current when it is applied, reporting through the
    // application's progress.
    auto* mirrorBar = new CDlgMirrorBar(mainWindow, binding, [&app](int32_t direction) {
        tbGeometryTool_mirror::apply(tbCurrentModel(), direction, app.progress());
    });
    host.registerBar(tbBar::mirrorBar, mirrorBar);
    toolbox->model().setToolReset(7, [mirrorBar] { mirrorBar->reset(); });
}
