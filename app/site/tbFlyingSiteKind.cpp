#include "app/site/tbFlyingSiteKind.h"

#include <memory>

#include "app/shell/tbCommandWindows.h"
#include "app/shell/tbErrorBox.h"
#include "app/shell/tbProgress.h"
#include "app/shell/tbToolState.h"
#include "app/site/tbCheckedSiteFile.h"
#include "app/site/tbInterruptedExports.h"
#include "app/site/tbProject_flyingsite.h"
#include "platform/ui/messageBox.h"

namespace {

constexpr const char* kSiteWait = "Please wait...\nThis may take several minutes depending on image quality.";
constexpr int32_t kToolPanorama = 8;

// The record's procedures get the projects its own factory made.
tbProject_flyingsite& site(tbProject& project) { return static_cast<tbProject_flyingsite&>(project); }
const tbProject_flyingsite& site(const tbProject& project) { return static_cast<const tbProject_flyingsite&>(project); }

// The names the Export dialog edits.
struct SiteNames {
    std::string fileName, name, description;

    static SiteNames of(const tbProject_flyingsite& s) {
        return {s.getExportName(), s.getSiteName(), s.getSiteDescription()};
    }
    void applyTo(tbProject_flyingsite& s) const {
        s.setExportName(fileName);
        s.setSiteName(name);
        s.setSiteDescription(description);
    }
};

}  // namespace

tbProjectKind tbFlyingSiteKind(tbProgress& progress) {
    tbProjectKind kind;
    kind.mode = tbToolState::kModeFlyingSite;
    kind.extension = ".tvq";
    kind.openTitle = "Open Flying site";
    kind.make = [&progress] {
        auto* project = new tbProject_flyingsite;
        project->setProgressSink([&progress](float percent) { progress.set(percent); });
        return project;
    };
    // New asks nothing (onNew gets an empty name) and shows no progress box.
    kind.prepareOpen = [](const std::string& path) -> std::function<bool(tbProject&)> {
        std::shared_ptr<tbCheckedSiteFile> checked = tbProject_flyingsite::readFile(path);
        if (!checked) return nullptr;
        return [checked](tbProject& project) { return site(project).open(*checked); };
    };
    kind.openProgress = {"Opening project", kSiteWait};
    kind.newFailed = "There was a problem creating the flying site. Please restart TolvaneBuilder.";
    kind.brushSize = 100.0f;
    kind.toolbox = tbToolbox::flyingSite;
    kind.newTool = kToolPanorama;
    kind.openTool = kToolPanorama;
    // What the Export dialog chose becomes the project's only with the export:
    // a failed one puts the earlier names back, so the window title and the
    // next Save name the export that exists.
    auto earlier = std::make_shared<SiteNames>();
    // The site folder the replace question named, opened as it was asked:
    // the export replaces that very folder or nothing.
    auto asked = std::make_shared<sys::FileDescriptor>();
    kind.chooseExportNames = [earlier, asked](tbProject& project, tbCommandWindows& windows) {
        tbProject_flyingsite& s = site(project);
        SiteNames chosen = SiteNames::of(s);
        if (!windows.chooseSiteNames(chosen.fileName, chosen.name, chosen.description, *asked)) return false;
        *earlier = SiteNames::of(s);
        chosen.applyTo(s);
        return true;
    };
    kind.exportProject = [earlier, asked](tbProject& project, const std::string& settingsFolder) {
        const sys::FileDescriptor folder = std::move(*asked);
        if (site(project).exportScenery(settingsFolder + "Flying sites/" + project.getExportName(), folder.get()))
            return true;
        earlier->applyTo(site(project));
        return false;
    };
    kind.exportProgress = {"Exporting project", kSiteWait};
    // Sites left half exported by a run that died are put back before the
    // simulator reads them.
    kind.atStart = [](const std::string& settingsFolder) {
        const std::string text = tbRecoveryText(tbRecoverSiteFolders(settingsFolder + "Flying sites"));
        if (!text.empty()) ui::askUser({text, "Export flying site", ui::MessageBoxKind::information});
    };
    // The export tells its failures itself, with their reasons, in one box.
    kind.windowTitle = [](const tbProject& project, const std::string& applicationTitle) {
        return site(project).windowTitle(applicationTitle);
    };
    return kind;
}
