// The settings file: the exact text written, the per-key reading rules, and a
// save that never costs the previous file.
#include "app/shell/tbOptions.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbInterruptedSave.h"
#include "app/shell/tbToolState.h"
#include "engine/core/simConsole.h"
#include "engine/core/simGlobals.h"
#include "engine/core/simResources.h"
#include "engine/core/simScriptManager.h"
#include "platform/ui/messageBox.h"
#include "tests/support/boundedChild.h"
#include "tests/support/colourRecords.h"
#include "tests/support/countedSaveCalls.h"
#include "tests/support/headlessEngine.h"
#include "tests/support/otherUser.h"
#include "tests/support/scopedEnv.h"
#include "tests/support/wholeFile.h"
// Last: its major() and minor() macros would rename the engine's fields.
#include <sys/sysmacros.h>

namespace {

using testsupport::fileText;

using testsupport::rgb;

class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest() : engine(simLinkResourceSystem) {
        std::filesystem::create_directories(engine.settings.file("Settings"));
    }
    // The names in the settings folder, sorted.
    std::vector<std::string> settingsNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(engine.settings.file("Settings")))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    void writeSettings(const std::string& text) {
        engine.settings.write("Settings/" + std::string(tbOptions::kFileName), text);
    }
    std::string settingsPath() const { return engine.settings.file("Settings/" + std::string(tbOptions::kFileName)); }
    // A start that reads the settings and an exit that saves them: the brush
    // size in use, then each box shown, its title first, "--" after it.
    std::string startAndExit() {
        tbOptions options(tools);
        const ui::ScriptedAnswers answers;
        options.load(tbOptions::kFileName);
        options.saveAtExit(tbOptions::kFileName);
        std::string boxes;
        for (const auto& box : answers.asked()) boxes += box.title + ": " + box.text + "\n--\n";
        return "brush " + std::to_string(int(tools.brushSize())) + "\n" + boxes;
    }

    // The editor's stamps of its files go to a state folder of the test's.
    testsupport::TempFolder state;
    const testsupport::ScopedEnv stateHome{"XDG_STATE_HOME", state.path()};
    testsupport::HeadlessEngine engine;
    tbToolState tools;
};

// The values behind the golden file.
void fillGoldenValues(tbOptions& options, tbToolState& tools) {
    options.forceNoMipmaps = true;
    options.lightingMode = 2;
    options.windowSizeX = 1280.9f;
    options.windowSizeY = 720.0f;
    options.windowPosX = -4.7f;
    options.windowPosY = 33.2f;
    options.maximised = false;
    options.backdropColour = rgb(12, 34, 56);
    tools.setMainColour(rgb(200, 100, 50));
    tools.setSecondColour(rgb(10, 20, 30));
    tools.setBrushSize(17.9f, 0, 100);
    tools.setBrushHardness(85.5f);
    tools.setBrushAngle(359.99f);
    tools.setTool(5);
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 5; ++column)
            if (row + column > 0) options.swatch(row, column).red = row * 5 + column;
    options.swatch(5, 4) = rgb(1, 2, 3, 128);
}

TEST_F(SettingsFileTest, SavedFileMatchesTheGoldenFileByteForByte) {
    tbOptions options(tools);
    fillGoldenValues(options, tools);
    ASSERT_TRUE(options.save(tbOptions::kFileName));
    EXPECT_EQ(fileText(settingsPath()), fileText(TOLVANE_SOURCE_DIR "/tests/app/shell/golden/tolvaneBuilderSettings.sim"));
    // No temporary is left beside it.
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(engine.settings.file("Settings"))) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsFileTest, WrittenFileReadsBackEveryValue) {
    tbOptions written(tools);
    fillGoldenValues(written, tools);
    ASSERT_TRUE(written.save(tbOptions::kFileName));

    tbToolState readTools;
    tbOptions read(readTools);
    read.load(tbOptions::kFileName);
    EXPECT_TRUE(read.forceNoMipmaps);
    EXPECT_EQ(read.lightingMode, 2);
    EXPECT_EQ(read.windowSizeX, 1280.0f);
    EXPECT_EQ(read.windowPosX, -4.0f);  // written truncated
    EXPECT_EQ(read.windowPosY, 33.0f);
    EXPECT_FALSE(read.maximised);
    EXPECT_TRUE(read.showSecondView);
    EXPECT_EQ(read.backdropColour, rgb(12, 34, 56));
    EXPECT_EQ(readTools.mainColour(), rgb(200, 100, 50));
    EXPECT_EQ(readTools.secondColour(), rgb(10, 20, 30));
    EXPECT_EQ(readTools.brushSize(), 17.0f);
    EXPECT_EQ(readTools.brushHardness(), 85.0f);
    EXPECT_EQ(readTools.brushAngle(), 359.0f);
    EXPECT_EQ(read.currentTool, 5);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(read.swatches[i], written.swatches[i]) << "swatch " << i;
    EXPECT_TRUE(engine.errors.reports().empty());
}

