// The desktop launcher: a document whose path is not UTF-8 reaches the
// desktop's opener with its bytes as they are; when no program takes the
// document, it reports the failure to its caller and shows nothing itself,
// so the user sees only the program's own message.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/log.h>

#include "app/shell/tbLauncher.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/tempFolder.h"
#include "tests/support/wholeFile.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

// Every message wx logs, instead of its boxes.
class RecordingLog : public wxLog {
public:
    std::vector<std::string> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text.utf8_string()); }
};

using testsupport::ScopedEnv;

TEST(Launcher, AFailedLaunchIsReportedToTheCallerWithoutABoxOfItsOwn) {
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder folder;
    // Nothing on the path can open a document, no desktop is named, and the
    // document is missing, so the desktop cannot take it either.
    ScopedEnv path("PATH", folder.path());
    ScopedEnv browser("BROWSER", std::nullopt);
    ScopedEnv kde("KDE_FULL_SESSION", std::nullopt);
    ScopedEnv gnome("GNOME_DESKTOP_SESSION_ID", std::nullopt);
    const tbLauncher previousLauncher = tbSetLauncher({});

    RecordingLog log;
    wxLog* previousLog = wxLog::SetActiveTarget(&log);
    const bool launched = tbLaunch(folder.file("manual/start.htm"));
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previousLog);
    tbSetLauncher(previousLauncher);

    EXPECT_FALSE(launched);
    EXPECT_TRUE(log.messages.empty()) << log.messages.front();
}

// A manual in a folder named in Latin-1 ("caf\xE9"): the opener gets the
// path byte for byte. Through wx's text it got an empty argument.
TEST(Launcher, APathThatIsNotUtf8ReachesTheOpenerByteForByte) {
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder folder;
    const std::string opened = folder.file("opened");
    folder.write("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + ".part' && mv '" + opened + ".part' '" +
                                 opened + "'\n");
    ASSERT_EQ(chmod(folder.file("xdg-open").c_str(), 0755), 0);
    ScopedEnv path("PATH", folder.path() + ":/usr/bin:/bin");
    const tbLauncher previousLauncher = tbSetLauncher({});
    const std::string manual = folder.file("caf\xE9/start.htm");

    const bool launched = tbLaunch(manual);
    tbSetLauncher(previousLauncher);

    EXPECT_TRUE(launched);
    ASSERT_TRUE(test::pumpEventsUntil([&] { return access(opened.c_str(), F_OK) == 0; }));
    EXPECT_EQ(testsupport::fileText(opened), manual);
}

}  // namespace
