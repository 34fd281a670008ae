/*
 * Runs the Options, Undo, View, Tools, Workspace and Help commands, and tells the menu which items
 * are checked and enabled. run checks isEnabled first, so a menu item that is no longer enabled is
 * consumed without effect. Camera views are found in a table and the other commands in a switch;
 * false means the id is not one of these. Check marks and toggles read and write the shared
 * tbOptions, and do nothing when it is null. Image export and import go through the file dialog
 * and a progress box.
 */
#include "app/window/tbViewCommands.h"

#include "app/shell/tbCameraCommands.h"
#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbErrorBox.h"
#include "app/shell/tbLauncher.h"
#include "app/window/tbMenuIds.h"
#include "app/shell/tbOptions.h"
#include "app/shell/tbProgress.h"
#include "app/shell/tbProject.h"
#include "app/scheme/tbSchemeEditing.h"
#include "app/shell/tbToolState.h"
#include "engine/core/utilsStrings.h"
#include "platform/ui/messageBox.h"

namespace {

constexpr const char* kPleaseWait = "Please wait...";

struct CameraView {
    int id;
    uint32_t mode;
};
// Maps each camera menu id to the value passed to tbSetViewCameraOrientation. The pairing decides
// the value, not the menu's order: Front is 1 and Top is 3.
constexpr CameraView kCameraViews[] = {
    {tbMenu::cameraPerspective, 0}, {tbMenu::cameraFront, 1}, {tbMenu::cameraBack, 2},  {tbMenu::cameraTop, 3},
    {tbMenu::cameraBottom, 4},      {tbMenu::cameraLeft, 5},  {tbMenu::cameraRight, 6},
};

// The dialog request shared by image export and import: four image patterns and the Projects
// folder under the settings folder. Export adds save mode and a default name on top of it.
tbFileRequest imageRequest(const std::string& settingsFolder, const char* title, const char* okText) {
    tbFileRequest request;
    request.filters = {"*.bmp", "*.png", "*.tga", "*.dds"};
    request.folder = settingsFolder + "Projects";
    request.title = title;
    request.okText = okText;
    return request;
}

}  // namespace

// Only a three-letter extension is stripped: "wing.tvp" gives "wing_output.bmp". "my.file" has no
// dot fourth from the end, so it gives "my.file_output.bmp".
std::string tbExternalEditorName(const std::string& projectFileName) {
    std::string name = projectFileName;
    // A dot fourth from the end starts a three-letter extension (".tvp").
    if (name.size() >= 4 && name[name.size() - 4] == '.') name.resize(name.size() - 4);
    return name + "_output.bmp";
}

tbViewCommands::tbViewCommands(tbCommandContext context, tbOptions* options, std::string programFolder)
    : m_context(std::move(context)), m_options(options), m_programFolder(std::move(programFolder)) {}

// A disabled id returns true even for Save and Export, which this switch never runs, so no other
// handler receives them.
bool tbViewCommands::run(int id) {
    // A menu opened before the project went may still offer the item.
    if (!isEnabled(id)) return true;
    // Camera ids are settled here and never reach the switch.
    for (const CameraView& view : kCameraViews) {
        if (view.id == id) {
            tbSetViewCameraOrientation(view.mode);
            return true;
        }
    }
    tbSchemeEditing& scheme = m_context.scheme;
    switch (id) {
        case tbMenu::options: m_context.windows.showOptions(); return true;
        // These three act only on an open scheme, but they return true either way, so the id
        // counts as handled.
        case tbMenu::undo:
            if (scheme.isOpen()) scheme.undo();
            return true;
        case tbMenu::createRestorePoint:
            if (scheme.isOpen()) scheme.createRestorePoint();
            return true;
        case tbMenu::revertToRestorePoint:
            if (scheme.isOpen()) scheme.revertToRestorePoint();
            return true;
        case tbMenu::exportToExternalEditor: exportToExternalEditor(); return true;
        case tbMenu::importFromExternalEditor: importFromExternalEditor(); return true;
        case tbMenu::secondView: toggleSecondView(); return true;
        // 0 and 1 are the two values isChecked tests; any non-zero mode shows Realistic as
        // checked.
        case tbMenu::lightingFlat: setLightingMode(0); return true;
        case tbMenu::lightingRealistic: setLightingMode(1); return true;
        case tbMenu::cameraReset: tbResetViewCamera(m_context.windows.freeViewShare()); return true;
        case tbMenu::resetToolbars: m_context.windows.resetToolbars(); return true;
        case tbMenu::toolbox: showToolbox(); return true;
        case tbMenu::objectBar: m_context.windows.showBar(tbBar::objectBar); return true;
        case tbMenu::shapeManager: m_context.windows.showBar(tbBar::shapeManager); return true;
        case tbMenu::userManual: openUserManual(); return true;
        default: return false;
    }
}

bool tbViewCommands::isChecked(int id) const {
    if (!m_options) return false;
    switch (id) {
        case tbMenu::secondView: return m_options->showSecondView;
        case tbMenu::lightingFlat: return m_options->lightingMode == 0;
        case tbMenu::lightingRealistic: return m_options->lightingMode != 0;
        default: return false;
    }
}

