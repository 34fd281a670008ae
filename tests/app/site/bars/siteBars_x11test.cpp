// The flying site's toolbox, bars and editors on the display, over a
// headless site: each opened, its controls found by id in tab order, driven
// as a user would, checked against the site, photographed and closed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "app/site/bars/CDlgCollisionBar.h"
#include "app/site/bars/CDlgLightingBar.h"
#include "app/site/bars/CDlgPanoBar.h"
#include "app/site/bars/CDlgPositionsBar.h"
#include "app/site/bars/CDlgToolboxFlyingSite.h"
#include "app/site/bars/CDlgWeatherBar.h"
#include "app/site/bars/CDlg_coll_object.h"
#include "app/site/bars/CDlg_coll_water.h"
#include "app/site/bars/tbSiteBarsPresenter.h"
#include "app/site/bars/tbSiteToolBars.h"
#include "app/shell/tbToolbarHost.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObject_heightMap.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteNames.h"
#include "engine/graphics/manipulator.h"
#include "platform/ui/inputPreFilter.h"
#include "tests/app/site/siteObjectFixture.h"
#include "tests/support/ui/controlDriver.h"
#include "tests/support/ui/screenshot.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

using namespace sitebars;
using Bar = tbSiteBars::Bar;

class SiteBarWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp ends here without a display, so mainWindow stays null and TearDown returns at
        // once.
        if (!test::startWx()) GTEST_SKIP() << "no display";
        stage = std::make_unique<sitetest::SiteStage>();
        site = std::make_unique<tbProject_flyingsite>();
        PresenterSetup setup;
        // The lambda reads the member at each call, so the presenter always sees whatever site
        // holds at that moment.
        setup.site = [this] { return site.get(); };
        // Every file request is answered with whatever a test last put in chosen; until then that
        // is an empty string.
        setup.panorama.chooseFile = [this](const tbFileRequest&) { return chosen; };
        setup.panorama.tell = [this](const std::string& text) {
            told.push_back(text);
            if (whileTelling) whileTelling();
        };
        // Any colour request gets this one fixed colour, so a test can compare the site's colour
        // with it exactly.
        setup.lighting.pickColour = [](const simColour&) { return simColour::fromARGB(0xFF336699); };
        // No geometry name resolves to anything here.
        setup.lighting.findGeometry = [](const std::string&) { return nullptr; };
        // The panorama bar and the rest of the presenter share one recorder, so every message
        // lands in told.
        setup.tell = setup.panorama.tell;
        bars = std::make_unique<SiteBarsPresenter>(std::move(setup));
        // bind() runs on the fully built presenter, before any bar window is made over its models.
        bars->bind();
        // Every bar and editor in the tests is a child of this frame, so destroying it in TearDown
        // takes them all.
        mainWindow = new wxFrame(nullptr, wxID_ANY, "main");
    }
    void TearDown() override {
        if (!mainWindow) return;
        // The windows go before the presenter whose models they show.
        test::destroyAndWait(mainWindow);
        // The resets run in the reverse order of creation: presenter, then site, then stage.
        bars.reset();
        site.reset();
        stage.reset();
    }
    // Shows a bar in the screen's corner, waits until it is on screen, photographs it.
    static void showAndPhotograph(wxWindow* bar, const std::string& name) {
        // Every photograph is taken from the same corner, so runs give comparable pictures.
        bar->Move(0, 0);
        test::showAndPhotograph(bar, name);
    }
    // The ids of a window's controls in tab order (labels have none).
    static std::vector<int> ids(wxWindow* bar) {
        // Children come back in creation order, which these tests take as tab order. Labels get
        // automatic ids, which are not above 1000, so only numbered controls are kept.
        std::vector<int> out;
        for (wxWindow* child : bar->GetChildren())
            if (child->GetId() > 1000) out.push_back(child->GetId());
        return out;
    }
    // Closed as the user does; the bar hides and stays.
    static void close(wxWindow* bar) {
        // Close() goes through the window's close handling as the user's close does; the bars hide
        // there rather than being destroyed.
        bar->Close();
        // Hiding can arrive through the event loop, so events are pumped until the window reports
        // itself hidden.
        test::pumpEventsUntil([bar] { return !bar->IsShown(); });
        EXPECT_FALSE(bar->IsShown());
    }
    template <class T>
    T* object(T* made) {
        // The site takes ownership of the object, so the raw pointer returned stays valid until
        // site is reset.
        site->addCollisionObject(std::unique_ptr<T>(made));
        // Every object goes into the collision bar's list. Wind areas are also listed in the
        // weather bar, so both lists stay in step with the site.
        bars->listObject(Bar::collision, made, false);
        if (made->isWindArea()) bars->listObject(Bar::weather, made, false);
        return made;
    }
    // A plane "Runway" chosen in the collision bar, its editor's name box
    // focused as the user leaves it to type.
    struct RunwayEditor {
        // All four pointers belong to windows or to the site, not to the caller.
        CDlgCollisionBar* bar;
        CDlg_coll_primitive* editor;
        tbCollisionObject_primitive* runway;
        wxTextCtrl* name;
    };
    RunwayEditor editRunwaysName() {
        // The bar and the editor are made over the presenter's shared models, so choosing in the
        // bar drives the editor.
        auto* bar = new CDlgCollisionBar(mainWindow, bars->collision);
        auto* editor = new CDlg_coll_primitive(mainWindow, bars->primitiveEditor);
        auto* runway = object(new tbCollisionObject_primitive(tbCollisionObject_primitive::shape_plane, "Runway", {},
                                                              {}, {10, 1, 10}));
        // Choosing the plane in list 1143 is what makes the primitive editor appear.
        test::choose(bar->control<wxComboBox>(1143), "Runway");
        // Showing is asynchronous, so events are pumped until the editor is actually on screen
        // before its box is touched.
        test::pumpEventsUntil([editor] { return editor->IsShownOnScreen(); });
        auto* name = editor->control<wxTextCtrl>(1017);
        // The editor is raised before focusing so that the focus lands in its window and not in
        // another top-level one.
        editor->Raise();
        name->SetFocus();
        // Focus changes arrive as events; later key simulation goes to the focused window, so the
        // helper waits until the name box really holds the focus.
        test::pumpEventsUntil([name] { return wxWindow::FindFocus() == name; });
        return {bar, editor, runway, name};
    }

    // These are created in SetUp and torn down in TearDown in the reverse order.
    std::unique_ptr<sitetest::SiteStage> stage;
    std::unique_ptr<tbProject_flyingsite> site;
    std::unique_ptr<SiteBarsPresenter> bars;
    // The frame is owned by wx, not by the fixture; TearDown destroys it and waits for the
    // destruction to finish.
    wxFrame* mainWindow = nullptr;
    // This is the path the file chooser returns; tests set it before clicking a choose button.
    std::string chosen;
    // Each told message, oldest first; tests compare it with the exact expected list.
    std::vector<std::string> told;
    // What telling does besides recording (the program shows a modal box).
    std::function<void()> whileTelling;
};

}  // namespace

