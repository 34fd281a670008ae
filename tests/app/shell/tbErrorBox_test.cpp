// Boxes held while a command's progress box is open: error boxes and
// notices alike show only once the holder goes, in the order they came.
#include <gtest/gtest.h>

#include "app/shell/tbErrorBox.h"
#include "platform/ui/messageBox.h"

namespace {

// Before the mend a notice (the site export's "…left alone" news) went
// straight to a box, over the still-open progress box.
TEST(HeldBoxes, ANoticeShowsOnlyOnceTheHolderGoes) {
    ui::ScriptedAnswers boxes;
    const tbErrorBoxSink previous = tbSetErrorBoxSink([](const std::string& title, const std::string& text) {
        ui::showError(text, title);
    });
    {
        tbHeldErrorBoxes outer;
        {
            tbHeldErrorBoxes inner;
            tbNoticeBox("Export flying site", "news");
            tbErrorBox("Export flying site", "a failure");
        }
        EXPECT_TRUE(boxes.asked().empty()) << "an outer holder still holds what the inner one held";
    }
    ASSERT_EQ(boxes.asked().size(), 2u);
    EXPECT_EQ(boxes.asked()[0].kind, ui::MessageBoxKind::error);
    EXPECT_EQ(boxes.asked()[1].kind, ui::MessageBoxKind::notice);
    EXPECT_EQ(boxes.asked()[1].text, "news");
    EXPECT_EQ(boxes.asked()[1].title, "Export flying site");
    // Held by no one, a notice shows at once.
    tbNoticeBox("Export flying site", "more news");
    EXPECT_EQ(boxes.asked().size(), 3u);
    tbSetErrorBoxSink(previous);
}

}  // namespace