struct ReadCase {
    const char* name;
    std::string text;
    void (*check)(const tbOptions&, const tbToolState&);
};

TEST_F(SettingsFileTest, ReadingTable) {
    const std::vector<ReadCase> cases = {
        {"only the main colour's red", "options = {}\noptions.colour_r = 0\n",
         [](const tbOptions& o, const tbToolState& t) {
             EXPECT_EQ(t.mainColour(), rgb(0, 255, 255));
             EXPECT_EQ(t.secondColour(), rgb(0, 0, 0));
             EXPECT_EQ(o.swatches[7], rgb(75, 75, 75));
             EXPECT_TRUE(o.maximised);
             EXPECT_EQ(o.windowSizeX, 1024.0f);
         }},
        {"fractional switches", "options = {maximised = 0.5, antialiasing = 0.5, showSecondView = 0, "
                                "showPaintableObjectsOnly = 0.9, forceNoMipmaps = -1.5}\n",
         [](const tbOptions& o, const tbToolState&) {
             EXPECT_TRUE(o.maximised);  // any non-zero number
             EXPECT_FALSE(o.antialiasing);  // the whole part only
             EXPECT_FALSE(o.showSecondView);
             EXPECT_FALSE(o.showPaintableObjectsOnly);
             EXPECT_TRUE(o.forceNoMipmaps);
         }},
        {"out of range", "options = {brushSize = 150, brushAngle = -30, brushHardness = 250, "
                         "colour_r = 256, colour_g = -1, backdropColour_b = 1000, swatchColour_2_3_a = -7}\n",
         [](const tbOptions& o, const tbToolState& t) {
             EXPECT_EQ(t.brushSize(), 100.0f);
             EXPECT_EQ(t.brushAngle(), 360.0f);
             EXPECT_EQ(t.brushHardness(), 100.0f);
             // Components are kept to 0..255 rather than wrapping when packed.
             EXPECT_EQ(t.mainColour(), rgb(255, 0, 255));
             EXPECT_EQ(o.backdropColour, rgb(0, 0, 255));
             EXPECT_EQ(o.swatch(2, 3), rgb(75, 75, 75, 0));
         }},
        {"strings, tables and booleans where numbers belong",
         "options = {brushSize = 'big', lightingMode = {}, windowPos_x = true, colour_r = '12', "
         "windowSize_y = ' 600 ', currentTool = 'x'}\n",
         [](const tbOptions& o, const tbToolState& t) {
             EXPECT_EQ(t.brushSize(), 5.0f);
             EXPECT_EQ(o.lightingMode, 0);
             EXPECT_EQ(o.windowPosX, 0.0f);
             EXPECT_EQ(t.mainColour().red, 12);  // a string Lua reads as a number counts
             EXPECT_EQ(o.windowSizeY, 600.0f);
             EXPECT_EQ(o.currentTool, 0);
         }},
        {"not-a-number and infinities", "options = {brushSize = 0/0, windowPos_x = 1/0, colour_r = -1/0, lightingMode = 1e300}\n",
         [](const tbOptions& o, const tbToolState& t) {
             EXPECT_EQ(t.brushSize(), 5.0f);
             EXPECT_EQ(o.windowPosX, 0.0f);
             EXPECT_EQ(t.mainColour().red, 255);
             EXPECT_EQ(o.lightingMode, 2147483647);
         }},
        {"tools", "options = {currentTool = 3}\n",
         [](const tbOptions& o, const tbToolState&) { EXPECT_EQ(o.currentTool, 3); }},
        {"an unknown tool is no tool", "options = {currentTool = 42}\n",
         [](const tbOptions& o, const tbToolState&) { EXPECT_EQ(o.currentTool, 0); }},
        {"options is not a table", "options = 7\n",
         [](const tbOptions& o, const tbToolState& t) {
             EXPECT_EQ(t.mainColour(), rgb(255, 255, 255));
             EXPECT_EQ(t.secondColour(), rgb(0, 0, 0));
             EXPECT_TRUE(o.showPaintableObjectsOnly);
         }},
        {"syntax error", "options = {}\noptions.brushSize = = 3\n",
         [](const tbOptions& o, const tbToolState& t) {
             EXPECT_EQ(t.brushSize(), 5.0f);
             EXPECT_EQ(t.secondColour(), rgb(0, 0, 0));
             EXPECT_EQ(o.swatches[29], rgb(75, 75, 75));
         }},
        {"fails after setting keys", "options = {brushSize = 50, maximised = 0}\nerror('late')\n",
         [](const tbOptions& o, const tbToolState& t) {
             EXPECT_EQ(t.brushSize(), 5.0f);
             EXPECT_TRUE(o.maximised);
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.text);
        tbToolState caseTools;
        tbOptions options(caseTools);
        const ui::ScriptedAnswers answers;
        options.load(tbOptions::kFileName);
        c.check(options, caseTools);
        // Whatever the file held, the Lua stack is as it was.
        EXPECT_EQ(lua_gettop(g_scriptManager->getState()), 0);
    }
}

TEST_F(SettingsFileTest, AFileThatNeverEndsIsToldAsUnreadAndTheDefaultsApply) {
    // It froze the start for good (and every later start waited on it).
    writeSettings("options = {}\noptions.brushSize = 50\noptions.lightingMode = 2\n"
                  "while true do local kept = {} end\n");
    const std::optional<std::string> said = testsupport::inBoundedChild([&] {
        tbOptions options(tools);
        const ui::ScriptedAnswers answers;
        options.load(tbOptions::kFileName);
        std::string boxes;
        for (const auto& box : answers.asked()) boxes += box.text + "\n";
        return "brush " + std::to_string(int(tools.brushSize())) + " lighting " +
               std::to_string(options.lightingMode) + " stack " +
               std::to_string(lua_gettop(g_scriptManager->getState())) + "\n" + boxes + engine.log();
    });
    ASSERT_TRUE(said) << "the settings file's script did not end";
    EXPECT_EQ(said->rfind("brush 5 lighting 0 stack 0\nThe settings file\n" + settingsPath() + "\n", 0), 0u)
        << *said;
    EXPECT_NE(said->find("could not be read: "), std::string::npos) << *said;
    EXPECT_NE(said->find("tolvaneBuilderSettings.sim:4: a loop or a condition is not read"), std::string::npos) << *said;
    EXPECT_NE(said->find("The default settings apply."), std::string::npos) << *said;
    EXPECT_NE(said->find("the settings file could not be read, the defaults apply..."), std::string::npos) << *said;
}

// Before the mend the box said only "simScriptManager::executeFile - error
// running script: tolvaneBuilderSettings.sim" (no folder, no reason, nothing
// of the defaults), and the exit wrote the defaults over the file: one typo
// cost every setting.
TEST_F(SettingsFileTest, AnUnreadableFileIsToldAndKeptAsideBeforeTheExitWrites) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // a part of Lua's message
    };
    const std::vector<Case> cases = {
        // Lua's message names the file, not the chunk (`[string "line"]:2:`).
        {"a typo", "options = {}\noptions.brushSize = = 3\n",
         "could not be read: tolvaneBuilderSettings.sim:2: unexpected symbol near '='"},
        {"a script that fails", "options = {brushSize = 50}\noptions.colour.red = 1\n",
         "tolvaneBuilderSettings.sim:2: attempt to index field 'colour' (a nil value)"},
        // Within the same second, an earlier kept file is never written over.
        {"the same typo again", "options = {}\noptions.brushSize = = 3\n", "unexpected symbol near '='"},
    };
    std::map<std::string, std::string> kept;  // name -> what it must hold
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.text);
        const std::vector<std::string> before = settingsNames();
        tbToolState caseTools;
        tbOptions options(caseTools);
        const ui::ScriptedAnswers answers;
        options.load(tbOptions::kFileName);
        EXPECT_EQ(caseTools.brushSize(), 5.0f);
        EXPECT_TRUE(engine.errors.reports().empty()) << "one box tells it: " << engine.errors.reports()[0].text;
        ASSERT_EQ(answers.asked().size(), 1u);
        const ui::MessageBoxRequest& box = answers.asked()[0];
        EXPECT_EQ(box.title, "Settings");
        EXPECT_EQ(box.kind, ui::MessageBoxKind::error);
        EXPECT_EQ(box.text.rfind("The settings file\n" + settingsPath() + "\ncould not be read: ", 0), 0u) << box.text;
        EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("The default settings apply."), std::string::npos) << box.text;

        // Moved aside, beside it, under the name the box gives.
        std::vector<std::string> added;
        for (const std::string& name : settingsNames())
            if (!std::binary_search(before.begin(), before.end(), name)) added.push_back(name);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0].rfind(std::string(tbOptions::kFileName) + ".unreadable-", 0), 0u) << added[0];
        EXPECT_NE(box.text.find("\n" + engine.settings.file("Settings/" + added[0]) + "\n"), std::string::npos)
            << box.text;
        kept[added[0]] = c.text;

        // The exit writes the settings in use; every kept file stays as it was.
        options.saveAtExit(tbOptions::kFileName);
        EXPECT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(fileText(settingsPath()), options.toText());
        for (const auto& [name, text] : kept) EXPECT_EQ(fileText(engine.settings.file("Settings/" + name)), text) << name;
    }
    EXPECT_EQ(kept.size(), cases.size());
}