TEST_F(SiteBarWindows, ToolboxChoosesTheSiteToolsAndClosingHidesTheBars) {
    std::vector<int32_t> tools;
    int hidden = 0;
    auto* toolbox = new CDlgToolboxFlyingSite(
        mainWindow, SiteToolboxModel([&](int32_t tool) { tools.push_back(tool); }, [&] { ++hidden; }));
    EXPECT_EQ(toolbox->GetTitle(), "Toolbox");
    EXPECT_EQ(ids(toolbox), (std::vector<int>{1134, 1135, 1136, 1137, 1140}));
    showAndPhotograph(toolbox, "site_toolbox");
    test::toggle(toolbox->control<wxToggleButton>(1136));
    test::toggle(toolbox->control<wxToggleButton>(1140));
    // Toggling 1136 and then 1140 records the numbers 10 and 12 in that order, one per press.
    EXPECT_EQ(tools, (std::vector<int32_t>{10, 12}));
    toolbox->releaseToolButtons();
    toolbox->pressToolButton(tbToolButton::positions);
    // After releaseToolButtons, pressing the positions tool turns on only its button, 1137, and
    // 1136 stays off, so at most one tool button shows as pressed.
    EXPECT_TRUE(toolbox->control<wxToggleButton>(1137)->GetValue());
    EXPECT_FALSE(toolbox->control<wxToggleButton>(1136)->GetValue());
    close(toolbox);
    // Closing the toolbox runs the hide callback exactly once.
    EXPECT_EQ(hidden, 1);
}

