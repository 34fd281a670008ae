/*
 * Area collision objects: a polygon outline whose points are stored relative to the object's
 * position, read and written through one shared record template, and turned on demand into drawn
 * and saved triangles. Edits to the points mark the cut and the crossing test stale through
 * outlineChanged. The next call to makeTriangles re-triangulates the relative outline once and
 * reuses the result. Material-areas become one flat fill at a fixed height. The other kinds become
 * a top fill plus two wall triangles per edge, reaching down by the y scale.
 */
#include "app/site/tbCollisionObject_area.h"

#include "app/site/tbSiteEditorSettings.h"
#include "engine/core/simApplication.h"
#include "engine/core/utilsOutlineCrossing.h"
#include "engine/graphics/manipulator.h"
#include "platform/d3dx/d3dxMath.h"

namespace {

// A material-area lies this far above the ground, over it.
constexpr float kMaterialAreaHeight = 1.0f;
constexpr uint32_t kWallColour = 0x6400009Bu;
// A selected area's fill is built with the higher alpha; save always uses the plain one.
constexpr uint32_t kAlphaSelected = 200, kAlphaPlain = 100;
// The normal given to every corner of a top-fill triangle.
const d3dx::Vector3 kUp(0, 1, 0);

// Called after each triangulation of an outline with at least three points; stays null unless
// setCutObserver sets it.
void (*g_cutObserver)() = nullptr;

}  // namespace

// Serves both reading and writing: Self is const when writing, and the read-only checks sit under
// A::kReading.
template <class A, class Self>
void tbCollisionObject_area::transferTail(A& a, Self& self) {
    a.u32(self.m_subKind);
    // Checked only after a good read, so a failed archive reports its first error rather than a
    // bogus sub-kind.
    if (a.ok() && self.m_subKind >= kSubKindCount) {
        a.fail("unknown area kind " + std::to_string(self.m_subKind));
        return;
    }
    if (!a.unsignedCount(self.m_points, kPointRecordSize, "area points")) return;
    if constexpr (A::kReading)
        if (!self.countWithinLimit(a, self.m_points.size(), kMaxPoints, "outline points")) return;
    for (auto& point : self.m_points) tbTransferVec3(a, point);
}

tbCollisionObject_area::tbCollisionObject_area(SubKind subKind, const std::string& name,
                                               const d3dx::Vector3& position)
    : tbCollisionObject(type_area, name, position, {0, 0, 0}, {1, 1, 1}), m_subKind(subKind) {
    configure();
}

tbCollisionObject_area::tbCollisionObject_area(tbReadArchive& in) : tbCollisionObject(in) {
    transferTail(in, *this);
    // The triangles follow from the points; those in the file are skipped.
    std::vector<char> triangles;
    // The wind values follow the triangles, so they are read only if the triangle count was read
    // successfully.
    if (in.unsignedCount(triangles, kTriangleRecordSize, "area triangles")) {
        in.skip(triangles.size() * kTriangleRecordSize);
        if (m_subKind == subKind_wind) {
            in.f32(m_windSpeed);
            in.f32(m_turbulence);
            in.f32(m_thermals);
        }
    }
    configure();
    // Cut when first drawn or saved: the project file's check reads every
    // object only to see that its record is sound.
    m_geometryDue = in.ok();
}

// The cached cut and crossing result are copied along with the points, so a clone does not
// re-triangulate. The hovered, dragged and selected indices are not copied.
tbCollisionObject_area::tbCollisionObject_area(const tbCollisionObject_area& other)
    : tbCollisionObject(other),
      m_subKind(other.m_subKind),
      m_windSpeed(other.m_windSpeed),
      m_turbulence(other.m_turbulence),
      m_thermals(other.m_thermals),
      m_triangles(other.m_triangles),
      m_geometryDue(other.m_geometryDue),
      m_builtChosen(other.m_builtChosen),
      m_points(other.m_points),
      m_outline(other.m_outline),
      m_cut(other.m_cut),
      m_cutDone(other.m_cutDone),
      m_crossingKnown(other.m_crossingKnown),
      m_crossesItself(other.m_crossesItself) {
    // Gives the copy no hovered, dragged or selected point, and sets its manipulator's axes by
    // sub-kind.
    configure();
}

void tbCollisionObject_area::setWindSpeed(float value) {
    m_windSpeed = value;
    // Typed into the weather bar, away from the view: no pointer move would
    // bring the new speed to the screen.
    simRequestRedraw();
}

