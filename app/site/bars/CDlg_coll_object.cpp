/*
 * Builds the collision-object editor windows from control tables and connects their controls to an
 * ObjectEditorModel. One table of common controls is joined at compile time with each kind's own
 * controls. The base window binds the common events, and the kind's own toggle if it has one, to
 * the model, and redraws from the model when the model reports a change. The height-map window
 * adds the brush sliders, the depress toggle and the height limits; its showValues draws those
 * before the common ones. Each constructor calls showValues once, so the window starts out
 * matching its model.
 */
#include "app/site/bars/CDlg_coll_object.h"

#include <wx/tglbtn.h>
#include <array>

#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "app/site/tbNamedIds.h"
#include "app/site/bars/tbSiteBarControls.h"
#include "app/site/tbSiteNames.h"

namespace {

using ui::ControlKind;
using M = sitebars::ObjectEditorModel;
using H = sitebars::HeightMapEditorModel;

// The controls every object editor starts with, in tab order.
constexpr std::array<ui::ControlTemplate, 8> kCommon = {{
    {-1, ControlKind::label, "Name:", {4, 4, 30, 8}},
    {M::idName, ControlKind::edit, "", {36, 2, 80, 12}, ui::ControlStyle::takesEnter},
    {-1, ControlKind::label, "Material:", {4, 18, 30, 8}},
    {M::idMaterial, ControlKind::dropDownCombo, "", {36, 16, 80, 12}},
    {M::idDelete, ControlKind::pushButton, "Delete", {4, 32, 54, 14}},
    {M::idCopy, ControlKind::pushButton, "Copy", {62, 32, 54, 14}},
    {M::idDraw, ControlKind::toggleButton, "Draw", {4, 48, 54, 14}},
    {M::idVisible, ControlKind::toggleButton, "Visible", {62, 48, 54, 14}},
}};

// The common controls followed by the kind's own.
template <size_t N>
constexpr std::array<ui::ControlTemplate, kCommon.size() + N> withCommon(
    const std::array<ui::ControlTemplate, N>& own) {
    // The array is value-initialised and then filled with the common controls first, in their
    // order. Every kind's tab order therefore starts with name, material, Delete, Copy, Draw and
    // Visible.
    std::array<ui::ControlTemplate, kCommon.size() + N> controls{};
    for (size_t i = 0; i < kCommon.size(); ++i) controls[i] = kCommon[i];
    for (size_t i = 0; i < N; ++i) controls[kCommon.size() + i] = own[i];
    return controls;
}

// A primitive adds no controls of its own, so its table is exactly the common one.
constexpr auto kPrimitive = withCommon(std::array<ui::ControlTemplate, 0>{});
// The area's and the skyline's point toggles sit at y 66, just under the common buttons that end
// at 62 (48 + 14).
constexpr auto kArea = withCommon(std::array<ui::ControlTemplate, 1>{{
    {CDlg_coll_area::idEditPoints, ControlKind::toggleButton, "Edit/add points", {4, 66, 112, 14}},
}});
constexpr auto kSkyline = withCommon(std::array<ui::ControlTemplate, 1>{{
    {CDlg_coll_skyline::idEditPoints, ControlKind::toggleButton, "Add/edit points", {4, 66, 112, 14}},
}});
// Both sliders share the brush range, which runs from 1 to 200 by the model's constants.
constexpr ui::ValueRange kBrushRange = {H::kBrushMinimum, H::kBrushMaximum};
// The ten controls are stacked from y 66 down to 176 (the last edit starts at 164 and is 12 high),
// inside the 180-high dialog.
constexpr auto kHeightMap = withCommon(std::array<ui::ControlTemplate, 10>{{
    {H::idEditSurface, ControlKind::toggleButton, "Edit surface", {4, 66, 112, 14}},
    {-1, ControlKind::label, "Brush radius:", {4, 84, 112, 8}},
    {H::idRadius, ControlKind::slider, "", {4, 92, 112, 14}, ui::ControlStyle::plain, kBrushRange},
    {-1, ControlKind::label, "Brush strength:", {4, 108, 112, 8}},
    {H::idStrength, ControlKind::slider, "", {4, 116, 112, 14}, ui::ControlStyle::plain, kBrushRange},
    {H::idDepress, ControlKind::toggleButton, "depress", {4, 132, 54, 14}},
    {H::idMinimumCheck, ControlKind::checkBox, "Minimum height", {4, 150, 70, 12}},
    {H::idMinimum, ControlKind::edit, "", {76, 150, 40, 12}},
    {H::idMaximumCheck, ControlKind::checkBox, "Maximum height", {4, 164, 70, 12}},
    {H::idMaximum, ControlKind::edit, "", {76, 164, 40, 12}},
}});

// Each dialog's height leaves 4 below its lowest control. The primitive's buttons end at 62 in a
// 66-high dialog, and the point toggles end at 80 in an 84-high one.
constexpr ui::DialogTemplate kPrimitiveTemplate = {"Collision editor (Primitive)", {120, 66}, kPrimitive};
constexpr ui::DialogTemplate kAreaTemplate = {"Collision editor (Area)", {120, 84}, kArea};
constexpr ui::DialogTemplate kSkylineTemplate = {"Collision editor (Skyline)", {120, 84}, kSkyline};
constexpr ui::DialogTemplate kHeightMapTemplate = {"Collision editor (Height-map)", {120, 180}, kHeightMap};

}  // namespace

