// The export-name rules and Delete, on a fixture settings folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/CDlgExportModel.h"
#include "platform/ui/messageBox.h"
#include "tests/support/tempFolder.h"

namespace {

std::vector<std::string> texts(const shell::ExportNamesModel& model) {
    std::vector<std::string> out;
    for (const shell::ExportEntry& e : model.entries()) out.push_back(e.text);
    return out;
}

}  // namespace

TEST(ExportNames, ForbiddenNames) {
    struct Case {
        const char* name;
        bool forbidden;
    } cases[] = {
        {"plain", false}, {"with space", false}, {"a#b", false}, {"", false}, {"...x", false},
        {".", true},      {"..", true},          {"a/b", true},  {"c:", true}, {"a\\b", true},
        {"?", true},      {"*", true},           {"\"", true},   {"<", true},  {">", true}, {"|", true},
    };
    for (const Case& c : cases) EXPECT_EQ(shell::isForbiddenExportName(c.name), c.forbidden) << c.name;
}

TEST(ExportNames, SchemesOfTheCurrentModelOnlyAndRefusalMessages) {
    testsupport::TempFolder settings;
    std::filesystem::create_directories(settings.file("Schemes"));
    for (const char* name : {"Alpha#Red.bmp", "Alpha#Blue.bmp", "Beta#Blue.bmp", "xAlpha#Green.bmp", "Alpha#Pic.png"})
        settings.write(std::string("Schemes/") + name, "b");
    shell::ExportNamesModel model = shell::ExportNamesModel::scheme(settings.path() + "/", "Alpha");
    EXPECT_EQ(texts(model), (std::vector<std::string>{"Blue", "Red"}));
    EXPECT_EQ(model.firstStartingWith("R"), 1);
    EXPECT_EQ(model.firstStartingWith("Z"), -1);

    ui::ScriptedAnswers answers;
    EXPECT_TRUE(model.acceptName("My scheme #2"));
    EXPECT_FALSE(model.acceptName("a:b"));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "The scheme name cannot contain any of the following characters: \\/?:*\"<>|");
    EXPECT_EQ(answers.asked()[0].title, "Error exporting scheme");
    EXPECT_EQ(answers.asked()[0].kind, ui::MessageBoxKind::error);
}

