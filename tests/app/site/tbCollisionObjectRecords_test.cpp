// The collision objects' and starting positions' records: golden sizes and
// field positions, write -> read -> write giving the same bytes for every
// kind, and damaged records refused by the factory without a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/site/tbCollisionObjectRecords.h"
#include "app/site/tbCollisionObject_area.h"
#include "app/site/tbCollisionObject_heightMap.h"
#include "app/site/tbCollisionObject_marker.h"
#include "app/site/tbCollisionObject_primitive.h"
#include "app/site/tbCollisionObject_skyline.h"
#include "app/site/tbFlyingSitePosition.h"
#include "app/site/tbSiteNames.h"
#include "engine/core/byteCursor.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Saves the object's own record through its save method, with no type tag in front. Tests that
// read records back through tbReadCollisionObject use taggedRecordOf instead.
Bytes recordOf(const tbCollisionObject& object) {
    tbWriteArchive out;
    object.save(out);
    return out.take();
}

// Writes through tbWriteCollisionObject, which puts a 4-byte type tag in front of the record.
// Every offset into these bytes is therefore the untagged offset plus 4, as in the damaged-record
// cases.
Bytes taggedRecordOf(const tbCollisionObject& object) {
    tbWriteArchive out;
    tbWriteCollisionObject(out, object);
    return out.take();
}

