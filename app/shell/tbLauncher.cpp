#include "app/shell/tbLauncher.h"

#include <utility>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "platform/sys/detachedProcess.h"
#include "platform/ui/uiText.h"

namespace {
tbLauncher& installed() {
    static tbLauncher launcher;
    return launcher;
}
}  // namespace

tbLauncher tbSetLauncher(tbLauncher launcher) { return std::exchange(installed(), std::move(launcher)); }

bool tbLaunch(const std::string& path) {
    if (installed()) return installed()(path);
    // The desktop's opener takes the path as the file system holds it. wx
    // turns a file URL back into text on the way, and a name that is not
    // UTF-8 came out empty: the document never opened.
    if (sys::startDetached({"xdg-open", path})) return true;
    // Without it, wx asks the desktop its other ways (GTK, $BROWSER), which
    // carry well-formed UTF-8 only.
    if (ui::validUtf8(path) != path) return false;
    // wx would show a box of its own when no browser starts; the callers tell
    // the user in the program's words, so wx's is kept quiet.
    wxLogNull quiet;
    return wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(ui::wxText(path))));
}
