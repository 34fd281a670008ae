#include "app/scheme/tbFaceSide.h"

#include <cmath>

#include "platform/d3dx/d3dxMath.h"

namespace tbFaceSides {

tbFaceSide of(const d3dx::Vector3& faceNormal, const d3dx::Vector3& towardsSource) {
    const float cosine = d3dx::Vec3Dot(&faceNormal, &towardsSource);
    // Not a number (a normal of a face without area) counts as edge-on.
    if (!(std::fabs(cosine) > kEdgeOn)) return tbFaceSide::edgeOn;
    return cosine > 0.0f ? tbFaceSide::towards : tbFaceSide::away;
}

bool paints(tbFaceSide side, bool doubleSided) {
    return side == tbFaceSide::towards || (doubleSided && side == tbFaceSide::away);
}

}  // namespace tbFaceSides