// Copies sizeof(T) bytes out with memcpy, so odd offsets such as 67 or 203 read correctly whatever
// their alignment. There is no bounds check: offset + sizeof(T) must lie within bytes.
template <class T>
T field(const Bytes& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// points must be 0 to 4, the corners of a 200 by 200 square around the area's origin.
// buildGeometry runs before returning, so the record carries the triangles that the size cases
// count.
std::unique_ptr<tbCollisionObject_area> areaWith(tbCollisionObject_area::SubKind kind, int points) {
    auto area = std::make_unique<tbCollisionObject_area>(kind, "New area", d3dx::Vector3(10, 20, 30));
    const d3dx::Vector3 square[4] = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
    for (int i = 0; i < points; ++i) area->addPoint(square[i]);
    area->buildGeometry();
    return area;
}

// Each post is a base and a top. In the record each post costs 24 bytes, two Vector3 of 12, after
// a 4-byte count.
std::unique_ptr<tbCollisionObject_skyline> skylineWithTwoPosts() {
    auto skyline = std::make_unique<tbCollisionObject_skyline>("New skyline");
    skyline->addPoint({{100, 0, 200}, {100, 50, 200}});
    skyline->addPoint({{300, 0, 200}, {300, 80, 200}});
    return skyline;
}

// One object of every kind, as the project makes them.
std::vector<std::unique_ptr<tbCollisionObject>> everyKind() {
    // Holds five objects, one per kind; RecordsCheckedInsideALargerFile loops exactly five times
    // over this list.
    std::vector<std::unique_ptr<tbCollisionObject>> objects;
    objects.push_back(std::make_unique<tbCollisionObject_primitive>(
        tbCollisionObject_primitive::shape_sphere, "New sphere", d3dx::Vector3(1, 2, 3), d3dx::Vector3(0.1f, 0.2f, 0.3f),
        d3dx::Vector3(4, 5, 6)));
    objects.push_back(std::make_unique<tbCollisionObject_heightMap>("New height-map", d3dx::Vector3(0, 0, 0),
                                                                    d3dx::Vector3(), d3dx::Vector3(1000, 1, 1000), 5));
    objects.push_back(areaWith(tbCollisionObject_area::subKind_wind, 4));
    objects.push_back(std::make_unique<tbCollisionObject_marker>("New marker", d3dx::Vector3(7, 0, 9)));
    objects.push_back(skylineWithTwoPosts());
    return objects;
}

TEST(CollisionObjectRecords, SizesOfEveryKind) {
    // With 4 points the top is 4 - 2 = 2 triangles and the four walls are 8, so windTriangles is
    // 10. The wind case below costs 72 * 10 = 720 bytes of triangles.
    const auto wind = areaWith(tbCollisionObject_area::subKind_wind, 4);
    const size_t windTriangles = 2 + 4 * 2;  // the top and two per wall
    ASSERT_EQ(wind->getTriangles().size(), windTriangles);
    struct Case {
        const char* name;
        std::unique_ptr<tbCollisionObject> object;
        size_t size;
    };
    // Each size is the 239-byte base record plus the kind's tail. For a height map that is 24 + a
    // 4-byte count + 50 * 50 cells of 48 bytes (120000). For an area it is a 4-byte kind, a 4-byte
    // point count, 12 bytes a point, a 4-byte triangle count, 72 bytes a triangle and, for wind
    // only, 12 bytes of wind values. A skyline adds a 4-byte count and 24 bytes a post.
    Case cases[] = {
        {"plane", std::make_unique<tbCollisionObject_primitive>(tbCollisionObject_primitive::shape_plane, "p",
                                                                d3dx::Vector3(), d3dx::Vector3(), d3dx::Vector3(1, 1, 1)),
         259},
        {"marker", std::make_unique<tbCollisionObject_marker>("m", d3dx::Vector3()), 239},
        {"50 x 50 height map",
         std::make_unique<tbCollisionObject_heightMap>("h", d3dx::Vector3(), d3dx::Vector3(), d3dx::Vector3(5000, 1, 5000),
                                                       50),
         239 + 24 + 4 + 120000},
        {"area of two points", areaWith(tbCollisionObject_area::subKind_area, 2), 239 + 4 + 4 + 24 + 4},
        {"material-area of three points", areaWith(tbCollisionObject_area::subKind_material, 3),
         239 + 4 + 4 + 36 + 4 + 72},
        {"wind-area of four points", areaWith(tbCollisionObject_area::subKind_wind, 4),
         239 + 4 + 4 + 48 + 4 + 72 * windTriangles + 12},
        {"skyline of two posts", skylineWithTwoPosts(), 239 + 4 + 48},
    };
    // Only the untagged record is measured here, so none of these sizes includes the 4-byte tag.
    for (const Case& c : cases) EXPECT_EQ(recordOf(*c.object).size(), c.size) << c.name;
    tbWriteArchive out;
    // Positions have a fixed-size record: the same 92 bytes whatever the name or kind.
    tbFlyingSitePosition("New position", {1, 2, 3}, 1).save(out);
    EXPECT_EQ(out.size(), tbFlyingSitePosition::kRecordSize);
    EXPECT_EQ(out.size(), 92u);
}

// The base record is laid out as follows. Bytes 0..63 hold the zero-padded name, followed by three
// flag bytes, a u32 type at 67 and a u32 material at 71. Two 4x4 float matrices sit at 75 and 139,
// then position, scale and angles as three floats each from 203 to 239.
TEST(CollisionObjectRecords, NewObjectBaseRecord) {
    const tbCollisionObject_marker marker("New marker", {12.5f, 0, -3});
    const Bytes bytes = recordOf(marker);
    ASSERT_EQ(bytes.size(), tbCollisionObject::kBaseRecordSize);
    // Building the string from the raw pointer stops at the first zero byte, which the loop below
    // proves lies inside the 64-byte name field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "New marker");
    for (size_t i = std::strlen("New marker"); i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[64], 1);  // draw
    EXPECT_EQ(bytes[65], 1);  // flag A
    EXPECT_EQ(bytes[66], 0);  // flag B
    EXPECT_EQ(field<uint32_t>(bytes, 67), 3u);  // marker
    EXPECT_EQ(field<uint32_t>(bytes, 71), 0u);  // material
    // i % 5 == 0 picks indices 0, 5, 10 and 15, the diagonal, so both matrices of a new object
    // must be identity.
    for (size_t matrix : {75u, 139u})
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(field<float>(bytes, matrix + 4 * size_t(i)), i % 5 == 0 ? 1.0f : 0.0f) << matrix << " " << i;
    // Position x is at 203, y at 207 and z at 211; y is 0 here and not checked.
    EXPECT_EQ(field<float>(bytes, 203), 12.5f);
    EXPECT_EQ(field<float>(bytes, 211), -3.0f);
    EXPECT_EQ(field<float>(bytes, 215), 1.0f);  // scale
    EXPECT_EQ(field<float>(bytes, 227), 0.0f);  // angles
}

// Position record layout: 64-byte name, u32 kind at 64, position floats at 68, 72 and 76, and a
// float at 84 that a new position leaves at 0.
TEST(CollisionObjectRecords, PositionRecordFields) {
    tbWriteArchive out;
    tbFlyingSitePosition("default 1", {1, 2, 3}, 1).save(out);
    const Bytes bytes = out.take();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "default 1");
    EXPECT_EQ(field<uint32_t>(bytes, 64), 1u);
    EXPECT_EQ(field<float>(bytes, 68), 1.0f);
    EXPECT_EQ(field<float>(bytes, 76), 3.0f);
    EXPECT_EQ(field<float>(bytes, 84), 0.0f);
    tbReadArchive in(bytes.data(), bytes.size());
    const auto read = tbFlyingSitePosition::read(in);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getName(), "default 1");
    EXPECT_EQ(read->getKind(), 1u);
    EXPECT_EQ(read->getPosition(), (d3dx::Vector3{1, 2, 3}));
    tbWriteArchive again;
    read->save(again);
    // Reading and saving again must give the same 92 bytes, so nothing in the record is lost or
    // defaulted differently on read.
    EXPECT_EQ(again.take(), bytes);
}

