/*
 * Owns every site bar's model and wires them together. The object editors read the collision bar's
 * selection, a rename in the weather or collision bar is passed to the other, and the water editor
 * and the collision type toggles shut each other off. bind installs the presenter as the site's
 * bars, editor settings and selection bars, remembering what was installed before, and the
 * destructor puts those back. Toggle queries and changes are routed by toggle to the weather bar,
 * the positions bar, an object editor or the collision bar. Listing calls go to the bar that shows
 * the object.
 */
#include "app/site/bars/tbSiteBarsPresenter.h"

#include <utility>

#include "app/site/tbCollisionObject.h"

namespace sitebars {

// Every model shares setup.site. setup.tell reaches the models that show a refused entry as a
// message.
SiteBarsPresenter::SiteBarsPresenter(PresenterSetup setup)
    : collision(setup.site),
      positions(setup.site, setup.tell),
      weather(setup.site, setup.tell),
      panorama(setup.site, std::move(setup.panorama), setup.pictureFolder),
      lighting(setup.site, std::move(setup.lighting)),
      water(setup.site),
      primitiveEditor(tbCollisionObject::type_primitive, collision, setup.tell),
      areaEditor(tbCollisionObject::type_area, collision, setup.tell),
      heightMapEditor(collision, setup.tell),
      skylineEditor(tbCollisionObject::type_skyline, collision, setup.tell) {
    // All four editors refresh in turn; only an editor whose kind matches the selection, with the
    // collision tool chosen, ends up shown.
    collision.refreshEditors = [this] {
        primitiveEditor.refresh();
        areaEditor.refresh();
        heightMapEditor.refresh();
        skylineEditor.refresh();
    };
    collision.showWaterEditor = [this](bool shown) { water.setShown(shown); };
    // A click in the view either puts the chosen object down or paints the
    // water, never both: the placing click would paint a dab into the mask
    // under the new object, the brush stroke's release would put an object
    // down where it ended.
    collision.typeChosen = [this] { water.endEditing(); };
    water.editingStarted = [this] { collision.uncheckTypes(); };
    // The weather bar's renamed only updates its own entry and never calls renamedElsewhere, so a
    // rename from the collision bar doesn't come back.
    weather.renamedElsewhere = [this](const tbCollisionObject* object) { collision.renamed(object); };
    collision.renamedElsewhere = [this](const tbCollisionObject* object) { weather.renamed(object); };
}

SiteBarsPresenter::~SiteBarsPresenter() {
    // Nothing was installed unless bind ran, so there is nothing to restore.
    if (!bound_) return;
    tbBindSiteBars(previousBars_);
    tbSiteEditorSettings::install(previousSettings_);
    tbSiteSelectionBars::install(previousSelection_);
}

void SiteBarsPresenter::bind() {
    // Binding twice would save this presenter itself as the one to put back.
    if (bound_) return;
    bound_ = true;
    previousBars_ = tbBindSiteBars(this);
    previousSettings_ = tbSiteEditorSettings::installed();
    tbSiteEditorSettings::install(this);
    previousSelection_ = tbSiteSelectionBars::installed();
    tbSiteSelectionBars::install(this);
}

ObjectEditorModel* SiteBarsPresenter::editorOf(Toggle toggle) {
    // The non-const overload reuses the const mapping and casts away only the const it added.
    return const_cast<ObjectEditorModel*>(std::as_const(*this).editorOf(toggle));
}

const ObjectEditorModel* SiteBarsPresenter::editorOf(Toggle toggle) const {
    switch (toggle) {
    case Toggle::areaEdit: return &areaEditor;
    case Toggle::skylineEdit: return &skylineEditor;
    case Toggle::heightMapEdit: return &heightMapEditor;
    // Other toggles have no editor, and they fall through to the collision bar's own toggles.
    default: return nullptr;
    }
}

bool SiteBarsPresenter::isVisible(Bar bar) const {
    // With no isShown callback, or with the bar hidden, the bar is invisible whatever tool bar is
    // chosen.
    if (!isShown || !isShown(bar)) return false;
    // Until a tool bar has been shown or hidden, every shown bar counts as visible.
    if (!toolBar_) return true;
    switch (bar) {
    case Bar::collision: return *toolBar_ == tbToolBar::collision;
    case Bar::positions: return *toolBar_ == tbToolBar::positions;
    case Bar::weather: return *toolBar_ == tbToolBar::weather;
    case Bar::panorama: break;
    }
    // Panorama leaves the switch and lands on this comparison.
    return *toolBar_ == tbToolBar::panorama;
}

void SiteBarsPresenter::hideToolBars() {
    // The outer optional now holds an empty inner one. The tool bars have been decided and none is
    // chosen, so isVisible reports every bar as hidden.
    toolBar_.emplace(std::nullopt);
    collision.setToolChosen(false);
}

void SiteBarsPresenter::showToolBar(tbToolBar bar) {
    toolBar_.emplace(bar);
    // Only the collision tool bar lets the object editors show.
    collision.setToolChosen(bar == tbToolBar::collision);
}

bool SiteBarsPresenter::isChecked(Toggle toggle) const {
    // The wind-area and new-position toggles live in their bars' models and the point toggles in
    // the editors; every other toggle belongs to the collision bar. setChecked routes in the same
    // order.
    if (toggle == Toggle::windArea) return weather.areaChecked();
    if (toggle == Toggle::newPosition) return positions.newChecked();
    if (const ObjectEditorModel* editor = editorOf(toggle)) return editor->ownToggle();
    return collision.isChecked(toggle);
}

void SiteBarsPresenter::setChecked(Toggle toggle, bool checked) {
    if (toggle == Toggle::windArea)
        weather.setAreaChecked(checked);
    else if (toggle == Toggle::newPosition)
        positions.setNewChecked(checked);
    else if (ObjectEditorModel* editor = editorOf(toggle))
        editor->setOwnToggle(checked);
    else
        collision.setChecked(toggle, checked);
}

void SiteBarsPresenter::listObject(Bar bar, tbCollisionObject* object, bool select) {
    if (bar == Bar::weather)
        weather.addArea(object, select);
    else if (bar == Bar::collision)
        collision.addObject(object, select);
}

void SiteBarsPresenter::listPosition(tbFlyingSitePosition* position, bool select) {
    positions.addPosition(position, select);
}

void SiteBarsPresenter::unlistObject(tbCollisionObject* object) {
    // Both bars are asked to remove the object, since either may list it.
    collision.removeObject(object);
    weather.removeArea(object);
}

void SiteBarsPresenter::unlistPosition(tbFlyingSitePosition* position) { positions.removePosition(position); }

void SiteBarsPresenter::clearLists() {
    // All three lists are emptied, and the collision and weather bars drop their selections too.
    collision.clear();
    weather.clear();
    positions.clear();
}

}  // namespace sitebars
