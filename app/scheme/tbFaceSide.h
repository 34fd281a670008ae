// tbFaceSide: which side of a face a projection reaches.
//
// The shape, the text and the projected image all paint the model along a
// direction: the shape from the 3-D view's camera, the text and the image
// along their axis. They share one rule for the faces they paint:
// one-sided, only faces turned towards the projection; double-sided, faces
// turned away as well; either way, never a face edge-on to it (its normal
// at right angles to the direction, within kEdgeOn). An edge-on face takes
// the projection as a line: on screen it shows as one and would be taken
// whole under an outline, and along an axis every texel of it samples the
// same row of the image, which paints as streaks along the face.
#pragma once

#include "platform/d3dx/d3dxMathTypes.h"

enum class tbFaceSide { towards, away, edgeOn };

namespace tbFaceSides {

// Cosine of the angle between a face's normal and the projection below
// which the face counts as edge-on (within about 5.7 degrees of it): the
// projection would stretch across such a face more than ten times, as
// along the top of a wing with a few degrees of dihedral seen from the
// side, or the sides of a tapered fin seen from above.
inline constexpr float kEdgeOn = 0.1f;

// The side of a face with the unit normal `faceNormal` that the projection
// comes from: `towardsSource` is the unit vector pointing back along the
// projection, towards where it comes from.
tbFaceSide of(const d3dx::Vector3& faceNormal, const d3dx::Vector3& towardsSource);
// Whether a projection paints a face on that side.
bool paints(tbFaceSide side, bool doubleSided);

}  // namespace tbFaceSides