TEST(CollisionObjectRecords, EveryKindRoundTripsByTag) {
    for (const auto& object : everyKind()) {
        const Bytes bytes = taggedRecordOf(*object);
        tbReadArchive in(bytes.data(), bytes.size());
        const auto read = tbReadCollisionObject(in);
        ASSERT_TRUE(read) << object->getName() << ": " << in.error();
        // The reader must stop exactly at the end of the record; any byte left over or read past
        // would shift the next record in a site file.
        EXPECT_EQ(in.position(), bytes.size()) << object->getName();
        EXPECT_EQ(read->getType(), object->getType());
        // Comparing the rewritten bytes covers every field of every kind at once, not only the
        // type.
        EXPECT_EQ(taggedRecordOf(*read), bytes) << object->getName();
    }
}

// tbCheckCollisionObjectRecord checks a record whose tag the caller has already read with
// cursor.u32(). It must leave the cursor on the first byte after that record, so five checks walk
// exactly the five objects.
TEST(CollisionObjectRecords, RecordsCheckedInsideALargerFile) {
    Bytes file;
    for (const auto& object : everyKind()) {
        const Bytes bytes = taggedRecordOf(*object);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    // The trailing byte shows that no check reads past its own record. Reading it back as 0xAB
    // with cursor.ok() still true proves the five checks consumed exactly the objects' bytes.
    file.push_back(0xAB);  // whatever follows the objects
    utils::ByteCursor cursor(file.data(), file.size());
    for (int i = 0; i < 5; ++i) {
        const uint32_t tag = cursor.u32();
        std::string error;
        ASSERT_TRUE(tbCheckCollisionObjectRecord(cursor, tag, error)) << i << ": " << error;
    }
    EXPECT_EQ(cursor.u8(), 0xAB);
    EXPECT_TRUE(cursor.ok());
}

TEST(CollisionObjectRecords, DamagedRecordsAreRefused) {
    const Bytes marker = taggedRecordOf(tbCollisionObject_marker("m", {}));
    const Bytes area = taggedRecordOf(*areaWith(tbCollisionObject_area::subKind_area, 3));
    const Bytes heightMap = taggedRecordOf(
        tbCollisionObject_heightMap("h", {}, {}, {100, 1, 100}, 3));
    // Takes the bytes by value, so each case patches its own copy and the three base records stay
    // intact.
    auto patched = [](Bytes bytes, size_t offset, uint32_t value) {
        std::memcpy(bytes.data() + offset, &value, 4);
        return bytes;
    };
    // Offsets below count the tag in front (4 bytes).
    const size_t inner = 4 + 67, tail = 4 + 239;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;  // empty: the bytes ran out
    };
    // For an area, tail holds the kind, tail + 4 the point count and, after three 12-byte points,
    // tail + 8 + 36 the triangle count. For a height map, the cells-a-side count is at tail + 24.
    const Case cases[] = {
        {"unknown tag", patched(marker, 0, 5), "unknown collision object type 5"},
        {"tag and record disagree", patched(marker, inner, 0), "collision object of type 3 whose record says type 0"},
        {"area kind 3", patched(area, tail, 3), "unknown area kind 3"},
        {"area points past the end", patched(area, tail + 4, 0x10000000), "count of area points larger than the file"},
        {"area triangles past the end", patched(area, tail + 8 + 36, 1000), "count of area triangles larger than the file"},
        {"height map larger than the file", patched(heightMap, tail + 24, 1024),
         "height map of 1024 cells a side larger than the file"},
        {"height map of no cells", patched(heightMap, tail + 24, 0), "height map of 0 cells a side"},
        {"height map of one cell", patched(heightMap, tail + 24, 1), "height map of 1 cells a side"},
        {"height map over 1024 a side", patched(heightMap, tail + 24, 1025), "height map of 1025 cells a side"},
        {"height map count negative as i32", patched(heightMap, tail + 24, 0xFFFFFFFF),
         "height map of 4294967295 cells a side"},
        {"primitive shape 4",
         patched(taggedRecordOf(tbCollisionObject_primitive(tbCollisionObject_primitive::shape_cube, "c", {}, {},
                                                            {1, 1, 1})),
                 tail, 4),
         "unknown primitive shape 4"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        tbReadArchive in(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(tbReadCollisionObject(in), nullptr) << c.name;
        EXPECT_EQ(in.error(), c.reason) << c.name;
    }
    // Every record cut short anywhere is refused.
    for (const auto& object : everyKind()) {
        const Bytes bytes = taggedRecordOf(*object);
        // Every cut from 0 up to 300 bytes is tried, covering the whole base record and the start
        // of each tail. Past 300 the step is 97, which keeps the larger records' loops short. The
        // full size itself is never tried, since it reads.
        for (size_t size = 0; size < bytes.size(); size += (size < 300 ? 1 : 97)) {
            tbReadArchive in(bytes.data(), size);
            EXPECT_EQ(tbReadCollisionObject(in), nullptr) << object->getName() << " cut to " << size;
        }
    }
}

// An outline or skyline at its bound reads back; one point or post more,
// which only a crafted file holds, is refused with the object named, and
// editing adds none past the bound. (A crafted outline of thousands of
// points froze the editor in its triangulation.)
TEST(CollisionObjectRecords, PointsAndPostsBeyondTheirBoundsAreRefused) {
    // One point repeated: the outline is as long as the bound, yet costs
    // nothing to triangulate.
    tbCollisionObject_area area(tbCollisionObject_area::subKind_area, "Pond", {});
    // addPoint returns false once the outline holds kMaxPoints, which ends the loop exactly at the
    // bound.
    while (area.addPoint({5, 0, 5})) {}
    ASSERT_EQ(area.getPoints().size(), tbCollisionObject_area::kMaxPoints);
    tbCollisionObject_skyline skyline("Tree line");
    while (skyline.addPoint({{5, 0, 5}, {5, 20, 5}})) {}
    ASSERT_EQ(skyline.getPoints().size(), tbCollisionObject_skyline::kMaxPosts);
    // For an area the point count sits 4 bytes after tail, behind the area kind; for a skyline the
    // post count is the first field at tail.
    const size_t tail = 4 + 239;
    const struct {
        Bytes full;
        size_t countAt, recordSize, limit;
        std::string reason;
    } cases[] = {
        {taggedRecordOf(area), tail + 4, 12, tbCollisionObject_area::kMaxPoints,
         "\"Pond\" has 1001 outline points, more than the 1000 it may have"},
        {taggedRecordOf(skyline), tail, 24, tbCollisionObject_skyline::kMaxPosts,
         "\"Tree line\" has 1001 posts, more than the 1000 it may have"},
    };
    for (const auto& c : cases) {
        tbReadArchive atBound(c.full.data(), c.full.size());
        // The record at the bound must still read, so the check refuses only counts above the
        // limit.
        EXPECT_NE(tbReadCollisionObject(atBound), nullptr) << atBound.error();
        // One record more, a copy of the first, and the count raised.
        Bytes over = c.full;
        // Inserts a copy of the first element right after the count. The record then really holds
        // limit + 1 elements and the refusal cannot come from the bytes running out.
        over.insert(over.begin() + std::ptrdiff_t(c.countAt + 4), c.full.begin() + std::ptrdiff_t(c.countAt + 4),
                    c.full.begin() + std::ptrdiff_t(c.countAt + 4 + c.recordSize));
        const uint32_t count = uint32_t(c.limit + 1);
        // Only the count is raised; the elements that follow, including an area's triangles, are
        // simply shifted by the inserted copy.
        std::memcpy(over.data() + c.countAt, &count, 4);
        tbReadArchive in(over.data(), over.size());
        EXPECT_EQ(tbReadCollisionObject(in), nullptr) << c.reason;
        EXPECT_EQ(in.error(), c.reason);
    }
}

TEST(CollisionObjectRecords, HeightMapCellsAreWrittenTheSameEveryTime) {
    // Two maps built alike must save byte for byte alike, so nothing in the cells depends on
    // memory left unset.
    const tbCollisionObject_heightMap a("h", {}, {}, {100, 1, 100}, 4);
    const tbCollisionObject_heightMap b("h", {}, {}, {100, 1, 100}, 4);
    const Bytes bytes = recordOf(a);
    EXPECT_EQ(bytes, recordOf(b));
    // The first cell follows the base record, 24 bytes of height-map fields and the 4-byte
    // cells-a-side count. Each cell holds four int32 values of 255 at +16 and four floats of 1.0
    // at +32, 255 / 255 as a float.
    const size_t firstCell = 239 + 28;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(field<int32_t>(bytes, firstCell + 16 + 4 * i), 255) << i;
        EXPECT_EQ(field<float>(bytes, firstCell + 32 + 4 * i), 1.0f) << i;  // the colour's float copy
    }
    // Whatever floats a file carries, the map writes them from its colour.
    Bytes odd = taggedRecordOf(a);
    const float junk = 123.0f;
    // The tagged record puts the junk float 4 bytes further on, in the first cell's first float
    // copy.
    std::memcpy(odd.data() + 4 + firstCell + 32, &junk, 4);
    tbReadArchive in(odd.data(), odd.size());
    const auto read = tbReadCollisionObject(in);
    ASSERT_TRUE(read);
    // Saving the read map gives the original untagged bytes, so the junk 123.0 was replaced from
    // the int colour.
    EXPECT_EQ(recordOf(*read), bytes);
}

TEST(CollisionObjectRecords, AreaTrianglesComeFromThePoints) {
    const auto wind = areaWith(tbCollisionObject_area::subKind_wind, 4);
    wind->setWindSpeed(7.5f);
    wind->setTurbulence(0.25f);
    wind->setThermals(2.0f);
    Bytes bytes = taggedRecordOf(*wind);
    // The first triangle's first corner, moved far off in the file.
    const size_t firstTriangle = 4 + 239 + 4 + 4 + 48 + 4;
    const float far = 1.0e6f;
    std::memcpy(bytes.data() + firstTriangle, &far, 4);
    tbReadArchive in(bytes.data(), bytes.size());
    const auto read = tbReadCollisionObject(in);
    ASSERT_TRUE(read);
    const auto& area = dynamic_cast<const tbCollisionObject_area&>(*read);
    EXPECT_EQ(area.getTriangles().size(), wind->getTriangles().size());
    // The moved corner is gone after reading: the triangles are rebuilt from the points, so the
    // record matches the one saved from the untouched area.
    EXPECT_EQ(taggedRecordOf(area), taggedRecordOf(*wind));
    EXPECT_EQ(area.getWindSpeed(), 7.5f);
    EXPECT_EQ(area.getTurbulence(), 0.25f);
    EXPECT_EQ(area.getThermals(), 2.0f);
    // Only a wind-area carries the wind values.
    const auto plain = areaWith(tbCollisionObject_area::subKind_area, 4);
    plain->setWindSpeed(7.5f);
    // A plain area's record is 12 bytes shorter even after setWindSpeed, so the three wind floats
    // are written only for the wind kind.
    EXPECT_EQ(recordOf(*plain).size(), recordOf(*wind).size() - 12);
}

TEST(CollisionObjectRecords, SkylinePostsAtTheOriginAreDropped) {
    tbCollisionObject_skyline skyline("s");
    skyline.addPoint({{0, 0, 0}, {0, 50, 0}});
    skyline.addPoint({{10, 0, 0}, {10, 50, 0}});
    // The first post has its base at the origin and the third its top at the origin. Only the
    // second, with neither end at the origin, comes back from the record.
    skyline.addPoint({{20, 0, 0}, {0, 0, 0}});
    const Bytes bytes = taggedRecordOf(skyline);
    tbReadArchive in(bytes.data(), bytes.size());
    const auto read = tbReadCollisionObject(in);
    ASSERT_TRUE(read);
    const auto& posts = dynamic_cast<const tbCollisionObject_skyline&>(*read).getPoints();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].base, (d3dx::Vector3{10, 0, 0}));
}

