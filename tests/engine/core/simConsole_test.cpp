// The console: the diagnostic file's header, the exact text of log calls,
// the history and its cap, and the serious-error line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "engine/core/utilsErrors.h"
#include "engine/core/utilsStrings.h"
#include "tests/support/boundedChild.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/otherUser.h"
#include "tests/support/seriousErrorRecorder.h"
#include "tests/support/tempFolder.h"

namespace {

// Each test gets a fresh temporary folder that acts as the settings folder, so the diagnostic file
// lands at its path plus "/diag.txt" and `fileText` reads back exactly what the console wrote
// there.
class ConsoleTest : public ::testing::Test {
protected:
    // The version and program folder given here are the ones `kHeader` expects verbatim; the
    // settings folder is the fixture's temporary folder, so the header's two path lines change
    // from run to run.
    simConsole::HostInfo host() const {
        return {"Tolvane Builder v2.5.a", "2.5.a", "/opt/tolvane/", settings.path()};
    }
    // Reads the file from disk, so tests that compare it right after a print call depend on the
    // console flushing each call.
    std::string fileText() const { return settings.read("diag.txt"); }

    testsupport::TempFolder settings;
};

// A format with two `%s`, both filled with the settings folder: with a folder of /tmp/s the lines
// read "diagnostic: /tmp/s/diag.txt" and "settings: /tmp/s".
const char* const kHeader =
    "Application information:\n"
    "version: 2.5.a\n"
    "diagnostic: %s/diag.txt\n"
    "application: /opt/tolvane/\n"
    "settings: %s\n"
    "============================\n\n";

}  // namespace

TEST_F(ConsoleTest, FileBeginsWithTheApplicationInformation) {
    // Building a console makes it the global `g_console`, which the destructor test below expects
    // to be cleared again.
    simConsole console("diag.txt", false, host());
    EXPECT_EQ(g_console, &console);
    EXPECT_TRUE(console.hasFile());
    // The file holds the header and nothing else, so the banner written at construction never
    // reached it.
    EXPECT_EQ(fileText(), utils::format(kHeader, settings.path().c_str(), settings.path().c_str()));

    // The banner lines reached only the history, the file was not open yet.
    const auto& history = console.getHistory();
    ASSERT_GE(history.size(), 4u);
    EXPECT_EQ(history[0], "============================\n");
    EXPECT_EQ(history[1], "Debug Console Log Started\n");
    // Date and time are read after construction, so this entry matches only while both calls fall
    // in the same second.
    EXPECT_EQ(history[2], utils::getDateString() + " " + utils::getTimeString() + "\n");
    EXPECT_EQ(history[3], "============================\n\n");
}

TEST_F(ConsoleTest, LogCallsWriteTheirTextUnchangedAndFlushAtOnce) {
    simConsole console("diag.txt", false, host());
    // The header is kept so the later check covers only the text appended after it.
    std::string header = fileText();
    console.print("[tbOptions::load-");
    console.printInt(-5);
    console.printFloat(1.0);
    console.printVector2({0.5f, -2.0f});
    console.printString("%s%d\n");  // never used as a format
    // Calls join with no separator: -5 stays "-5", 1.0 prints with five decimals as "1.00000", and
    // the vector prints with four decimals in brackets as "[0.5000,-2.0000]".
    EXPECT_EQ(fileText(), header + "[tbOptions::load--51.00000[0.5000,-2.0000]%s%d\n");
    EXPECT_EQ(console.getHistory().back(), "%s%d\n");
    // History keeps one entry per call, so with four calls after `printInt` its entry sits four
    // from the end.
    EXPECT_EQ(console.getHistory()[console.getHistoryCount() - 4], "-5");
}

TEST_F(ConsoleTest, UnopenableFileIsReportedAndTheConsoleGoesOn) {
    simConsole::HostInfo info = host();
    // A folder that does not exist makes the open fail with ENOENT, whose `strerror` text ends the
    // error line.
    info.settingsFolder = settings.file("missing/folder");
    simConsole console("diag.txt", false, info);
    EXPECT_FALSE(console.hasFile());
    const std::string expected =
        "ERROR:simConsole:error opening diagnostic file: " + info.settingsFolder + "/diag.txt: " +
        std::strerror(ENOENT) + "\n";
    // The error line's place among the banner lines is not fixed, so the whole history is
    // searched.
    bool found = false;
    for (const std::string& line : console.getHistory()) found = found || line == expected;
    EXPECT_TRUE(found);
    // With no file the console still records each line in its history.
    console.print("still logging\n");
    EXPECT_EQ(console.getHistory().back(), "still logging\n");
}