// Each refused name is told why in its own dialog's words, an empty one or
// one of only white space too (it used to close the dialog as a cancel,
// dropping what was typed, or write a folder named "   "); a
// flying site's file name must be printable ASCII, which the simulator can
// find, while a scheme's may hold any letter.
TEST(ExportNames, EachRefusalHasAFittingMessage) {
    testsupport::TempFolder settings;
    const shell::ExportNamesModel scheme = shell::ExportNamesModel::scheme(settings.path() + "/", "Alpha");
    const shell::ExportNamesModel site = shell::ExportNamesModel::flyingSite(settings.path() + "/");
    const std::string schemeChars = "The scheme name cannot contain any of the following characters: \\/?:*\"<>|";
    const std::string siteChars = "The flying site filename cannot contain any of the following characters: \\/?:*\"<>|";
    const std::string siteAscii =
        "The flying site filename can hold only unaccented letters, digits, spaces and the printable signs of plain "
        "ASCII: the simulator looks its files up by single-byte names and cannot find others.";
    const std::string siteLength =
        "The flying site filename can have at most 239 characters: the export adds up to 16 more to it in the names "
        "of the files it writes, and a file name can have no more than 255.";
    struct Case {
        const shell::ExportNamesModel* model;
        std::string name;
        std::string message;  // empty: accepted
        const char* title;
    } cases[] = {
        {&scheme, ".", "The scheme name cannot be \".\" or \"..\".", "Error exporting scheme"},
        {&scheme, "..", "The scheme name cannot be \".\" or \"..\".", "Error exporting scheme"},
        {&scheme, "../x", schemeChars, "Error exporting scheme"},
        {&scheme, "", "Enter a name for your paint scheme.", "Error exporting scheme"},
        {&scheme, "   ", "Enter a name for your paint scheme.", "Error exporting scheme"},
        {&scheme, "\xC2\xA0\xE3\x80\x80", "Enter a name for your paint scheme.", "Error exporting scheme"},
        {&scheme, "...", "", ""},
        {&scheme, "Z\xC3\xBCrich", "", ""},
        {&site, "..", "The flying site filename cannot be \".\" or \"..\".", "Error exporting flying site"},
        {&site, "a|b", siteChars, "Error exporting flying site"},
        {&site, "", "Enter a filename for your flying site.", "Error exporting flying site"},
        {&site, "   ", "Enter a filename for your flying site.", "Error exporting flying site"},
        {&site, "H\xC3\xA9li-Pad", siteAscii, "Error exporting flying site"},
        {&site, "tab\there", siteAscii, "Error exporting flying site"},
        {&site, "Heli-Pad Zurich #2 (old)", "", ""},
        {&site, std::string(shell::kSiteFileNameMaxBytes, 'n'), "", ""},
        {&site, std::string(shell::kSiteFileNameMaxBytes + 1, 'n'), siteLength, "Error exporting flying site"},
    };
    for (const Case& c : cases) {
        ui::ScriptedAnswers answers;
        EXPECT_EQ(c.model->acceptName(c.name), c.message.empty()) << c.name;
        if (c.message.empty()) {
            EXPECT_TRUE(answers.asked().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(answers.asked().size(), 1u) << c.name;
        EXPECT_EQ(answers.asked()[0].text, c.message);
        EXPECT_EQ(answers.asked()[0].title, c.title);
    }
}

TEST(ExportNames, DeletingTheLastSchemeAfterConfirmation) {
    testsupport::TempFolder settings;
    std::filesystem::create_directories(settings.file("Schemes"));
    settings.write("Schemes/Alpha#Red.bmp", "b");
    shell::ExportNamesModel model = shell::ExportNamesModel::scheme(settings.path() + "/", "Alpha");
    {
        ui::ScriptedAnswers answers({ui::MessageAnswer::no});
        EXPECT_FALSE(model.deleteNamed("Red"));
        EXPECT_EQ(answers.asked().at(0).text, "Are you sure you want to delete the scheme \"Red\"?");
        EXPECT_EQ(answers.asked().at(0).title, "Confirm File Delete");
        EXPECT_TRUE(std::filesystem::exists(settings.file("Schemes/Alpha#Red.bmp")));
    }
    ui::ScriptedAnswers answers({ui::MessageAnswer::yes});
    EXPECT_TRUE(model.deleteNamed("Red"));
    EXPECT_FALSE(std::filesystem::exists(settings.file("Schemes/Alpha#Red.bmp")));
    EXPECT_TRUE(model.entries().empty());
    EXPECT_FALSE(model.deleteNamed("Red"));
    EXPECT_EQ(answers.asked().back().text, "The file could not be found (may already have been deleted)");
    EXPECT_EQ(answers.asked().back().title, "Error deleting scheme");
}

TEST(ExportNames, FlyingSiteDeleteStaysInsideItsFolder) {
    testsupport::TempFolder settings;
    std::filesystem::create_directories(settings.file("Flying sites/Meadow/images"));
    std::filesystem::create_directories(settings.file("Settings"));
    settings.write("Flying sites/Meadow/meadow.tvf", "f");
    settings.write("Flying sites/Meadow/images/sky.dds", "d");
    settings.write("Settings/tolvaneBuilderSettings.sim", "keep");
    std::filesystem::create_directory_symlink(settings.file("Settings"), settings.file("Flying sites/Link"));
    shell::ExportNamesModel model = shell::ExportNamesModel::flyingSite(settings.path() + "/");
    EXPECT_EQ(texts(model), (std::vector<std::string>{"Link", "Meadow"}));

    ui::ScriptedAnswers answers({ui::MessageAnswer::yes, ui::MessageAnswer::yes, ui::MessageAnswer::yes});
    // Names that reach outside are refused before anything is looked up.
    for (const char* name : {"..", ".", "../Settings", "../Settings/tolvaneBuilderSettings.sim", "Nope"})
        EXPECT_FALSE(model.deleteNamed(name)) << name;
    // A listed link to a folder elsewhere is not followed out.
    EXPECT_FALSE(model.deleteNamed("Link"));
    EXPECT_TRUE(std::filesystem::exists(settings.file("Settings/tolvaneBuilderSettings.sim")));
    EXPECT_EQ(answers.asked().front().title, "Error exporting flying site");
    EXPECT_EQ(answers.asked().back().title, "Error deleting flying site");
    // A real export, a folder, goes with everything in it.
    EXPECT_TRUE(model.deleteNamed("Meadow"));
    EXPECT_EQ(answers.asked().back().text, "Are you sure you want to delete the flying site \"Meadow\"?");
    EXPECT_FALSE(std::filesystem::exists(settings.file("Flying sites/Meadow")));
    EXPECT_EQ(texts(model), std::vector<std::string>{"Link"});
}

// A folder name's dots are part of the name: "Hill.old" is its own export,
// and deleting "Hill" must leave it alone.
TEST(ExportNames, FlyingSitesAreListedAndDeletedByTheirRealNames) {
    testsupport::TempFolder settings;
    for (const char* site : {"Hill", "Hill.old", "Club.v2.tvf"}) {
        std::filesystem::create_directories(settings.file(std::string("Flying sites/") + site));
        settings.write(std::string("Flying sites/") + site + "/site.tvf", "f");
    }
    shell::ExportNamesModel model = shell::ExportNamesModel::flyingSite(settings.path() + "/");
    EXPECT_EQ(texts(model), (std::vector<std::string>{"Club.v2.tvf", "Hill", "Hill.old"}));
    EXPECT_EQ(model.firstStartingWith("Hill."), 2);

    ui::ScriptedAnswers answers({ui::MessageAnswer::yes, ui::MessageAnswer::yes});
    EXPECT_TRUE(model.deleteNamed("Hill"));
    EXPECT_FALSE(std::filesystem::exists(settings.file("Flying sites/Hill")));
    EXPECT_TRUE(std::filesystem::exists(settings.file("Flying sites/Hill.old/site.tvf")));
    EXPECT_TRUE(model.deleteNamed("Hill.old"));
    EXPECT_FALSE(std::filesystem::exists(settings.file("Flying sites/Hill.old")));
    EXPECT_EQ(texts(model), std::vector<std::string>{"Club.v2.tvf"});
}

// A scheme name may hold dots; only the bitmap's ".bmp" is dropped.
TEST(ExportNames, SchemeNamesKeepTheirDots) {
    testsupport::TempFolder settings;
    std::filesystem::create_directories(settings.file("Schemes"));
    settings.write("Schemes/Alpha#Red.v2.bmp", "b");
    settings.write("Schemes/Alpha#A.b.bmp", "b");
    const shell::ExportNamesModel model = shell::ExportNamesModel::scheme(settings.path() + "/", "Alpha");
    EXPECT_EQ(texts(model), (std::vector<std::string>{"A.b", "Red.v2"}));
}

TEST(ExportNames, MissingFoldersGiveEmptyLists) {
    testsupport::TempFolder settings;
    EXPECT_TRUE(shell::ExportNamesModel::scheme(settings.path() + "/", "Alpha").entries().empty());
    EXPECT_TRUE(shell::ExportNamesModel::flyingSite(settings.path() + "/").entries().empty());
}

// Export refuses accented file names, but one made before that rule can
// still be deleted.
TEST(ExportNames, AnAccentedFlyingSiteCanStillBeDeleted) {
    testsupport::TempFolder settings;
    std::filesystem::create_directories(settings.file("Flying sites/Z\xC3\xBCrich"));
    shell::ExportNamesModel model = shell::ExportNamesModel::flyingSite(settings.path() + "/");
    ui::ScriptedAnswers answers({ui::MessageAnswer::yes});
    EXPECT_TRUE(model.deleteNamed("Z\xC3\xBCrich"));
    EXPECT_FALSE(std::filesystem::exists(settings.file("Flying sites/Z\xC3\xBCrich")));
}

// A flying site's name and description fit their 255-byte fields or are
// refused on Export with the field named; accented letters count two bytes.
TEST(ExportNames, SiteTextsLongerThanTheirFieldsAreRefused) {
    std::string accented;
    for (int i = 0; i < 128; ++i) accented += "\xC3\xA9";  // 128 letters, 256 bytes
    const struct {
        std::string name, description;
        const char* refusedField;  // null: accepted
    } cases[] = {
        {"Meadow", "A field by the river.", nullptr},
        {std::string(255, 'n'), std::string(255, 'd'), nullptr},
        {std::string(256, 'n'), "", "name"},
        {"Meadow", std::string(256, 'd'), "description"},
        {accented, "", "name"},
        {"Meadow", accented.substr(0, 254), nullptr},
    };
    for (const auto& c : cases) {
        ui::ScriptedAnswers answers;
        EXPECT_EQ(shell::acceptSiteTexts(c.name, c.description), c.refusedField == nullptr) << c.name.size();
        if (!c.refusedField) {
            EXPECT_TRUE(answers.asked().empty());
            continue;
        }
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_NE(answers.asked()[0].text.find(std::string("flying site's ") + c.refusedField + " can have at most 255 bytes"),
                  std::string::npos)
            << answers.asked()[0].text;
    }
}

// Before the mend Export wrote over an export already stored without a
// word, such as another project's scheme of the same model that the list
// had chosen. Both kinds ask first, for a name typed or picked, and only
// Yes lets the export go on.
TEST(ExportNames, ExportingOverAStoredExportAsksFirst) {
    testsupport::TempFolder settings;
    std::filesystem::create_directories(settings.file("Schemes"));
    std::filesystem::create_directories(settings.file("Flying sites/Meadow"));
    settings.write("Schemes/Alpha#imageSlots.bmp", "b");
    settings.write("Schemes/Beta#Red.bmp", "b");
    // A link at a site's name (as an unpacked archive brings one): the
    // question names where it leads, the folder that would change. Before
    // the mend it named only the typed path.
    std::filesystem::create_directories(settings.file("private"));
    std::filesystem::create_directory_symlink(settings.file("private"), settings.file("Flying sites/SiteQ"));
    const std::string leadsTo = std::filesystem::canonical(settings.file("private")).string();
    const shell::ExportNamesModel scheme = shell::ExportNamesModel::scheme(settings.path() + "/", "Alpha");
    const shell::ExportNamesModel site = shell::ExportNamesModel::flyingSite(settings.path() + "/");
    struct Case {
        const shell::ExportNamesModel& model;
        const char* name;
        const char* asks;  // the path asked about; null: no question
        const char* title;
        const std::string* leadsTo = nullptr;  // where a link at the name leads
    };
    const Case cases[] = {
        {site, "SiteQ", "Flying sites/SiteQ", "Export flying site", &leadsTo},
        {scheme, "imageSlots", "Schemes/Alpha#imageSlots.bmp", "Export paint scheme"},
        {scheme, "Red", nullptr, nullptr},  // another model's scheme of that name is not this export
        {scheme, "New scheme", nullptr, nullptr},
        {site, "Meadow", "Flying sites/Meadow", "Export flying site"},
        {site, "Hill", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const ui::MessageAnswer answer : {ui::MessageAnswer::no, ui::MessageAnswer::yes}) {
            ui::ScriptedAnswers answers({answer});
            const bool goesOn = c.model.confirmReplace(c.name);
            if (!c.asks) {
                EXPECT_TRUE(goesOn);
                EXPECT_TRUE(answers.asked().empty());
                continue;
            }
            EXPECT_EQ(goesOn, answer == ui::MessageAnswer::yes);
            ASSERT_EQ(answers.asked().size(), 1u);
            const std::string asked = settings.path() + "/" + c.asks;
            EXPECT_EQ(answers.asked()[0].text,
                      c.leadsTo ? asked + " already exists, as a link to " + *c.leadsTo +
                                      ".\nDo you want to replace " + *c.leadsTo + "?"
                                : asked + " already exists.\nDo you want to replace it?");
            EXPECT_EQ(answers.asked()[0].title, c.title);
            EXPECT_EQ(answers.asked()[0].kind, ui::MessageBoxKind::confirm);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(settings.file("Schemes/Alpha#imageSlots.bmp")));
}