TEST(CollisionObjectRecords, NamesLongerThanTheFieldAreRefused) {
    tbCollisionObject_marker marker("m", {});
    tbFlyingSitePosition position("p", {}, 0);
    // longest fills the name field but for its terminator; one more character is refused.
    const std::string longest(kSiteNameMaxLength, 'x'), tooLong(kSiteNameMaxLength + 1, 'y');
    EXPECT_TRUE(marker.setName(longest));
    EXPECT_TRUE(position.setName(longest));
    // A refused setName returns false and keeps the previous name, as the next two checks show.
    EXPECT_FALSE(marker.setName(tooLong));
    EXPECT_FALSE(position.setName(tooLong));
    EXPECT_EQ(marker.getName(), longest);
    EXPECT_EQ(position.getName(), longest);
    // The whole name reaches the record and comes back.
    const Bytes bytes = taggedRecordOf(marker);
    tbReadArchive in(bytes.data(), bytes.size());
    EXPECT_EQ(tbReadCollisionObject(in)->getName(), longest);
    // A field filled to its end without a terminator reads as 63 characters,
    // which the record can hold again.
    Bytes unterminated = bytes;
    // Byte 63 of the name field, behind the 4-byte tag, is where the terminator of the
    // 63-character name sits. Overwriting it leaves a field with no zero byte, and reading still
    // yields the first 63 characters.
    unterminated[4 + 63] = 'z';
    tbReadArchive in2(unterminated.data(), unterminated.size());
    const auto read = tbReadCollisionObject(in2);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getName(), longest);
}

}  // namespace
