/*
 * Implements the collision-object editor's decisions: which object it edits, how typed names,
 * materials and the Draw and Visible toggles reach that object, and how refresh rebuilds the shown
 * values from the collision bar. object() looks up the bar's selection afresh on each call, so an
 * edit reaches it only while it is of the editor's kind. A typed name is held in typed_ and taken
 * on nameEdited, or on the next refresh if the selection moved before the box was left.
 */
#include "app/site/bars/CDlg_coll_objectModel.h"

#include <utility>

#include "app/site/bars/tbDecimalText.h"
#include "app/site/tbNamedIds.h"
#include "app/site/tbSiteNames.h"

namespace sitebars {

tbCollisionObject* ObjectEditorModel::object() const {
    tbCollisionObject* selected = bar_.site() ? bar_.selected() : nullptr;
    // With a selection of another kind, or no site, the result is null, and every edit below is
    // dropped.
    return selected && selected->getType() == kind_ ? selected : nullptr;
}

void ObjectEditorModel::nameTyped(const std::string& text) {
    typedFor_ = object();
    typed_ = text;
}

void ObjectEditorModel::nameEdited(const std::string& text) {
    // The entry is taken now, so that a later refresh doesn't apply the same text a second time.
    typedFor_ = nullptr;
    if (tbCollisionObject* edited = object()) rename(*edited, text);
}

void ObjectEditorModel::rename(tbCollisionObject& edited, const std::string& text) {
    // The placeholder text in the box is never taken as a name.
    if (text == kNoneSelected) return;
    const tbSiteNameEntry entry = tbEnterSiteName(edited, text, tell_);
    if (entry == tbSiteNameEntry::unchanged) return;
    name_ = edited.getName();
    if (entry == tbSiteNameEntry::renamed) {
        bar_.renamed(&edited);
        if (bar_.renamedElsewhere) bar_.renamedElsewhere(&edited);
    }
    notify(changed);
}

void ObjectEditorModel::materialSelected(const std::string& name) {
    tbCollisionObject* edited = object();
    const std::optional<uint32_t> id = tbIdOfName(kSurfaceKinds, name);
    if (!edited || !id) return;
    edited->setMaterial(*id);
    // material_ holds the table index of the id, not the id itself.
    material_ = tbIndexOfId(kSurfaceKinds, *id);
}

void ObjectEditorModel::drawClicked(bool checked) {
    draw_ = checked;
    if (tbCollisionObject* edited = object()) edited->setDraw(checked);
}

void ObjectEditorModel::visibleClicked(bool checked) {
    visible_ = checked;
    if (tbCollisionObject* edited = object()) edited->setVisible(checked);
}

void ObjectEditorModel::refresh() {
    // The selection moved on (a click in the view, the list) while the name
    // box kept the focus: what was typed there is the object's it was typed
    // for, while the site still holds it.
    if (tbCollisionObject* pending = std::exchange(typedFor_, nullptr); pending && bar_.list().indexOf(pending) >= 0)
        rename(*pending, typed_);
    // These are the values for a hidden editor. They are overwritten below when an object of this
    // kind is shown with the collision tool chosen.
    name_ = kNoneSelected;
    material_ = -1;
    draw_ = visible_ = true;
    ownToggle_ = false;
    shown_ = false;
    const tbCollisionObject* shownObject = object();
    if (shownObject && bar_.toolChosen()) {
        shown_ = true;
        name_ = shownObject->getName();
        draw_ = shownObject->getDraw();
        visible_ = shownObject->isVisible();
        material_ = tbIndexOfId(kSurfaceKinds, shownObject->getMaterial());
    }
    notify(changed);
}

std::optional<float> HeightMapEditorModel::minimumHeight() const {
    return minimumOn_ ? std::optional<float>(tbReadDecimal(minimum_)) : std::nullopt;
}

std::optional<float> HeightMapEditorModel::maximumHeight() const {
    return maximumOn_ ? std::optional<float>(tbReadDecimal(maximum_)) : std::nullopt;
}

}  // namespace sitebars