TEST_F(ConsoleTest, APipeOrAnotherUsersLinkAtTheFileIsToldAndNothingIsWrittenThrough) {
    // A pipe would stop the start in open(2) for good: the console runs in
    // a child that is killed (and the case failed) if it never ends. A link
    // nobody left in a folder anyone may write would have the log empty
    // the root-owned file it names.
    ::chmod(settings.path().c_str(), 0777);
    settings.write("secret.txt", "root's own");
    struct Case {
        const char* what;
        std::function<void(const std::string& at)> make;
        std::string told;  // the end of the error line, after the path
    };
    const std::string secret = settings.file("secret.txt");
    const Case cases[] = {
        {"a named pipe", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); },
         " is a named pipe, not a file"},
        {"another user's link",
         [&secret](const std::string& at) {
             // `asNobody` runs the lambda as that user and hands back its string, so "" means both
             // steps succeeded.
             ASSERT_EQ(testsupport::asNobody([&] { return ::symlink(secret.c_str(), at.c_str()) == 0 ? "" : "no"; }),
                       "");
         },
         " is reached through the link " + settings.file("diag.txt") + ", which user \"nobody\" made and which leads to " +
             secret + "; a link another user made is not followed"},
    };
    // The log's stand-in: the standard error stream, here a file.
    const std::string standIn = settings.file("standard error.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(settings.file("diag.txt").c_str());
        c.make(settings.file("diag.txt"));
        const simConsole::HostInfo info = host();
        // The child sends its standard error to `standIn`, so lines the console sends there can be
        // read after the child ends; an empty optional means it was killed for not ending.
        const std::optional<std::string> said = testsupport::inBoundedChild([&info, &standIn] {
            const int errors = ::open(standIn.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (errors < 0 || ::dup2(errors, STDERR_FILENO) < 0) return std::string("no stand-in");
            simConsole console("diag.txt", false, info);
            console.print("a later line\n");
            // "a file" is prefixed only when the console claims a file, which makes the comparison
            // below fail.
            std::string told = console.hasFile() ? "a file" : "";
            for (const std::string& line : console.getHistory())
                if (line.starts_with("ERROR:")) told += line;
            // Error lines and `notKeptText` are joined by "|" so one comparison checks both.
            return told + "|" + console.notKeptText();
        });
        ASSERT_TRUE(said.has_value()) << "the console never ended";
        const std::string error =
            "ERROR:simConsole:error opening diagnostic file: " + settings.file("diag.txt") + c.told + "\n";
        // Before the mend the log that could not be kept was told nowhere
        // the user looks, and its lines were lost.
        EXPECT_EQ(*said, error + "|The log is not kept: " + settings.file("diag.txt") + c.told +
                             ". Its lines go to the standard error stream instead.");
        const std::string keptInstead = settings.read("standard error.txt");
        for (const std::string& line : {std::string("Debug Console Log Started\n"), error, std::string("a later line\n")})
            EXPECT_NE(keptInstead.find(line), std::string::npos) << keptInstead;
    }
    // Checked after both cases: neither a pipe nor the link changed the file the link points at.
    EXPECT_EQ(settings.read("secret.txt"), "root's own");
}

TEST_F(ConsoleTest, HistoryDropsTheOldestTextPastItsCap) {
    simConsole console("diag.txt", false, host());
    // Ten prints past the cap push out the four banner entries and the six oldest numbers: with a
    // cap of 100, prints 0 to 109 leave 10 to 109.
    for (int i = 0; i < simConsole::kHistoryCap + 10; ++i) console.printInt(i);
    EXPECT_EQ(console.getHistoryCount(), simConsole::kHistoryCap);
    EXPECT_EQ(console.getHistory().front(), "10");
    EXPECT_EQ(console.getHistory().back(), std::to_string(simConsole::kHistoryCap + 9));
}

TEST_F(ConsoleTest, DestructorClearsTheConsolePointerAndClosesTheFile) {
    auto console = std::make_unique<simConsole>("diag.txt", false, host());
    console->print("last line\n");
    // Destroying the console must clear `g_console` and close the file, leaving its last line on
    // disk.
    console.reset();
    EXPECT_EQ(g_console, nullptr);
    EXPECT_NE(fileText().find("last line\n"), std::string::npos);
}

TEST_F(ConsoleTest, SeriousErrorLogsItsLineAndShowsTheBox) {
    simConsole console("diag.txt", false, host());
    // The recorder captures each error box's text and title in place of showing it.
    testsupport::SeriousErrorRecorder recorder;
    std::string header = fileText();
    utils::seriousError("getNumber - invalid value");
    EXPECT_EQ(fileText(), header + "SERIOUS ERROR: getNumber - invalid value\n");
    ASSERT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(recorder.reports()[0].text, "getNumber - invalid value");
    EXPECT_EQ(recorder.reports()[0].title, "Tolvane has encountered an error");

    // An empty text does nothing at all.
    utils::seriousError("");
    // The empty call adds no report and no file line.
    EXPECT_EQ(recorder.reports().size(), 1u);
    EXPECT_EQ(fileText(), header + "SERIOUS ERROR: getNumber - invalid value\n");
}

TEST(SeriousError, WithoutAConsoleStillShowsTheBox) {
    // Relies on every earlier test having destroyed its console, since each destructor clears the
    // global.
    ASSERT_EQ(g_console, nullptr);
    testsupport::SeriousErrorRecorder recorder;
    utils::seriousError("no console yet");
    EXPECT_EQ(recorder.texts(), std::vector<std::string>{"no console yet"});
}

TEST(ConsoleFromApplication, HeaderComesFromTheEngineApplication) {
    testsupport::HeadlessEngine engine(nullptr, false);
    const std::string settings = engine.app().getSettingsFolder();
    // Without `HostInfo` the console takes its header values from the running engine application.
    simConsole console("diag.txt", false);
    EXPECT_EQ(console.getFilePath(), settings + "/diag.txt");
    std::string text = engine.settings.read("diag.txt");
    // `rfind` at position 0 returns 0 only when the text begins with this prefix.
    EXPECT_EQ(text.rfind("Application information:\nversion: 2.5.a\ndiagnostic: " + settings + "/diag.txt\n", 0),
              0u)
        << text;
    EXPECT_NE(text.find("application: " + engine.app().getProgramFolder() + "\n"), std::string::npos) << text;
}
