// The last step of a hand-built test model: its triangles, and one root
// object whose one mesh part draws every vertex with the first material.
// The tests and benchmarks that build small models in code finish them so.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "app/scheme/tbGeometry.h"

namespace testsupport {

inline void finishAsOnePart(tbGeometry& model) {
    model.buildTriangles();
    auto root = std::make_unique<tbGeometryObject>(&model);
    auto part = std::make_unique<tbMeshPart>(root.get());
    part->material = model.materials[0].get();
    part->endVertex = uint32_t(model.vertices.size());
    root->meshParts.push_back(std::move(part));
    model.roots.push_back(std::move(root));
}

}  // namespace testsupport
