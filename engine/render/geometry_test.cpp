// The CPU side of the renderer, without a GPU: built-in meshes, camera math and text layout.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"

namespace engine::render {
namespace {

// Every built-in mesh: each triangle faces away from the mesh's inside (its normal agrees with
// its corners' normals), so back-face culling never drops a visible face; the bounds are the
// documented size.
TEST(BuiltInMeshes, FaceOutwardAndHaveTheirDocumentedSize) {
    struct Case {
        Primitive p;
        glm::vec3 size;
    };
    const Case cases[] = {{Primitive::Box, {1, 1, 1}},      {Primitive::Sphere, {1, 1, 1}},
                          {Primitive::Cylinder, {1, 2, 1}}, {Primitive::Capsule, {1, 2, 1}},
                          {Primitive::Plane, {10, 0, 10}},  {Primitive::Cone, {1, 1, 1}},
                          {Primitive::Wheel, {0.3f, 1, 1}}};
    for (const Case& c : cases) {
        MeshData m = makePrimitive(c.p);
        SCOPED_TRACE(std::string(primitiveName(c.p)));
        ASSERT_GT(m.triangles(), 0u);
        EXPECT_NEAR(m.boundsMax.x - m.boundsMin.x, c.size.x, 1e-3f);
        EXPECT_NEAR(m.boundsMax.y - m.boundsMin.y, c.size.y, 1e-3f);
        EXPECT_NEAR(m.boundsMax.z - m.boundsMin.z, c.size.z, 1e-3f);
        int wrong = 0, counted = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                         &d = m.vertices[m.indices[i + 2]];
            glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(face) < 1e-7f) continue; // the poles' slivers
            ++counted;
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0) ++wrong;
        }
        EXPECT_GT(counted, 0);
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(primitiveFromName("wheel"), Primitive::Wheel);
    EXPECT_FALSE(primitiveFromName("teapot"));
}

TEST(BuiltInMeshes, TheWheelTurnsAboutX) {
    MeshData m = makePrimitive(Primitive::Wheel);
    // The tread lies at radius 0.5 from the x axis.
    float farthest = 0;
    for (const Vertex& v : m.vertices)
        farthest = std::max(farthest, std::hypot(v.position.y, v.position.z));
    EXPECT_NEAR(farthest, 0.5f, 1e-4f);
}

// A camera 10 m behind the origin looking along +z, on a 1000 x 500 screen.
struct Lens : ::testing::Test {
    CameraLens lens;
    CameraPose pose{{0, 0, -10}, glm::quat(1, 0, 0, 0)};
    ScreenSize screen{1000, 500};
};

TEST_F(Lens, PointsOnTheAxisLandInTheViewportsCentre) {
    for (bool ortho : {false, true}) {
        lens.orthographic = ortho;
        glm::vec3 s = worldToScreenPoint(lens, pose, screen, {0, 0, 5});
        EXPECT_NEAR(s.x, 500, 1e-3f);
        EXPECT_NEAR(s.y, 250, 1e-3f);
        EXPECT_NEAR(s.z, 15, 1e-4f);
        // Right is +x and up is +y on screen, as in the world.
        glm::vec3 r = worldToScreenPoint(lens, pose, screen, {1, 1, 5});
        EXPECT_GT(r.x, 500);
        EXPECT_GT(r.y, 250);
    }
    // Behind the camera the distance is negative.
    EXPECT_LT(worldToScreenPoint(lens, pose, screen, {0, 0, -20}).z, 0);
}

TEST_F(Lens, AMinimapViewportMapsIntoItsCorner) {
    lens.orthographic = true;
    lens.orthographicSize = 5;
    lens.viewport = {0.75f, 0.5f, 0.25f, 0.5f}; // the top-right quarter: 250 x 250 pixels
    glm::vec4 vp = viewportPixels(lens, screen);
    EXPECT_EQ(vp, glm::vec4(750, 250, 250, 250));
    glm::vec3 centre = worldToScreenPoint(lens, pose, screen, {0, 0, 0});
    EXPECT_NEAR(centre.x, 875, 1e-3f);
    EXPECT_NEAR(centre.y, 375, 1e-3f);
    // Half the view's height (5 m) up reaches the viewport's top edge.
    EXPECT_NEAR(worldToScreenPoint(lens, pose, screen, {0, 5, 0}).y, 500, 1e-3f);
}

TEST_F(Lens, TheRayThroughAScreenPointPassesThroughWhatIsThere) {
    pose.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)) *
                    glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    for (bool ortho : {false, true}) {
        lens.orthographic = ortho;
        const glm::vec3 world(2, -1, 4);
        glm::vec3 s = worldToScreenPoint(lens, pose, screen, world);
        Ray r = screenPointToRay(lens, pose, screen, {s.x, s.y});
        glm::vec3 closest = r.origin + r.direction * glm::dot(world - r.origin, r.direction);
        EXPECT_NEAR(glm::distance(closest, world), 0, 1e-3f) << (ortho ? "orthographic" : "perspective");
        EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
    }
}

TEST(Text, Utf8DecodesTurkishLettersAndSurvivesBrokenBytes) {
    EXPECT_EQ(decodeUtf8("çğıİşöü"), (std::vector<char32_t>{0xE7, 0x11F, 0x131, 0x130, 0x15F, 0xF6, 0xFC}));
    EXPECT_EQ(decodeUtf8("a\xC3"), (std::vector<char32_t>{'a', 0xFFFD})); // cut off
    EXPECT_EQ(decodeUtf8("\xFF"
                         "b"),
              (std::vector<char32_t>{0xFFFD, 'b'})); // not UTF-8
}

TEST(Text, TheFontHasEveryTurkishLetterAndLaysOutByAlignment) {
    Font f;
    std::string error;
    if (!f.load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 32, error)) GTEST_SKIP() << error;
    for (char32_t c : decodeUtf8("çğıİşöüÇĞŞÖÜ"))
        EXPECT_TRUE(f.has(c)) << uint32_t(c);
    // And every character the string tables put on screen ("Starting…", dashes, quotes).
    for (const char* table : {"en", "tr"}) {
        std::ifstream in(std::string(GW_SOURCE_DIR "/assets/strings/") + table + ".yaml");
        ASSERT_TRUE(in) << table;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (char32_t c : decodeUtf8(text))
            if (c >= 32) {
                EXPECT_TRUE(f.has(c)) << table << ": U+" << std::hex << uint32_t(c);
            }
    }
    const glm::vec4 box{100, 50, 400, 60};
    auto span = [&](TextAlign a) {
        auto q = f.layout("Şoför", 32, box, a, TextVAlign::Middle);
        EXPECT_EQ(q.size(), 5u);
        return std::pair{q.front().min.x, q.back().max.x};
    };
    auto [l0, l1] = span(TextAlign::Left);
    auto [c0, c1] = span(TextAlign::Centre);
    auto [r0, r1] = span(TextAlign::Right);
    EXPECT_NEAR(l0, 100, 4);
    EXPECT_NEAR(r1, 500, 4);
    EXPECT_NEAR((c0 + c1) / 2, 300, 4);
    EXPECT_NEAR(l1 - l0, r1 - r0, 1.5f);
    // A missing font is an error that names the file.
    Font none;
    EXPECT_FALSE(none.load("/nonexistent/font.ttf", 32, error));
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

} // namespace
} // namespace engine::render
