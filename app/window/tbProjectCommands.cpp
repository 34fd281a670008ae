#include "app/window/tbProjectCommands.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/shell/tbCameraCommands.h"
#include "app/shell/tbErrorBox.h"
#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbCommandWindows.h"
#include "app/window/tbMenuIds.h"
#include "app/shell/tbProgress.h"
#include "app/shell/tbProject.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simApplicationLog.h"
#include "platform/ui/messageBox.h"

namespace {

constexpr const char* kPleaseWait = "Please wait...";

}  // namespace

std::string tbSaveFailedText(const std::optional<tbSaveFailure>& failure, const std::vector<std::string>& details) {
    // The words lead with what went wrong; the system's reason is told once,
    // by what the writer said under them, or here when it said nothing.
    // Whether the file there is unchanged is the project's to say, under them.
    const tbSaveStep step = failure ? failure->step : tbSaveStep::create;
    const int code = failure ? failure->code : 0;
    std::string what = "There was a problem opening the file for writing";
    std::string advice = "Please select another filename.";
    if (step == tbSaveStep::folder) {
        what = "The folder to save the file in is missing";
        advice = "Please select another folder.";
    } else if (step == tbSaveStep::open && (code == EACCES || code == EPERM)) {
        what = "The file is read-only";
    } else if (step == tbSaveStep::lock) {
        what = "Another program is using the file";
        advice = "The project was not saved.";
    } else if (step == tbSaveStep::keep) {
        what = "The file's old bytes could not be kept aside while it is rewritten";
        advice = "The project was not saved.";
    } else if (step == tbSaveStep::write) {
        what = "There was a problem writing the file";
        advice = "The project was not saved.";
    } else if (step == tbSaveStep::replace) {
        what = "There was a problem replacing the old file with the new one";
        advice = "The project was not saved.";
    }
    if (details.empty() && code) what += std::string(": ") + std::strerror(code);
    return tbWriteFailedText(what + ".\n" + advice, details);
}

tbProjectCommands::tbProjectCommands(tbCommandContext context, std::vector<tbKindCommands> kinds)
    : m_context(std::move(context)), m_kinds(std::move(kinds)) {
    for (const tbKindCommands& entry : m_kinds)
        if (entry.kind.atStart) entry.kind.atStart(m_context.settingsFolder);
}

bool tbProjectCommands::run(int id) {
    for (const tbKindCommands& entry : m_kinds) {
        if (id == entry.newCommand) {
            newProject(entry.kind);
            return true;
        }
        if (id == entry.openCommand) {
            openProject(entry.kind);
            return true;
        }
    }
    switch (id) {
        case tbMenu::save: save(); return true;
        case tbMenu::exportProject: exportProject(); return true;
        case tbMenu::exit: exit(); return true;
        default: return false;
    }
}

const tbProjectKind* tbProjectCommands::currentKind() const {
    return tbProject::current() && tbProject::current() == m_owner ? m_kind : nullptr;
}

std::string tbProjectCommands::currentProjectPath() const { return currentKind() ? m_path : std::string(); }

std::string tbProjectCommands::windowTitle() const {
    const tbProjectKind* kind = currentKind();
    if (!kind) return m_context.applicationTitle;
    if (!kind->windowTitle) return m_context.applicationTitle + " - " + tbProject::current()->getFileName();
    return kind->windowTitle(*tbProject::current(), m_context.applicationTitle);
}

bool tbProjectCommands::promptToSave() {
    tbProject* project = tbProject::current();
    if (!project) return true;
    {
        // Telling whether anything changed reads the project back (the paint,
        // the water mask); a failure there is no news to the user, only a
        // reason to ask.
        tbCollectedErrorBoxes quiet;
        if (!project->hasUnsavedChanges()) return true;
    }
    const ui::MessageAnswer answer = ui::askUser(
        {"Would you like to save the current project?", "Save current project", ui::MessageBoxKind::question},
        m_context.windows.boxParent());
    if (answer == ui::MessageAnswer::cancel) return false;
    if (answer != ui::MessageAnswer::yes) return true;
    const std::string path = currentProjectPath();
    return path.empty() ? saveWithDialog(*project) : saveTo(*project, path);
}

