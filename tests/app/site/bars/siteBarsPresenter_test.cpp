// The site's bars and editors without a window, over a real flying site on a
// headless stage: which toggle stays checked, what the lists hold and
// select, which editor shows the selection and what it writes back, names,
// materials and kinds, deleting down to nothing, the weather's numbers, the
// panorama's pictures and the lighting, and the answers the project and the
// objects read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/CDlgFileBrowserModel.h"
#include "app/shell/tbToolState.h"
#include "app/shell/tbToolbarHost.h"
#include "app/site/bars/CDlgToolboxFlyingSiteModel.h"
#include "app/site/bars/tbSiteBarsPresenter.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObject_heightMap.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbCollisionObject_skyline.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteNames.h"
#include "tests/app/site/siteObjectFixture.h"
#include "tests/support/tempFolder.h"

namespace {

using namespace sitebars;
using Toggle = tbSiteBars::Toggle;
using Bar = tbSiteBars::Bar;

// Each test gets a fresh flying-site project and a presenter built over it. Every call the
// presenter makes outward (choosing a file, telling the user, picking a colour, looking up
// geometry) lands in a field of the fixture. Tests set those fields to steer the answers and read
// them to check what was asked.
class SiteBars : public ::testing::Test {
protected:
    // Binding in the constructor makes this presenter the one that tbCurrentSiteBars and the
    // installed settings and selection interfaces return, so objects made by the tests report to
    // it from the start.
    SiteBars() { bars.bind(); }

    // Every callback captures this and reads the fixture's fields only when it is called. A test
    // can therefore change siteOpen, chosen or picked after construction and the presenter sees
    // the new value on its next call.
    PresenterSetup setup() {
        PresenterSetup s;
        // A null result is how the tests model no project being open. The callback reads
        // site.get() on each call, so replacing site with a new project (as two tests do) takes
        // effect at once.
        s.site = [this] { return siteOpen ? site.get() : nullptr; };
        // Each request is kept whole so tests can check its folder, title and filters. The answer
        // is whatever chosen holds at that moment.
        s.panorama.chooseFile = [this](const tbFileRequest& request) {
            requests.push_back(request);
            return chosen;
        };
        s.panorama.tell = [this](const std::string& text) { told.push_back(text); };
        // An empty optional answers as a cancelled colour dialog; the lighting test resets picked
        // to model Cancel.
        s.lighting.pickColour = [this](const simColour&) { return picked; };
        // Each name is logged in call order. Because std::map::operator[] creates the entry on
        // first use and map nodes never move, the same name always yields the same address, and it
        // stays valid as more names are added. That lets the lighting test compare the site's
        // preview geometry against the entry for one name.
        s.lighting.findGeometry = [this](const std::string& name) {
            looked.push_back(name);
            // A stand-in of its own per name, which the site only stores.
            return reinterpret_cast<simGeometry*>(&geometries[name]);
        };
        // The panorama's picture requests must open on this folder; the auto-naming test checks
        // the first request's folder against it.
        s.pictureFolder = "/program/resources/environments";
        // Messages from the panorama bar and from the presenter itself go into the same told
        // vector. Tests therefore count every message shown, whichever part of the presenter sent
        // it.
        s.tell = [this](const std::string& text) { told.push_back(text); };
        return s;
    }

    // An object made by the site and listed as the project lists it.
    template <class T, class... Args>
    T* add(bool select, Args&&... args) {
        // The site takes ownership of the object. The raw pointer is kept only so the test can
        // reach the object afterwards.
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T* object = made.get();
        site->addCollisionObject(std::move(made));
        // Listing follows the project's own rule: every object goes on the collision bar, and wind
        // areas also go on the weather bar. Both lists get the same select flag.
        bars.listObject(Bar::collision, object, select);
        if (object->isWindArea()) bars.listObject(Bar::weather, object, select);
        return object;
    }
    // A 10 by 1 by 10 plane at the origin. It is selected unless the caller passes false, so the
    // last plane made is usually the selection.
    tbCollisionObject_primitive* plane(const std::string& name, bool select = true) {
        return add<tbCollisionObject_primitive>(select, tbCollisionObject_primitive::shape_plane, name,
                                                d3dx::Vector3(0, 0, 0), d3dx::Vector3(), d3dx::Vector3(10, 1, 10));
    }
    // Wind areas are always made selected. They appear on both the collision and the weather
    // lists.
    tbCollisionObject_area* windArea(const std::string& name) {
        return add<tbCollisionObject_area>(true, tbCollisionObject_area::subKind_wind, name, d3dx::Vector3());
    }
    // The kind is passed through unchecked, so tests can give a kind the bar has no entry for (42
    // in the positions test). The position is listed and selected.
    tbFlyingSitePosition* position(const std::string& name, uint32_t kind) {
        auto made = std::make_unique<tbFlyingSitePosition>(name, d3dx::Vector3(), kind);
        tbFlyingSitePosition* p = made.get();
        site->addPosition(std::move(made));
        bars.listPosition(p, true);
        return p;
    }
    // Returns the entry names in list order. Taking the parameter as auto makes this an
    // abbreviated template, so it works for each bar's list type.
    std::vector<std::string> names(const auto& list) const {
        std::vector<std::string> out;
        for (const auto& entry : list.entries()) out.push_back(entry.name);
        return out;
    }
    // The order is primitive, area, height-map, skyline. Every expected vector of four booleans in
    // these tests follows that order.
    std::vector<bool> editorsShown() const {
        return {bars.primitiveEditor.shown(), bars.areaEditor.shown(), bars.heightMapEditor.shown(),
                bars.skylineEditor.shown()};
    }

    // Declared first, so it is destroyed last. The stage outlives both the project and the
    // presenter, which are destroyed in reverse order of declaration.
    sitetest::SiteStage stage;
    // A default-constructed project with no objects. Tests replace it to model File > New.
    std::unique_ptr<tbProject_flyingsite> site = std::make_unique<tbProject_flyingsite>();
    // Read by the site callback. Setting it to false makes the presenter see no project while the
    // project object still exists, so tests can check that nothing was written to it.
    bool siteOpen = true;
    std::vector<tbFileRequest> requests;
    std::string chosen;
    std::vector<std::string> told, looked;
    std::map<std::string, char> geometries;
    std::optional<simColour> picked;
    // Declared last so every field the setup lambdas reach is already constructed when the
    // presenter is built.
    SiteBarsPresenter bars{setup()};
};

}  // namespace

// ---- Collision bar

