// simVertexWeld: a model's triangle list as shared corners and indices.
//
// A .geo file stores every triangle's three corners in full, so the corners
// that neighbouring triangles share are stored once per triangle. Drawn from
// such a list the device transforms each of them again for every triangle;
// drawn by index from the distinct corners it transforms each once. Welding
// keeps the picture exactly: two corners merge only when all 52 bytes of
// their vertices are equal (position, normal, colour and every texture
// coordinate), so a seam of texture coordinates or normals stays a seam.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/simVertex.h"

struct simWeldedVertices {
    // The distinct vertices, in the order the list first uses them.
    std::vector<simVertex> vertices;
    // One per vertex of the list, naming its vertex above: index i draws
    // what vertex i of the list drew.
    std::vector<uint32_t> indices;
};

simWeldedVertices simWeldVertices(const std::vector<simVertex>& list);