TEST_F(SiteBarWindows, PanoramaBarChoosesFacesAndSaysWhenAutoCannot) {
    auto* bar = new CDlgPanoBar(mainWindow, bars->panorama);
    // The tab order of the panorama bar is pinned, including the buttons after the face list.
    EXPECT_EQ(ids(bar), (std::vector<int>{1135, 1136, 1138, 1017, 1012, 1156, 1157, 1137, 1188, 1189, 1192, 1190}));
    EXPECT_TRUE(bar->control<wxToggleButton>(1135)->GetValue());
    EXPECT_EQ(bar->control<wxComboBox>(1138)->GetCount(), 6u);
    EXPECT_EQ(bar->control<wxComboBox>(1138)->GetStringSelection(), "Cubic -X");
    EXPECT_EQ(bar->control<wxTextCtrl>(1017)->GetValue(), "[No image]");
    EXPECT_FALSE(bar->control<wxTextCtrl>(1017)->IsEditable());

    chosen = "/pictures/lake1.png";
    // Clicking 1156 with lake1.png chosen fills more than the current face: face 5 gets lake2.png
    // and the box for the shown face reads lake3.png.
    bar->clickButton(1156);
    EXPECT_EQ(site->getCubeImageName(5), "/pictures/lake2.png");
    EXPECT_EQ(bar->control<wxTextCtrl>(1017)->GetValue(), "lake3.png");
    test::choose(bar->control<wxComboBox>(1138), "Cubic +Z");
    // Switching to "Cubic +Z" re-reads the box from the site for that face.
    EXPECT_EQ(bar->control<wxTextCtrl>(1017)->GetValue(), "lake2.png");
    // A second pick, lake.png, ends in exactly one told message, the case the test's name calls
    // auto being unable.
    chosen = "/pictures/lake.png";
    bar->clickButton(1156);
    EXPECT_EQ(told.size(), 1u);

    // Toggling 1136 turns off 1135, switches the face list to "Spherical" and sets the site's
    // image mode to 1.
    test::toggle(bar->control<wxToggleButton>(1136));
    EXPECT_FALSE(bar->control<wxToggleButton>(1135)->GetValue());
    EXPECT_EQ(bar->control<wxComboBox>(1138)->GetStringSelection(), "Spherical");
    EXPECT_EQ(site->getImageMode(), 1u);
    test::toggle(bar->control<wxToggleButton>(1137));
    EXPECT_TRUE(site->getInterior());
    // Clicking 1192 resets the text box 1188 to "[none]".
    bar->clickButton(1192);
    EXPECT_EQ(bar->control<wxTextCtrl>(1188)->GetValue(), "[none]");
    showAndPhotograph(bar, "site_panorama_bar");
    close(bar);
}

TEST_F(SiteBarWindows, LightingBarPicksColoursAndResetsTheSun) {
    auto* bar = new CDlgLightingBar(mainWindow, bars->lighting);
    EXPECT_EQ(ids(bar), (std::vector<int>{1141, 1062, 1063, 1142, 1012}));
    EXPECT_EQ(bar->control<wxComboBox>(1142)->GetStringSelection(), "Sphere");
    // Clicking 1063 asks pickColour for a colour and stores the stub's colour as the site's
    // specular colour.
    bar->clickButton(1063);
    EXPECT_EQ(site->getSpecularColour().toARGB(), 0xFF336699u);
    test::choose(bar->control<wxComboBox>(1142), "Pyramid");
    // After "Pyramid" is chosen, clicking 1012 brings the list back to its starting "Sphere".
    bar->clickButton(1012);
    EXPECT_EQ(bar->control<wxComboBox>(1142)->GetStringSelection(), "Sphere");
    showAndPhotograph(bar, "site_lighting_bar");
    close(bar);
}

