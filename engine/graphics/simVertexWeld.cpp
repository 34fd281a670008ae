/*
 * Builds the welded list in one pass: each vertex's raw bytes key a map to its index among the
 * distinct vertices.
 */
#include "engine/graphics/simVertexWeld.h"

#include <string_view>
#include <unordered_map>

static_assert(sizeof(simVertex) == simVertex::kFileSize, "a vertex is compared by its 52 bytes, without padding");

simWeldedVertices simWeldVertices(const std::vector<simVertex>& list) {
    simWeldedVertices welded;
    welded.indices.reserve(list.size());
    // Keyed by the vertex's bytes in the list, which outlives the map.
    std::unordered_map<std::string_view, uint32_t> slots;
    slots.reserve(list.size());
    for (const simVertex& vertex : list) {
        const std::string_view bytes(reinterpret_cast<const char*>(&vertex), sizeof vertex);
        // The first occurrence keeps its slot: a list A, B, A gives vertices A, B and indices 0,
        // 1, 0.
        const auto [slot, added] = slots.try_emplace(bytes, uint32_t(welded.vertices.size()));
        if (added) welded.vertices.push_back(vertex);
        welded.indices.push_back(slot->second);
    }
    return welded;
}
