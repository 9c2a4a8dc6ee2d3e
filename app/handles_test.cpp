// Every kind of component handle, as the game holds them: found on the object that carries the
// component (and empty on one that does not), answering that object while it lives, and once the
// object is destroyed testing empty, answering an empty object and logging one error naming the
// kind for each call through it.
#include <functional>
#include <string>
#include <vector>

#include "app/game_test.h"
#include "host/audio.h"
#include "host/nav.h"
#include "host/physics.h"
#include "host/physics2d.h"
#include "host/render.h"
#include "host/services.h"
#include "host/terrain.h"
#include "host/ui.h"

namespace {

using app::testing::GameTest;

// One object of each kind, and one with none of them.
const char* kScene = R"(objects:
  - name: Hud
    components:
      - type: Canvas
    children:
      - name: Picture
        components:
          - type: Image
      - name: Caption
        components:
          - type: Label
      - name: Volume
        components:
          - type: Slider
      - name: Sound
        components:
          - type: Toggle
      - name: PlayerName
        components:
          - type: TextField
  - name: Horn
    components:
      - type: AudioSource
  - name: Crate
    components:
      - type: RigidBody
      - type: MeshRenderer
    children:
      - name: Wheel
        components:
          - type: PhysicsWheel
  - name: Eye
    components:
      - type: Camera
  - name: Hills
    components:
      - type: Terrain
        resolution: 9
        size: [10, 2, 10]
  - name: Walker
    components:
      - type: NavAgent
  - name: Puck
    components:
      - type: Body2D
  - name: Bare
)";

// A handle kept by the test, seen only through what every handle answers.
struct Kept {
    std::string kind;
    host::Object carrier;
    std::function<bool()> empty;
    std::function<host::Object()> object;
    std::function<void()> call;  // something that needs the component
    std::string error;           // what that call logs through an empty handle
};

template <class H> Kept keep(std::string kind, host::Object carrier, H h, std::function<void(H)> call,
                             const std::string& what, const std::string& operation) {
    return {std::move(kind),
            carrier,
            [h] { return h.empty(); },
            [h] { return h.object(); },
            [h, call] { call(h); },
            "cannot " + operation + ": the " + what +
                " handle is empty (never set, or its object was destroyed)"};
}

struct Handles : GameTest {};

TEST_F(Handles, EachKindIsFoundOnItsObjectAndTestsEmptyOnceTheObjectIsGone) {
    start();
    ASSERT_TRUE(e().loadSceneNow(sceneFile(kScene, "handles").string()));
    ASSERT_EQ(e().sceneErrors(), std::vector<std::string>{});
    frame();
    const host::Object bare = find("Bare");

    // Each kind's look-up: the handle on its object, and an empty one on an object without it
    // and on an empty object.
    std::vector<Kept> kept;
    auto found = [&](const char* kind, const char* path, auto of, auto call, const char* what,
                     const char* op) {
        SCOPED_TRACE(kind);
        const host::Object carrier = at(path);
        auto h = of(carrier);
        EXPECT_TRUE(bool(h));
        EXPECT_TRUE(of(bare).empty());
        EXPECT_TRUE(of(host::Object()).empty());
        kept.push_back(keep<decltype(h)>(kind, carrier, h, call, what, op));
    };
    found("canvas", "Hud", host::ui::canvasOf, [](host::Canvas c) { c.setEnabled(true); }, "canvas",
          "enable it");
    found("image", "Hud/Picture", host::ui::imageOf, [](host::Image c) { c.setColor({}); }, "image",
          "set its colour");
    found("label", "Hud/Caption", host::ui::labelOf, [](host::Label c) { c.setText("x"); }, "text label",
          "set its text");
    found("slider", "Hud/Volume", host::ui::sliderOf, [](host::Slider c) { c.setValue(1); }, "slider",
          "set its value");
    found("toggle", "Hud/Sound", host::ui::toggleOf, [](host::Toggle c) { c.setIsOn(true); }, "toggle",
          "set its state");
    found("text field", "Hud/PlayerName", host::ui::textFieldOf, [](host::TextField c) { c.setText("x"); },
          "text field", "set its text");
    found("audio source", "Horn", host::audio::sourceOf, [](host::AudioSource c) { c.setVolume(1); },
          "audio source", "set its volume");
    found("rigid body", "Crate", host::physics::bodyOf, [](host::Body c) { c.setMass(2); }, "rigid body",
          "set a rigid body's mass");
    found("renderer", "Crate", host::render::rendererOf, [](host::Renderer c) { c.setColor({}); }, "renderer",
          "set its colour");
    found("physics wheel", "Crate/Wheel", host::physics::wheelOf, [](host::Wheel c) { c.setMotorTorque(1); },
          "physics wheel", "set a wheel's motor torque");
    found("terrain", "Hills", host::terrain::terrainOf, [](host::Terrain c) { c.position(); }, "terrain",
          "read its position");
    found("navigation agent", "Walker", host::nav::agentOf, [](host::NavAgent c) { c.setDestination({}); },
          "navigation agent", "set a destination");
    found("2D body", "Puck", host::physics2d::bodyOf, [](host::Body2D c) { c.addForce({1, 0}); }, "2D body",
          "add a force");
    const host::Camera camera = host::render::mainCamera();
    ASSERT_TRUE(bool(camera));
    EXPECT_EQ(camera.object(), at("Eye"));
    kept.push_back(keep<host::Camera>(
        "camera", at("Eye"), camera, [](host::Camera c) { c.setEnabled(true); }, "camera", "enable it"));
    ASSERT_EQ(errors(), std::vector<std::string>{});

    for (const Kept& k : kept) {
        SCOPED_TRACE(k.kind);
        EXPECT_FALSE(k.empty());
        EXPECT_EQ(k.object(), k.carrier);
    }
    for (const char* root : {"Hud", "Horn", "Crate", "Eye", "Hills", "Walker", "Puck"})
        host::scene::destroy(find(root));
    frame();

    for (const Kept& k : kept) {
        SCOPED_TRACE(k.kind);
        EXPECT_TRUE(k.empty());
        EXPECT_TRUE(k.object().empty());
        const auto before = errors().size();
        k.call();
        const std::vector<std::string> all = errors();
        const std::vector<std::string> logged(all.begin() + long(before), all.end());
        EXPECT_EQ(logged, std::vector<std::string>{k.error});
    }
}

} // namespace