TEST_F(SiteBarWindows, WeatherBarEditsTheWindAndItsAreas) {
    auto* bar = new CDlgWeatherBar(mainWindow, bars->weather);
    EXPECT_EQ(ids(bar), (std::vector<int>{1182, 1156, 1175, 1176, 1177, 1178, 1180, 1179, 1181}));
    EXPECT_EQ(bar->control<wxTextCtrl>(1178)->GetValue(), "[None selected]");
    // Typing into 1182 reaches the site at once; no leave is needed for the wind speed.
    test::type(bar->control<wxTextCtrl>(1182), "2.5");
    EXPECT_FLOAT_EQ(site->getWindSpeed(), 2.5f);

    auto* breeze = object(new tbCollisionObject_area(tbCollisionObject_area::subKind_wind, "Breeze", {}));
    // The wind area is listed through object() and can then be chosen in 1177; its box 1180 starts
    // at "0.0".
    test::choose(bar->control<wxComboBox>(1177), "Breeze");
    EXPECT_EQ(bar->control<wxTextCtrl>(1180)->GetValue(), "0.0");
    test::type(bar->control<wxTextCtrl>(1179), "1.5");
    EXPECT_FLOAT_EQ(breeze->getTurbulence(), 1.5f);
    auto* name = bar->control<wxTextCtrl>(1178);
    test::type(name, "Gust");
    // The name applies only when the box is left; afterwards both the object and the first list
    // entry carry it.
    test::leave(name);
    EXPECT_EQ(breeze->getName(), "Gust");
    EXPECT_EQ(bar->control<wxComboBox>(1177)->GetString(0), "Gust");
    test::toggle(bar->control<wxToggleButton>(1156));
    EXPECT_TRUE(bars->isChecked(tbSiteBars::Toggle::windArea));
    showAndPhotograph(bar, "site_weather_bar");
    // After 1175 the area list is empty and the name box shows its placeholder again.
    bar->clickButton(1175);
    EXPECT_EQ(bar->control<wxComboBox>(1177)->GetCount(), 0u);
    EXPECT_EQ(name->GetValue(), "[None selected]");
    close(bar);
}

