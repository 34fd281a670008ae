// The resource registry on a resource tree made by the test: finding by name
// depth first, loading by extension, sharing through the index, the failed
// loader, the listings and the file search.
#include "engine/core/simResources.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/core/simGlobals.h"
#include "engine/core/simResource.h"
#include "engine/core/simScriptManager.h"
#include "engine/core/utilsStrings.h"
#include "engine/sound/simSound.h"
#include "platform/sys/clock.h"
#include "tests/support/boundedChild.h"
#include "tests/support/headlessEngine.h"

namespace {

namespace fs = std::filesystem;

// A resource whose "loading" reads its file: a file holding "bad" fails the
// way a real loader fails, through the application's status.
struct TestResource : simResource {
    // Every TestResource constructor appends its path here, and each test clears it first, so its
    // size counts the loads and its entries show which file of a name was chosen.
    static inline std::vector<std::string> loaded;  // paths, in load order
    // The path is recorded before the file is read, so a failed load still counts; only the first
    // whitespace-separated word is read, so only a file holding exactly "bad" (broken.png) sets
    // the failed status, while an unreadable file leaves the text empty and the status alone.
    TestResource(simCollectionItem* collection, const std::string& path, const std::string& words)
        : simResource(collection, path, words) {
        loaded.push_back(path);
        std::ifstream in(path);
        std::string text;
        in >> text;
        if (text == "bad") g_application->setStatus(false, "TestResource - bad file");
    }
};

// The loader for the bmp, png, tga and fx kinds: it always returns a new resource, even for a bad
// file, and leaves any failure to the status the constructor sets.
simResource* loadTestResource(simCollectionItem* collection, const std::string& path,
                              const std::string& words) {
    return new TestResource(collection, path, words);
}

// A sound system that records the effects asked of it.
struct RecordingSound : simSound {
    // The path of each createEffect call, in call order; createEffect returns no effect, yet the
    // test still expects the find of wind.wav to succeed.
    std::vector<std::string> effects;
    std::string getDriverName() override { return "recording"; }
    void setMasterVolume(float) override {}
    void setListener(d3dx::Vector3*, d3dx::Vector3*, d3dx::Vector3*) override {}
    simSoundeffect* createEffect(simCollectionItem*, std::string path, std::string) override {
        effects.push_back(path);
        return nullptr;
    }
};

// Members are built in declaration order: temp, then clock, then engine. This puts the folder in
// place before the engine starts, and they are destroyed in reverse. The destructor body runs
// before any of them goes, so the locked folder is readable again before temp is removed.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() : engine(simLinkResourceSystem) {
        // The list is static and outlives each fixture, so it is emptied here.
        TestResource::loaded.clear();
        // The program lives in <temp>/bin, so its resources are <temp>/bin/resources.
        simApplication::setProcessCommandLine(temp.path() + "/bin/tolvaneBuilder -SETTINGSPATH " +
                                              temp.path() + "/settings/");
        // Parsing after the command line is set makes the resource root <temp>/bin/resources and
        // the settings root <temp>/settings/, which the expected paths in the findFile test spell
        // out.
        engine.app().parseCommandLine();
        // Only these lower-case kinds get a loader; xyz and geo files have none.
        for (const char* extension : {"bmp", "png", "tga", "fx"})
            g_resources->registerLoader(extension, loadTestResource);
        // Each file holds "x" so it loads without failing. Duplicate names (white.bmp, decal.png),
        // names differing only in case and a hidden folder test the order and filters of the
        // search.
        for (const char* file :
             {"textures/white.bmp", "textures/sub/white.bmp", "textures/a/decal.png", "textures/b/decal.png",
              "textures/b/only_b.tga", "textures/Brush.bmp", "textures/brush.bmp", "textures/LOUD.BMP",
              "textures/odd.xyz", "textures/broken.png", "textures/.hidden/h.png", "effects/glow.fx",
              "objects/aircraft/cub/cub.geo", "objects/aircraft/zlin/zlin.geo", "sounds/wind.wav",
              "tolvaneBuilder/decals/stars/s1.bmp", "tolvaneBuilder/decals/stars/s2.BMP"})
            write("bin/resources/" + std::string(file), "x");
        // Rewritten after the loop, which gave it "x".
        write("bin/resources/textures/broken.png", "bad");
        fs::create_directories(resources() + "/textures/empty");
        fs::create_directories(resources() + "/objects/aircraft/.svn");
        fs::create_directories(resources() + "/textures/locked");
        write("bin/resources/textures/locked/secret.png", "x");
        // Mode 0 takes every permission from the folder, so an ordinary user can neither list nor
        // search it; a user who still reads it is detected with access() in the tests.
        chmod((resources() + "/textures/locked").c_str(), 0);
        write("settings/Schemes/first.bmp", "x");
    }
    // Without this, removing the temp folder could not go into the locked folder.
    ~ResourcesTest() override { chmod((resources() + "/textures/locked").c_str(), 0755); }

    void write(const std::string& relative, const std::string& text) {
        fs::path path = temp.path() + "/" + relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file holds its text
        // before the next call.
        std::ofstream(path) << text;
    }
    std::string resources() const { return temp.path() + "/bin/resources"; }
    // Paths are joined as given and may hold "//"; compare them without.
    static std::string plain(std::string path) {
        // Each pass erases one slash of the first "//", so "a///b" becomes "a//b" and then "a/b".
        for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
        return path;
    }
    simResources& registry() { return *g_resources; }
    simCollectionItem* global() { return registry().getGlobalResources(); }
    bool find(const std::string& folder, const std::string& name) {
        // Both flags are true, the case in which a miss is logged, and the search is in the
        // resource root.
        return registry().findResource(global(), folder, name, "", true, true, simRootKind_resources);
    }

    testsupport::TempFolder temp;
    sys::ManualClock clock;
    testsupport::HeadlessEngine engine;
};

