// The engine's start in the view: a context that never comes, a view that
// refuses one, and a graphics start that fails each end the start with one
// report and a failure; a good start shows the engine's reports as they are.
#include "app/shell/tbViewStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/utilsErrors.h"
#include "platform/sys/clock.h"
#include "tests/support/seriousErrorRecorder.h"

namespace {

// The view and the engine as the main window has them; what each step of
// the start asked is recorded.
class FakeView : public tbViewStart::Host {
public:
    bool makeViewCurrent() override {
        ++madeCurrent;
        return contextComes;
    }
    bool viewShown() const override { return shown; }
    bool viewContextRefused() const override { return refused; }
    std::string startEngine() override {
        ++starts;
        for (const std::string& report : engineReports) utils::seriousError(report);
        return failure;
    }
    void endAfterFailedStart() override { ++ended; }

    bool contextComes = false;
    bool shown = true;
    bool refused = false;
    std::vector<std::string> engineReports;
    std::string failure;
    int madeCurrent = 0;
    int starts = 0;
    int ended = 0;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Before the mend the window polled for the context for ever and showed an
// empty frame.
TEST(ViewStart, GivesUpOnAContextThatNeverComesOrIsRefusedNamingOpenGl33Core) {
    struct Case {
        const char* name;
        bool refused;
        double waitedMs;
    };
    for (const Case& c : {Case{"never comes", false, tbViewStart::kContextWaitMs}, Case{"refused", true, 0.0}}) {
        SCOPED_TRACE(c.name);
        sys::ManualClock clock;
        testsupport::SeriousErrorRecorder boxes;
        FakeView view;
        tbViewStart start(view);
        // Not painted yet: the wait goes on, asking each tick.
        for (int i = 0; i < 3; ++i) {
            clock.advance(1.0);
            EXPECT_EQ(start.tick(), tbViewStart::State::waiting);
        }
        EXPECT_TRUE(boxes.reports().empty());
        view.refused = c.refused;
        clock.advance(c.waitedMs == 0.0 ? 1.0 : c.waitedMs - 3.0 - 1.0);
        if (!c.refused) {
            EXPECT_EQ(start.tick(), tbViewStart::State::waiting) << "1 ms before the bound";
        }
        clock.advance(1.0);
        EXPECT_EQ(start.tick(), tbViewStart::State::failed);
        ASSERT_EQ(boxes.reports().size(), 1u);
        EXPECT_TRUE(contains(boxes.reports()[0].text, "driver offers no OpenGL 3.3 core")) << boxes.reports()[0].text;
        EXPECT_EQ(boxes.reports()[0].text, tbViewStart::noContextText());
        EXPECT_EQ(view.ended, 1);
        EXPECT_EQ(view.starts, 0);
        // Later ticks neither ask again nor tell again.
        const int asked = view.madeCurrent;
        EXPECT_EQ(start.tick(), tbViewStart::State::failed);
        EXPECT_EQ(view.madeCurrent, asked);
        EXPECT_EQ(boxes.reports().size(), 1u);
        EXPECT_EQ(view.ended, 1);
    }
}

// Before the mend a window the desktop never mapped waited the whole minute
// and was then told as a driver without OpenGL 3.3.
TEST(ViewStart, AWindowNeverShownIsToldAsSuchWithoutWaitingForTheDriversBound) {
    sys::ManualClock clock;
    testsupport::SeriousErrorRecorder boxes;
    FakeView view;
    view.shown = false;
    tbViewStart start(view);
    clock.advance(tbViewStart::kShowWaitMs - 1.0);
    EXPECT_EQ(start.tick(), tbViewStart::State::waiting) << "1 ms before the bound";
    clock.advance(1.0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(start.tick(), tbViewStart::State::failed);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(contains(told, tbViewStart::notShownText())) << told;
    EXPECT_TRUE(contains(told, "could not be shown")) << told;
    EXPECT_FALSE(contains(told, "OpenGL")) << "the driver was never reached: " << told;
    // No box: the desktop that does not show the window would not show it
    // either, and the program would wait on it for ever.
    EXPECT_TRUE(boxes.reports().empty());
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(view.starts, 0);
    EXPECT_LT(tbViewStart::kShowWaitMs, tbViewStart::kContextWaitMs);
}

// A window the desktop shows late still starts.
TEST(ViewStart, AWindowShownJustBeforeItsBoundStarts) {
    sys::ManualClock clock;
    testsupport::SeriousErrorRecorder boxes;
    FakeView view;
    view.shown = false;
    tbViewStart start(view);
    clock.advance(tbViewStart::kShowWaitMs - 1.0);
    EXPECT_EQ(start.tick(), tbViewStart::State::waiting);
    view.shown = true;
    view.contextComes = true;
    EXPECT_EQ(start.tick(), tbViewStart::State::started);
    EXPECT_TRUE(boxes.reports().empty());
}

// Before the mend a failed graphics start was ignored and the program ran on
// without a device.
TEST(ViewStart, AFailedGraphicsStartIsToldInOneBoxWithTheEnginesReportsAndEndsTheProgram) {
    sys::ManualClock clock;
    testsupport::SeriousErrorRecorder boxes;
    FakeView view;
    view.contextComes = true;
    view.engineReports = {"Error initialising graphics hardware"};
    view.failure = "simRenderer::_createDevice - failed";
    tbViewStart start(view);
    EXPECT_EQ(start.tick(), tbViewStart::State::failed);
    ASSERT_EQ(boxes.reports().size(), 1u) << "one box, not the engine's and then the window's";
    const std::string& text = boxes.reports()[0].text;
    EXPECT_EQ(text, tbViewStart::graphicsFailedText(view.failure, "Error initialising graphics hardware\n\n"));
    EXPECT_TRUE(contains(text, "(simRenderer::_createDevice - failed)")) << text;
    EXPECT_TRUE(contains(text, "Error initialising graphics hardware")) << text;
    EXPECT_TRUE(contains(text, "will now close")) << text;
    EXPECT_EQ(view.starts, 1);
    EXPECT_EQ(view.ended, 1);
    EXPECT_EQ(start.tick(), tbViewStart::State::failed);
    EXPECT_EQ(view.starts, 1) << "the engine is started once";
    EXPECT_EQ(boxes.reports().size(), 1u);
}

TEST(ViewStart, AGoodStartShowsTheEnginesReportsAsTheyCameAndEndsNothing) {
    sys::ManualClock clock;
    testsupport::SeriousErrorRecorder boxes;
    FakeView view;
    tbViewStart start(view);
    EXPECT_EQ(start.tick(), tbViewStart::State::waiting);
    view.contextComes = true;
    view.engineReports = {"first report", "second report"};
    EXPECT_EQ(start.tick(), tbViewStart::State::started);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"first report", "second report"}));
    EXPECT_EQ(view.ended, 0);
    // The sink the reports were held from is back.
    utils::seriousError("after the start");
    EXPECT_EQ(boxes.texts().back(), "after the start");
    EXPECT_EQ(start.tick(), tbViewStart::State::started);
    EXPECT_EQ(view.starts, 1);
}

}  // namespace