TEST_F(SiteBarWindows, CollisionBarAndTheEditorsFollowTheSelection) {
    auto* bar = new CDlgCollisionBar(mainWindow, bars->collision);
    auto* primitive = new CDlg_coll_primitive(mainWindow, bars->primitiveEditor);
    auto* area = new CDlg_coll_area(mainWindow, bars->areaEditor);
    auto* heightMap = new CDlg_coll_hmap(mainWindow, bars->heightMapEditor);
    auto* water = new CDlg_coll_water(mainWindow, bars->water);
    EXPECT_EQ(ids(bar), (std::vector<int>{1145, 1146, 1147, 1148, 1149, 1155, 1154, 1150, 1151, 1152, 1143, 1187,
                                          1186}));
    EXPECT_EQ(ids(primitive), (std::vector<int>{1017, 1144, 1012, 1013, 1180, 1179}));
    EXPECT_EQ(ids(heightMap), (std::vector<int>{1017, 1144, 1012, 1013, 1180, 1179, 1182, 1016, 1018, 1181, 1064,
                                                1019, 1065, 1020}));
    EXPECT_EQ(ids(water), (std::vector<int>{1184, 1182, 1016, 1018, 1185, 1191, 1192}));
    EXPECT_EQ(heightMap->GetTitle(), "Collision editor (Height-map)");
    // The brush slider's range and start value are checked before the slider is moved.
    EXPECT_EQ(heightMap->control<wxSlider>(1016)->GetMax(), 200);
    EXPECT_EQ(heightMap->control<wxSlider>(1016)->GetValue(), 10);
    EXPECT_EQ(heightMap->control<wxTextCtrl>(1019)->GetValue(), "0.0");

    test::toggle(bar->control<wxToggleButton>(1147));
    // Turning on 1146 turns 1147 off, so these collision tools act as a group with one pressed at
    // most.
    test::toggle(bar->control<wxToggleButton>(1146));
    EXPECT_FALSE(bar->control<wxToggleButton>(1147)->GetValue());
    EXPECT_TRUE(bars->isChecked(tbSiteBars::Toggle::sphere));

    auto* runway = object(new tbCollisionObject_primitive(tbCollisionObject_primitive::shape_plane, "Runway", {}, {},
                                                          {10, 1, 10}));
    object(new tbCollisionObject_heightMap("Hill", {}, {}, {100, 1, 100}, 4));
    test::choose(bar->control<wxComboBox>(1143), "Hill");
    // Choosing the height map shows its editor asynchronously and hides the primitive editor; the
    // test pumps until the switch has happened.
    test::pumpEventsUntil([heightMap] { return heightMap->IsShown(); });
    EXPECT_TRUE(heightMap->IsShown());
    EXPECT_FALSE(primitive->IsShown());
    test::slide(heightMap->control<wxSlider>(1016), 120);
    test::check(heightMap->control<wxCheckBox>(1064), true);
    // The checkbox 1064 has to be on for the typed minimum to count, which is why minimumHeight
    // then holds -3.5 rather than no value.
    test::type(heightMap->control<wxTextCtrl>(1019), "-3.5");
    EXPECT_EQ(bars->brushRadius(), 120);
    EXPECT_EQ(bars->minimumHeight(), std::optional<float>(-3.5f));
    showAndPhotograph(heightMap, "site_heightmap_editor");

    test::choose(bar->control<wxComboBox>(1143), "Runway");
    test::pumpEventsUntil([primitive] { return primitive->IsShown(); });
    EXPECT_FALSE(heightMap->IsShown());
    test::choose(primitive->control<wxComboBox>(1144), "Gravel");
    // The material list sets the object's material by number; "Gravel" gives 4.
    EXPECT_EQ(runway->getMaterial(), 4u);
    auto* name = primitive->control<wxTextCtrl>(1017);
    test::type(name, "Strip");
    test::leave(name);
    // Leaving the name box renames the object and also the first entry of the bar's list.
    EXPECT_EQ(bar->control<wxComboBox>(1143)->GetString(0), "Strip");
    showAndPhotograph(primitive, "site_primitive_editor");
    showAndPhotograph(bar, "site_collision_bar");
    primitive->clickButton(1012);
    // After the editor's button 1012 the list selects "Hill", the other listed object.
    EXPECT_EQ(bar->control<wxComboBox>(1143)->GetStringSelection(), "Hill");

    test::toggle(bar->control<wxToggleButton>(1152));
    // Toggling 1152 brings up the water editor asynchronously, so the test pumps until it is
    // shown.
    test::pumpEventsUntil([water] { return water->IsShown(); });
    EXPECT_TRUE(water->IsShown());
    test::toggle(water->control<wxToggleButton>(1185));
    EXPECT_TRUE(bars->waterBrushClears());
    test::toggle(water->control<wxToggleButton>(1184));
    EXPECT_TRUE(site->getWaterEnabled());
    showAndPhotograph(water, "site_water_editor");
    showAndPhotograph(area, "site_area_editor");
    // Every window that the test showed is closed and checked as hidden; the primitive editor was
    // already hidden by the switch to the height map.
    for (wxWindow* window : std::vector<wxWindow*>{water, area, heightMap, bar}) close(window);
}

// An object let go of (a right click in the view) leaves the collision
// bar's list naming none, as after the site is opened: GTK's list kept the
// name of the object chosen last in its box, as if it were chosen still.
TEST_F(SiteBarWindows, TheCollisionBarsListNamesNoObjectOnceNoneIsChosen) {
    auto* bar = new CDlgCollisionBar(mainWindow, bars->collision);
    object(new tbCollisionObject_primitive(tbCollisionObject_primitive::shape_plane, "Runway", {}, {}, {10, 1, 10}));
    auto* list = bar->control<wxComboBox>(1143);
    test::choose(list, "Runway");
    EXPECT_EQ(list->GetValue().utf8_string(), "Runway");
    // A null object clears the list's text while the entry itself stays listed.
    bars->showInCollisionBar(nullptr);
    EXPECT_EQ(list->GetValue().utf8_string(), "");
    EXPECT_EQ(list->GetCount(), 1u) << "the object is still listed";
    close(bar);
}