// Lua's message holds the whole token it stopped at: the box of a file
// whose token was 250 KiB took over a minute to lay out.
TEST_F(SettingsFileTest, ALongTokenInLuasMessageIsCutInTheBoxAndTheLog) {
    const std::string token(250 << 10, 'x');
    const struct {
        const char* name;
        std::string text;
        const char* reason;  // Lua's message up to the token
    } cases[] = {
        {"a name", "options = {brushSize = 50 " + token + "}\n", "tolvaneBuilderSettings.sim:1: '}' expected near 'xxx"},
        {"an unfinished string", "options = {}\noptions.name = '" + token + "\n",
         "tolvaneBuilderSettings.sim:2: unfinished string near ''xxx"},
        {"a malformed number", "options = {brushSize = 5" + token + "}\n",
         "tolvaneBuilderSettings.sim:1: malformed number near '5xxx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.text);
        engine.clearLog();
        tbOptions options(tools);
        const ui::ScriptedAnswers answers;
        options.load(tbOptions::kFileName);
        ASSERT_EQ(answers.asked().size(), 1u);
        const std::string& box = answers.asked()[0].text;
        EXPECT_NE(box.find(c.reason), std::string::npos) << box.substr(0, 1000);
        EXPECT_NE(box.find("xxx..."), std::string::npos) << box.substr(0, 1000);
        EXPECT_LT(box.size(), 1000u + 2 * settingsPath().size()) << box.substr(0, 1000);
        EXPECT_LT(engine.log().size(), 2000u) << engine.log().substr(0, 1000);
        for (const std::string& name : settingsNames()) std::filesystem::remove(engine.settings.file("Settings/" + name));
    }
}

// Each froze the start, ended it or crashed it while the settings file ran
// on the toolkit's host with every library and engine function: the file is
// data now, run with Lua's syntax alone, only when it is data, and the
// settings budgets. Each ends in a bounded child with one box and the
// defaults.
TEST_F(SettingsFileTest, AFileThatIsMoreThanDataEndsWithTheDefaultsAndOneBox) {
    // Refused before it runs, with the line where it is more than data.
    const char* const kCall = "tolvaneBuilderSettings.sim:2: a call is not read: a settings file holds keys and values only";
    const struct {
        const char* name;
        const char* text;
        const char* reason;  // a part of Lua's message
    } cases[] = {
        {"a pattern deeper than the matcher can go",
         "options = {brushSize = 50}\noptions.at = string.find('', string.rep('a*', 300000))\n", kCall},
        {"an unpack of four billion values", "options = {brushSize = 50}\noptions.n = unpack({}, -2^31, 2^31 - 1)\n",
         kCall},
        {"gfind", "options = {brushSize = 50}\nfor w in string.gfind(string.rep('a', 1e6), 'b') do end\n", kCall},
        {"a gmatch that found nothing, called again",
         "options = {brushSize = 50}\nlocal next = string.gmatch(string.rep('a', 1e6), 'b')\nwhile true do next() end\n",
         kCall},
        {"gsub's replacement", "options = {brushSize = 50}\nlocal s = string.rep('x', 1e6)\n"
                               "while true do pcall(string.gsub, s, 'x', s) end\n",
         kCall},
        {"a resource script outside the resources", "options = {brushSize = 50}\nrunScript('../..', 'passwd')\n",
         kCall},
        {"shutdown()", "options = {brushSize = 50}\nshutdown()\n", kCall},
        // Strings of 64 bytes that differ only where Lua's hash does not
        // look: each new one walked every earlier one.
        {"strings that share a hash",
         "options = {brushSize = 50}\nlocal kept, n = {}, 0\nwhile true do\n  n = n + 1\n  local bits, v = {}, n\n"
         "  for j = 1, 16 do bits[j] = v % 2 == 0 and 'a' or 'b' v = (v - v % 2) / 2 end\n"
         "  kept[n] = bits[1] .. bits[2] .. 'z' .. bits[3] .. bits[4] .. 'z' .. bits[5] .. bits[6] .. 'z' .. bits[7] .. "
         "bits[8] .. 'z' .. bits[9] .. bits[10] .. 'z' .. bits[11] .. bits[12] .. 'z' .. bits[13] .. bits[14] .. 'z' .. "
         "bits[15] .. bits[16] .. 'zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz'\nend\n",
         "tolvaneBuilderSettings.sim:4: arithmetic on anything but numbers written in it is not read"},
        {"a text doubled without end", "options = {brushSize = 50}\nlocal s = 'x'\nwhile true do s = s .. s end\n",
         "tolvaneBuilderSettings.sim:3: joined text is not read"},
        // Each ran strcoll over both texts at every NUL byte, in a loop for
        // minutes.
        {"texts compared", "options = {brushSize = 50}\nlocal s = '\\0\\0\\0\\0'\noptions.less = s < s\n",
         "tolvaneBuilderSettings.sim:3: a comparison or a condition is not read"},
        // Each parsed all of the text, in a loop for minutes.
        {"a text read as a number", "options = {brushSize = 50}\nlocal s = '    1'\noptions.brushAngle = s + 1\n",
         "tolvaneBuilderSettings.sim:3: arithmetic on anything but numbers written in it is not read"},
        {"an endless loop", "options = {brushSize = 50}\nwhile true do end\n",
         "tolvaneBuilderSettings.sim:2: a loop or a condition is not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.text);
        const std::optional<std::string> said = testsupport::inBoundedChild([&] {
            tbOptions options(tools);
            const ui::ScriptedAnswers answers;
            options.load(tbOptions::kFileName);
            std::string boxes;
            for (const auto& box : answers.asked()) boxes += box.text + "\n--\n";
            return "brush " + std::to_string(int(tools.brushSize())) + "\n" + boxes;
        });
        ASSERT_TRUE(said) << "the settings file did not end, or ended the program";
        EXPECT_EQ(said->rfind("brush 5\nThe settings file\n" + settingsPath() + "\ncould not be read: ", 0), 0u) << *said;
        EXPECT_NE(said->find(c.reason), std::string::npos) << *said;
        EXPECT_NE(said->find("The default settings apply."), std::string::npos) << *said;
        EXPECT_EQ(said->find("--", said->find("--") + 2), std::string::npos) << "one box: " << *said;
        std::filesystem::remove(settingsPath());
        for (const std::string& name : settingsNames()) std::filesystem::remove(engine.settings.file("Settings/" + name));
    }
}

// A named pipe at the path froze the start for good (the read waited for a
// writer); a folder was read as no file at all, and the exit then failed on
// it. Anything else than a file is told, never opened, and left as it is,
// at exit too.
TEST_F(SettingsFileTest, AnythingElseThanAFileAtThePathIsToldAndLeftAlone) {
    testsupport::TempFolder elsewhere;
    std::filesystem::create_directory(elsewhere.file("folder"));
    // A pipe the start holds, reached as /dev/stdin reaches one: through
    // the kernel's own links, with no name to walk to.
    int held[2];
    ASSERT_EQ(::pipe(held), 0);
    const std::string throughKernel = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(held[0]);
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* words;  // after the path
    } cases[] = {
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         " is a named pipe, not a file"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         " is a folder, not a file"},
        {"a link to a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
         " is a character device, not a file"},
        {"a link to a folder",
         [&](const std::string& path) { std::filesystem::create_symlink(elsewhere.file("folder"), path); },
         " is a folder, not a file"},
        {"a link to a pipe the kernel names",
         [&](const std::string& path) { std::filesystem::create_symlink(throughKernel, path); },
         " is a named pipe, not a file"},
        // The exit made a file where it pointed.
        {"a link that leads nowhere",
         [&](const std::string& path) { std::filesystem::create_symlink(elsewhere.file("gone.sim"), path); },
         " is a link that leads nowhere"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(settingsPath());
        const std::vector<std::string> before = settingsNames();
        const std::optional<std::string> said = testsupport::inBoundedChild([&] { return startAndExit(); });
        ASSERT_TRUE(said) << "the start did not end";
        EXPECT_EQ(said->rfind("brush 5\nSettings: The settings file\n" + settingsPath() + c.words +
                                  ", so the settings can neither be read from it nor saved to it.",
                              0),
                  0u)
            << *said;
        EXPECT_NE(said->find("move it away or remove it"), std::string::npos) << *said;
        EXPECT_EQ(said->find("--", said->find("--") + 2), std::string::npos) << "one box, the exit's none: " << *said;
        EXPECT_EQ(settingsNames(), before) << "left as it is";
        EXPECT_FALSE(std::filesystem::exists(elsewhere.file("gone.sim")));
        std::filesystem::remove(settingsPath());
    }
    ::close(held[0]);
    ::close(held[1]);
}

// Every refusal names the file and why in the words each reader of a file
// gives for its cause, and what becomes of it. Before the mend another
// user's link was told only as "could not be read: Permission denied",
// moved aside and a file made in its place at exit; a file too large said
// "it is larger than 256 KiB" and one the user may not read only the
// system's reason.
TEST_F(SettingsFileTest, EachRefusalIsToldInTheWordsEveryReaderGivesForItsCause) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to play another user and make a device";
    namespace fs = std::filesystem;
    const std::string settings = engine.settings.file("Settings");
    ::chmod(engine.settings.path().c_str(), 0755);
    testsupport::TempFolder elsewhere;
    ::chmod(elsewhere.path().c_str(), 0755);
    elsewhere.write("secret.txt", "root's own");
    const std::string secret = elsewhere.file("secret.txt");
    const std::string path = settingsPath();
    const auto madeAsNobody = [](const std::function<bool()>& make) {
        return testsupport::asNobody([&] { return make() ? "" : "not made"; }).empty();
    };
    const struct {
        const char* what;
        std::function<bool()> make;  // makes it at the settings path
        std::string words;           // after the path
        bool leftAlone;              // else moved aside and the settings saved anew
        bool asNobody = false;       // read as nobody
    } cases[] = {
        {"a named pipe", [&] { return ::mkfifo(path.c_str(), 0644) == 0; }, " is a named pipe, not a file", true},
        // A device of the test's own (as /dev/zero) where the kernel lets
        // root make one; a link to /dev/null otherwise.
        {"a device",
         [&] {
             return ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0 ||
                    ::symlink("/dev/null", path.c_str()) == 0;
         },
         " is a character device, not a file", true},
        {"a folder", [&] { return fs::create_directory(path); }, " is a folder, not a file", true},
        {"another user's link",
         [&] {
             ::chmod(settings.c_str(), 01777);
             return madeAsNobody([&] { return ::symlink(secret.c_str(), path.c_str()) == 0; });
         },
         " is reached through the link " + path + ", which user \"nobody\" made and which leads to " + secret +
             "; a link another user made is not followed",
         true},
        // Sparse: larger than a settings file may be, costing no disk.
        {"a file too large",
         [&] {
             const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
             const bool made = file >= 0 && ::ftruncate(file, off_t(1) << 20) == 0;
             if (file >= 0) ::close(file);
             return made;
         },
         " is larger than 256 KiB, the most such a file may hold", false},
        {"no permission",
         [&] {
             writeSettings("options = {brushSize = 50}\n");
             return ::chmod(path.c_str(), 0600) == 0;
         },
         ": Permission denied (you may not read it)", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        const std::vector<std::string> before = settingsNames();
        const auto start = [&] { return startAndExit(); };
        const std::string said =
            c.asNobody ? testsupport::asNobody(start) : testsupport::inBoundedChild(start).value_or("no end");
        EXPECT_EQ(said.rfind("brush 5\nSettings: The settings file\n" + path + c.words, 0), 0u) << said;
        EXPECT_NE(said.find("The default settings apply."), std::string::npos) << said;
        EXPECT_EQ(said.find("--", said.find("--") + 2), std::string::npos) << "one box, the exit's none: " << said;
        if (c.leftAlone) {
            EXPECT_NE(said.find(c.words + ", so the settings can neither be read from it nor saved to it."),
                      std::string::npos)
                << said;
            EXPECT_EQ(settingsNames(), before) << "left as it is";
        }
        EXPECT_EQ(testsupport::fileText(secret), "root's own");
        ::chmod(settings.c_str(), 0755);
        for (const std::string& name : settingsNames()) fs::remove_all(settings + "/" + name);
    }
}

// Where the file cannot be moved aside (a folder the user may not write),
// it is not written over at exit either, and the box says so.
TEST_F(SettingsFileTest, AnUnreadableFileThatCannotBeMovedIsLeftAlone) {
    const std::string broken = "options = {}\noptions.brushSize = = 3\n";
    writeSettings(broken);
    // The user may read the file and pass through the folders, not write them.
    for (const std::string& folder : {engine.settings.path(), engine.settings.file("Settings")})
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    const std::string said = testsupport::asNobody([&] {
        tbOptions options(tools);
        const ui::ScriptedAnswers answers;
        options.load(tbOptions::kFileName);
        options.saveAtExit(tbOptions::kFileName);
        std::string boxes;
        for (const auto& box : answers.asked()) boxes += box.text + "\n--\n";
        return boxes;
    });
    EXPECT_NE(said.find("could not be read: "), std::string::npos) << said;
    EXPECT_NE(said.find("It could not be moved aside (Permission denied), so it is left as it is and the settings "
                        "are not saved at exit.\n--\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("--", said.find("--") + 2), std::string::npos) << "the exit says nothing more: " << said;
    EXPECT_EQ(fileText(settingsPath()), broken);
    EXPECT_EQ(settingsNames(), std::vector<std::string>{tbOptions::kFileName});
}

TEST_F(SettingsFileTest, MissingFileGivesDefaultsEvenAfterAnotherOptionsTable) {
    // The engine's options use the same global name; a missing settings file
    // must not be read from whatever table an earlier script left behind.
    g_scriptManager->executeString("options = {brushSize = 77, colour_r = 1, maximised = 0}");
    tbOptions options(tools);
    options.load(tbOptions::kFileName);
    EXPECT_EQ(tools.brushSize(), 5.0f);
    EXPECT_EQ(tools.mainColour(), rgb(255, 255, 255));
    EXPECT_TRUE(options.maximised);
    // Before the first exit there is no file: nothing in the log the user
    // sends reads as a fault.
    EXPECT_EQ(engine.log().find("ERROR"), std::string::npos) << engine.log();
}

TEST_F(SettingsFileTest, FailedSaveKeepsThePreviousFileAndSaysSo) {
    const std::string previous = "options = {}\noptions.brushSize = 42\n";
    writeSettings(previous);
    tbOptions options(tools);

    // The disk fills up mid-write: the process may write only a few bytes.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved100 = options.save(tbOptions::kFileName);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(saved100);
    EXPECT_EQ(fileText(settingsPath()), previous);
    // The diagnostic file was limited too; the console's history has the line.
    bool reported = false;
    for (const std::string& text : g_console->getHistory())
        reported |= text == "tbOptions::save - ERROR FILE HANDLE INVALID: " + settingsPath() + "\n";
    EXPECT_TRUE(reported);
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(engine.settings.file("Settings"))) ++files;
    EXPECT_EQ(files, 1) << "the temporary is removed";

    // The folder cannot take a new file at all: a file stands where it
    // belongs (a folder that is only missing is made again).
    std::filesystem::remove_all(engine.settings.file("Settings"));
    engine.settings.write("Settings", "not a folder");
    EXPECT_FALSE(options.save(tbOptions::kFileName));
}

// At exit the user is told, saying whether the settings saved before stay.
TEST_F(SettingsFileTest, AFailedSaveAtExitIsToldToTheUser) {
    const tbOptions options(tools);
    {
        ui::ScriptedAnswers answers;
        options.saveAtExit(tbOptions::kFileName);
        EXPECT_TRUE(answers.asked().empty()) << "a save that works says nothing";
    }
    // The settings file's place is taken by a folder: the rename over it fails.
    std::filesystem::remove(settingsPath());
    std::filesystem::create_directories(settingsPath() + "/taken");
    {
        ui::ScriptedAnswers answers;
        options.saveAtExit(tbOptions::kFileName);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].title, "Save settings");
        EXPECT_EQ(answers.asked()[0].kind, ui::MessageBoxKind::error);
        EXPECT_EQ(answers.asked()[0].text.rfind("The settings could not be saved to\n" + settingsPath() + "\n", 0), 0u)
            << answers.asked()[0].text;
        EXPECT_EQ(answers.asked()[0].text.find("saved before are kept"), std::string::npos) << "there were none";
    }
    // A settings file that stays as it was says so: the disk fills up mid-write.
    std::filesystem::remove_all(settingsPath());
    writeSettings("options = {}\n");
    tbOptions read(tools);
    read.load(tbOptions::kFileName);
    for (const bool changedMeanwhile : {false, true}) {
        SCOPED_TRACE(changedMeanwhile ? "the file changed since the start" : "the file read at start");
        // Another program's half-written text is not the settings saved before.
        if (changedMeanwhile) writeSettings("options = {}\noptions.brushSi");
        ui::ScriptedAnswers answers;
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        read.saveAtExit(tbOptions::kFileName);
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);
        ASSERT_EQ(answers.asked().size(), 1u);
        const bool saysKept = answers.asked()[0].text.find("\nThe settings saved before are kept.") != std::string::npos;
        EXPECT_EQ(saysKept, !changedMeanwhile) << answers.asked()[0].text;
    }
}

