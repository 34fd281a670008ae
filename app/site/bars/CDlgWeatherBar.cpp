/*
 * The weather strip bar's window: kControls lays out a global wind-speed edit, the area toggle,
 * the list with its buttons and name box, and three more edits for wind speed, turbulence and
 * thermals. Each control's event goes to the model, and the model's changed signal redraws every
 * control through showValues.
 */
#include "app/site/bars/CDlgWeatherBar.h"

#include <wx/tglbtn.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "app/shell/tbToolbarLayout.h"
#include "app/site/bars/tbSiteBarControls.h"
#include "app/site/tbSiteNames.h"

namespace {

using ui::ControlKind;
using M = sitebars::WeatherBarModel;

// Labels carry id -1 and get no handler; two labels read Wind-speed, one over the global edit and
// one over the edit right of the name box.
constexpr ui::ControlTemplate kControls[] = {
    {-1, ControlKind::label, "Wind-speed", {4, 1, 44, 8}},
    {M::idGlobalWind, ControlKind::edit, "", {4, 10, 30, 14}},
    {M::idArea, ControlKind::toggleButton, "area", {40, 10, 24, 14}},
    {M::idDelete, ControlKind::pushButton, "Delete", {66, 10, 28, 14}},
    {M::idCopy, ControlKind::pushButton, "Copy", {96, 10, 24, 14}},
    {M::idList, ControlKind::dropDownCombo, "", {124, 10, 70, 14}},
    {M::idName, ControlKind::edit, "", {198, 10, 70, 14}, ui::ControlStyle::takesEnter},
    {-1, ControlKind::label, "Wind-speed", {272, 1, 44, 8}},
    {M::idWindSpeed, ControlKind::edit, "", {272, 10, 30, 14}},
    {-1, ControlKind::label, "Turbulence", {318, 1, 44, 8}},
    {M::idTurbulence, ControlKind::edit, "", {318, 10, 30, 14}},
    {-1, ControlKind::label, "Thermals", {364, 1, 44, 8}},
    {M::idThermals, ControlKind::edit, "", {364, 10, 30, 14}},
};
constexpr ui::DialogTemplate kTemplate = {nullptr, {585, 27}, kControls};

}  // namespace

CDlgWeatherBar::CDlgWeatherBar(wxWindow* mainWindow, sitebars::WeatherBarModel& model)
    : ui::ToolWindow(mainWindow, kTemplate, ui::StripBar{kStripBarHeight}), model_(model) {
    using sitebars::textOf;
    control<wxTextCtrl>(M::idName)->SetMaxLength(kSiteNameMaxLength);
    // The four number edits pass their text at each change, not only when the focus leaves; the
    // name box reports only through onNameEntered.
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model_.globalWindEdited(textOf(*this, M::idGlobalWind)); },
         M::idGlobalWind);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model_.windSpeedEdited(textOf(*this, M::idWindSpeed)); },
         M::idWindSpeed);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model_.turbulenceEdited(textOf(*this, M::idTurbulence)); },
         M::idTurbulence);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { model_.thermalsEdited(textOf(*this, M::idThermals)); },
         M::idThermals);
    Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent& e) { model_.areaClicked(e.IsChecked()); }, M::idArea);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.deleteClicked(); }, M::idDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.copyClicked(); }, M::idCopy);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) {
        model_.listSelected(control<wxComboBox>(M::idList)->GetSelection());
    }, M::idList);
    // dropped_ is true only while the list is open: it is set when the list drops down and cleared
    // when it closes.
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { dropped_ = true; }, M::idList);
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { dropped_ = false; }, M::idList);
    sitebars::onNameEntered(*this, M::idName, [this](const std::string& name) { model_.nameEdited(name); });
    // Assigned before the first showValues so that every later model change redraws this window;
    // it replaces any earlier handler.
    model_.changed = [this] { showValues(); };
    showValues();
}

void CDlgWeatherBar::showValues() {
    using namespace sitebars;
    showText(*this, M::idGlobalWind, model_.globalWindText());
    showChecked(*this, M::idArea, model_.areaChecked());
    showChoices(*this, M::idList, entryNames(model_.list()), model_.list().selection());
    showText(*this, M::idName, model_.nameText());
    showText(*this, M::idWindSpeed, model_.windSpeedText());
    showText(*this, M::idTurbulence, model_.turbulenceText());
    showText(*this, M::idThermals, model_.thermalsText());
}

bool CDlgWeatherBar::takesSpace(const wxWindow& control) const {
    // Space reaches only the edits in kSpaceEdits; on the other controls the view keeps it.
    return sitebars::isOneOfEdits(control, sitebars::WeatherBarModel::kSpaceEdits);
}
