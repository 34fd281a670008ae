// The Save box's words lead with what went wrong, and the system's reason is
// given once.
#include <gtest/gtest.h>

#include <cerrno>

#include "app/window/tbProjectCommands.h"

namespace {

// Before the mend a missing folder led with "Please select another
// filename", and a full disk's reason stood both in the words and under
// them.
TEST(SaveFailedText, LeadsWithTheRealReasonAndGivesItOnce) {
    struct Case {
        tbSaveStep step;
        int code;
        const char* words;
    };
    const Case cases[] = {
        {tbSaveStep::folder, ENOENT, "The folder to save the file in is missing.\nPlease select another folder."},
        {tbSaveStep::open, EACCES, "The file is read-only.\nPlease select another filename."},
        {tbSaveStep::open, 0, "There was a problem opening the file for writing.\nPlease select another filename."},
        {tbSaveStep::create, EACCES,
         "There was a problem opening the file for writing.\nPlease select another filename."},
        {tbSaveStep::write, ENOSPC, "There was a problem writing the file.\nThe project was not saved."},
        {tbSaveStep::replace, EPERM,
         "There was a problem replacing the old file with the new one.\nThe project was not saved."},
        // Before the mend a write-only file whose old bytes could not be read
        // to keep them aside was headed "The file is read-only", and a file
        // another program held froze the window instead of being told.
        // The project's own line under the words says whether the file there
        // is unchanged: the words said it too, so a locked file's box said
        // "unchanged" twice.
        {tbSaveStep::keep, EACCES,
         "The file's old bytes could not be kept aside while it is rewritten.\nThe project was not saved."},
        {tbSaveStep::lock, 0, "Another program is using the file.\nThe project was not saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(tbSaveFailedText(tbSaveFailure{c.step, c.code}, {"what the writer said"}),
                  std::string(c.words) + "\n\nwhat the writer said");
    }
    // Nothing under the words: the reason goes in them.
    EXPECT_EQ(tbSaveFailedText(tbSaveFailure{tbSaveStep::write, ENOSPC}, {}),
              "There was a problem writing the file: No space left on device.\nThe project was not saved.");
    EXPECT_EQ(tbSaveFailedText(std::nullopt, {}),
              "There was a problem opening the file for writing.\nPlease select another filename.");
}

}  // namespace