// Rotation is cleared for every kind before the switch; each case then enables only the handles
// that kind uses.
void tbCollisionObject_area::configure() {
    m_hovered = m_dragged = m_selected = -1;
    m_pressed = 0;
    manipulator& m = *getManipulator();
    auto set = [](float (&axes)[3], float x, float y, float z) {
        axes[0] = x;
        axes[1] = y;
        axes[2] = z;
    };
    set(m.rotateAxes, 0, 0, 0);
    switch (m_subKind) {
    case subKind_material:
        set(m.translateAxes, 1, 0, 1);
        set(m.scaleAxes, 0, 0, 0);
        break;
    case subKind_area:
        set(m.scaleAxes, 0, 1, 0);
        break;
    case subKind_wind:
        set(m.rotateAxes, 1, 1, 0);
        set(m.scaleAxes, 0, 1, 1);
        m.localScaleHandles = 0;
        break;
    }
}

std::unique_ptr<tbCollisionObject> tbCollisionObject_area::clone(const d3dx::Vector3& position) const {
    auto copy = std::make_unique<tbCollisionObject_area>(*this);
    copy->setPosition(position);
    return copy;
}

// Each triangle is written as three corners of position then normal, 6 vectors of 3 floats, which
// is 72 bytes per kTriangleRecordSize. Plain alpha keeps the bytes independent of selection.
void tbCollisionObject_area::save(tbWriteArchive& out) const {
    tbCollisionObject::save(out);
    transferTail(out, *this);
    std::vector<simTriangle3D> triangles;
    makeTriangles(triangles, kAlphaPlain);
    out.unsignedCount(triangles, kTriangleRecordSize, "area triangles");
    for (const simTriangle3D& t : triangles) {
        for (auto [position, normal] : {std::pair{&t.p0, &t.n0}, {&t.p1, &t.n1}, {&t.p2, &t.n2}}) {
            tbTransferVec3(out, *position);
            tbTransferVec3(out, *normal);
        }
    }
    if (m_subKind == subKind_wind) {
        out.f32(m_windSpeed);
        out.f32(m_turbulence);
        out.f32(m_thermals);
    }
}

bool tbCollisionObject_area::isEditing() const {
    const tbSiteEditorSettings* settings = tbSiteEditorSettings::installed();
    return settings && settings->areaEditPoints() && isSelected();
}

bool tbCollisionObject_area::addPoint(const d3dx::Vector3& relative) {
    // The caller recentres after a successful add; a refused add leaves the outline and the caches
    // as they were.
    if (m_points.size() >= kMaxPoints) return false;
    m_points.push_back(relative);
    outlineChanged();
    return true;
}

d3dx::Vector3 tbCollisionObject_area::worldPoint(size_t index) const {
    const d3dx::Vector3& p = m_points[index];
    // The point's own y is kept; only x and z are offset by the position.
    return {p.x + m_position.x, p.y, p.z + m_position.z};
}

// For example, relative points (0,0), (4,0) and (4,2) with the position at x 10, z 5 have mean
// (4/3, 2/3). The points become (-4/3,-2/3), (8/3,-2/3) and (8/3,4/3), the position goes to (34/3,
// 17/3), and the world points stay put.
void tbCollisionObject_area::recentre() {
    if (m_points.empty()) return;
    // The mean of the relative points is the move: the object goes by it and
    // the points the other way.
    double sumX = 0.0, sumZ = 0.0;
    for (const d3dx::Vector3& p : m_points) {
        sumX += p.x;
        sumZ += p.z;
    }
    const float dx = float(sumX / double(m_points.size()));
    const float dz = float(sumZ / double(m_points.size()));
    for (d3dx::Vector3& p : m_points) {
        p.x -= dx;
        p.z -= dz;
    }
    setPosition({m_position.x + dx, m_position.y, m_position.z + dz});
    // The relative points changed even though the world outline did not, and the cut is made from
    // the relative points.
    outlineChanged();
}

void tbCollisionObject_area::buildGeometry() const {
    m_geometryDue = false;
    m_builtChosen = isSelected();
    // With fewer than three points m_triangles is left as it was; render and drawBounds use it
    // only above two points.
    if (m_points.size() < 3) return;
    makeTriangles(m_triangles, m_builtChosen ? kAlphaSelected : kAlphaPlain);
}

