/*
 * Keeps the weather bar's state in step with the open site. Edits from the bar's boxes are written
 * to the site or to the selected wind-area, and the project's calls (addArea, removeArea, renamed,
 * clear, showGlobalWind, setAreaChecked) change the list and the texts the bar reads back.
 * selected_ is either a wind-area or null: selectArea lets through only what isWindArea accepts,
 * and it and showSelected keep selected_, the list's selection and the four area texts together.
 * Changes the bar must redraw end in notify(changed); handlers that only store the typed text skip
 * it, because the box already shows that text.
 */
#include "app/site/bars/CDlgWeatherBarModel.h"

#include "app/site/bars/tbDecimalText.h"
#include "app/site/bars/tbSiteCopy.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteNames.h"

namespace sitebars {

// The text is read as a decimal. With a site open, a negative speed is refused: the site's current
// speed is written back as text and the bar is notified, so the box is overwritten. For example,
// typing "-3" while the site holds 2.5 puts 2.5 back in the box and shows kNegativeWindMessage.
void WeatherBarModel::globalWindEdited(const std::string& text) {
    tbProject_flyingsite* site = site_();
    const float speed = tbReadDecimal(text);
    if (site && speed < 0.0f) {
        // The file keeps a speed and a direction, and a speed below 0 as
        // none: the wind would reopen still. Its gizmo turns it instead.
        globalWind_ = tbDecimalText(site->getWindSpeed());
        notify(changed);
        if (tell_) tell_(kNegativeWindMessage);
        return;
    }
    // Without a site the typed text is still kept, so the box keeps what was typed.
    globalWind_ = text;
    if (site) site->setWindSpeed(speed);
}

void WeatherBarModel::listSelected(int index) {
    tbCollisionObject* object = list_.itemAt(index);
    // A null item leaves the selection as it is.
    if (!object) return;
    selectArea(object);
    // The object is activated only after the bar's selection and texts already point at it.
    object->activate();
}

void WeatherBarModel::nameEdited(const std::string& text) {
    if (!selected_) return;
    // Only a real rename updates the list entry and tells the other bar. Any outcome other than
    // unchanged or renamed still resets name_ to the object's actual name.
    const tbSiteNameEntry entry = tbEnterSiteName(*selected_, text, tell_);
    if (entry == tbSiteNameEntry::unchanged) return;
    if (entry == tbSiteNameEntry::renamed) {
        list_.rename(selected_, selected_->getName());
        if (renamedElsewhere) renamedElsewhere(selected_);
    }
    name_ = selected_->getName();
    notify(changed);
}

void WeatherBarModel::windSpeedEdited(const std::string& text) {
    // The text is kept as typed even when it doesn't parse; the area gets whatever tbReadDecimal
    // makes of it.
    speed_ = text;
    if (selected_) selected_->setWindSpeed(tbReadDecimal(text));
}

void WeatherBarModel::turbulenceEdited(const std::string& text) {
    turbulence_ = text;
    if (selected_) selected_->setTurbulence(tbReadDecimal(text));
}

void WeatherBarModel::thermalsEdited(const std::string& text) {
    thermals_ = text;
    if (selected_) selected_->setThermals(tbReadDecimal(text));
}

void WeatherBarModel::deleteClicked() {
    tbProject_flyingsite* project = site_();
    if (!project || !selected_) return;
    // The address is saved before deleteCollisionObject is given selected_. After that, this code
    // uses it only as a key to drop the list entry.
    const tbCollisionObject* doomed = selected_;
    project->deleteCollisionObject(selected_);
    removeArea(doomed);
    // The last remaining entry becomes the selection. If that entry is not a wind-area, or the
    // list is empty, nothing is selected and the texts are cleared.
    selectArea(list_.empty() ? nullptr : list_.entries().back().item);
}

void WeatherBarModel::copyClicked() {
    if (tbProject_flyingsite* project = site_(); project && selected_) tbCopyCollisionObject(*project, *selected_);
}

void WeatherBarModel::selectArea(tbCollisionObject* object) {
    // Null, or anything other than a wind-area, becomes null, so selected_ can be used as an area.
    auto* area = object && object->isWindArea() ? static_cast<tbCollisionObject_area*>(object) : nullptr;
    selected_ = area;
    list_.select(area);
    showSelected();
}

void WeatherBarModel::addArea(tbCollisionObject* object, bool select) {
    // The entry is added unselected. When selection is asked for, it goes through selectArea so
    // that selected_ and the texts follow.
    list_.add(object->getName(), object, false);
    if (select)
        selectArea(object);
    else
        notify(changed);
}

void WeatherBarModel::removeArea(const tbCollisionObject* object) {
    list_.remove(object);
    // Only removing the selected area clears the texts; otherwise only the list changed.
    if (selected_ == object) {
        selected_ = nullptr;
        showSelected();
    } else {
        notify(changed);
    }
}

void WeatherBarModel::renamed(const tbCollisionObject* object) {
    // An object the list doesn't hold is ignored, so renames of other collision objects pass
    // through unchanged.
    if (list_.indexOf(object) < 0) return;
    list_.rename(object, object->getName());
    if (object == selected_) name_ = object->getName();
    notify(changed);
}

void WeatherBarModel::clear() {
    list_.clear();
    selected_ = nullptr;
    showSelected();
}

void WeatherBarModel::showGlobalWind(const std::string& text) {
    globalWind_ = text;
    notify(changed);
}

void WeatherBarModel::setAreaChecked(bool checked) {
    area_ = checked;
    notify(changed);
}

void WeatherBarModel::showSelected() {
    // Every area text is rebuilt from the object, so text typed but never parsed is replaced by
    // the stored values.
    if (selected_) {
        name_ = selected_->getName();
        speed_ = tbDecimalText(selected_->getWindSpeed());
        turbulence_ = tbDecimalText(selected_->getTurbulence());
        thermals_ = tbDecimalText(selected_->getThermals());
    } else {
        // No area: none of the last one's numbers stay to be mistaken for
        // another's.
        name_ = kNoneSelected;
        speed_.clear();
        turbulence_.clear();
        thermals_.clear();
    }
    notify(changed);
}

}  // namespace sitebars
