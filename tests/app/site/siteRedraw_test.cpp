// The flying site asks for the next frame whenever a change made away from
// the view (a bar, a menu command) alters what the view shows, so no stale
// picture waits for the mouse to move.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/site/bars/tbSiteCopy.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObject_marker.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbProject_flyingsite.h"
#include "engine/core/simApplication.h"
#include "tests/app/site/recordingSiteBars.h"
#include "tests/app/site/siteObjectFixture.h"

namespace {

// The engine application with its drawing left out: a frame only takes the
// request.
class UndrawnApplication : public simApplication {
public:
    UndrawnApplication() : simApplication(simVersion(2, 5, 'a'), "siteRedraw", nullptr, true) {}
    void redraw() override {}
};

class SiteRedraw : public ::testing::Test {
public:
    // Reads the site's first collision object at the moment of the call, so a change that adds or
    // deletes objects shifts what later changes reach; the list must not be empty.
    tbCollisionObject& object() { return *site->getCollisionObjects().front(); }
    // As object(), for the site's first starting position; SetUp adds one so the list starts
    // non-empty.
    tbFlyingSitePosition& position() { return *site->getPositions().front(); }
    // Points into the gust the site owns, so it stays usable only while the site still holds that
    // object.
    tbCollisionObject_area* windArea = nullptr;

protected:
    void SetUp() override {
        // Binds the recording bars for this test and keeps whatever was bound before, which
        // TearDown binds again.
        previous = tbBindSiteBars(&bars);
        site = std::make_unique<tbProject_flyingsite>();
        site->addCollisionObject(std::make_unique<tbCollisionObject_marker>("Pylon", d3dx::Vector3(10, 0, 20)));
        auto gust = std::make_unique<tbCollisionObject_area>(tbCollisionObject_area::subKind_wind, "Gust",
                                                             d3dx::Vector3(-10, 0, 5));
        // The raw pointer is taken before the move, which leaves `gust` empty.
        windArea = gust.get();
        site->addCollisionObject(std::move(gust));
        site->addPosition(std::make_unique<tbFlyingSitePosition>("default 1", d3dx::Vector3(), 1));
    }
    // The site goes first, while the recording bars are still bound, and only then are the earlier
    // bars restored.
    void TearDown() override {
        site.reset();
        tbBindSiteBars(previous);
    }

    // Built before the stage and the site, it outlives both as members are destroyed in reverse
    // order.
    UndrawnApplication application;
    sitetest::SiteStage stage;
    sitetest::RecordingSiteBars bars;
    tbSiteBars* previous = nullptr;
    std::unique_ptr<tbProject_flyingsite> site;
};

// One edit made away from the view: `name` labels the failure and `make` performs the edit on the
// fixture and its site.
struct Change {
    std::string name;
    std::function<void(SiteRedraw&, tbProject_flyingsite&)> make;
};

}  // namespace

TEST_F(SiteRedraw, EveryChangeToWhatTheSiteShowsAsksForTheNextFrame) {
    // Any colour serves here; it only has to be passed to each colour setter.
    const simColour grey = simColour::fromARGB(0xFF808080);
    const Change changes[] = {
        {"new site", [](SiteRedraw&, tbProject_flyingsite& s) { s.onNew(""); }},
        {"cube image", [](SiteRedraw&, tbProject_flyingsite& s) { s.setCubeImage(2, "missing.jpg"); }},
        {"sphere image", [](SiteRedraw&, tbProject_flyingsite& s) { s.setSphereImage("missing.jpg"); }},
        {"image mode", [](SiteRedraw&, tbProject_flyingsite& s) { s.setImageMode(1); }},
        {"ambient colour", [grey](SiteRedraw&, tbProject_flyingsite& s) { s.setAmbientColour(grey); }},
        {"diffuse colour", [grey](SiteRedraw&, tbProject_flyingsite& s) { s.setDiffuseColour(grey); }},
        {"specular colour", [grey](SiteRedraw&, tbProject_flyingsite& s) { s.setSpecularColour(grey); }},
        {"preview model", [](SiteRedraw&, tbProject_flyingsite& s) { s.setPreviewGeometry(nullptr); }},
        {"sun reset", [](SiteRedraw&, tbProject_flyingsite& s) { s.resetSunPosition(); }},
        {"panorama reset", [](SiteRedraw&, tbProject_flyingsite& s) { s.resetPanoramaOrientation(); }},
        {"water on", [](SiteRedraw&, tbProject_flyingsite& s) { s.setWaterEnabled(true); }},
        {"wind speed", [](SiteRedraw&, tbProject_flyingsite& s) { s.setWindSpeed(4.5f); }},
        {"object added",
         [](SiteRedraw&, tbProject_flyingsite& s) {
             // Added at the back, so object() still returns the first object for the copy and
             // rename that follow.
             s.addCollisionObject(std::make_unique<tbCollisionObject_marker>("Cone", d3dx::Vector3()));
         }},
        {"object copied", [](SiteRedraw& t, tbProject_flyingsite& s) { tbCopyCollisionObject(s, t.object()); }},
        {"object renamed", [](SiteRedraw& t, tbProject_flyingsite&) { t.object().setName("Tower"); }},
        {"wind area's speed", [](SiteRedraw& t, tbProject_flyingsite&) { t.windArea->setWindSpeed(3.5f); }},
        {"object deleted", [](SiteRedraw& t, tbProject_flyingsite& s) { s.deleteCollisionObject(&t.object()); }},
        {"position added",
         [](SiteRedraw&, tbProject_flyingsite& s) {
             s.addPosition(std::make_unique<tbFlyingSitePosition>("default 2", d3dx::Vector3(), 2));
         }},
        {"position copied", [](SiteRedraw& t, tbProject_flyingsite& s) { tbCopyPosition(s, t.position()); }},
        {"position renamed", [](SiteRedraw& t, tbProject_flyingsite&) { t.position().setName("east"); }},
        {"position kind", [](SiteRedraw& t, tbProject_flyingsite&) { t.position().setKind(3); }},
        {"position deleted", [](SiteRedraw& t, tbProject_flyingsite& s) { s.deletePosition(&t.position()); }},
    };
    // The changes run in order on one site, each starting from the state the ones before it left.
    for (const Change& change : changes) {
        // Serving any pending request first means each change is judged alone and not by a request
        // an earlier change left behind.
        application.redrawIfNeeded();
        // ASSERT stops the loop: if the request cannot be cleared, no later change could be told
        // apart.
        ASSERT_FALSE(application.isRedrawNeeded()) << "before " << change.name;
        change.make(*this, *site);
        EXPECT_TRUE(application.isRedrawNeeded()) << change.name;
    }
}
