// tbCollisionObject_area (type tag 2): a polygon outline on the ground that
// the user draws point by point. Its sub-kind says what the simulator makes
// of it: a material-area (0) is a flat patch of ground with its own surface
// material, an area (1) a solid prism from the object's height down 100
// units per unit of y scale, a wind-area (2) such a prism that also carries
// wind values and a direction.
//
// Outline points are kept relative to the object's position in x and z (their
// y is kept but not used by the geometry), and after every edit the object
// recentres itself on their mean, so the points stay small wherever the area
// lies. The outline is triangulated from those relative points, once each
// time they change and only when first needed: drawing and saving reuse the
// cut, and an area read only to check its record is never cut.
//
// Record: the base record, then
//   u32            sub-kind
//   u32 P, P x 3 f32  outline points (x, z relative to the position)
//   u32 T, T x 72 bytes  triangles: position, normal of each corner (3 f32 each)
//   3 f32          wind speed (m/s), turbulence, thermals; wind-areas only
// A reader skips the triangles: they are rebuilt from the points.
#pragma once

#include <vector>

#include "app/site/tbCollisionObject.h"
#include "engine/core/simPolygonTriangulator.h"
#include "engine/graphics/simDrawRecords.h"

class tbCollisionObject_area : public tbCollisionObject {
public:
    enum SubKind : uint32_t { subKind_material = 0, subKind_area = 1, subKind_wind = 2 };
    static constexpr uint32_t kSubKindCount = 3;
    static constexpr size_t kPointRecordSize = 12;
    static constexpr size_t kTriangleRecordSize = 72;
    // Points one outline may have: hundreds of clicks beyond any drawn area,
    // and the triangulation of the longest still takes a fraction of a
    // second. A record with more is refused, and editing adds none past it.
    static constexpr size_t kMaxPoints = 1000;
    // The walls of a prism reach down this far per unit of y scale.
    static constexpr float kWallDepthPerScale = 100.0f;
    // Screen distance (pixels, each axis) within which a point is hovered.
    static constexpr float kHoverPixels = 5.0f;

    // A new area at the position, without points.
    tbCollisionObject_area(SubKind subKind, const std::string& name, const d3dx::Vector3& position);
    // Reads the record after the type tag; an unknown sub-kind fails the
    // archive.
    explicit tbCollisionObject_area(tbReadArchive& in);
    tbCollisionObject_area(const tbCollisionObject_area& other);

    std::unique_ptr<tbCollisionObject> clone(const d3dx::Vector3& position) const override;
    // Writes the triangles of the current outline, whether or not it was
    // drawn since it last changed.
    void save(tbWriteArchive& out) const override;
    bool isWindArea() const override { return m_subKind == subKind_wind; }
    // Selected and the area editor's "Edit/add points" checked.
    bool isEditing() const override;
    // Point editing; see tbCollisionObject_areaEditing.cpp.
    void onEvent(const simInputEvent& event) override;
    void render() override;
    // The triangles as they will be drawn (rebuilt first when due), the
    // name's point and reach, a wind-area's arrows and speed, the selection
    // cross; everywhere while the points are edited.
    tbDrawBounds drawBounds() override;

    uint32_t getSubKind() const { return m_subKind; }
    float getWindSpeed() const { return m_windSpeed; }
    float getTurbulence() const { return m_turbulence; }
    float getThermals() const { return m_thermals; }
    // A wind area shows its speed in the view, which draws it at once.
    void setWindSpeed(float value);
    void setTurbulence(float value) { m_turbulence = value; }
    void setThermals(float value) { m_thermals = value; }

    // ---- The outline.
    const std::vector<d3dx::Vector3>& getPoints() const { return m_points; }
    // Appends an outline point given relative to the position; false, and
    // nothing added, when the outline has kMaxPoints already.
    bool addPoint(const d3dx::Vector3& relative);
    // The outline point in the world: relative x and z plus the position's.
    d3dx::Vector3 worldPoint(size_t index) const;
    // Moves the object to the mean of its world points (y kept) and the
    // points the other way, so none of them moves in the world; nothing
    // without points.
    void recentre();
    // The first step of each frame's drawing: a rebuild while the points are
    // edited or when the manipulator moved or scaled the area.
    void refreshGeometry();
    // Rebuilds the drawn triangles from the outline (nothing kept below 3
    // points).
    void buildGeometry() const;
    // Whether two edges of the outline cross: the fill then covers only part
    // of it. The points are kept as they are; the view says so beside the
    // name. Known without cutting the outline.
    bool crossesItself() const;
    // The drawn triangles; a read area builds them here when first asked.
    const std::vector<simTriangle3D>& getTriangles() const;
    // Whom every area tells after it cut its outline; none unless set. Lets
    // a test see that an outline is cut once per change, however often it is
    // used, without the program counting anything.
    static void setCutObserver(void (*observer)());

    int32_t getHovered() const { return m_hovered; }
    int32_t getDragged() const { return m_dragged; }
    int32_t getSelectedPoint() const { return m_selected; }

private:
    // The manipulator's axes by sub-kind, and no edit state.
    void configure();
    // The mean of the outline's world points, where the name is drawn.
    d3dx::Vector3 namePoint() const;
    // The name as drawn there, with a warning under it while the outline
    // crosses itself.
    std::string nameText() const;
    // The triangles of the outline in the colours of `alpha`.
    void makeTriangles(std::vector<simTriangle3D>& out, uint32_t alpha) const;
    // Cuts the outline, when it changed since.
    void cutOutline() const;
    // Every change of the points calls this: the next use cuts and checks
    // for crossings again.
    void outlineChanged() { m_cutDone = m_crossingKnown = false; }
    template <class A, class Self>
    static void transferTail(A& a, Self& self);

    // Point editing (tbCollisionObject_areaEditing.cpp).
    bool takesPointEdits() const;
    void removePoint(size_t index);
    void hoverTest(const simInputEvent& event);
    void onButton(const simInputEvent& event);

    uint32_t m_subKind = subKind_material;
    uint8_t m_pressed = 0;
    float m_windSpeed = 0.0f, m_turbulence = 0.0f, m_thermals = 0.0f;
    // The drawn triangles, and whether they are still to be built from a
    // read outline.
    mutable std::vector<simTriangle3D> m_triangles;
    mutable bool m_geometryDue = false;
    // Whether the area was chosen when its triangles were made: a chosen
    // area's fill is more solid, so a change of choice remakes them.
    mutable bool m_builtChosen = false;
    std::vector<d3dx::Vector3> m_points;
    int32_t m_hovered = -1, m_dragged = -1, m_selected = -1;
    d3dx::Vector3 m_cachedPosition, m_cachedScale;
    // The cut of the current points (relative to the position), valid while
    // m_cutDone, and whether they cross, valid while m_crossingKnown.
    mutable simPolygonTriangulator m_triangulator;
    mutable std::vector<d3dx::Vector4> m_outline, m_cut;
    mutable bool m_cutDone = false, m_crossingKnown = false, m_crossesItself = false;
};