TEST_F(SiteBars, ATypeToggleChecksAloneAndDeselectsTheObject) {
    tbCollisionObject* first = plane("Runway");
    first->activate();
    // Cube is checked first, then sphere. The loop below shows that checking a second type leaves
    // only that one checked.
    bars.collision.typeClicked(1147, true);  // cube
    bars.collision.typeClicked(1146, true);  // sphere
    for (const TypeToggle& toggle : CollisionBarModel::kTypeToggles)
        EXPECT_EQ(bars.isChecked(toggle.toggle), toggle.toggle == Toggle::sphere) << toggle.caption;
    // Checking a type clears the selection in three places: the bar's selected object, the list's
    // selection (-1) and the object's own selected flag.
    EXPECT_EQ(bars.collision.selected(), nullptr);
    EXPECT_EQ(bars.collision.list().selection(), -1);
    EXPECT_FALSE(first->isSelected());

    // A click that unchecks it does nothing more: a selection made since stays.
    bars.collision.listSelected(0);
    // Before this line the list reselected entry 0 (the runway). Unchecking sphere must not clear
    // that new selection.
    bars.collision.typeClicked(1146, false);
    EXPECT_FALSE(bars.isChecked(Toggle::sphere));
    EXPECT_EQ(bars.collision.selected(), first);
}

TEST_F(SiteBars, TheSelectionShowsOnlyTheEditorOfItsKind) {
    // All three objects are added unselected, so no editor shows until the list selects one.
    plane("Runway", false);
    auto* hill = add<tbCollisionObject_heightMap>(false, "Hill", d3dx::Vector3(), d3dx::Vector3(),
                                                  d3dx::Vector3(100, 1, 100), 4);
    add<tbCollisionObject_skyline>(false, "Trees");
    EXPECT_EQ(editorsShown(), (std::vector<bool>{false, false, false, false}));

    // Each case gives the list index selected and the editors expected. Plane maps to the
    // primitive editor, height map to the height-map editor and skyline to the skyline editor; the
    // area editor stays hidden because no area exists.
    const struct {
        int entry;
        std::vector<bool> shown;
    } cases[] = {{0, {true, false, false, false}}, {1, {false, false, true, false}}, {2, {false, false, false, true}}};
    for (const auto& c : cases) {
        bars.collision.listSelected(c.entry);
        EXPECT_EQ(editorsShown(), c.shown) << c.entry;
    }
    // Selecting the height map fills its editor with the object's name and marks the object itself
    // as selected.
    bars.collision.listSelected(1);
    EXPECT_EQ(bars.heightMapEditor.nameText(), "Hill");
    EXPECT_TRUE(hill->isSelected());
    // Showing nothing in the collision bar hides every editor. The editor's name box then falls
    // back to the placeholder text.
    bars.showInCollisionBar(nullptr);
    EXPECT_EQ(editorsShown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(bars.heightMapEditor.nameText(), ObjectEditorModel::kNoneSelected);
}

TEST_F(SiteBars, TheEditorsGoWithTheCollisionTool) {
    // Tool numbers as the tool state uses them here. kToolBrush, used below, belongs to another
    // project's tool set.
    constexpr int32_t kToolCollision = 10, kToolPositions = 11;
    // The tool state reaches the editors through the tool-bar host, as in the program.
    tbToolbarHost host({});
    host.addToolBarFollower(&bars);
    tbToolState tools;
    tools.setView(&host);
    tools.setTool(kToolCollision);
    // Showing the water editor clears the selection. The height map added next, selected, is then
    // the only selection.
    bars.collision.waterClicked(true);  // (deselects)
    add<tbCollisionObject_heightMap>(true, "Hill", d3dx::Vector3(), d3dx::Vector3(), d3dx::Vector3(100, 1, 100), 4);

    const std::vector<bool> hillShown = {false, false, true, false}, noneShown(4, false);
    // Each step applies a change and then checks two things: the height-map editor and the water
    // editor both show exactly when the collision tool is current. Leaving for another tool or
    // closing the project hides them; coming back shows them again.
    const struct {
        const char* step;
        std::function<void()> change;
        bool shown;
    } steps[] = {
        {"the collision tool", [] {}, true},
        {"the positions tool", [&] { tools.setTool(kToolPositions); }, false},
        {"the collision tool again", [&] { tools.setTool(kToolCollision); }, true},
        {"another project's tool", [&] { tools.setTool(kToolBrush); }, false},
        {"the collision tool once more", [&] { tools.setTool(kToolCollision); }, true},
        {"no project", [&] { tools.setMode(tbToolState::kModeNone); }, false},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(editorsShown(), step.shown ? hillShown : noneShown) << step.step;
        EXPECT_EQ(bars.water.shown(), step.shown) << step.step;
    }
    // The view is detached before host and tools go out of scope, so the tool state holds no
    // pointer to a destroyed host.
    tools.setView(nullptr);
}

// After a refused Open the window system mapped the collision bar again over
// the panorama tool's bar: a bar the tool state hid makes nothing, even
// while its window shows.
TEST_F(SiteBars, OnlyTheCurrentToolsBarActsInTheView) {
    // Panorama is 8, collision 10 and weather 12 here, matching the ids the toolbox test expects
    // for those buttons.
    constexpr int32_t kToolPanorama = 8, kToolCollision = 10, kToolWeather = 12;
    tbToolbarHost host({});
    host.addToolBarFollower(&bars);
    tbToolState tools;
    tools.setView(&host);
    // Every bar's window reports itself shown. The visibility checks below therefore depend only
    // on which tool is current.
    bars.isShown = [](Bar) { return true; };
    // One left click at the view's origin: a move, a press and a release, fed straight to the
    // site's event handler.
    auto clickInView = [&] {
        stage.moveOver(0, 0);
        simInputEvent move = stage.move(), press = stage.button(simMouseButton_left, simButtonState_pressed),
                      release = stage.button(simMouseButton_left, simButtonState_released);
        for (simInputEvent* event : {&move, &press, &release}) site->onEvent(event);
    };
    const struct {
        int32_t tool;
        Bar acting;
    } cases[] = {{kToolCollision, Bar::collision}, {kToolPanorama, Bar::panorama}, {kToolWeather, Bar::weather}};
    // For each tool, exactly one of the four bars counts as visible, even though all four windows
    // report being shown.
    for (const auto& c : cases) {
        tools.setTool(c.tool);
        for (Bar bar : {Bar::collision, Bar::positions, Bar::weather, Bar::panorama})
            EXPECT_EQ(bars.isVisible(bar), bar == c.acting) << c.tool << " " << int(bar);
    }
    tools.setTool(kToolPanorama);
    // Cube on the collision bar and wind area on the weather bar are both checked. Either could
    // place an object if its bar were acting.
    bars.setChecked(Toggle::cube, true);
    bars.setChecked(Toggle::windArea, true);
    // With the panorama tool current, neither checked type places anything.
    clickInView();
    EXPECT_TRUE(site->getCollisionObjects().empty());
    tools.setTool(kToolCollision);
    clickInView();
    // Under the collision tool the same click places exactly one object. The weather bar's
    // wind-area toggle stays idle because that bar is not current.
    EXPECT_EQ(site->getCollisionObjects().size(), 1u);
    tools.setMode(tbToolState::kModeNone);
    EXPECT_FALSE(bars.isVisible(Bar::collision));
    tools.setView(nullptr);
}

TEST_F(SiteBars, WithNoSiteOpenTheEditorsShowNothingAndTheListSelectsNothing) {
    plane("Runway");
    siteOpen = false;
    // Reselecting the current selection while no site is open must not show the editor.
    bars.collision.selectObject(bars.collision.selected());
    EXPECT_FALSE(bars.primitiveEditor.shown());
    bars.collision.selectObject(nullptr);
    // With no site, choosing a list entry leaves the selection empty.
    bars.collision.listSelected(0);
    EXPECT_EQ(bars.collision.selected(), nullptr);
}

TEST_F(SiteBars, TheEditorShowsAndWritesTheObjectsSettings) {
    tbCollisionObject* runway = plane("Runway");
    // The editor shows -1 for a material that has no entry in its table.
    runway->setMaterial(3);  // no such surface kind: no selection
    runway->setDraw(false);
    // Clearing the selection and then selecting again makes the editor read the object's changed
    // settings afresh.
    bars.collision.selectObject(nullptr);
    bars.collision.selectObject(runway);
    ObjectEditorModel& editor = bars.primitiveEditor;
    EXPECT_EQ(editor.materialIndex(), -1);
    EXPECT_FALSE(editor.draw());
    EXPECT_TRUE(editor.visible());

    // The table's position and the stored value differ: "Gravel" sits at index 3 but writes
    // material 4.
    editor.materialSelected("Gravel");
    EXPECT_EQ(runway->getMaterial(), 4u);
    EXPECT_EQ(editor.materialIndex(), 3);
    // A name the table does not hold leaves the material as it was.
    editor.materialSelected("Tarmac");  // not in the table: kept
    EXPECT_EQ(runway->getMaterial(), 4u);
    // Checking Draw and unchecking Visible write straight through to the object.
    editor.drawClicked(true);
    editor.visibleClicked(false);
    EXPECT_TRUE(runway->getDraw());
    EXPECT_FALSE(runway->isVisible());
}

TEST_F(SiteBars, RenamingChangesTheNameInEveryListAtItsPlace) {
    plane("Runway");
    tbCollisionObject_area* wind = windArea("Breeze");
    plane("Hangar");
    // The entries are Runway 0, Breeze 1 and Hangar 2. Selecting index 1 puts the wind area in the
    // area editor.
    bars.collision.listSelected(1);
    ASSERT_EQ(bars.areaEditor.object(), wind);

    // Entering the placeholder text, or the unchanged name, writes nothing.
    for (const char* unchanged : {"[none selected]", "Breeze"}) {
        bars.areaEditor.nameEdited(unchanged);
        EXPECT_EQ(wind->getName(), "Breeze");
    }
    bars.areaEditor.nameEdited("Gust");
    EXPECT_EQ(wind->getName(), "Gust");
    // The rename keeps each entry at its place in both lists, and the collision list's selection
    // stays on index 1.
    EXPECT_EQ(names(bars.collision.list()), (std::vector<std::string>{"Runway", "Gust", "Hangar"}));
    EXPECT_EQ(names(bars.weather.list()), (std::vector<std::string>{"Gust"}));
    EXPECT_EQ(bars.collision.list().selection(), 1);

    // The weather bar's rename shows in the collision bar too.
    bars.weather.nameEdited("Squall");
    // A rename made on the weather bar reaches the collision list too.
    EXPECT_EQ(names(bars.collision.list())[1], "Squall");
    EXPECT_TRUE(told.empty());

    // 64 bytes is over the limit. The name is kept, the box shows the kept name, and exactly one
    // message is added.
    bars.weather.nameEdited(std::string(64, 'w'));
    EXPECT_EQ(wind->getName(), "Squall");
    EXPECT_EQ(bars.weather.nameText(), "Squall");
    ASSERT_EQ(told.size(), 1u);
    // 40 accented letters are 40 characters but 80 bytes: the message says
    // the limit is of bytes, as the record's field is.
    std::string accented;
    // The string is 80 bytes made of 40 two-byte letters.
    for (int i = 0; i < 40; ++i) accented += "\xC3\xA9";
    bars.weather.nameEdited(accented);
    EXPECT_EQ(wind->getName(), "Squall");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("at most 63 bytes"), std::string::npos) << told[1];
    // 62 bytes is within the 63-byte limit the message names. All 31 letters are taken whole.
    bars.weather.nameEdited(accented.substr(0, 62));  // 31 letters fit
    EXPECT_EQ(wind->getName(), accented.substr(0, 62));
}