// Keys typed into a bar's drop-down list, button or box are the window's,
// never the view's (Delete would take an area's point); a name typed into
// an editor whose box still has the focus when the list selects another
// object goes to the object it was typed for.
TEST_F(SiteBarWindows, KeysInABarStayThereAndAnUnfinishedNameIsKept) {
    auto* bar = new CDlgCollisionBar(mainWindow, bars->collision);
    auto* primitive = new CDlg_coll_primitive(mainWindow, bars->primitiveEditor);
    // A plain text box directly in the main window shows that focus in any edit, not only in the
    // bars, keeps keys from the view.
    auto* text = new wxTextCtrl(mainWindow, wxID_ANY);
    tbToolbarHost host([](const std::string&) {});
    host.registerBar(tbBar::collisionBar, bar);
    host.registerBar(tbBar::primitiveEditor, primitive);
    // With no focus, or with focus in the main window itself, keys reach the view.
    EXPECT_TRUE(tbKeysReachView(host, nullptr));
    EXPECT_TRUE(tbKeysReachView(host, mainWindow));
    // Lists, toggle buttons and the editor window itself count as bar windows once the host has
    // registered the bars.
    for (wxWindow* focus : std::vector<wxWindow*>{text, bar->control<wxComboBox>(1143),
                                                  bar->control<wxToggleButton>(1146),
                                                  primitive->control<wxComboBox>(1144), primitive})
        EXPECT_FALSE(tbKeysReachView(host, focus)) << focus->GetId();

    auto* runway = object(new tbCollisionObject_primitive(tbCollisionObject_primitive::shape_plane, "Runway", {}, {},
                                                          {10, 1, 10}));
    object(new tbCollisionObject_primitive(tbCollisionObject_primitive::shape_cube, "Shed", {}, {}, {1, 1, 1}));
    test::choose(bar->control<wxComboBox>(1143), "Runway");
    // "Strip" is typed but the box is never left, so nothing has applied it yet.
    test::type(primitive->control<wxTextCtrl>(1017), "Strip");
    // Choosing another object applies the pending name to the runway first; the box then shows the
    // new object's name.
    test::choose(bar->control<wxComboBox>(1143), "Shed");
    EXPECT_EQ(runway->getName(), "Strip");
    EXPECT_EQ(bar->control<wxComboBox>(1143)->GetString(0), "Strip");
    EXPECT_EQ(primitive->control<wxTextCtrl>(1017)->GetValue(), "Shed");
}

TEST_F(SiteBarWindows, PositionsBarNamesAndKindsPositions) {
    auto* bar = new CDlgPositionsBar(mainWindow, bars->positions);
    EXPECT_EQ(ids(bar), (std::vector<int>{1169, 1013, 1015, 1167, 1017, 1168}));
    EXPECT_EQ(bar->control<wxComboBox>(1168)->GetStringSelection(), "All");
    EXPECT_EQ(bar->control<wxTextCtrl>(1017)->GetValue(), "[None selected]");
    auto made = std::make_unique<tbFlyingSitePosition>("New position", d3dx::Vector3(), 5);
    tbFlyingSitePosition* pad = made.get();
    site->addPosition(std::move(made));
    // true lets the bar's name box edit pad straight away, which the typing below relies on.
    bars->listPosition(pad, true);
    auto* name = bar->control<wxTextCtrl>(1017);
    test::type(name, "default 1");
    test::leave(name);
    // The view's label is the name followed by the kind in parentheses.
    EXPECT_EQ(pad->getManipulator()->getLabel(), "default 1 (All)");
    test::choose(bar->control<wxComboBox>(1168), "Fixed Wing");
    EXPECT_EQ(pad->getName(), "default 1");
    EXPECT_EQ(pad->getKind(), 1u);
    // Changing the kind alone relabels the manipulator, with no leave or other step.
    EXPECT_EQ(pad->getManipulator()->getLabel(), "default 1 (Fixed Wing)") << "the label follows the kind at once";
    EXPECT_EQ(bar->control<wxComboBox>(1167)->GetStringSelection(), "default 1");
    // After button 1015 the position list holds two entries, where it held one before.
    bar->clickButton(1015);
    EXPECT_EQ(bar->control<wxComboBox>(1167)->GetCount(), 2u);
    test::toggle(bar->control<wxToggleButton>(1169));
    EXPECT_TRUE(bars->isChecked(tbSiteBars::Toggle::newPosition));
    showAndPhotograph(bar, "site_positions_bar");
    close(bar);
}

