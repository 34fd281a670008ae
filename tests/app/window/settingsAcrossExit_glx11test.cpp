// A start made while the editor ends reads the settings that editor saves
// on its way out, never those from before. The ending editor lets go of
// its claim on the display before it saves, so a start in that gap becomes
// the next editor; here the first editor is held in the gap (stopped once
// its claim is gone, its save kept waiting until then), the start comes
// meanwhile, and an option the user ticked in the first editor is in the
// settings file once both have ended. The same when the settings file has
// a second name, so the save rewrites it in place: no box about an earlier
// save or a failed one shows.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/editorClaim.h"
#include "tests/support/programHarness.h"
#include "tests/support/schemeSession.h"
#include "tests/support/wholeFile.h"

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>

namespace {

using testsupport::ChildProcess;
using testsupport::DialogUnits;
using testsupport::ProgramHarness;
using testsupport::SchemeSession;

constexpr char kWaitsForTheSettings[] = "waiting for the editor that is ending";
// The boxes a start or an exit may show about the settings file: the
// question about an earlier save that was stopped, and a failed save.
constexpr char kSettingsBoxes[] = "^(Settings|Save settings)$";

// A shown window of process `pid` whose title matches `pattern` (xdotool's
// extended regular expression), else 0.
unsigned long windowOf(ProgramHarness& program, pid_t pid, const std::string& pattern) {
    const std::optional<std::string> found =
        program.xdotool({"search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", pattern});
    return found && !found->empty() ? std::stoul(*found) : 0;
}

// File/Options (after New and Open; Save and Export, greyed with no
// project open, are passed over), Antialiasing ticked and accepted.
void tickAntialiasing(SchemeSession& run) {
    ASSERT_TRUE(run.fileMenu({"Down", "Down", "Down", "Return"}, "2-fileOptionsMenu"));
    const unsigned long dialog = run.dialog("System options");
    ASSERT_NE(dialog, 0ul);
    constexpr DialogUnits kDialog{0, 0, 143, 115}, kAntialiasing{22, 27, 58, 8}, kAccept{30, 92, 52, 16};
    ASSERT_TRUE(run.clickControl(dialog, kDialog, kAntialiasing));
    ASSERT_TRUE(run.clickControl(dialog, kDialog, kAccept));
    ASSERT_TRUE(run.waitClosed(dialog));
}

// Lets a stopped process go on, at the latest as the test leaves.
class Stopped {
public:
    explicit Stopped(pid_t pid) : pid_(pid) { stopped_ = kill(pid, SIGSTOP) == 0; }
    ~Stopped() { goOn(); }
    Stopped(const Stopped&) = delete;
    Stopped& operator=(const Stopped&) = delete;

    bool stopped() const { return stopped_; }
    void goOn() {
        if (stopped_) kill(pid_, SIGCONT);
        stopped_ = false;
    }

private:
    pid_t pid_;
    bool stopped_ = false;
};

struct Case {
    const char* name;
    bool secondName;  // the settings file hard-linked under another name
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SettingsAcrossExit : public ::testing::TestWithParam<Case> {};

// Before the mend the start read the settings file at once, before the
// ending editor saved it, and wrote that older copy back at its own exit:
// the ticked option was lost.
TEST_P(SettingsAcrossExit, AStartDuringExitReadsWhatTheEndingEditorSaved) {
    ProgramHarness program(std::string("settingsAcrossExit-") + GetParam().name);
    SchemeSession run(program);
    run.writeSettings();
    const std::string settings = program.settingsFile(), secondName = program.documents() + "/settings.sim";
    if (GetParam().secondName) {
        ASSERT_EQ(link(settings.c_str(), secondName.c_str()), 0);
    }
    ASSERT_TRUE(run.start("1-started")) << program.log();
    tickAntialiasing(run);
    if (HasFatalFailure()) return;

    Display* display = XOpenDisplay(program.display().name().c_str());
    ASSERT_NE(display, nullptr);
    const Atom claim = XInternAtom(display, testsupport::editorClaimName().c_str(), False);
    ASSERT_NE(XGetSelectionOwner(display, claim), static_cast<Window>(None));
    // The save on the way out waits for the file while the test holds it,
    // so the editor is still before its save when the test sees the claim
    // gone and stops it there.
    const int held = open(settings.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    ASSERT_TRUE(run.pressQuitChord());
    const bool letGo = program.waitFor("the claim let go of", [&] {
        return XGetSelectionOwner(display, claim) == None || !program.running();
    });
    XCloseDisplay(display);
    ASSERT_TRUE(letGo);
    Stopped first(program.pid());
    ASSERT_TRUE(first.stopped());
    close(held);

    // The start shows its window before it reads the settings; the view
    // shows their backdrop once it has read them.
    ChildProcess second;
    ASSERT_TRUE(program.startBeside(second, "secondStart"));
    const std::string said = program.artefacts() + "/secondStart.log";
    const auto showsTheBackdrop = [&] {
        const unsigned long window = windowOf(program, second.pid(), "^TolvaneBuilder ");
        const testsupport::Picture shot = window ? program.display().capture(window) : testsupport::Picture();
        return !shot.empty() && testsupport::near(testsupport::rgbAt(shot, shot.width / 2, shot.height / 2),
                                                  testsupport::kSessionBackdrop);
    };
    ASSERT_TRUE(program.waitFor("the second start waiting for the settings, or having read them", [&] {
        return testsupport::fileText(said).find(kWaitsForTheSettings) != std::string::npos || showsTheBackdrop() ||
               !second.running();
    })) << testsupport::fileText(said);

    first.goOn();
    unsigned long firstBox = 0;
    ASSERT_TRUE(program.waitFor("the first editor ended, or a box of its", [&] {
        firstBox = windowOf(program, program.pid(), kSettingsBoxes);
        return firstBox != 0 || !program.running();
    }));
    EXPECT_EQ(firstBox, 0ul) << program.log();
    EXPECT_EQ(program.waitForExit(), 0) << program.log();

    unsigned long window = 0, box = 0;
    ASSERT_TRUE(program.waitFor("the second start's window, or a box", [&] {
        window = windowOf(program, second.pid(), "^TolvaneBuilder ");
        box = windowOf(program, second.pid(), kSettingsBoxes);
        return window != 0 || box != 0 || !second.running();
    }));
    ASSERT_EQ(box, 0ul) << testsupport::fileText(said);
    ASSERT_NE(window, 0ul) << testsupport::fileText(said);
    ASSERT_TRUE(run.pressQuitChord(window));
    EXPECT_EQ(second.wait(testsupport::kPatienceMs), 0) << testsupport::fileText(said);

    const std::string saved = testsupport::fileText(settings);
    EXPECT_NE(saved.find("options.antialiasing = 1\n"), std::string::npos) << saved;
    if (GetParam().secondName) {
        EXPECT_EQ(testsupport::fileText(secondName), saved);
    }
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, SettingsAcrossExit,
                         ::testing::Values(Case{"oneName", false}, Case{"hardLinked", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