TEST_F(ResourcesTest, TheFirstFileOfTheNameDepthFirstIsLoaded) {
    struct Case {
        const char* folder;
        const char* name;
        const char* loadedFrom;  // relative to the resource root; null: nothing
    } cases[] = {
        // Misses first, while nothing of these names is loaded.
        {"textures", "BRUSH.bmp", nullptr},
        {"textures/empty", "white.bmp", nullptr},
        {"nowhere", "white.bmp", nullptr},
        {"textures", "white.bmp", "/textures/white.bmp"},    // the folder before its sub-folder
        {"textures", "decal.png", "/textures/a/decal.png"},  // siblings in byte order
        {"textures", "only_b.tga", "/textures/b/only_b.tga"},
        {"textures", "brush.bmp", "/textures/brush.bmp"},  // case counts in names
        {"textures", "Brush.bmp", "/textures/Brush.bmp"},
        {"textures", "LOUD.BMP", "/textures/LOUD.BMP"},  // not in extensions
        {"", "glow.fx", "/effects/glow.fx"},
        {"textures", "h.png", "/textures/.hidden/h.png"},
    };
    for (const Case& c : cases) {
        // Cleared per case so that loaded[0] is the file this call chose.
        TestResource::loaded.clear();
        const bool found = find(c.folder, c.name);
        EXPECT_EQ(found, c.loadedFrom != nullptr) << c.name;
        if (!c.loadedFrom) continue;
        // A hit loads one file only, not every file of that name.
        ASSERT_EQ(TestResource::loaded.size(), 1u) << c.name;
        EXPECT_EQ(plain(TestResource::loaded[0]), plain(resources() + "/" + c.loadedFrom));
        // The lookup is by bare name, so the name alone finds what was loaded from a sub-folder.
        simResource* resource = simResources::getResource(c.name, true);
        ASSERT_NE(resource, nullptr) << c.name;
        // For white.bmp this is "<root>/textures", the folder of the file that was loaded.
        EXPECT_EQ(plain(resource->getFolder()), plain(utils::getDirectory(resources() + "/" + c.loadedFrom)));
    }
}

TEST_F(ResourcesTest, AMissingFileIsReportedOnceAndOnlyWhenAsked) {
    engine.clearLog();
    // With both flags true and the resource root, one miss gives exactly one log line.
    EXPECT_FALSE(find("textures", "nothing.bmp"));
    EXPECT_EQ(engine.log(), "Resource not found: nothing.bmp\n");
    engine.clearLog();
    // Each of the following calls has a flag off, root kind 0, a missing folder, an empty name or
    // the name "NULL", and the test expects none of them to log anything.
    EXPECT_FALSE(registry().findResource(global(), "textures", "nothing.bmp", "", false, true, 0));
    EXPECT_FALSE(registry().findResource(global(), "textures", "nothing.bmp", "", true, false, 0));
    EXPECT_FALSE(registry().findResource(global(), "missing", "nothing.bmp", "", true, true, 0));
    EXPECT_FALSE(find("textures", ""));
    EXPECT_FALSE(find("textures", "NULL"));
    EXPECT_EQ(engine.log(), "");
}

