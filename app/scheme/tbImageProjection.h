// tbImageProjection: an image projected onto the model along one axis, like
// a slide projector standing outside the model on that axis.
//
// A face takes the image when its normal lies within the threshold angle of
// the projection's direction or (seen from behind) of its reverse, and the
// side it turns to the projection takes paint (tbFaceSide: one-sided only
// faces turned towards it, never an edge-on face). Each corner's image coordinate is its place in the image's
// rectangle (centre `position`, half-extent `planeSize`, turned about the
// axis), so values outside 0..1 are left to the sampler's wrap or clamp.
//
// The image projection tool draws the selected faces into the paint
// texture at their texture coordinates, and previews them over the model
// at their own places; the text tool projects its text the same way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/simBoundingRect.h"
#include "engine/core/simColour.h"
#include "engine/graphics/simDrawRecords.h"
#include "platform/d3dx/d3dxMathTypes.h"

class simTexture;
class tbGeometryObject;
class tbTriangle;

struct tbProjection {
    static constexpr uint32_t kMaxThreshold = 180;

    uint32_t threshold = 50;  // degrees; above 180 counts as 180
    d3dx::Vector3 direction{1, 0, 0};  // one of the six unit axis vectors
    bool doubleSided = false;
    d3dx::Vector3 position;   // the image's centre, model space
    d3dx::Vector2 planeSize{10, 10};  // the image's half-extent in its plane
    d3dx::Vector3 rotation;   // Euler angles; only the one about the axis is used
    simTexture* image = nullptr;
    simColour colour0, colour1;  // both corners' colour, or the gradient's ends
    bool gradient = false;
    uint32_t axis = 0;        // the gradient along u (0) or v (1); any other: colour0
    bool extendEdges = true;  // strips outside the texture layout's borders too
};

namespace tbImageProjection {

// The six projectors, numbered as the image bar's slots and the text bar's
// axes: +X, -X, +Y, -Y, +Z, -Z.
constexpr int kSlots = 6;
// Slot `slot`'s direction, the unit vector of its axis.
d3dx::Vector3 slotDirection(int slot);
// The image's half-extent in slot `slot`'s plane from a placement's scale
// (X slots: z and y, Y slots: x and z, Z slots: x and y), signed so that
// the image reads the right way round, neither mirrored nor upside down,
// seen from the camera on the slot's side of the model (+X Left, -X Right,
// +Y Top, -Y Bottom, +Z Front, -Z Back): its left edge on the camera's
// left, its top edge at the camera's top.
d3dx::Vector2 slotPlaneSize(int slot, const d3dx::Vector3& scale);

// Whether a face with this unit normal takes the projection.
bool selects(const d3dx::Vector3& faceNormal, const tbProjection& projection);
// The image coordinate of a model-space point.
d3dx::Vector2 imageCoordinate(const d3dx::Vector3& point, const tbProjection& projection);
// The point of the projection's image plane (through its position) that
// takes the image coordinate `uv`: where a preview puts the image's
// corners so that they lie where the projection paints them, whatever
// signs and turn the projection uses.
d3dx::Vector3 planePoint(const tbProjection& projection, const d3dx::Vector2& uv);
// A corner's colour (ARGB) at that image coordinate.
uint32_t cornerColour(const d3dx::Vector2& imageUv, const tbProjection& projection);

// The selected faces of the object's paintable parts (kind 0, enabled and
// visible), its children visited whatever it is: drawn at their texels on
// a width x height paint texture into `out`, with seam strips along the
// layout's borders when the projection extends edges; `touched` grows by
// every texel drawn.
void collectPaint(const tbGeometryObject& object, const tbProjection& projection, uint32_t width, uint32_t height,
                  std::vector<simScreenTriangle>& out, simBoundingRect& touched);
// The same faces at their model-space places, for the preview over the model.
void collectPreview(const tbGeometryObject& object, const tbProjection& projection,
                    std::vector<simTriangle3D>& out);

// What a projection meets on the paintable parts of the model's objects:
// no face it selects, selected faces that all lie outside the image's
// rectangle, or a face (in part) within it. A picture's sampler wraps or
// clamps it over every selected face; a text's border is clear, so only
// the faces within its rectangle take its letters.
enum class Coverage { noFace, outsideImage, withinImage };
Coverage coverage(const std::vector<std::unique_ptr<tbGeometryObject>>& objects, const tbProjection& projection);
// The status line's word on a projection that painted nothing: `what`
// ("Project text") and why, with what the user can do about it.
std::string paintedNothingText(const std::string& what, Coverage why);

// Where slot `slot`'s projector starts on the model: where its axis through
// the middle of the shown paintable parts' box (those that take part: a part
// hidden in the object bar is not seen) first meets a face of theirs turned
// towards it, coming from the projector's side. Where that line meets none, the
// middle of the face turned towards it nearest to the line; the origin for
// a model without such faces.
d3dx::Vector3 startOnSurface(const std::vector<std::unique_ptr<tbGeometryObject>>& objects, int slot);

}  // namespace tbImageProjection
