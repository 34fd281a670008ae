// Boxes held while a command's progress box is open: error boxes and
// notices alike show only once the last holder goes, in the order they came.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/shell/tbErrorBox.h"

namespace {

// Before the mend the site export's news ("…left alone") went straight to a
// box of its own, over the still-open progress box; it is a notice now.
TEST(HeldBoxes, ANoticeShowsOnlyOnceTheLastHolderGoes) {
    std::vector<std::pair<std::string, std::string>> shown;
    const tbErrorBoxSink previous = tbSetErrorBoxSink(
        [&](const std::string& title, const std::string& text) { shown.emplace_back(title, text); });
    {
        tbHeldErrorBoxes outer;
        {
            tbHeldErrorBoxes inner;
            tbNoticeBox("Export flying site", "news");
            tbErrorBox("Export flying site", "a failure");
        }
        EXPECT_TRUE(shown.empty()) << "an outer holder still holds what the inner one held";
    }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Export flying site", "a failure"},
                                                                        {"Export flying site", "news"}}));
    // Held by no one, a notice shows at once.
    tbNoticeBox("Export flying site", "more news");
    EXPECT_EQ(shown.size(), 3u);
    tbSetErrorBoxSink(previous);
}

}  // namespace