TEST_F(ResourcesTest, ALoadedResourceIsSharedNotLoadedAgain) {
    ASSERT_TRUE(find("textures", "white.bmp"));
    simResource* white = simResources::getResource("white.bmp", false);
    registry().setCollection("currentProject");
    // With no collection passed, the current collection holds the result. The name is already in
    // the index, so the resource loaded from textures is returned and the copy in textures/sub is
    // never read.
    ASSERT_TRUE(registry().findResource(nullptr, "textures/sub", "white.bmp", "", true, true, 0));
    registry().setCollection("");
    EXPECT_EQ(TestResource::loaded.size(), 1u);  // the second file of that name is not loaded
    EXPECT_EQ(white->getHolders(),
              (std::vector<simCollectionItem*>{global(), registry().getCollection("currentProject")}));

    // The global collection still holds the resource, so destroying the project and purging leaves
    // it in the index.
    registry().destroyCollection("currentProject");
    // This advances the manual clock past the delay that the safe-delete purge waits for before
    // deleting.
    clock.advance(3001);
    engine.app().purgeSafeDeleteObjects(false);
    EXPECT_EQ(simResources::getResource("white.bmp", true), white);

    // With its last holder gone, the resource is only marked; it leaves the index at the first
    // purge after the delay.
    registry().destroyCollection("globalResources");
    EXPECT_TRUE(white->isMarkedForDeletion());
    clock.advance(3001);
    engine.app().purgeSafeDeleteObjects(false);
    EXPECT_EQ(simResources::getResource("white.bmp", false), nullptr);
}

TEST_F(ResourcesTest, AFailedLoadIsReportedAndReleasedAndTriedAgainNextTime) {
    // A failed load is neither indexed nor held by the global collection, so the second find loads
    // the file again, giving two loads.
    EXPECT_FALSE(find("textures", "broken.png"));
    EXPECT_EQ(simResources::getResource("broken.png", false), nullptr);
    EXPECT_TRUE(global()->getItems().empty());
    EXPECT_FALSE(find("textures", "broken.png"));
    EXPECT_EQ(TestResource::loaded.size(), 2u);
    // Both failed resources were let go: nothing of them is left after the delay.
    clock.advance(3001);
    engine.app().purgeSafeDeleteObjects(false);
    // Both released resources were queued for safe deletion, and the purge after the delay empties
    // the queue.
    EXPECT_EQ(engine.app().safeDeleteCount(), 0u);
}

TEST_F(ResourcesTest, KindsAreChosenByTheLowerCasedExtension) {
    // The bmp loader takes LOUD.BMP because the extension is lower-cased before the lookup.
    EXPECT_TRUE(find("textures", "LOUD.BMP"));
    EXPECT_EQ(TestResource::loaded.size(), 1u);

    EXPECT_FALSE(find("textures", "odd.xyz"));
    EXPECT_EQ(engine.errors.texts(),
              std::vector<std::string>{"simResources::loadUnknownResource-file extension invalid (odd.xyz)"});

    // No loader yet for models: reported like an unknown kind.
    EXPECT_FALSE(find("objects", "cub.geo"));
    // A geo file has no loader, so it adds a second error of the same kind.
    EXPECT_EQ(engine.errors.texts().size(), 2u);

    // Sound files go to the sound system; without one nothing is made.
    EXPECT_TRUE(find("sounds", "wind.wav"));
    // Once a RecordingSound exists, the test expects the next find to reach its createEffect.
    auto* sound = new RecordingSound();
    EXPECT_TRUE(find("sounds", "wind.wav"));
    ASSERT_EQ(sound->effects.size(), 1u);
    EXPECT_EQ(plain(sound->effects[0]), resources() + "/sounds/wind.wav");
    // Sound files add no error.
    EXPECT_EQ(engine.errors.texts().size(), 2u);
    delete sound;
}

TEST_F(ResourcesTest, LoadersOnlyForTheEngineKinds) {
    engine.clearLog();
    // xyz is not an engine kind, so registration logs an error and adds nothing: the later find
    // fails without calling the loader.
    registry().registerLoader("xyz", loadTestResource);
    EXPECT_FALSE(find("textures", "odd.xyz"));
    EXPECT_TRUE(TestResource::loaded.empty());
    EXPECT_NE(engine.log().find("ERROR: simResources::registerLoader - no such file kind: xyz\n"),
              std::string::npos);
}