// Every bar's name box under one rule. A name from an older file that is not
// UTF-8 shows with U+FFFD; leaving the box unedited keeps its bytes. A name
// that is empty or only white space is refused with a message, the old name kept;
// what the user types is taken as UTF-8.
TEST_F(SiteBars, EveryNameBoxKeepsAnUneditedNameAndRefusesABlankOne) {
    // old holds a byte that is not UTF-8, shown is how the box displays it, and typed is
    // well-formed UTF-8 the user enters.
    const std::string old = "Caf\xE9", shown = "Caf\xEF\xBF\xBD", typed = "Caf\xC3\xA9 du lac";
    tbCollisionObject_primitive* runway = plane(old);
    tbCollisionObject_area* wind = windArea(old);
    tbFlyingSitePosition* pad = position(old, 1);
    // The three name boxes are tabled behind one interface so the same checks run over the object
    // editor, the weather bar and the positions bar.
    struct Box {
        const char* bar;
        std::function<void()> select;
        std::function<void(const std::string&)> enter;
        std::function<std::string()> name;
        std::function<std::string()> text;  // the model's text for the box
        std::function<std::vector<std::string>()> listed;
    } boxes[] = {
        {"object editor", [&] { bars.collision.selectObject(runway); },
         [&](const std::string& t) { bars.primitiveEditor.nameEdited(t); }, [&] { return runway->getName(); },
         [&] { return bars.primitiveEditor.nameText(); }, [&] { return names(bars.collision.list()); }},
        {"weather bar", [&] { bars.weather.selectArea(wind); },
         [&](const std::string& t) { bars.weather.nameEdited(t); }, [&] { return wind->getName(); },
         [&] { return bars.weather.nameText(); }, [&] { return names(bars.weather.list()); }},
        {"positions bar", [&] { bars.positions.selectPosition(pad); },
         [&](const std::string& t) { bars.positions.nameEdited(t); }, [&] { return pad->getName(); },
         [&] { return bars.positions.nameText(); }, [&] { return names(bars.positions.list()); }},
    };
    for (const Box& box : boxes) {
        told.clear();
        box.select();
        // The model's text for the box is the raw stored bytes, not the displayed form with
        // U+FFFD.
        ASSERT_EQ(box.text(), old) << box.bar;
        // Entering the displayed form back unchanged is what losing the focus without editing
        // looks like. It must keep the original bytes and say nothing.
        box.enter(shown);
        EXPECT_EQ(box.name(), old) << box.bar << ": the name is kept when the box only lost the focus";
        EXPECT_TRUE(told.empty()) << box.bar;
        // Blank by Unicode's rule: tabs, no-break, thin, ideographic and the
        // other wide spaces show as nothing in the list and the label.
        for (const char* blank : {"", " ", "   ", "\t", "\xC2\xA0", "\xC2\xA0\xC2\xA0", "\xE2\x80\x80\xE2\x80\x8A",
                                  "\xE3\x80\x80", "\xE1\x9A\x80", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xC2\x85 "}) {
            told.clear();
            // Each blank name is refused, the old name is restored in the box, and exactly one
            // blank-name message is given each time.
            box.enter(blank);
            EXPECT_EQ(box.name(), old) << box.bar << " '" << blank << "'";
            EXPECT_EQ(box.text(), old) << box.bar << ": the box shows the old name again";
            EXPECT_EQ(told, std::vector<std::string>{kSiteNameBlankMessage}) << box.bar << " '" << blank << "'";
        }
        told.clear();
        // A real edit is stored as typed. It shows in the box and appears in the bar's list
        // without a message.
        box.enter(typed);
        EXPECT_EQ(box.name(), typed) << box.bar;
        EXPECT_EQ(box.text(), typed) << box.bar;
        const std::vector<std::string> listed = box.listed();
        EXPECT_NE(std::find(listed.begin(), listed.end(), typed), listed.end()) << box.bar;
        EXPECT_TRUE(told.empty()) << box.bar;
    }
}

// A name typed into the editor, then a click in the view selects another
// object before the box loses the focus: the name is the first object's.
TEST_F(SiteBars, ANameTypedBeforeTheSelectionMovesOnGoesToItsObject) {
    tbCollisionObject_primitive* runway = plane("Runway");
    tbCollisionObject_primitive* hangar = plane("Hangar", false);
    tbCollisionObject_area* wind = windArea("Breeze");
    bars.collision.selectObject(runway);
    // nameTyped holds the text as still being typed. Moving the selection away applies it to the
    // object it was typed for.
    bars.primitiveEditor.nameTyped("Main runway");
    bars.collision.selectObject(hangar);
    EXPECT_EQ(runway->getName(), "Main runway");
    EXPECT_EQ(names(bars.collision.list()), (std::vector<std::string>{"Main runway", "Hangar", "Breeze"}));
    // After the selection moves, the editor shows the new selection's name rather than the typed
    // text.
    EXPECT_EQ(bars.primitiveEditor.nameText(), "Hangar");
    // The box then loses the focus showing the new selection's name.
    bars.primitiveEditor.nameEdited("Hangar");
    EXPECT_EQ(hangar->getName(), "Hangar");

    // A wind-area's new name reaches the weather bar too.
    bars.collision.selectObject(wind);
    // The wind area's pending name is applied when the selection is cleared, and it shows on the
    // weather list as well.
    bars.areaEditor.nameTyped("Gust");
    bars.collision.selectObject(nullptr);
    EXPECT_EQ(names(bars.weather.list()), (std::vector<std::string>{"Gust"}));

    // Taken once: a name the box gave on losing the focus is not given again.
    bars.collision.selectObject(hangar);
    // Here the typed name is also given on losing the focus. Typing "Strip" for the runway and
    // then deleting it must neither reapply "Shed" nor pass "Strip" on to another object.
    bars.primitiveEditor.nameTyped("Shed");
    bars.primitiveEditor.nameEdited("Shed");
    bars.collision.selectObject(runway);
    bars.primitiveEditor.nameTyped("Strip");
    bars.collision.deleteClicked();  // the runway goes with the name typed for it
    EXPECT_EQ(hangar->getName(), "Shed");
    // The list ends as the renamed hangar and the wind area. The runway is gone along with its
    // pending name.
    EXPECT_EQ(names(bars.collision.list()), (std::vector<std::string>{"Shed", "Gust"}));
}

TEST_F(SiteBars, DeletingSelectsTheLastEntryAndDeletingTheOnlyOneSelectsNone) {
    plane("Runway");
    tbCollisionObject* hangar = plane("Hangar");
    plane("Tower");
    bars.collision.listSelected(0);
    // Deleting entry 0 from the editor selects the last remaining entry (Tower at index 1), in the
    // bar and in the site's object.
    bars.primitiveEditor.deleteClicked();
    EXPECT_EQ(names(bars.collision.list()), (std::vector<std::string>{"Hangar", "Tower"}));
    EXPECT_EQ(bars.collision.list().selection(), 1);
    EXPECT_EQ(bars.primitiveEditor.nameText(), "Tower");
    EXPECT_EQ(site->getCollisionObjects().size(), 2u);
    EXPECT_TRUE(site->getCollisionObjects().back()->isSelected());

    // Tower goes first, then Hangar once it is selected. The bar's list, selection and editors and
    // the site are all emptied.
    bars.collision.deleteClicked();
    bars.collision.selectObject(hangar);
    bars.collision.deleteClicked();
    EXPECT_TRUE(bars.collision.list().empty());
    EXPECT_EQ(bars.collision.selected(), nullptr);
    EXPECT_EQ(editorsShown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(site->getCollisionObjects().empty());
    // One more delete on an empty list must leave everything as it is.
    bars.collision.deleteClicked();  // nothing left: nothing happens
}

TEST_F(SiteBars, CopyingListsTheCopyBesideTheOriginalAndSelectsIt) {
    tbCollisionObject* runway = plane("Runway");
    // The copy is placed 100 units further along x, so x 10 becomes 110.
    runway->setPosition({10, 0, 20});
    bars.primitiveEditor.copyClicked();
    ASSERT_EQ(site->getCollisionObjects().size(), 2u);
    const tbCollisionObject* copy = site->getCollisionObjects().back().get();
    EXPECT_FLOAT_EQ(copy->getPosition().x, 110.0f);
    EXPECT_EQ(bars.collision.selected(), copy);
    EXPECT_TRUE(copy->isSelected());

    windArea("Breeze");
    // The weather bar's copy lists the new wind area on both bars. Collision then holds the
    // runway, its copy, the breeze and the breeze's copy: four entries.
    bars.weather.copyClicked();
    EXPECT_EQ(bars.weather.list().entries().size(), 2u);
    EXPECT_EQ(bars.collision.list().entries().size(), 4u);
    EXPECT_EQ(bars.weather.selected(), site->getCollisionObjects().back().get());
}

TEST_F(SiteBars, TheWaterToggleShowsTheWaterEditorOnlyWithASite) {
    plane("Runway");
    // Showing the water editor clears the object selection.
    bars.collision.waterClicked(true);
    EXPECT_TRUE(bars.water.shown());
    EXPECT_EQ(bars.collision.selected(), nullptr);
    bars.water.editClicked(true);
    EXPECT_TRUE(bars.isWaterEditing());
    // Hiding the water editor also ends water editing.
    bars.collision.waterClicked(false);
    EXPECT_FALSE(bars.water.shown());
    EXPECT_FALSE(bars.isWaterEditing());

    siteOpen = false;
    // With no site open, the water toggle shows nothing.
    bars.collision.waterClicked(true);
    EXPECT_FALSE(bars.water.shown());
}

// The next click in the view paints the water or puts an object down, never
// both: the placing click would leave a dab in the mask under the object,
// and a stroke's release would put an object down where it ended.
TEST_F(SiteBars, ChoosingAnObjectTypeEndsWaterEditingAndEditingUnchoosesTheType) {
    int editorShows = 0;
    // Counts each time the water editor reports a change, to check the redraws below.
    bars.water.changed = [&] { ++editorShows; };
    bars.collision.waterClicked(true);
    bars.water.editClicked(true);
    // Choosing a type while water editing is on checks the type and unchecks Edit. The editor
    // stays shown, and its change callback fires twice: once when shown, once when Edit is
    // unchecked.
    bars.collision.typeClicked(1145, true);  // plane
    EXPECT_TRUE(bars.isChecked(Toggle::plane));
    EXPECT_FALSE(bars.water.editing());
    EXPECT_FALSE(bars.isWaterEditing());
    EXPECT_TRUE(bars.water.shown()) << "the editor stays for the next stroke";
    EXPECT_EQ(editorShows, 2) << "shown, then its Edit unchecked";

    // Checking Edit again unchecks every object type but leaves the water toggle itself checked.
    bars.water.editClicked(true);
    EXPECT_TRUE(bars.isWaterEditing());
    for (const TypeToggle& toggle : CollisionBarModel::kTypeToggles)
        EXPECT_FALSE(bars.isChecked(toggle.toggle)) << toggle.caption;
    EXPECT_TRUE(bars.isChecked(Toggle::water));

    // Unchecking a type, or unchecking Edit, leaves the other as it is.
    bars.collision.typeClicked(1150, true);  // h-map
    // Checking a type ended the editing. Unchecking Edit afterwards must not touch the type.
    bars.water.editClicked(false);
    EXPECT_TRUE(bars.isChecked(Toggle::heightMap));
    bars.water.editClicked(true);
    // Unchecking the type must leave the editing that was turned back on.
    bars.collision.typeClicked(1150, false);
    EXPECT_TRUE(bars.isWaterEditing());
}

TEST_F(SiteBars, ANewSiteShowsItsWaterOff) {
    bars.collision.waterClicked(true);
    // Water is turned on for the old site, then a new project replaces it. Both the new project
    // and the bar must show the water off.
    bars.water.enabledClicked(true);
    site = std::make_unique<tbProject_flyingsite>();
    EXPECT_FALSE(site->getWaterEnabled());
    EXPECT_FALSE(bars.isChecked(Toggle::water));
    EXPECT_FALSE(bars.water.enabled());
}

// ---- What the project and the objects read

TEST_F(SiteBars, TogglesReachTheBarThatHoldsThem) {
    // Every listed toggle round-trips through setChecked and isChecked, whichever bar holds it.
    for (Toggle toggle : {Toggle::plane, Toggle::marker, Toggle::water, Toggle::windArea, Toggle::newPosition,
                          Toggle::areaEdit, Toggle::skylineEdit, Toggle::heightMapEdit}) {
        bars.setChecked(toggle, true);
        EXPECT_TRUE(bars.isChecked(toggle)) << int(toggle);
        bars.setChecked(toggle, false);
        EXPECT_FALSE(bars.isChecked(toggle)) << int(toggle);
    }
    // The bars' own click handlers set the same toggles. The area editor's own toggle turns on
    // point editing for areas only, not for skylines.
    bars.weather.areaClicked(true);
    bars.positions.newClicked(true);
    bars.areaEditor.ownToggleClicked(true);
    EXPECT_TRUE(bars.isChecked(Toggle::windArea));
    EXPECT_TRUE(bars.isChecked(Toggle::newPosition));
    EXPECT_TRUE(bars.areaEditPoints());
    EXPECT_FALSE(bars.skylineEditPoints());
}

TEST_F(SiteBars, TheHeightMapBrushAndLimitsAreTheEditorsControls) {
    // The brush starts at radius 10 and strength 10 with no height limits.
    EXPECT_EQ(bars.brushRadius(), 10);
    EXPECT_EQ(bars.brushStrength(), 10);
    EXPECT_FALSE(bars.minimumHeight());
    // The minimum's text is kept while its check is off and is read once the check goes on.
    bars.heightMapEditor.minimumEdited("-2.5");
    EXPECT_FALSE(bars.minimumHeight());  // not checked
    bars.heightMapEditor.minimumChecked(true);
    bars.heightMapEditor.maximumChecked(true);
    bars.heightMapEditor.radiusMoved(150);
    bars.heightMapEditor.depressClicked(true);
    EXPECT_EQ(bars.minimumHeight(), std::optional<float>(-2.5f));
    // A maximum checked with no text entered reads as 0.
    EXPECT_EQ(bars.maximumHeight(), std::optional<float>(0.0f));
    EXPECT_EQ(bars.brushRadius(), 150);
    EXPECT_TRUE(bars.depress());
}

TEST_F(SiteBars, TheWaterBrushClearsWithItsClearCheckAndTheButtonsFillTheMask) {
    EXPECT_FALSE(bars.waterBrushClears());
    // The water brush clears only while its clear check is on.
    bars.water.clearBrushClicked(true);
    EXPECT_TRUE(bars.waterBrushClears());
    bars.water.radiusMoved(40);
    EXPECT_EQ(bars.waterBrushRadius(), 40);
    // The enabled check writes to the site. showWaterEnabled then sets the check back without
    // going through the click handler.
    bars.water.enabledClicked(true);
    EXPECT_TRUE(site->getWaterEnabled());
    bars.showWaterEnabled(false);
    EXPECT_FALSE(bars.water.enabled());
}

TEST_F(SiteBars, TheViewHasTheKeyboardUnlessTheWindowsSayOtherwise) {
    // With no keyboardInView callback the view is taken to have the keyboard. Once the callback is
    // set, its answer decides.
    EXPECT_TRUE(bars.viewHasKeyboard());
    bool inView = false;
    bars.keyboardInView = [&] { return inView; };
    EXPECT_FALSE(bars.viewHasKeyboard());
    // Without an isShown callback no bar counts as visible. Once isShown is set and no tool state
    // is attached, visibility follows it bar by bar.
    EXPECT_FALSE(bars.isVisible(Bar::collision));
    bars.isShown = [](Bar bar) { return bar == Bar::collision; };
    EXPECT_TRUE(bars.isVisible(Bar::collision));
    EXPECT_FALSE(bars.isVisible(Bar::weather));
}

TEST_F(SiteBars, ThePresenterAnswersTheProjectAndTheObjectsWhileItLives) {
    // Constructing and binding the presenter installs it for all three lookups the project and the
    // objects use.
    EXPECT_EQ(tbCurrentSiteBars(), &bars);
    EXPECT_EQ(tbSiteEditorSettings::installed(), &bars);
    EXPECT_EQ(tbSiteSelectionBars::installed(), &bars);
    {
        // A second bound presenter takes over the lookups while it lives. On destruction the outer
        // one is restored, as the next checks show.
        SiteBarsPresenter inner(setup());
        inner.bind();
        EXPECT_EQ(tbCurrentSiteBars(), &inner);
    }
    EXPECT_EQ(tbCurrentSiteBars(), &bars);
    EXPECT_EQ(tbSiteEditorSettings::installed(), &bars);

    // An object picked in the view reaches the bar.
    tbCollisionObject* runway = plane("Runway", false);
    // A pick made through the object's manipulator reaches the collision bar as its selection.
    runway->onSelected(runway->getManipulator(), 0);
    EXPECT_EQ(bars.collision.selected(), runway);
    // The project's delete takes it out of every list and selection.
    site->deleteCollisionObject(runway);
    // Deleting through the project empties the bar's list and its selection.
    EXPECT_TRUE(bars.collision.list().empty());
    EXPECT_EQ(bars.collision.selected(), nullptr);
}

// ---- Weather bar

TEST_F(SiteBars, TheGlobalWindReadsADecimalAndOtherTextAsZero) {
    bars.weather.globalWindEdited("2.5");
    EXPECT_FLOAT_EQ(site->getWindSpeed(), 2.5f);
    // Text that is not a number is written as 0.
    bars.weather.globalWindEdited("calm");
    EXPECT_FLOAT_EQ(site->getWindSpeed(), 0.0f);
    siteOpen = false;
    // With no site open the edit is dropped, so the project keeps the 0 written before.
    bars.weather.globalWindEdited("4");
    EXPECT_FLOAT_EQ(site->getWindSpeed(), 0.0f);
}

// The file would keep a negative speed as a still wind: refused, saying why,
// and the box shows the speed the site kept.
TEST_F(SiteBars, ANegativeGlobalWindIsRefused) {
    bars.weather.globalWindEdited("2.5");
    // Each negative entry is refused with one message, the speed is kept at 2.5, and the box shows
    // the kept value again.
    for (const char* typed : {"-3", "-0.5", " -12 m/s"}) {
        told.clear();
        bars.weather.globalWindEdited(typed);
        EXPECT_FLOAT_EQ(site->getWindSpeed(), 2.5f) << typed;
        EXPECT_EQ(bars.weather.globalWindText(), "2.5") << typed;
        EXPECT_EQ(told, std::vector<std::string>{WeatherBarModel::kNegativeWindMessage}) << typed;
    }
    told.clear();
    // A lone minus sign and both zero spellings are taken as 0 with no message.
    for (const char* typed : {"-", "0", "-0"}) bars.weather.globalWindEdited(typed);
    EXPECT_FLOAT_EQ(site->getWindSpeed(), 0.0f);
    EXPECT_TRUE(told.empty());
}

TEST_F(SiteBars, TheSelectedWindAreaShowsAndTakesItsValues) {
    tbCollisionObject_area* breeze = windArea("Breeze");
    breeze->setWindSpeed(3.25f);
    // With no area selected, the name box shows the bar's placeholder.
    bars.weather.selectArea(nullptr);
    EXPECT_EQ(bars.weather.nameText(), WeatherBarModel::kNoneSelected);
    bars.weather.listSelected(0);
    EXPECT_EQ(bars.weather.nameText(), "Breeze");
    // Values show with one decimal, so 3.25 shows as 3.2. Thermals never set show as 0.0.
    EXPECT_EQ(bars.weather.windSpeedText(), "3.2");
    EXPECT_EQ(bars.weather.thermalsText(), "0.0");
    EXPECT_TRUE(breeze->isSelected());  // the selected one, so its editing works

    bars.weather.windSpeedEdited("5.5");
    bars.weather.turbulenceEdited("0.5");
    // Non-numeric text writes 0, as it does for the global wind.
    bars.weather.thermalsEdited("x");
    EXPECT_FLOAT_EQ(breeze->getWindSpeed(), 5.5f);
    EXPECT_FLOAT_EQ(breeze->getTurbulence(), 0.5f);
    EXPECT_FLOAT_EQ(breeze->getThermals(), 0.0f);
}

TEST_F(SiteBars, DeletingTheLastWindAreaLeavesNoneSelected) {
    windArea("Breeze");
    windArea("Gust");
    bars.weather.listSelected(0);
    // Deleting the first area selects the remaining one.
    bars.weather.deleteClicked();
    EXPECT_EQ(names(bars.weather.list()), (std::vector<std::string>{"Gust"}));
    EXPECT_EQ(bars.weather.nameText(), "Gust");
    bars.weather.deleteClicked();
    EXPECT_TRUE(bars.weather.list().empty());
    EXPECT_EQ(bars.weather.selected(), nullptr);
    EXPECT_EQ(bars.weather.list().selection(), -1);
    // With nothing left, the list selects -1 and the name box shows the placeholder. The area is
    // gone from the collision bar too.
    EXPECT_EQ(bars.weather.nameText(), "[None selected]");
    EXPECT_TRUE(bars.collision.list().empty());
}

// ---- Positions bar

TEST_F(SiteBars, APositionShowsItsNameAndKindAndTakesNewOnes) {
    // Before any position exists the bar shows the placeholder name and kind index 0.
    EXPECT_EQ(bars.positions.nameText(), "[None selected]");
    EXPECT_EQ(bars.positions.kindIndex(), 0);  // "All"
    tbFlyingSitePosition* pad = position("Heli pad", 0);
    EXPECT_EQ(bars.positions.nameText(), "Heli pad");
    // Kind 0 maps to the third entry, "Helicopter"; a kind with no entry (42) shows index -1.
    EXPECT_EQ(bars.positions.kindIndex(), 2);  // "Helicopter"
    position("Odd", 42);
    EXPECT_EQ(bars.positions.kindIndex(), -1);

    bars.positions.listSelected(0);
    // Selecting from the list also selects the position's manipulator in the current manipulator
    // container.
    EXPECT_EQ(manipulatorContainer::current()->selected, pad->getManipulator());
    // "Fixed Wing" writes kind 1.
    bars.positions.kindSelected("Fixed Wing");
    EXPECT_EQ(pad->getKind(), 1u);
    bars.positions.nameEdited("default 1");
    EXPECT_EQ(pad->getName(), "default 1");
    EXPECT_EQ(names(bars.positions.list()), (std::vector<std::string>{"default 1", "Odd"}));
    std::string message;
    // The renamed position and the odd kind must still pass the site's validation.
    EXPECT_TRUE(site->validate(message)) << message;
}

TEST_F(SiteBars, PositionsAreCopiedAndDeletedDownToNone) {
    tbFlyingSitePosition* pad = position("Pad", 1);
    pad->setPosition({0, 0, 50});
    // The copy is placed 100 units along x (0 becomes 100) and becomes the selection at index 1.
    bars.positions.copyClicked();
    ASSERT_EQ(site->getPositions().size(), 2u);
    EXPECT_FLOAT_EQ(site->getPositions().back()->getPosition().x, 100.0f);
    EXPECT_EQ(bars.positions.list().selection(), 1);
    // Deleting the copy selects the remaining entry, which is the original pad.
    bars.positions.deleteClicked();
    EXPECT_EQ(bars.positions.selected(), pad);
    bars.positions.deleteClicked();
    EXPECT_TRUE(site->getPositions().empty());
    EXPECT_EQ(bars.positions.selected(), nullptr);
    EXPECT_EQ(bars.positions.nameText(), "[None selected]");
}

// ---- Panorama bar

TEST_F(SiteBars, AutoNamesTheSixFacesFromOneAndSaysSoWhenItCannot) {
    chosen = "/pictures/site1.bmp";
    // One picked file names all six cube faces. The slots take the names in the order of expected,
    // and face 0 shows its file name without the folder.
    bars.panorama.autoClicked();
    const char* expected[] = {"site3.bmp", "site1.bmp", "site6.bmp", "site5.bmp", "site4.bmp", "site2.bmp"};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(site->getCubeImageName(slot), std::string("/pictures/") + expected[slot]);
    EXPECT_EQ(bars.panorama.faceIndex(), 0);
    EXPECT_EQ(bars.panorama.imageText(), "site3.bmp");
    // Exactly one file request is made, opening on the configured picture folder with the given
    // title.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].folder, "/program/resources/environments");
    EXPECT_EQ(requests[0].title, "Select image");

    chosen = "/pictures/x.jpeg";
    // A file whose name cannot be used this way leaves the faces as they were and gives one
    // message.
    bars.panorama.autoClicked();
    EXPECT_EQ(site->getCubeImageName(0), "/pictures/site3.bmp");
    ASSERT_EQ(told.size(), 1u);
}

TEST_F(SiteBars, ThePictureBrowserOpensOnEveryPictureTheReaderOpensAndNoOther) {
    // Browse is clicked only to capture the request's filters, which then drive a real file
    // browser over a temporary folder.
    bars.panorama.browseClicked();
    ASSERT_EQ(requests.size(), 1u);
    testsupport::TempFolder folder;
    for (const char* name : {"a.bmp", "b.jpg", "c.dds", "d.png", "e.tif", "f.wav"}) folder.write(name, "x");
    std::string result;
    shell::FileBrowserModel browser(&result, requests[0].filters, folder.path(), false);
    browser.open();
    std::vector<std::string> listed;
    for (const shell::FileRow& row : browser.rows()) listed.push_back(row.name);
    // Only the bmp, jpg, dds and png files are listed. On failure the message prints the browser's
    // selected file type.
    EXPECT_EQ(listed, (std::vector<std::string>{"a.bmp", "b.jpg", "c.dds", "d.png"}))
        << browser.fileTypes()[size_t(browser.selectedFileType())];
}

TEST_F(SiteBars, CubeAndSphereChangeTheFaceListAndTheImageMode) {
    chosen = "/pictures/face.png";
    // Selecting "Cubic +Y" makes browse write slot 3.
    bars.panorama.faceSelected("Cubic +Y");
    bars.panorama.browseClicked();
    EXPECT_EQ(site->getCubeImageName(3), "/pictures/face.png");
    EXPECT_EQ(bars.panorama.imageText(), "face.png");
    // A face with no picture shows "[No image]".
    bars.panorama.faceSelected("Cubic -X");
    EXPECT_EQ(bars.panorama.imageText(), "[No image]");

    // Sphere mode is image mode 1 and offers a single face. Browse then writes the sphere's
    // picture instead of a cube face.
    bars.panorama.sphereClicked();
    EXPECT_EQ(site->getImageMode(), 1u);
    EXPECT_EQ(bars.panorama.faces(), (std::vector<std::string>{"Spherical"}));
    chosen = "/pictures/round.jpg";
    bars.panorama.browseClicked();
    EXPECT_EQ(site->getSphereImageName(), "/pictures/round.jpg");
    // Back in cube mode (0) there are six faces again, and the first is selected.
    bars.panorama.cubeClicked();
    EXPECT_EQ(site->getImageMode(), 0u);
    EXPECT_EQ(bars.panorama.faces().size(), 6u);
    EXPECT_EQ(bars.panorama.faceIndex(), 0);
}

TEST_F(SiteBars, WithNoSiteOpenThePanoramaAndLightingButtonsDoNothing) {
    // Every panorama and lighting control is clicked with no site open. None may change the
    // project, open a file request or look up geometry.
    siteOpen = false;
    chosen = "/pictures/site1.bmp";
    picked = simColour::fromARGB(0xFF102030);
    bars.panorama.sphereClicked();
    bars.panorama.autoClicked();
    bars.panorama.browseClicked();
    bars.panorama.interiorClicked(true);
    bars.lighting.swatchClicked(LightingBarModel::Light::diffuse);
    bars.lighting.previewSelected("Cube");
    EXPECT_FALSE(bars.panorama.sphere());
    EXPECT_FALSE(bars.panorama.interior());
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(looked.empty());
    EXPECT_EQ(site->getImageMode(), 0u);
    EXPECT_EQ(site->getCubeImageName(0), "[No image]");
}

TEST_F(SiteBars, TheAmbientSoundIsChosenAndCleared) {
    chosen = "/sounds/birds.wav";
    // The sound request filters only *.wav; the chosen path is stored and shown in full.
    bars.panorama.browseSoundClicked();
    EXPECT_EQ(site->getAmbientSound(), "/sounds/birds.wav");
    EXPECT_EQ(bars.panorama.soundText(), "/sounds/birds.wav");
    EXPECT_EQ(requests.at(0).filters, (std::vector<std::string>{"*.wav"}));
    // Clearing the sound stores no name and shows "[none]".
    bars.panorama.noSoundClicked();
    EXPECT_EQ(site->getAmbientSound(), "");
    EXPECT_EQ(bars.panorama.soundText(), "[none]");
    // showPanorama sets the sphere and interior checks directly.
    bars.showPanorama(1, true, true, "");
    EXPECT_TRUE(bars.panorama.sphere());
    EXPECT_TRUE(bars.panorama.interior());
    EXPECT_EQ(bars.panorama.soundText(), "[none]");
}

// ---- Lighting bar and toolbox

TEST_F(SiteBars, LightingPicksColoursAndPreviewShapesByName) {
    // An accepted colour is stored on the light whose swatch was clicked.
    picked = simColour::fromARGB(0xFF102030);
    bars.lighting.swatchClicked(LightingBarModel::Light::specular);
    EXPECT_EQ(site->getSpecularColour().toARGB(), 0xFF102030u);
    picked.reset();  // Cancel
    // A cancelled pick leaves the ambient colour unchanged.
    bars.lighting.swatchClicked(LightingBarModel::Light::ambient);
    EXPECT_NE(site->getAmbientColour().toARGB(), 0xFF102030u);

    // Five names are chosen but only four lookups are logged: "Cone" looks nothing up. The last
    // choice, "Cube", sits at list index 1.
    for (const char* name : {"Cylinder", "Pyramid", "Cone", "Sphere", "Cube"}) bars.lighting.previewSelected(name);
    EXPECT_EQ(looked, (std::vector<std::string>{"shinyCylinder.geo", "shinyPyramid.geo", "shinySphere.geo",
                                                 "shinyCube.geo"}));
    EXPECT_EQ(bars.lighting.previewIndex(), 1);
    // Reset returns the preview to index 0, which shows the sphere's geometry, and puts the sun at
    // a height of 250.
    bars.lighting.resetClicked();
    EXPECT_EQ(bars.lighting.previewIndex(), 0);
    // The list's "Sphere" is what the preview shows.
    EXPECT_EQ(site->getPreviewGeometry(), reinterpret_cast<simGeometry*>(&geometries["shinySphere.geo"]));
    EXPECT_FLOAT_EQ(site->getSunPosition().y, 250.0f);
}

// File > New after a site whose bars showed other values: every bar shows
// the new site's, as it opens (Open shows its file's through the same path).
TEST_F(SiteBars, ANewSiteShowsItsOwnValuesInEveryBar) {
    // Each bar is moved away from its defaults before the project is replaced.
    bars.panorama.sphereClicked();
    bars.panorama.interiorClicked(true);
    bars.panorama.reverbClicked(true);
    bars.lighting.previewSelected("Pyramid");
    bars.weather.globalWindEdited("7.5");
    windArea("Breeze")->setWindSpeed(4.0f);
    bars.weather.listSelected(0);
    position("Heli pad", 0);
    ASSERT_EQ(bars.positions.kindIndex(), 2);

    // The old project is destroyed before the new one is made, and onNew must succeed.
    site.reset();
    site = std::make_unique<tbProject_flyingsite>();
    ASSERT_TRUE(site->onNew(""));
    // Every bar must show the new site's values without any click: cleared checks, index 0, a
    // global wind of 0.0, empty area values, placeholders and empty lists.
    EXPECT_FALSE(bars.panorama.sphere());
    EXPECT_FALSE(bars.panorama.interior());
    EXPECT_FALSE(bars.panorama.reverb());
    EXPECT_EQ(bars.lighting.previewIndex(), 0);
    EXPECT_EQ(bars.weather.globalWindText(), "0.0");
    EXPECT_EQ(bars.weather.nameText(), "[None selected]");
    EXPECT_EQ(bars.weather.windSpeedText(), "");
    EXPECT_EQ(bars.weather.turbulenceText(), "");
    EXPECT_EQ(bars.weather.thermalsText(), "");
    EXPECT_EQ(bars.positions.nameText(), "[None selected]");
    EXPECT_EQ(bars.positions.kindIndex(), 0);  // "All", as the bar starts
    EXPECT_TRUE(bars.collision.list().empty() && bars.weather.list().empty() && bars.positions.list().empty());
}

TEST(SiteToolbox, EachButtonChoosesItsToolAndClosingHidesTheBars) {
    std::vector<int32_t> tools;
    int hidden = 0;
    // The first callback receives each chosen tool, the second counts hides.
    SiteToolboxModel toolbox([&](int32_t tool) { tools.push_back(tool); }, [&] { ++hidden; });
    // Five of the ids choose tools 8 to 12 in order. 1999 matches no button and chooses nothing.
    for (int id : {1134, 1135, 1136, 1137, 1140, 1999}) toolbox.toolClicked(id);
    EXPECT_EQ(tools, (std::vector<int32_t>{8, 9, 10, 11, 12}));
    // Closing the toolbox hides the bars exactly once.
    toolbox.closed();
    EXPECT_EQ(hidden, 1);
    // The weather tool's button has id 1140. The brush tool has no button in this toolbox, so
    // buttonOf returns null.
    EXPECT_EQ(SiteToolboxModel::buttonOf(tbToolButton::weather)->id, 1140);
    EXPECT_EQ(SiteToolboxModel::buttonOf(tbToolButton::brush), nullptr);
}
