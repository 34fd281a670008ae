// Saves and exports that fail (a full disk, a folder without permission, a
// file that refuses to be replaced) through the File menu's commands: one
// box with the command's words and under them the file, the system's reason
// and that the file there is unchanged; the earlier file byte for byte, and
// no temporary file left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/tbAtomicSave.h"
#include "tests/support/saveFault.h"
#include "platform/ui/messageBox.h"
#include "tests/app/window/schemeCommandsOnGl.h"
#include "tests/support/wholeFile.h"

namespace {

namespace fs = std::filesystem;

class FailedWrites : public windowtest::SchemeCommandsOnGl {
protected:
    std::vector<std::string> temporaries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(documents.path()))
            if (entry.path().filename().string().rfind(".tolvane-", 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }
    // Paints a corner, so a write that went through would change the file.
    void paintACorner(uint32_t colour) {
        ASSERT_TRUE(map().writePixels({0, 0, 8, 8}, std::vector<uint32_t>(64, colour)));
    }
};

// Before the mend the save box said only "There was a problem opening the
// file for writing", the reason went to the log alone (on a full disk the
// same disk), and the export box said no more than that it failed; later it
// still led with those words and "select another filename" when the file
// was made but the disk was full or the old file could not be replaced.
TEST_F(FailedWrites, ASaveOrExportThatFailsSaysWhatAndWhyAndKeepsTheEarlierFile) {
    ASSERT_TRUE(commands->run(tbMenu::newModelScheme));
    ASSERT_NE(tbProject::current(), nullptr) << app->getStatusReason();
    windows.file = documents.file("scheme.tvp");
    windows.schemeName = "imageSlots";
    const std::string bitmap = documents.file("Schemes/kestrel#imageSlots.bmp");
    fs::create_directories(documents.file("Schemes"));
    {
        ui::ScriptedAnswers boxes({ui::MessageAnswer::yes, ui::MessageAnswer::yes});
        ASSERT_TRUE(commands->run(tbMenu::save));
        ASSERT_TRUE(commands->run(tbMenu::exportProject));
    }
    const std::vector<uint8_t> savedProject = testsupport::fileBytes(windows.file);
    const std::vector<uint8_t> savedBitmap = testsupport::fileBytes(bitmap);
    ASSERT_FALSE(savedBitmap.empty());
    paintACorner(0xFFFF00FF);

    struct Case {
        testsupport::SaveFault::Step step;
        int code;
        const char* reason;
        const char* saveWords;  // the Save box's own words lead with the step that failed
    };
    const Case cases[] = {
        {testsupport::SaveFault::Step::write, ENOSPC, "it could not be written: No space left on device",
         "There was a problem writing the file.\nThe project was not saved."},
        {testsupport::SaveFault::Step::create, ENOSPC, "a new file could not be made beside it: No space left on device",
         "There was a problem opening the file for writing.\nPlease select another filename."},
        {testsupport::SaveFault::Step::replace, EPERM,
         "the new file could not take the old one's place: Operation not permitted",
         "There was a problem replacing the old file with the new one.\nThe project was not saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Yes to a question whether to replace the earlier bitmap.
        ui::ScriptedAnswers boxes({ui::MessageAnswer::yes, ui::MessageAnswer::yes, ui::MessageAnswer::yes});
        {
            testsupport::SaveFault fault("", c.step, c.code);
            commands->run(tbMenu::save);
            commands->run(tbMenu::exportProject);
        }
        std::vector<std::string> errors;
        for (const ui::MessageBoxRequest& box : boxes.asked())
            if (box.kind == ui::MessageBoxKind::error) errors.push_back(box.title + " / " + box.text);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], std::string("Save / ") + c.saveWords + "\n\nThe project could not be saved to " +
                                 windows.file + ":\n" + c.reason + "\nThe file that was there is unchanged.");
        EXPECT_EQ(errors[1], "Export texture / There was a problem exporting the texture.\nPlease select another "
                             "name.\n\nThe texture could not be exported to " +
                                 bitmap + ":\n" + c.reason + "\nThe file that was there is unchanged.");
        EXPECT_EQ(testsupport::fileBytes(windows.file), savedProject);
        EXPECT_EQ(testsupport::fileBytes(bitmap), savedBitmap);
        EXPECT_EQ(temporaries(), std::vector<std::string>());
    }
    // The work stays open and saves once the disk takes it again.
    ui::ScriptedAnswers boxes({ui::MessageAnswer::yes});
    ASSERT_TRUE(commands->run(tbMenu::save));
    EXPECT_NE(testsupport::fileBytes(windows.file), savedProject);
}

// Before the mend a save into a missing folder led with "Please select
// another filename" and told "a new file could not be made beside it: No
// such file or directory" under it.
TEST_F(FailedWrites, ASaveIntoAMissingFolderSaysTheFolderIsMissing) {
    ASSERT_TRUE(commands->run(tbMenu::newModelScheme));
    ASSERT_NE(tbProject::current(), nullptr) << app->getStatusReason();
    windows.file = documents.file("gone/scheme.tvp");
    ui::ScriptedAnswers boxes;
    EXPECT_FALSE(commands->run(tbMenu::save) && fs::exists(windows.file));
    std::vector<std::string> errors;
    for (const ui::MessageBoxRequest& box : boxes.asked())
        if (box.kind == ui::MessageBoxKind::error) errors.push_back(box.title + " / " + box.text);
    EXPECT_EQ(errors, std::vector<std::string>{"Save / The folder to save the file in is missing.\nPlease select "
                                               "another folder.\n\nThe project could not be saved to " +
                                               windows.file + ":\nits folder " + documents.file("gone") +
                                               " is missing"});
    EXPECT_FALSE(fs::exists(documents.file("gone")));
}

}  // namespace