const std::vector<simTriangle3D>& tbCollisionObject_area::getTriangles() const {
    if (m_geometryDue) buildGeometry();
    return m_triangles;
}

void tbCollisionObject_area::setCutObserver(void (*observer)()) { g_cutObserver = observer; }

bool tbCollisionObject_area::crossesItself() const {
    // Cached until outlineChanged; the test works on x and z only.
    if (!m_crossingKnown) {
        m_crossingKnown = true;
        std::vector<d3dx::Vector2> flat;
        flat.reserve(m_points.size());
        for (const d3dx::Vector3& p : m_points) flat.emplace_back(p.x, p.z);
        m_crossesItself = utils::outlineCrossesItself(flat);
    }
    return m_crossesItself;
}

void tbCollisionObject_area::cutOutline() const {
    if (m_cutDone) return;
    m_cutDone = true;
    // The outline goes to the triangulator relative to the position: world
    // coordinates far from the origin would lose the triangulator's
    // precision and its start rule, and give no triangles at all.
    m_outline.clear();
    // The triangulator's x and y carry the relative x and z; the remaining two components are
    // zero.
    for (const d3dx::Vector3& p : m_points) m_outline.emplace_back(p.x, p.z, 0.0f, 0.0f);
    m_cut.clear();
    if (m_points.size() >= 3) {
        m_triangulator.triangulate(m_outline, &m_cut);
        if (g_cutObserver) g_cutObserver();
    }
}

void tbCollisionObject_area::makeTriangles(std::vector<simTriangle3D>& out, uint32_t alpha) const {
    out.clear();
    if (m_points.size() < 3) return;
    cutOutline();
    const bool flat = m_subKind == subKind_material;
    const float top = flat ? kMaterialAreaHeight : m_position.y;
    // Maps a cut vertex back to the world at the top height.
    auto world = [&](const d3dx::Vector4& p) { return d3dx::Vector3(p.x + m_position.x, top, p.y + m_position.z); };
    // Alpha goes into the top byte: for example, 200 gives 0xC8 there. Material-areas and prisms
    // use different low bytes.
    const uint32_t colour = alpha << 24 | (flat ? 0xFF0000u : 0xFFu);
    // Every three cut vertices form one triangle; a trailing partial group is ignored, so 7
    // vertices give 2 triangles.
    for (size_t i = 0; i + 2 < m_cut.size(); i += 3) {
        d3dx::Vector3 a = world(m_cut[i]), b = world(m_cut[i + 1]), c = world(m_cut[i + 2]);
        // A prism's top is wound the other way from a material-area's, as
        // the simulator reads the two kinds.
        if (!flat) std::swap(a, c);
        out.emplace_back(a, b, c, kUp, kUp, kUp, d3dx::Vector2(0, 0), d3dx::Vector2(1, 0), d3dx::Vector2(1, 1),
                         colour, colour, colour);
    }
    if (flat) return;
    // For example, position y 10 and y scale 0.5 give a bottom of 10 - 50 = -40.
    const float bottom = m_position.y - m_scale.y * kWallDepthPerScale;
    // Edge i runs to i+1, and the last edge wraps to point 0. A 4-point outline thus adds 8 wall
    // triangles.
    for (size_t i = 0; i < m_points.size(); ++i) {
        const d3dx::Vector3 p = worldPoint(i), n = worldPoint((i + 1) % m_points.size());
        const d3dx::Vector3 topP(p.x, top, p.z), topN(n.x, top, n.z);
        const d3dx::Vector3 bottomP(p.x, bottom, p.z), bottomN(n.x, bottom, n.z);
        d3dx::Plane wall;
        // The wall's normal comes from the plane through the top edge and one bottom corner, so it
        // follows the edge's direction.
        d3dx::PlaneFromPoints(&wall, &topP, &topN, &bottomN);
        const d3dx::Vector3 normal(wall.a, wall.b, wall.c);
        out.emplace_back(topP, topN, bottomN, normal, normal, normal, d3dx::Vector2(0, 0), d3dx::Vector2(1, 0),
                         d3dx::Vector2(1, 1), kWallColour, kWallColour, kWallColour);
        out.emplace_back(topP, bottomN, bottomP, normal, normal, normal, d3dx::Vector2(0, 0), d3dx::Vector2(1, 0),
                         d3dx::Vector2(1, 1), kWallColour, kWallColour, kWallColour);
    }
}