TEST_F(ResourcesTest, TheOwnFolderKindLooksInTheFolderOfTheNameOnly) {
    // With this kind the folder is empty and the name carries the full path.
    EXPECT_TRUE(registry().findResource(global(), "", resources() + "/textures/white.bmp", "", true, true,
                                        simRootKind_ownFolder));
    ASSERT_EQ(TestResource::loaded.size(), 1u);
    EXPECT_EQ(plain(TestResource::loaded[0]), resources() + "/textures/white.bmp");
    // decal.png lies in a sub-folder, which this kind does not search; the
    // miss is reported as every other root reports it.
    engine.clearLog();
    EXPECT_FALSE(registry().findResource(global(), "", resources() + "/textures/decal.png", "", true, true,
                                         simRootKind_ownFolder));
    EXPECT_EQ(engine.log(), "Resource not found: " + resources() + "/textures/decal.png\n");
}

TEST_F(ResourcesTest, ListingsFollowTheirFilterAndPassOverHiddenEntries) {
    std::vector<std::string> out;
    // The DIR filter lists folders only, leaving out the hidden .svn, so cub and zlin remain.
    EXPECT_EQ(registry().listFiles("objects/aircraft/", "DIR", out, false, 0), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"cub", "zlin"}));

    // The "kept" entry survives, so listFiles appends to out rather than replacing it.
    out = {"kept"};
    EXPECT_EQ(registry().listFiles("tolvaneBuilder/decals/stars", "bmp", out, false, 0), 2);
    EXPECT_EQ(out, (std::vector<std::string>{"kept", "s1.bmp"}));  // the filter is exact: not s2.BMP

    out.clear();
    // A recursive listing with "*.*" gives the file names from the sub-folders without their
    // folder names.
    registry().listFiles("tolvaneBuilder", "*.*", out, true, 0);
    EXPECT_EQ(out, (std::vector<std::string>{"s1.bmp", "s2.BMP"}));

    out.clear();
    registry().listFiles("textures", "png", out, true, 0);
    // The two decal.png come from a and b; the entries are in byte order.
    std::vector<std::string> expected{"broken.png", "decal.png", "decal.png"};  // not .hidden's
    // Only a user who can read the locked folder sees secret.png.
    if (access((resources() + "/textures/locked").c_str(), R_OK) == 0) expected.push_back("secret.png");
    EXPECT_EQ(out, expected);

    // A missing folder gives 0.
    EXPECT_EQ(registry().listFiles("nowhere", "DIR", out, false, 0), 0);
    out.clear();
    EXPECT_EQ(registry().listFiles(resources() + "/sounds/", "wav", out, false, simRootKind_ownFolder), 1);
}

TEST_F(ResourcesTest, TheSettingsFolderIsReadAfreshWhereTheProgramWrites) {
    std::vector<std::string> out;
    // The settings folder is listed from disk on each call, so second.bmp shows up without a
    // refresh.
    registry().listFiles("Schemes", "bmp", out, false, simRootKind_settings);
    EXPECT_EQ(out, std::vector<std::string>{"first.bmp"});
    write("settings/Schemes/second.bmp", "x");
    out.clear();
    registry().listFiles("Schemes", "bmp", out, false, simRootKind_settings);
    EXPECT_EQ(out, (std::vector<std::string>{"first.bmp", "second.bmp"}));

    // The resource tree is read once per run unless refreshed.
    EXPECT_FALSE(find("textures", "new.bmp"));
    write("bin/resources/textures/new.bmp", "x");
    // The resource tree's listing is cached, so a file written after the first search stays unseen
    // until refreshFileListings.
    EXPECT_FALSE(find("textures", "new.bmp"));
    registry().refreshFileListings();
    EXPECT_TRUE(find("textures", "new.bmp"));
}

TEST_F(ResourcesTest, FindFileGivesTheFullPathOrNULL) {
    // The exact text: root, "/", the sub-folder with each folder below it, "/", the name.
    EXPECT_EQ(registry().findFile("objects/aircraft", "zlin.geo", 0),
              temp.path() + "/bin//resources/objects/aircraft/zlin/zlin.geo");
    // The expected texts keep the "//" that joining makes, unlike the tests that compare through
    // plain().
    EXPECT_EQ(registry().findFile("", "white.bmp", 0), temp.path() + "/bin//resources//textures/white.bmp");
    EXPECT_EQ(registry().findFile("textures", "h.png", 0), "NULL");  // hidden folders are passed over
    EXPECT_EQ(registry().findFile("textures", "none.png", 0), "NULL");
    // With 1 the path is under the settings folder, as this expected text shows.
    EXPECT_EQ(registry().findFile("Schemes", "first.bmp", 1), temp.path() + "/settings//Schemes/first.bmp");
}

