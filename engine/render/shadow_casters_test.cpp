// Which meshes the shadow pass draws: those whose bounds reach into the light's box around the
// camera's view, whether or not the camera itself sees them. Drawn offscreen with the real
// renderer; skipped where no OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace {

using namespace engine::render;

struct ShadowCasters : ::testing::Test {
    static constexpr int kW = 320, kH = 240;
    std::unique_ptr<Window> window;
    Renderer renderer;
    CameraView camera;
    Environment env;

    void SetUp() override {
        std::string msg;
        window = Window::openOffscreen(kW, kH, msg);
        if (!window) GTEST_SKIP() << msg;
        ASSERT_TRUE(renderer.init(msg)) << msg;
        // Ten metres up, looking 45 degrees down the +z axis at the ground around the origin;
        // the light falls the same way, so what hangs behind the camera throws its shadow forward.
        camera.pose.position = {0, 10, -10};
        camera.pose.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0));
        env.lightDirection = glm::normalize(glm::vec3(0, -1, 1));
        env.shadowDistance = 60;
        env.fog = false;
    }

    DrawItem box(glm::vec3 centre, glm::vec3 size, glm::vec4 colour = glm::vec4(0.8f, 0.8f, 0.8f, 1)) const {
        return {renderer.mesh(Primitive::Box), glm::scale(glm::translate(glm::mat4(1), centre), size),
                colour};
    }

    void draw(const std::vector<DrawItem>& items) {
        window->makeCurrent();
        renderer.beginFrame(kW, kH);
        for (const DrawItem& item : items)
            renderer.submit(item);
        renderer.drawCamera(camera, env);
        renderer.endFrame(false);
    }

    // The brightness of the picture where the world point lands.
    float lumaAt(glm::vec3 world) const {
        const glm::vec3 s = worldToScreenPoint(camera.lens, camera.pose, {kW, kH}, world);
        const uint32_t p = renderer.readPixels().pixel(int(s.x), kH - 1 - int(s.y));
        return 0.2126f * float(p >> 24) + 0.7152f * float((p >> 16) & 255) + 0.0722f * float((p >> 8) & 255);
    }
};

TEST_F(ShadowCasters, AMeshBehindTheCameraStillShadesTheGroundItSees) {
    const DrawItem ground = box({0, -0.05f, 20}, {100, 0.1f, 100});
    // A slab in the air above and behind the camera, wholly out of its view: its shadow falls
    // on the ground at the centre of the picture.
    const DrawItem slab = box({0, 25, -25}, {4, 1, 4});
    draw({ground});
    const float litBefore = lumaAt({0, 0, 0});
    draw({ground, slab});
    EXPECT_EQ(renderer.stats().instances, 1) << "the camera sees only the ground";
    EXPECT_EQ(renderer.stats().shadowInstances, 2);
    EXPECT_LT(lumaAt({0, 0, 0}), litBefore * 0.75f) << "the slab's shadow lies on the ground ahead";
    EXPECT_NEAR(lumaAt({6, 0, 0}), litBefore, 2.0f) << "beside the shadow the ground stays lit";
}

TEST_F(ShadowCasters, MeshesFarOutsideTheLightsBoxAreLeftOutOfTheShadowPass) {
    struct Case {
        const char* what;
        glm::vec3 centre;
        int casters; // with the ground
    };
    const std::vector<Case> cases = {
        {"beside the view, inside the box", {25, 1, 20}, 2},
        {"a kilometre away", {1000, 1, 1000}, 1},
        {"far behind the camera, against the light", {0, 1, -200}, 1},
        {"far to the side", {-300, 1, 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw({box({0, -0.05f, 20}, {100, 0.1f, 100}), box(c.centre, {1, 2, 1})});
        EXPECT_EQ(renderer.stats().shadowInstances, c.casters);
    }
}

} // namespace