bool tbViewCommands::isEnabled(int id) const {
    // Export, import and the two scheme bars need both the scheme mode and an open scheme. Undo
    // and restore points ask only whether the scheme is open, whatever the mode.
    const bool schemeOpen = m_context.tools.mode() == tbToolState::kModeScheme && m_context.scheme.isOpen();
    const bool siteOpen = m_context.tools.mode() == tbToolState::kModeFlyingSite && tbProject::current();
    switch (id) {
        case tbMenu::save:
        case tbMenu::exportProject: return tbProject::current() != nullptr;
        // A flying site keeps no undo steps and no restore point.
        case tbMenu::undo:
        case tbMenu::createRestorePoint:
        case tbMenu::revertToRestorePoint: return m_context.scheme.isOpen();
        // The object bar and the shape manager hold a model scheme's objects
        // and shapes: empty without one.
        case tbMenu::exportToExternalEditor:
        case tbMenu::importFromExternalEditor:
        case tbMenu::objectBar:
        case tbMenu::shapeManager: return schemeOpen;
        case tbMenu::toolbox: return schemeOpen || siteOpen;
        // Every id not listed here, including the camera views and Options, is always enabled.
        default: return true;
    }
}

void tbViewCommands::exportToExternalEditor() {
    const tbProject* project = tbProject::current();
    // This repeats run's check, so the method also refuses on its own call when no scheme is open.
    if (!project || !isEnabled(tbMenu::exportToExternalEditor)) return;
    tbFileRequest request = imageRequest(m_context.settingsFolder, "Export to external editor", "Export");
    request.saveMode = true;
    request.defaultName = tbExternalEditorName(project->getFileName());
    const std::string path = m_context.windows.chooseFile(request);
    if (path.empty()) return;
    m_context.progress.show("Exporting image-file", kPleaseWait);
    bool exported = false;
    std::vector<std::string> why;
    {
        // What the writer said goes under the command's words, in one box.
        tbCollectedErrorBoxes collected;
        exported = m_context.scheme.exportTexture(path, true);
        // The texts are copied out before the collector's scope ends, so they can go under the
        // command's words.
        why = collected.texts();
    }
    // The progress box closes before any error box opens.
    m_context.progress.hide();
    if (!exported) {
        ui::showError(tbWriteFailedText("There was a problem exporting the texture to " + path +
                                            ".\nPlease select another name.",
                                        why),
                      "Export to external editor", m_context.windows.boxParent());
    }
}

void tbViewCommands::importFromExternalEditor() {
    if (!isEnabled(tbMenu::importFromExternalEditor)) return;
    const std::string path =
        m_context.windows.chooseFile(imageRequest(m_context.settingsFolder, "Import from external editor", "Import"));
    if (path.empty()) return;
    m_context.progress.show("Importing image-file", kPleaseWait);
    // No tbCollectedErrorBoxes is held here, so the failure box carries only its own words and the
    // path.
    const bool imported = m_context.scheme.importTexture(path);
    m_context.progress.hide();
    if (!imported) {
        ui::showError("There was a problem importing the image " + path + ".\nThe paint texture is unchanged.",
                      "Import from external editor", m_context.windows.boxParent());
    }
}

void tbViewCommands::toggleSecondView() {
    if (m_options) m_options->showSecondView = !m_options->showSecondView;
}

void tbViewCommands::setLightingMode(int32_t mode) {
    if (m_options) m_options->lightingMode = mode;
}

void tbViewCommands::showToolbox() {
    const tbToolState& tools = m_context.tools;
    // The toolbox opens only in a mode whose project is open; in any other case nothing is shown.
    if (tools.mode() == tbToolState::kModeScheme && m_context.scheme.isOpen()) {
        m_context.windows.showBar(tbBar::toolbox);
        // The bar of the current tool comes back with it (the colour picker
        // and the site tools have none here).
        constexpr tbToolBar kShownBars[] = {tbToolBar::brush,  tbToolBar::shape,  tbToolBar::floodFill,
                                            tbToolBar::projectImage, tbToolBar::text, tbToolBar::mirror,
                                            tbToolBar::panorama, tbToolBar::lighting};
        const std::optional<tbToolInfo> info = tbFindTool(tools.tool());
        // An unknown tool, or one without a bar, leaves just the toolbox shown.
        if (!info || !info->bar) return;
        // Only bars in kShownBars are brought back; a tool whose bar is not in that list shows
        // none.
        for (tbToolBar bar : kShownBars)
            if (bar == *info->bar) m_context.windows.showBar(tbBarOf(bar));
    } else if (tools.mode() == tbToolState::kModeFlyingSite && tbProject::current()) {
        m_context.windows.showBar(tbBar::flyingSiteToolbox);
    }
}

std::string tbViewCommands::userManualPath() const {
    // The path is built under the program folder whether or not the file is there; tbLaunch's
    // failure is what reports a missing manual.
    return utils::joinPath(m_programFolder, "resources/tolvaneBuilder/manual/EN/start.htm");
}

void tbViewCommands::openUserManual() {
    const std::string path = userManualPath();
    if (!tbLaunch(path))
        ui::showError("The user manual could not be opened:\n" + path, "User manual", m_context.windows.boxParent());
}