TEST_F(ResourcesTest, UnreadableFoldersArePassedOver) {
    // A user such as root can read the locked folder, so the test cannot show it being passed
    // over.
    if (access((resources() + "/textures/locked").c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user reads everything";
    // The search from textures and the search from the locked folder itself must both miss.
    EXPECT_FALSE(find("textures", "secret.png"));
    EXPECT_FALSE(find("textures/locked", "secret.png"));
}

// runScript("../..", name) ran any file the user may read, a named pipe
// there held the start until a writer came, and a file of a gigabyte was
// read whole: a script's names now stay beneath the root, and only a
// regular file of a few MiB is read.
TEST_F(ResourcesTest, AScriptsFilesAreFoundBeneathTheRootAndOnlyRegularOnesAreRead) {
    write("outside.lua", "escaped = 1");
    write("bin/resources/scripts/inside.lua", "inside = 1");
    // A named pipe opened for reading blocks until a writer comes, so the scripts run in a bounded
    // child.
    ASSERT_EQ(::mkfifo((resources() + "/scripts/pipe.lua").c_str(), 0600), 0);
    write("bin/resources/scripts/large.lua", "large = 1");
    // 5 << 20 is 5,242,880 bytes, over the 4 MiB (4,194,304) limit; "large = 1" stays at the
    // start, followed by zero bytes.
    fs::resize_file(resources() + "/scripts/large.lua", 5 << 20);
    // Each pair reaches above the root by parent steps, an absolute path or ".." as both parts,
    // and findFile must give "NULL" for every one.
    const struct {
        std::string folder, name;
    } outside[] = {{"../..", "outside.lua"}, {"scripts/../../..", "outside.lua"}, {temp.path(), "outside.lua"},
                   {"", "../../outside.lua"}, {"..", ".."}};
    for (const auto& names : outside)
        EXPECT_EQ(registry().findFile(names.folder, names.name, simRootKind_resources), "NULL")
            << names.folder << " " << names.name;
    // An empty result means the child did not finish in its time, as it would if the pipe were
    // opened.
    const std::optional<std::string> said = testsupport::inBoundedChild([&] {
        engine.clearLog();
        for (const char* script : {"runScript('../..', 'outside.lua')", "runScript('scripts', 'inside.lua')",
                                   "runScript('scripts', 'pipe.lua')", "runScript('scripts', 'large.lua')"})
            g_scriptManager->executeString(script);
        lua_State* state = g_scriptManager->getState();
        std::string globals;
        // A global that is still nil means its script never ran.
        for (const char* name : {"escaped", "inside", "large"}) {
            lua_getglobal(state, name);
            globals += std::string(name) + (lua_isnil(state, -1) ? " unset\n" : " set\n");
            lua_pop(state, 1);
        }
        return globals + engine.log();
    });
    ASSERT_TRUE(said) << "a script's read did not end";
    // An rfind at position 0 that returns 0 means the text starts with these three lines.
    EXPECT_EQ(said->rfind("escaped unset\ninside set\nlarge unset\n", 0), 0u) << *said;
    EXPECT_NE(said->find("Script not found: outside.lua"), std::string::npos) << *said;
    EXPECT_NE(said->find("Script not opened: pipe.lua (a named pipe)"), std::string::npos) << *said;
    EXPECT_NE(said->find("Script not opened: large.lua (larger than 4 MiB)"), std::string::npos) << *said;
}

TEST_F(ResourcesTest, TheScriptFunctionLoadsIntoGlobalResources) {
    engine.clearLog();
    // The option words are kept as given, and the resource goes to the global collection.
    g_scriptManager->executeString("loadResource('textures', 'white.bmp', 'noMipmaps | noCompression')");
    simResource* white = simResources::getResource("white.bmp", true);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->getOptionWords(), "noMipmaps | noCompression");
    EXPECT_EQ(white->getHolders(), std::vector<simCollectionItem*>{global()});
    g_scriptManager->executeString("loadResource('textures', 'gone.bmp', '')");
    EXPECT_NE(engine.log().find("Resource not found: gone.bmp\n"), std::string::npos);
}

TEST_F(ResourcesTest, ShutdownDeletesEveryResourceAndCollection) {
    ASSERT_TRUE(find("textures", "white.bmp"));
    registry().setCollection("currentProject");
    ASSERT_TRUE(find("textures", "decal.png"));
    registry().setCollection("");
    engine.clearLog();
    // Shutdown destroys resources held by both collections and clears g_resources.
    engine.destroy();
    EXPECT_EQ(g_resources, nullptr);
    const std::string log = engine.log();
    EXPECT_NE(log.find("Destroying resources system..."), std::string::npos);
    EXPECT_NE(log.find("Destroying: white.bmp...\n"), std::string::npos);
    EXPECT_NE(log.find("Destroying: decal.png...\n"), std::string::npos);
}

}  // namespace
