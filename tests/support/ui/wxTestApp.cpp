/*
 * Starts wx once per process and runs its event loop from test code that sits outside any loop.
 * pumpEventsUntil carries every wait here: settling, repainting, destruction and modal driving are
 * all built on it. When no loop is active it makes one, activates it for the call, and clears it
 * again before returning.
 */
#include "tests/support/ui/wxTestApp.h"

#include <chrono>
#include <clocale>
#include <thread>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/window.h>

namespace test {

bool startWx() {
    // A static local, so start-up runs once; a failure is remembered and every later call returns
    // false without trying again.
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "tolvane-tests";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp());
        if (!wxEntryStart(argc, argv)) return false;
        if (!wxTheApp->CallOnInit()) return false;
        // Set after the toolkit's start, which can take the locale from the environment, so that
        // numbers print and parse with a point.
        std::setlocale(LC_NUMERIC, "C");
        return true;
    }();
    return started;
}

bool pumpEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    std::unique_ptr<wxEventLoop> ownLoop;
    if (!loop) {
        ownLoop = std::make_unique<wxEventLoop>();
        wxEventLoopBase::SetActive(ownLoop.get());
        loop = ownLoop.get();
    }
    // Checked before any event runs, so a condition that already holds returns at once.
    bool result = done();
    while (!result && std::chrono::steady_clock::now() < deadline) {
        while (loop->Pending()) loop->Dispatch();
        wxTheApp->ProcessIdle();
        // Keeps the wait from spinning when nothing is pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        result = done();
    }
    // The own loop is deactivated before unique_ptr destroys it on return.
    if (ownLoop) wxEventLoopBase::SetActive(nullptr);
    return result;
}

namespace {

// Notes a paint of one window or of any window inside it, whoever handles it.
class PaintWatch : public wxEventFilter {
public:
    explicit PaintWatch(const wxWindow* watched) : watched_(watched) { wxEvtHandler::AddFilter(this); }
    ~PaintWatch() override { wxEvtHandler::RemoveFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    int FilterEvent(wxEvent& event) override {
        // Walks from the painted window up through its parents, so a paint of a child counts for
        // the watched window.
        if (event.GetEventType() == wxEVT_PAINT)
            for (auto* window = dynamic_cast<const wxWindow*>(event.GetEventObject()); window && !painted;
                 window = window->GetParent())
                painted = window == watched_;
        return Event_Skip;
    }

    bool painted = false;

private:
    const wxWindow* watched_;
};

}  // namespace

bool pumpUntilSettled(int timeoutMs) {
    return pumpEventsUntil(
        [] {
            const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
            // ProcessIdle returns true while some handler asks for more idle time.
            return !loop->Pending() && !wxTheApp->ProcessIdle();
        },
        timeoutMs);
}

bool repaintAndSettle(wxWindow* window, int timeoutMs) {
    // Work left for idle time (a list's layout) is done before the paint,
    // so that the paint shows it.
    if (!pumpUntilSettled(timeoutMs)) return false;
    // Installed after the settle, so only paints that follow this Refresh count.
    const PaintWatch watch(window);
    window->Refresh();
    // The second settle lets work the paint started finish too.
    return pumpEventsUntil([&watch] { return watch.painted; }, timeoutMs) && pumpUntilSettled(timeoutMs);
}

void destroyAndWait(wxWindow* window) {
    window->Destroy();
    pumpEventsUntil([window] { return !wxTheApp->IsScheduledForDestruction(window); });
}

int runModal(wxDialog& dialog, const std::function<void()>& drive) {
    // Runs once ShowModal's loop has started; inside it that modal loop is the active one for
    // pumpEventsUntil.
    dialog.CallAfter([&dialog, drive] {
        pumpEventsUntil([&dialog] { return dialog.IsShownOnScreen(); });
        drive();
    });
    return dialog.ShowModal();
}

}  // namespace test