// ownToggle is the id of the kind's own toggle button, or 0 for none. spaceEdits lists the edits
// that take a Space.
CDlg_coll_object::CDlg_coll_object(wxWindow* mainWindow, const ui::DialogTemplate& table,
                                   sitebars::ObjectEditorModel& model, int ownToggle,
                                   std::span<const int> spaceEdits)
    : ui::ToolWindow(mainWindow, table, ui::ToolWindowFrame::captioned),
      model_(model),
      ownToggle_(ownToggle),
      spaceEdits_(spaceEdits) {
    control<wxTextCtrl>(M::idName)->SetMaxLength(kSiteNameMaxLength);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.deleteClicked(); }, M::idDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.copyClicked(); }, M::idCopy);
    // The combo's selected text is handed over, and the model maps that name back to a surface id.
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { model_.materialSelected(sitebars::textOf(*this, M::idMaterial)); },
         M::idMaterial);
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { model_.drawClicked(e.IsChecked()); }, M::idDraw);
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { model_.visibleClicked(e.IsChecked()); }, M::idVisible);
    // Primitive windows pass 0, so they bind no own toggle.
    if (ownToggle_)
        Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { model_.ownToggleClicked(e.IsChecked()); }, ownToggle_);
    // Each keystroke is recorded for the object shown at that moment. If the selection moves
    // before the box loses focus, refresh can still give the typed name to that object.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model_.nameTyped(sitebars::textOf(*this, M::idName)); }, M::idName);
    // The entry itself, Enter or the focus leaving, is what renames.
    sitebars::onNameEntered(*this, M::idName, [this](const std::string& name) { model_.nameEdited(name); });
    // From here on, the model's change report redraws this window.
    model_.changed = [this] { showValues(); };
    // Shown by the selection alone: closing it leaves it to the next one.
    sitebars::showChoices(*this, M::idMaterial, sitebars::tableNames(kSurfaceKinds), 0);
}

bool CDlg_coll_object::takesSpace(const wxWindow& control) const {
    // Only text boxes whose ids are in spaceEdits take the Space.
    return sitebars::isOneOfEdits(control, spaceEdits_);
}

void CDlg_coll_object::showValues() {
    using namespace sitebars;
    showText(*this, M::idName, model_.nameText());
    // The names are passed on every redraw. showChoices refills the list only when the names
    // differ, or when a cleared selection must empty the box.
    showChoices(*this, M::idMaterial, tableNames(kSurfaceKinds), model_.materialIndex());
    showChecked(*this, M::idDraw, model_.draw());
    showChecked(*this, M::idVisible, model_.visible());
    if (ownToggle_) showChecked(*this, ownToggle_, model_.ownToggle());
    // Show is called only when visibility actually changes, following the shown flag that the
    // model's refresh sets.
    if (model_.shown() != IsShown()) Show(model_.shown());
}

CDlg_coll_primitive::CDlg_coll_primitive(wxWindow* mainWindow, sitebars::ObjectEditorModel& model)
    : CDlg_coll_object(mainWindow, kPrimitiveTemplate, model, 0) {
    // This draws the model's state once; later draws come through the changed callback.
    showValues();
}

CDlg_coll_area::CDlg_coll_area(wxWindow* mainWindow, sitebars::ObjectEditorModel& model)
    : CDlg_coll_object(mainWindow, kAreaTemplate, model, idEditPoints) {
    showValues();
}

CDlg_coll_skyline::CDlg_coll_skyline(wxWindow* mainWindow, sitebars::ObjectEditorModel& model)
    : CDlg_coll_object(mainWindow, kSkylineTemplate, model, idEditPoints) {
    showValues();
}

CDlg_coll_hmap::CDlg_coll_hmap(wxWindow* mainWindow, sitebars::HeightMapEditorModel& model)
    : CDlg_coll_object(mainWindow, kHeightMapTemplate, model, H::idEditSurface, H::kSpaceEdits), brush_(model) {
    // The slider's new position arrives as the event's integer.
    Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) { brush_.radiusMoved(e.GetInt()); }, H::idRadius);
    Bind(wxEVT_SLIDER, [this](wxCommandEvent& e) { brush_.strengthMoved(e.GetInt()); }, H::idStrength);
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { brush_.depressClicked(e.IsChecked()); }, H::idDepress);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { brush_.minimumChecked(e.IsChecked()); }, H::idMinimumCheck);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { brush_.maximumChecked(e.IsChecked()); }, H::idMaximumCheck);
    // The limits are passed on as raw text on every change. The model reads them as numbers only
    // when minimumHeight or maximumHeight is asked for.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { brush_.minimumEdited(sitebars::textOf(*this, H::idMinimum)); },
         H::idMinimum);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { brush_.maximumEdited(sitebars::textOf(*this, H::idMaximum)); },
         H::idMaximum);
    showValues();
}

void CDlg_coll_hmap::showValues() {
    using namespace sitebars;
    showSlider(*this, H::idRadius, brush_.radius());
    showSlider(*this, H::idStrength, brush_.strength());
    showChecked(*this, H::idDepress, brush_.depress());
    showChecked(*this, H::idMinimumCheck, brush_.minimumOn());
    showChecked(*this, H::idMaximumCheck, brush_.maximumOn());
    showText(*this, H::idMinimum, brush_.minimumText());
    showText(*this, H::idMaximum, brush_.maximumText());
    // The common part comes last, and it also shows or hides the window.
    CDlg_coll_object::showValues();
}