// Before the mend an exit killed while it rewrote the settings in place
// left their earlier bytes kept aside, and nothing in the program offered
// them back: every later exit said "an earlier save of it was stopped ...
// The settings saved before are kept" and saved nothing, for good. Now the
// next start offers them back before it reads the file.
TEST_F(SettingsFileTest, AnExitKilledAtAnyStepIsPutRightAtTheNextStart) {
    // The settings file has a second name (the user keeps it with other
    // files), so the exit rewrites it in place.
    tbOptions earlier(tools);
    tools.setBrushSize(42.0f, 0.0f, 100.0f);
    ASSERT_TRUE(earlier.save(tbOptions::kFileName));
    const std::string earlierText = fileText(settingsPath());
    testsupport::TempFolder elsewhere;
    std::filesystem::create_hard_link(settingsPath(), elsewhere.file("settings.sim"));
    tbToolState laterTools;
    tbOptions later(laterTools);
    fillGoldenValues(later, laterTools);
    const std::string laterText = later.toText();

    int killedAt = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        const pid_t child = ::fork();
        if (child == 0) {
            const ui::ScriptedAnswers answers;
            testsupport::CountedSaveCalls calls(testsupport::killAtCall(step));
            later.saveAtExit(tbOptions::kFileName);
            ::_exit(answers.asked().empty() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the exit's save told a failure";
            EXPECT_EQ(fileText(settingsPath()), laterText);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        killedAt = step;
        const bool interrupted = !tbInterruptedSaveCopy(settingsPath()).empty();
        {
            // The next start: the user puts the earlier bytes back.
            const ui::ScriptedAnswers answers({ui::MessageAnswer::yes});
            tbToolState startTools;
            tbOptions start(startTools);
            start.load(tbOptions::kFileName);
            ASSERT_EQ(answers.asked().size(), interrupted ? 1u : 0u);
            if (interrupted) {
                EXPECT_EQ(answers.asked()[0].title, "Settings");
                EXPECT_EQ(answers.asked()[0].kind, ui::MessageBoxKind::question);
            }
            const std::string now = fileText(settingsPath());
            EXPECT_TRUE(now == earlierText || now == laterText) << "neither the earlier nor the later settings";
            EXPECT_EQ(startTools.brushSize(), now == earlierText ? 42.0f : 17.0f);
            EXPECT_EQ(fileText(elsewhere.file("settings.sim")), now) << "still one file";
        }
        {
            // A later exit saves, and says nothing.
            const ui::ScriptedAnswers answers;
            later.saveAtExit(tbOptions::kFileName);
            EXPECT_TRUE(answers.asked().empty()) << answers.asked()[0].text;
            EXPECT_EQ(fileText(settingsPath()), laterText);
            EXPECT_EQ(settingsNames(), std::vector<std::string>{tbOptions::kFileName});
        }
        ASSERT_TRUE(earlier.save(tbOptions::kFileName));
    }
    EXPECT_GT(killedAt, 5) << "every step of the rewrite was tried";
}

TEST(AtomicSave, ReplacesTheFileWhole) {
    testsupport::TempFolder folder;
    folder.write("a.txt", "old old old old");
    std::string error;
    ASSERT_TRUE(tbSaveFileAtomically(folder.file("a.txt"), "new", &error)) << error;
    EXPECT_EQ(folder.read("a.txt"), "new");
    // The reason says what failed and why; the caller names the file.
    EXPECT_FALSE(tbSaveFileAtomically(folder.file("a.txt/b.txt"), "x", &error));
    EXPECT_EQ(error, "a new file could not be made beside it: Not a directory");
}

}  // namespace
