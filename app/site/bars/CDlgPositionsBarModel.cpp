/*
 * Keeps the positions bar's list, selection, name and kind in step with the project: the click
 * handlers change the project through site_, and selectPosition, addPosition, removePosition and
 * clear keep list_, selected_, name_ and kind_ consistent before notifying changed.
 */
#include "app/site/bars/CDlgPositionsBarModel.h"

#include "app/site/tbNamedIds.h"
#include "app/site/bars/tbSiteCopy.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbFlyingSitePositionKinds.h"
#include "app/site/tbProject_flyingsite.h"
#include "app/site/tbSiteNames.h"

namespace sitebars {

void PositionsBarModel::listSelected(int index) {
    tbFlyingSitePosition* position = list_.itemAt(index);
    if (!site_() || !position) return;
    selectPosition(position);
    // The position is activated even when it was already selected; in that case selectPosition
    // returns without notifying.
    position->activate();
}

void PositionsBarModel::nameEdited(const std::string& text) {
    if (!selected_) return;
    const tbSiteNameEntry entry = tbEnterSiteName(*selected_, text, tell_);
    // Any outcome but unchanged reloads name_ from the position, so the box shows the name the
    // position really has.
    if (entry == tbSiteNameEntry::unchanged) return;
    if (entry == tbSiteNameEntry::renamed) list_.rename(selected_, selected_->getName());
    name_ = selected_->getName();
    notify(changed);
}

void PositionsBarModel::kindSelected(const std::string& name) {
    const std::optional<uint32_t> id = tbIdOfName(kPositionKinds, name);
    // An unknown kind name or no selection is ignored; there is no notice, since the combo box
    // already shows the choice.
    if (!selected_ || !id) return;
    selected_->setKind(*id);
    kind_ = tbIndexOfId(kPositionKinds, *id);
}

void PositionsBarModel::deleteClicked() {
    tbProject_flyingsite* project = site_();
    if (!project || !selected_) return;
    const tbFlyingSitePosition* doomed = selected_;
    project->deletePosition(selected_);
    // removePosition drops the selection, since it was this position; the list's last entry is
    // then selected and activated, so deleting B from A, B, C selects C.
    removePosition(doomed);
    if (list_.empty()) {
        selectPosition(nullptr);
        return;
    }
    tbFlyingSitePosition* last = list_.entries().back().item;
    selectPosition(last);
    last->activate();
}

void PositionsBarModel::copyClicked() {
    if (tbProject_flyingsite* project = site_(); project && selected_) tbCopyPosition(*project, *selected_);
}

void PositionsBarModel::selectPosition(tbFlyingSitePosition* position) {
    // Selecting the position already selected changes nothing and sends no notice.
    if (position == selected_) return;
    selected_ = position;
    list_.select(position);
    if (position) {
        name_ = position->getName();
        kind_ = tbIndexOfId(kPositionKinds, position->getKind());
    } else {
        showNone();
    }
    notify(changed);
}

void PositionsBarModel::addPosition(tbFlyingSitePosition* position, bool select) {
    list_.add(position->getName(), position, false);
    if (select) selectPosition(position);
    notify(changed);
}

void PositionsBarModel::removePosition(const tbFlyingSitePosition* position) {
    list_.remove(position);
    if (selected_ == position) {
        selected_ = nullptr;
        showNone();
    }
    notify(changed);
}

void PositionsBarModel::clear() {
    list_.clear();
    selected_ = nullptr;
    showNone();
    notify(changed);
}

void PositionsBarModel::showNone() {
    // As the bar starts: no name, the kind list on its first entry ("All"),
    // not the kind of a position that is gone.
    name_ = kNoneSelected;
    kind_ = 0;
}

void PositionsBarModel::setNewChecked(bool checked) {
    // Unlike newClicked, which follows the toggle the user clicked, this notifies so that the
    // toggle shows a state set from elsewhere.
    new_ = checked;
    notify(changed);
}

}  // namespace sitebars
