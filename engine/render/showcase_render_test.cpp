// The showcase drawn offscreen, checked at a few places of the picture: the sky, lit ground, the
// ground in a shadow, and the button. Needs an OpenGL 3.3 context (SDL's offscreen driver gives
// one without a display); skipped where none can be made.
#include <gtest/gtest.h>

#include <cmath>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/render/install.h"
#include "engine/render/window.h"
#include "engine/ui/install.h"
#include "host/host.h"

namespace {

using namespace engine::render;

struct Rgb {
    float r, g, b;
    float luma() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

struct Showcase : ::testing::Test {
    static constexpr int kW = 960, kH = 540;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<engine::Engine> engine;
    Image picture;

    void SetUp() override {
        std::string msg;
        window = Window::openOffscreen(kW, kH, msg);
        if (!window) GTEST_SKIP() << msg;
        renderer = std::make_unique<Renderer>();
        ASSERT_TRUE(renderer->init(msg)) << msg;
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions());
        app::setUpEngine(*engine);
        RenderService* rs = RenderService::of(engine.get());
        rs->attach(renderer.get());
        rs->setScreen(kW, kH);
        ASSERT_TRUE(engine->loadSceneNow("showcase"));
        EXPECT_TRUE(engine->log().texts(engine::LogLevel::Error).empty());
        for (int i = 0; i < 3; ++i) {
            engine->frame(1.0f / 60);
            renderer->endFrame(false);
        }
        picture = renderer->readPixels();
    }
    void TearDown() override {
        if (engine) RenderService::of(engine.get())->attach(nullptr);
        engine.reset();
    }

    // The colour at a screen point (bottom-left origin), averaged over a 3 x 3 patch.
    Rgb at(float x, float y) const {
        Rgb c{0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                uint32_t p = picture.pixel(int(x) + dx, kH - 1 - int(y) + dy);
                c.r += float(p >> 24) / 255 / 9;
                c.g += float((p >> 16) & 255) / 255 / 9;
                c.b += float((p >> 8) & 255) / 255 / 9;
            }
        return c;
    }
    Rgb ground(host::Vec3 world) const {
        host::Vec3 s = host::render::mainCamera().worldToScreenPoint(world);
        EXPECT_GT(s.z, 0);
        EXPECT_TRUE(s.x > 0 && s.x < kW && s.y > 0 && s.y < kH) << s.x << ", " << s.y;
        // Not under the minimap in the right-hand corner, which draws the ground from above.
        EXPECT_FALSE(s.x > kW * 0.77f && s.y > kH * 0.38f && s.y < kH * 0.68f) << s.x << ", " << s.y;
        return at(s.x, s.y);
    }
};

TEST_F(Showcase, SkyGroundShadowAndButtonShowWhereTheyShould) {
    // The sky: blue above the horizon.
    Rgb sky = at(kW / 2.0f, kH - 4);
    EXPECT_GT(sky.b, sky.r + 0.15f);
    EXPECT_GT(sky.b, 0.6f);

    // Lit ground in front of the capsule, and the ground in the capsule's shadow: the sun
    // travels down, to the left and away, so the shadow lies half a shadow's length that way.
    host::Vec3 sun = host::scene::find("Sun").transform().forward();
    host::Vec3 capsuleTop{5.6f, 2.0f, 6.0f};
    host::Vec3 shadowEnd = capsuleTop + sun * (capsuleTop.y / -sun.y);
    host::Vec3 shadowMiddle = (host::Vec3{5.6f, 0, 6.0f} + shadowEnd) * 0.5f;
    Rgb lit = ground({4.2f, 0, 1.5f});
    Rgb shade = ground(shadowMiddle);
    EXPECT_GT(lit.g, lit.r);
    EXPECT_GT(lit.g, lit.b);
    EXPECT_GT(lit.luma(), 0.4f);
    EXPECT_LT(shade.luma(), lit.luma() * 0.75f) << "shadow " << shade.luma() << " lit " << lit.luma();
    EXPECT_GT(shade.g, shade.b); // still grass, only darker

    // The button: orange, left of its caption.
    auto* ui = engine::ui::UiService::of(engine.get());
    host::Object button(engine->world().findByPath("Canvas/GreetButton"));
    engine::ui::Rect r = ui->rectOf(button.get<engine::ui::RectTransformComponent>());
    Rgb orange = at(r.x + 14, r.y + r.height / 2);
    EXPECT_GT(orange.r, 0.75f);
    EXPECT_GT(orange.g, 0.35f);
    EXPECT_LT(orange.g, 0.75f);
    EXPECT_LT(orange.b, 0.3f);

    // One instanced call per mesh: the showcase's seven meshes (the glass box shares the boxes'
    // mesh but draws after the opaque ones), twice for the minimap, plus the sky.
    EXPECT_LE(renderer->stats().drawCalls, 30);
}

TEST_F(Showcase, TheCullingMaskLeavesOutOtherLayers) {
    // The ground sits on layer 0; a camera that sees only layer 5 shows the sky's ground colour there.
    host::Vec3 spot{4.2f, 0, 1.5f};
    Rgb before = ground(spot);
    auto* cam = host::render::mainCamera().object().get<CameraComponent>();
    cam->cullingMask = host::LayerMask::of(5);
    engine->frame(1.0f / 60);
    renderer->endFrame(false);
    picture = renderer->readPixels();
    Rgb after = ground(spot);
    EXPECT_GT(before.g, before.b + 0.1f);
    EXPECT_LT(std::fabs(after.g - after.b), 0.08f) << after.r << " " << after.g << " " << after.b;
}

TEST_F(Showcase, TheCameraRayAndScreenPointAgree) {
    host::Camera cam = host::render::mainCamera();
    ASSERT_FALSE(cam.empty());
    host::Vec3 target{1.5f, 0.25f, 4.0f};
    host::Vec3 s = cam.worldToScreenPoint(target);
    host::Ray ray = cam.screenPointToRay({s.x, s.y});
    // The ray through the point's screen position passes through the point.
    host::Vec3 toTarget = target - ray.origin;
    float along = host::dot(toTarget, ray.direction);
    EXPECT_NEAR(host::distance(ray.origin + ray.direction * along, target), 0, 1e-3f);
    EXPECT_NEAR(s.z,
                host::dot(target - cam.object().transform().position(), cam.object().transform().forward()),
                1e-3f);
}

} // namespace
