// Boxes held while a command's progress box is open: error boxes and
// notices alike show only once the last holder goes, in the order they came;
// news goes to a sink of its own.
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

// News goes to a sink of its own where one is installed (the program shows
// it with the information icon), held or not; failures never do.
TEST(HeldBoxes, NewsGoesToTheNoticesSinkAndFailuresToTheErrorSink) {
    std::vector<std::string> errors, notices;
    const tbErrorBoxSink previousErrors =
        tbSetErrorBoxSink([&](const std::string&, const std::string& text) { errors.push_back(text); });
    const tbErrorBoxSink previousNotices =
        tbSetNoticeBoxSink([&](const std::string&, const std::string& text) { notices.push_back(text); });
    {
        tbHeldErrorBoxes held;
        tbNoticeBox("Export flying site", "held news");
        tbErrorBox("Export flying site", "a failure");
    }
    tbNoticeBox("Export flying site", "news");
    EXPECT_EQ(errors, std::vector<std::string>{"a failure"});
    EXPECT_EQ(notices, (std::vector<std::string>{"held news", "news"}));
    tbSetNoticeBoxSink(previousNotices);
    tbSetErrorBoxSink(previousErrors);
}

}  // namespace
