/*
 * Keeps the lighting bar's choices on whichever site site_ gives at each call, and does nothing
 * without one: the colours are read and written on the site itself, and preview_ is only the index
 * in kPreviewShapes that the list shows. Each change the window must redraw is announced through
 * changed.
 */
#include "app/site/bars/CDlgLightingBarModel.h"

#include "app/site/tbProject_flyingsite.h"
#include "engine/core/simResources.h"
#include "engine/graphics/simGeometry.h"

namespace sitebars {

LightingBarModel::LightingBarModel(SiteAccess site, Operations ops) : site_(std::move(site)), ops_(std::move(ops)) {
    // Without a lookup of its own, a geometry is found among the loaded resources, and a resource
    // of another type gives null.
    if (!ops_.findGeometry)
        ops_.findGeometry = [](const std::string& name) {
            return dynamic_cast<simGeometry*>(simResources::getResource(name, false));
        };
}

simColour LightingBarModel::colour(Light light) const {
    const tbProject_flyingsite* site = site_();
    if (!site) return simColour();
    switch (light) {
    case Light::diffuse: return site->getDiffuseColour();
    case Light::ambient: return site->getAmbientColour();
    case Light::specular: break;
    }
    return site->getSpecularColour();
}

void LightingBarModel::swatchClicked(Light light) {
    tbProject_flyingsite* site = site_();
    if (!site || !ops_.pickColour) return;
    // The picker opens on the current colour; after Cancel the site stays as it was.
    const std::optional<simColour> picked = ops_.pickColour(colour(light));
    if (!picked) return;
    switch (light) {
    case Light::diffuse: site->setDiffuseColour(*picked); break;
    case Light::ambient: site->setAmbientColour(*picked); break;
    case Light::specular: site->setSpecularColour(*picked); break;
    }
    notify(changed);
}

void LightingBarModel::previewSelected(const std::string& name) {
    tbProject_flyingsite* site = site_();
    if (!site) return;
    // A name not in the list changes nothing; this call sends no notice, while resetClicked does.
    for (size_t i = 0; i < kPreviewShapes.size(); ++i) {
        if (name != kPreviewShapes[i].name) continue;
        preview_ = int(i);
        site->setPreviewGeometry(ops_.findGeometry(kPreviewShapes[i].geometry));
    }
}

void LightingBarModel::resetClicked() {
    tbProject_flyingsite* site = site_();
    if (!site) return;
    // The list's first entry, chosen as the user would choose it: the
    // preview shows its shape too.
    previewSelected(kPreviewShapes[0].name);
    site->resetSunPosition();
    notify(changed);
}

void LightingBarModel::showSite() {
    // The first entry, unless the site's geometry is one that the list names.
    preview_ = 0;
    if (const tbProject_flyingsite* site = site_())
        for (size_t i = 0; i < kPreviewShapes.size(); ++i)
            if (ops_.findGeometry(kPreviewShapes[i].geometry) == site->getPreviewGeometry()) {
                preview_ = int(i);
                break;
            }
    notify(changed);
}

}  // namespace sitebars