bool tbProjectCommands::saveTo(tbProject& project, const std::string& path) {
    m_context.progress.show("Saving project", kPleaseWait);
    bool saved = false;
    std::vector<std::string> why;
    std::optional<tbSaveFailure> failure;
    {
        // The project's own boxes (the file, the system's reason, whether
        // the file there is unchanged) go under the command's words in one
        // box: the log may sit on the very disk that is full.
        tbCollectedErrorBoxes collected;
        const tbSaveFailureWatch watch;
        saved = project.save(path);
        why = collected.texts();
        failure = watch.first();
    }
    m_context.progress.hide();
    // A save stopped earlier left the file's old bytes: once the user has
    // said what becomes of them, the save goes on.
    if (!saved && failure && failure->step == tbSaveStep::interrupted) {
        if (!tbOfferInterruptedSave(path, "Save", m_context.windows.boxParent())) return false;
        if (tbInterruptedSaveCopy(path).empty()) return saveTo(project, path);
        // Still kept: no answer could be carried out now, and the save
        // cannot go on over the earlier bytes' copy either.
    }
    if (!saved) {
        ui::showError(tbSaveFailedText(failure, why), "Save", m_context.windows.boxParent());
        return false;
    }
    m_path = path;
    updateTitle();
    return true;
}

bool tbProjectCommands::saveWithDialog(tbProject& project) {
    // A project of no known kind is saved under the name as given.
    const tbProjectKind* kind = currentKind();
    const std::string extension = kind ? kind->extension : "";
    tbFileRequest request;
    if (!extension.empty()) request.filters = {"*" + extension};
    request.folder = m_context.settingsFolder + "Projects";
    request.title = "Save Project";
    request.okText = "Save";
    request.saveMode = true;
    request.defaultName = project.getFileName();
    std::string path = m_context.windows.chooseFile(request);
    if (path.empty()) return false;
    if (path.find(extension) == std::string::npos) path += extension;
    return saveTo(project, path);
}

void tbProjectCommands::save() {
    if (tbProject* project = tbProject::current()) saveWithDialog(*project);
}

tbProject* tbProjectCommands::startProject(const tbProjectKind& kind, const tbProgressText& progress, bool fromFile,
                                           const std::function<bool(tbProject&)>& start) {
    tbToolState& tools = m_context.tools;
    if (!progress.title.empty()) m_context.progress.show(progress.title, progress.text);
    delete tbProject::current();
    m_owner = nullptr;
    m_kind = nullptr;
    m_path.clear();
    // The old kind's bars and pop-ups go with its project; the new kind's
    // show once its project has started.
    tools.setMode(tbToolState::kModeNone);
    tbProject* project = kind.make();
    if (!project || !start(*project)) {
        m_context.progress.hide();
        delete project;
        updateTitle();
        return nullptr;
    }
    m_owner = tbProject::current();
    m_kind = &kind;
    tools.setBrushSize(kind.brushSize, 0.0f, 100.0f);
    m_context.windows.refreshBrushBar();
    if (kind.exchangesToolSettings) m_context.windows.exchangeToolSettings(fromFile);
    return tbProject::current();
}

void tbProjectCommands::enterProject(const tbProjectKind& kind, int32_t tool, const std::string& path) {
    m_context.tools.setTool(tool);
    m_context.progress.hide();
    m_context.tools.setMode(kind.mode);
    if (kind.showsObjectBar) m_context.windows.showBar(tbBar::objectBar);
    m_path = path;
    updateTitle();
}

int32_t tbProjectCommands::keptTool(const tbProjectKind& kind) const {
    const int32_t tool = m_context.tools.tool();
    return tbToolboxOf(tool) == kind.toolbox ? tool : kind.openTool;
}

bool tbProjectCommands::refusedAsUnavailable(const tbProjectKind& kind, const std::string& title) {
    if (kind.unavailable.empty()) return false;
    ui::showError(kind.unavailable, title, m_context.windows.boxParent());
    return true;
}