// A Space pressed in a bar reaches only the edits that take text with
// spaces ("default 1"); on a button or a list the view keeps it. The wheel
// never reaches a bar.
TEST_F(SiteBarWindows, SpaceReachesTheNameBoxesAndTheWheelNoBar) {
    auto* positions = new CDlgPositionsBar(mainWindow, bars->positions);
    auto* weather = new CDlgWeatherBar(mainWindow, bars->weather);
    auto* pano = new CDlgPanoBar(mainWindow, bars->panorama);
    auto* heightMap = new CDlg_coll_hmap(mainWindow, bars->heightMapEditor);
    auto* primitive = new CDlg_coll_primitive(mainWindow, bars->primitiveEditor);
    auto* water = new CDlg_coll_water(mainWindow, bars->water);
    const struct {
        // The control is looked up in its own window by id, just as the other tests do.
        ui::TemplateDialog* bar;
        int id;
        bool takesSpace;
    } cases[] = {
        {positions, 1017, true},  {positions, 1169, false}, {positions, 1167, false}, {weather, 1178, true},
        {weather, 1182, true},    {weather, 1175, false},   {pano, 1017, true},       {pano, 1012, false},
        {heightMap, 1019, true},  {heightMap, 1017, true},  {heightMap, 1016, false}, {primitive, 1017, true},
        {primitive, 1013, false}, {water, 1184, false},     {water, 1016, false},
    };
    for (const auto& c : cases) {
        wxWindow* control = c.bar->control<wxWindow>(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // A bare key event carrying only the key code and the control as its object is enough for
        // isSwallowed; nothing is dispatched.
        wxKeyEvent space(wxEVT_KEY_DOWN);
        space.m_keyCode = WXK_SPACE;
        space.SetEventObject(control);
        // isSwallowed is true when the view keeps the key, so it is expected exactly for the
        // controls that do not take spaces.
        EXPECT_EQ(ui::isSwallowed(space), !c.takesSpace) << c.bar->GetTitle() << " " << c.id;
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.SetEventObject(control);
        // Every wheel event on any bar control is swallowed.
        EXPECT_TRUE(ui::isSwallowed(wheel)) << c.id;
    }
}

// Enter in an editor's name box names the object, as leaving the box does,
// while the box keeps the focus.
TEST_F(SiteBarWindows, EnterInAnEditorsNameBoxAppliesTheName) {
    // The helper leaves the name box focused, which the simulated key needs because it goes to
    // whichever window holds the focus.
    const auto [bar, primitive, runway, name] = editRunwaysName();
    test::type(name, "Strip");
    wxUIActionSimulator user;
    // Char sends a real key press through the display, so the name is applied asynchronously and
    // the test pumps until it lands.
    ASSERT_TRUE(user.Char(WXK_RETURN));
    test::pumpEventsUntil([runway] { return runway->getName() == "Strip"; });
    EXPECT_EQ(runway->getName(), "Strip");
    // Enter applies the name without moving the focus out of the box.
    EXPECT_EQ(wxWindow::FindFocus(), name);
    for (wxWindow* window : std::vector<wxWindow*>{primitive, bar}) close(window);
}

// Enter on a name the editor cannot take: the refusal is told once. The
// program tells it in a modal box, which takes the focus from the name box
// while it is shown; that loss of focus is the same entry, not a second
// refusal with a second box over the first.
TEST_F(SiteBarWindows, ANameRefusedWithEnterIsToldInOneBox) {
    int boxes = 0;
    // This imitates the program's modal box: each tell opens one and counts it.
    whileTelling = [this, &boxes] {
        ++boxes;
        wxDialog box(mainWindow, wxID_ANY, "Refused");
        auto* ok = new wxButton(&box, wxID_OK, "OK");
        // CallAfter runs inside the modal loop, once ShowModal has started.
        box.CallAfter([&box, ok] {
            // Moving the focus to OK takes it away from the name box, the very focus loss that
            // could trigger a second refusal.
            ok->SetFocus();
            test::pumpEventsUntil([ok] { return wxWindow::FindFocus() == ok; });
            // The name box hears of the focus it lost before the box goes.
            test::pumpUntilSettled();
            box.EndModal(wxID_OK);
        });
        // ShowModal blocks inside tell until the queued call ends it.
        box.ShowModal();
    };
    const auto [bar, primitive, runway, name] = editRunwaysName();
    // A name of only spaces counts as blank and is refused.
    test::type(name, "   ");
    wxUIActionSimulator user;
    ASSERT_TRUE(user.Char(WXK_RETURN));
    test::pumpEventsUntil([this] { return !told.empty(); });
    // A second refusal would come from what the first box set going.
    ASSERT_TRUE(test::pumpUntilSettled());
    // Only one blank-name message is recorded, and only one box was opened.
    EXPECT_EQ(told, std::vector<std::string>{kSiteNameBlankMessage});
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(runway->getName(), "Runway");
    // The refused name is not applied and the box shows the old name again.
    EXPECT_EQ(name->GetValue(), "Runway");
    // It is cleared before closing, so closing the windows cannot open any more boxes.
    whileTelling = nullptr;
    for (wxWindow* window : std::vector<wxWindow*>{primitive, bar}) close(window);
}

// A name from an older file that is not UTF-8 shows with U+FFFD in the
// editor's box and the bar's list. Tabbing through the box keeps the name's
// bytes; a box emptied and left is refused with a message and shows the old
// name again.
TEST_F(SiteBarWindows, LeavingANameBoxUneditedKeepsTheNameAndABlankNameIsRefused) {
    const std::string old = "Caf\xE9";
    const wxString shown = wxString::FromUTF8("Caf\xEF\xBF\xBD");
    auto* bar = new CDlgCollisionBar(mainWindow, bars->collision);
    auto* primitive = new CDlg_coll_primitive(mainWindow, bars->primitiveEditor);
    auto* runway =
        object(new tbCollisionObject_primitive(tbCollisionObject_primitive::shape_plane, old, {}, {}, {10, 1, 10}));
    // Selecting through the presenter, not the list, fills the editor with the stored bytes.
    bars->collision.selectObject(runway);
    auto* name = primitive->control<wxTextCtrl>(1017);
    // Both the box and the list show the replacement character, while the object keeps its
    // original bytes.
    EXPECT_EQ(name->GetValue(), shown);
    EXPECT_EQ(bar->control<wxComboBox>(1143)->GetString(0), shown);

    // Leaving an unedited box must not write back the displayed text, which would replace the
    // stored bytes with the replacement character.
    test::leave(name);
    EXPECT_EQ(runway->getName(), old);
    EXPECT_TRUE(told.empty());

    // Emptying the box and leaving it gives a single blank-name message; the box and the list
    // return to the old name as displayed.
    test::type(name, "");
    test::leave(name);
    EXPECT_EQ(runway->getName(), old);
    EXPECT_EQ(told, std::vector<std::string>{kSiteNameBlankMessage});
    EXPECT_EQ(name->GetValue(), shown);
    EXPECT_EQ(bar->control<wxComboBox>(1143)->GetString(0), shown);
    for (wxWindow* window : std::vector<wxWindow*>{primitive, bar}) close(window);
}