void tbProjectCommands::newProject(const tbProjectKind& kind) {
    if (refusedAsUnavailable(kind, "New")) return;
    if (!promptToSave()) return;
    const std::optional<std::string> name = kind.chooseNewName ? kind.chooseNewName(m_context.windows) : "";
    if (!name) return;
    bool started = false;
    {
        tbHeldErrorBoxes held;
        started = startProject(kind, kind.newProgress, false, [&name](tbProject& p) { return p.onNew(*name); });
        // Without a tool of its own the kind keeps the current tool, when it
        // is one of the kind's (its bar and help text come back): the other
        // kind's tool, left by its project or restored at start, would do
        // nothing here.
        if (started) enterProject(kind, kind.newTool.value_or(keptTool(kind)), "");
    }
    if (!started) {
        ui::showError(kind.newFailed, "New", m_context.windows.boxParent());
        return;
    }
    // A new model is seen whole, however the camera was left by the last
    // project, and clear of the bars now shown beside the view.
    tbFrameProjectInPerspective(m_context.windows.freeViewShare());
}

void tbProjectCommands::openProject(const tbProjectKind& kind) {
    if (refusedAsUnavailable(kind, "Open")) return;
    if (!promptToSave()) return;
    tbFileRequest request;
    request.filters = {"*" + kind.extension};
    request.folder = m_context.settingsFolder + "Projects";
    request.title = kind.openTitle;
    request.okText = "Open";
    const std::string path = m_context.windows.chooseFile(request);
    if (path.empty()) return;
    if (!tbOfferInterruptedSave(path, kind.openTitle, m_context.windows.boxParent())) return;
    // A file the kind refuses never costs the user the open project; the
    // kind has said why.
    if (kind.checkFile && !kind.checkFile(path)) return;
    std::function<bool(tbProject&)> start = [&path](tbProject& p) { return p.open(path); };
    if (kind.prepareOpen && !(start = kind.prepareOpen(path))) return;
    // The project reports why it could not open the file.
    tbProject* project = nullptr;
    {
        tbHeldErrorBoxes held;
        project = startProject(kind, kind.openProgress, true, start);
        if (project) enterProject(kind, kind.openTool, path);
    }
    if (!project) return;
    // What was just read is what the file holds: closing it now loses
    // nothing. Told once the bars have shown the file's settings, as the
    // save prompt would tell it; a failure to read the project back is no
    // news here, only a reason to ask later.
    tbCollectedErrorBoxes quiet;
    project->takeAsSaved();
}

void tbProjectCommands::exportProject() {
    tbProject* project = tbProject::current();
    if (!project) return;
    std::string message;
    if (!project->validate(message)) {
        ui::askUser({message, "Export failed", ui::MessageBoxKind::notice}, m_context.windows.boxParent());
        return;
    }
    const tbProjectKind* kind = currentKind();
    if (!kind || refusedAsUnavailable(*kind, "Export")) return;
    if (!kind->chooseExportNames || !kind->exportProject) return;
    if (!kind->chooseExportNames(*project, m_context.windows)) return;
    bool exported = false;
    std::vector<std::string> why;
    {
        // The export's own boxes show once the progress box is gone, never
        // over it.
        tbHeldErrorBoxes held;
        m_context.progress.show(kind->exportProgress.title, kind->exportProgress.text);
        if (kind->exportFailed.text.empty()) {
            // A kind without a failure text tells the user why itself.
            exported = kind->exportProject(*project, m_context.settingsFolder);
        } else {
            // What the writer said goes under the kind's words, in one box.
            tbCollectedErrorBoxes collected;
            exported = kind->exportProject(*project, m_context.settingsFolder);
            why = collected.texts();
        }
        m_context.progress.hide();
    }
    if (!exported && !kind->exportFailed.text.empty())
        ui::showError(tbWriteFailedText(kind->exportFailed.text, why), kind->exportFailed.title,
                      m_context.windows.boxParent());
    updateTitle();
}

void tbProjectCommands::exit() {
    if (!promptToSave()) return;
    m_context.windows.quit();
}

void tbProjectCommands::updateTitle() { m_context.windows.setTitle(windowTitle()); }
