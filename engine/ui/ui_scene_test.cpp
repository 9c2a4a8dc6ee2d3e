// The UI on small scenes, headless: layout at several screen sizes, pointer routing from the
// input (mouse and fingers), controls calling bound operations, and authoring errors.
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/scene/registry.h"
#include "engine/ui/install.h"
#include "host/host.h"

namespace {

using engine::InputEvent;
using engine::ui::UiService;

// What the controls of a test scene call.
struct Recorder : host::Component {
    std::vector<std::string> calls;
    host::Slider slider; // for snapping from inside the slider's own notification
    void clicked() { calls.push_back("clicked"); }
    void text(std::string t) { calls.push_back("text:" + t); }
    void number(float v) { calls.push_back("number:" + std::to_string(int(std::lround(v)))); }
    void flag(bool b) { calls.push_back(std::string("flag:") + (b ? "true" : "false")); }
    // Snaps the slider to a multiple of 5 toward zero, as a scene script might.
    void snap(float v) {
        calls.push_back("snap:" + std::to_string(int(v)));
        slider.setValue(float(int(v) / 5 * 5));
    }
};

struct UiScene : ::testing::Test {
    // The assets folder is called so, as error lines name a file by its path below it.
    engine::testing::TempFolder folder{"gw-ui"};
    std::unique_ptr<engine::Engine> engine;
    UiService* ui = nullptr;

    void SetUp() override {
        folder.write("assets/config/scenes.yaml", "scenes: [menu]\n");
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions(folder.dir() / "assets"));
        app::setUpEngine(*engine);
        engine->registry()
            .component<Recorder>("Recorder")
            .field("slider", &Recorder::slider)
            .optional()
            .operation("clicked", &Recorder::clicked)
            .operation("text", &Recorder::text)
            .operation("number", &Recorder::number)
            .operation("flag", &Recorder::flag)
            .operation("snap", &Recorder::snap);
        ui = UiService::of(engine.get());
    }
    void TearDown() override { engine.reset(); }

    void load(const std::string& name, const std::string& yaml, int width = 960, int height = 540) {
        folder.write("assets/scenes/" + name + ".yaml", yaml);
        engine->input().push(InputEvent::screenSize(width, height));
        ASSERT_TRUE(engine->loadSceneNow(name));
        frame(); // the screen size arrives and the canvas is laid out for it
    }
    void frame() { engine->frame(1.0f / 60); }
    host::Object at(const std::string& path) { return host::Object(engine->world().findByPath(path)); }
    Recorder* recorder() { return at("Rec").get<Recorder>(); }
    engine::ui::Rect rect(const std::string& path) {
        return ui->rectOf(at(path).get<engine::ui::RectTransformComponent>());
    }
    std::vector<std::string> errors() { return engine->log().texts(engine::LogLevel::Error); }
    void push(InputEvent e) { engine->input().push(std::move(e)); }
};

// A button in the bottom-left corner, a bar across the top with a child at its right end, and
// a square in the middle.
const char* kLayout = R"yaml(objects:
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: Corner
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            pivot: [0, 0]
            position: [20, 10]
            size: [200, 60]
          - type: Image
      - name: Bar
        components:
          - type: RectTransform
            anchorMin: [0, 1]
            anchorMax: [1, 1]
            pivot: [0.5, 1]
            size: [-40, 50]
          - type: Image
        children:
          - name: End
            components:
              - type: RectTransform
                anchorMin: [1, 0.5]
                anchorMax: [1, 0.5]
                pivot: [1, 0.5]
                position: [-5, 0]
                size: [30, 30]
      - name: Middle
        components:
          - type: RectTransform
            size: [100, 100]
)yaml";

struct ScreenCase {
    int width, height;
};

class LayoutOnScreens : public UiScene, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutOnScreens, ElementsKeepTheirPlaceAndProportion) {
    const auto [w, h] = GetParam();
    load("layout", kLayout, w, h);
    const float s = float(w) / 960.0f;
    auto near = [](const engine::ui::Rect& got, engine::ui::Rect want) {
        EXPECT_NEAR(got.x, want.x, 0.01f);
        EXPECT_NEAR(got.y, want.y, 0.01f);
        EXPECT_NEAR(got.width, want.width, 0.01f);
        EXPECT_NEAR(got.height, want.height, 0.01f);
    };
    near(rect("Canvas/Corner"), {20 * s, 10 * s, 200 * s, 60 * s});
    near(rect("Canvas/Bar"), {20 * s, h - 50 * s, w - 40 * s, 50 * s});
    near(rect("Canvas/Bar/End"), {w - 20 * s - 5 * s - 30 * s, h - 25 * s - 15 * s, 30 * s, 30 * s});
    near(rect("Canvas/Middle"), {w / 2.0f - 50 * s, h / 2.0f - 50 * s, 100 * s, 100 * s});
    // On a screen-space canvas the world position is the pivot's screen position.
    host::Vec3 corner = at("Canvas/Corner").transform().position();
    EXPECT_NEAR(corner.x, 20 * s, 0.01f);
    EXPECT_NEAR(corner.y, 10 * s, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutOnScreens,
                         ::testing::Values(ScreenCase{960, 540}, ScreenCase{1920, 1080},
                                           ScreenCase{1280, 720}),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

TEST_F(UiScene, AResizeLaysTheCanvasOutAgain) {
    load("layout", kLayout, 960, 540);
    push(InputEvent::screenSize(1920, 1080));
    frame();
    EXPECT_NEAR(rect("Canvas/Corner").width, 400, 0.01f);
    EXPECT_NEAR(rect("Canvas/Middle").x, 960 - 100, 0.01f);
}

// Two buttons side by side, a pad with an event trigger, a slider, a toggle and a text field.
const char* kControls = R"yaml(objects:
  - name: Rec
    components:
      - type: Recorder
        slider: Canvas/Slider
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: Left
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            pivot: [0, 0]
            position: [0, 0]
            size: [100, 100]
          - type: Image
          - type: Button
            onClick: ["Rec:Recorder.clicked", "Rec:Recorder.text(Merhaba dünya)"]
        children:
          - name: Caption
            components:
              - type: RectTransform
                anchorMin: [0, 0]
                anchorMax: [1, 1]
                size: [0, 0]
              - type: Label
                text: Sol
                raycastTarget: true
      - name: Pad
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            pivot: [0, 0]
            position: [200, 0]
            size: [100, 100]
          - type: Image
          - type: EventTrigger
      - name: Slider
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            pivot: [0, 0]
            position: [400, 0]
            size: [220, 20]
          - type: Slider
            minValue: 0
            maxValue: 100
            value: 0
            onValueChanged: ["Rec:Recorder.snap"]
      - name: Toggle
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            pivot: [0, 0]
            position: [700, 0]
            size: [40, 40]
          - type: Toggle
            isOn: false
            onValueChanged: ["Rec:Recorder.flag"]
            checkmark: Canvas/Toggle/Check
        children:
          - name: Check
            components:
              - type: RectTransform
      - name: Field
        components:
          - type: RectTransform
            anchorMin: [0, 0]
            anchorMax: [0, 0]
            pivot: [0, 0]
            position: [0, 300]
            size: [300, 40]
          - type: TextField
            onEndEdit: ["Rec:Recorder.text"]
)yaml";

struct Seen {
    host::PointerEventKind kind;
    int pointer;
    host::Vec2 at;
    bool operator==(const Seen&) const = default;
};

struct Controls : UiScene {
    std::vector<Seen> pad;
    void SetUp() override {
        UiScene::SetUp();
        load("controls", kControls);
        host::EventTrigger t = host::ui::eventTriggerOf(at("Canvas/Pad"));
        ASSERT_FALSE(t.empty());
        using K = host::PointerEventKind;
        for (K k : {K::Down, K::Drag, K::Up, K::EndDrag})
            t.add(k, [this, k](const host::PointerEvent& e) { pad.push_back({k, e.pointerId, e.position}); });
    }
    // The mouse, as the window's devices report it.
    void mouseTo(float x, float y) { push(InputEvent::pointerMove(0, {x, y})); }
    void mouseDown(float x, float y) {
        mouseTo(x, y);
        push(InputEvent::mouseDown(0));
    }
    void mouseUp() { push(InputEvent::mouseUp(0)); }
};

using K = host::PointerEventKind;

TEST_F(Controls, ADragThatLeavesThePadStaysWithItToTheEnd) {
    mouseDown(250, 50);
    frame();
    mouseTo(260, 55);
    frame();
    mouseTo(50, 50); // now over the left button
    frame();
    mouseUp();
    frame();
    std::vector<Seen> want = {{K::Down, 0, {250, 50}},
                              {K::Drag, 0, {260, 55}},
                              {K::Drag, 0, {50, 50}},
                              {K::Up, 0, {50, 50}},
                              {K::EndDrag, 0, {50, 50}}};
    EXPECT_EQ(pad, want);
    // The button under the release saw nothing of it.
    EXPECT_TRUE(recorder()->calls.empty());
}

TEST_F(Controls, AClickCallsEveryBindingInOrderWithItsArgument) {
    mouseDown(30, 30); // on the caption, whose button is its parent
    frame();
    mouseUp();
    frame();
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"clicked", "text:Merhaba dünya"}));
    // Pressed on the button and released away from it: no click.
    mouseDown(30, 30);
    frame();
    mouseTo(150, 30);
    mouseUp();
    frame();
    EXPECT_EQ(recorder()->calls.size(), 2u);
}

TEST_F(Controls, PressesOutsideEveryElementDoNothing) {
    for (auto [x, y] : {std::pair{150.f, 50.f}, {900.f, 500.f}, {350.f, 150.f}}) {
        mouseDown(x, y);
        frame();
        mouseTo(x + 10, y);
        frame();
        mouseUp();
        frame();
    }
    EXPECT_TRUE(pad.empty());
    EXPECT_TRUE(recorder()->calls.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(Controls, TwoFingersAtOnce) {
    // One finger holds the pad (a pedal) while another taps the button twice.
    push(InputEvent::pointerDown(1, {220, 20}));
    frame();
    for (int i = 0; i < 2; ++i) {
        push(InputEvent::pointerDown(2, {40, 40}));
        frame();
        push(InputEvent::pointerMove(1, {230, 30})); // the pedal finger slides a little
        push(InputEvent::pointerUp(2, {40, 40}));
        frame();
    }
    push(InputEvent::pointerUp(1, {230, 30}));
    frame();
    std::vector<Seen> want = {
        {K::Down, 1, {220, 20}}, {K::Drag, 1, {230, 30}}, {K::Up, 1, {230, 30}}, {K::EndDrag, 1, {230, 30}}};
    EXPECT_EQ(pad, want);
    EXPECT_EQ(recorder()->calls,
              (std::vector<std::string>{"clicked", "text:Merhaba dünya", "clicked", "text:Merhaba dünya"}));
}

TEST_F(Controls, TheSliderNotifiesOnlyWhenItsValueChanges) {
    host::Slider s = host::ui::sliderOf(at("Canvas/Slider"));
    s.setValue(0); // already 0
    EXPECT_TRUE(recorder()->calls.empty());
    // 12.7 snaps to 10 from inside the notification; the nested change notifies once more
    // (with 10), and snapping 10 changes nothing, so it stops there.
    s.setValue(12.7f);
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"snap:12", "snap:10"}));
    EXPECT_FLOAT_EQ(s.value(), 10);
    s.setValue(500); // clamped to the range
    EXPECT_FLOAT_EQ(s.value(), 100);
    recorder()->calls.clear();
    // Dragging: the handle runs from 10 px to 210 px (half its width in from each end).
    mouseDown(400 + 110, 10);
    frame();
    EXPECT_FLOAT_EQ(s.value(), 50);
    mouseTo(400 + 110, 15); // moves, but not along the slider
    frame();
    mouseUp();
    frame();
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"snap:50"}));
    // A slider that does not take input ignores the pointer.
    s.setInteractable(false);
    mouseDown(400 + 200, 10);
    frame();
    mouseUp();
    frame();
    EXPECT_FLOAT_EQ(s.value(), 50);
}

TEST_F(Controls, ToggleAndTextFieldPassTheirValues) {
    EXPECT_FALSE(at("Canvas/Toggle/Check").activeSelf());
    mouseDown(710, 10);
    frame();
    mouseUp();
    frame();
    EXPECT_TRUE(host::ui::toggleOf(at("Canvas/Toggle")).isOn());
    EXPECT_TRUE(at("Canvas/Toggle/Check").activeSelf());   // hidden while off, shown now
    host::ui::toggleOf(at("Canvas/Toggle")).setIsOn(true); // no change, no call
    // Focus the field, type, and finish with Return.
    mouseDown(10, 310);
    frame();
    mouseUp();
    frame();
    ui->typeText("çığ ");
    ui->typeText("42");
    push(InputEvent::keyDown(host::Key::Backspace));
    frame();
    push(InputEvent::keyUp(host::Key::Backspace));
    push(InputEvent::keyDown(host::Key::Return));
    frame();
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"flag:true", "text:çığ 4"}));
}

TEST_F(Controls, APressElsewhereEndsTheFieldsEditing) {
    mouseDown(10, 310);
    frame();
    mouseUp();
    frame();
    ui->typeText("Ankara");
    mouseDown(900, 500); // on nothing at all
    frame();
    mouseUp();
    frame();
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"text:Ankara"}));
    ui->typeText("x"); // no field has the focus any more
    EXPECT_EQ(host::ui::textFieldOf(at("Canvas/Field")).text(), "Ankara");
}

TEST_F(Controls, ADisabledCanvasNeitherDrawsNorTakesPointers) {
    host::Canvas canvas = host::ui::canvasOf(at("Canvas"));
    canvas.setEnabled(false);
    mouseDown(30, 30);
    frame();
    mouseUp();
    frame();
    EXPECT_TRUE(recorder()->calls.empty());
    canvas.setEnabled(true);
    mouseDown(30, 30);
    frame();
    mouseUp();
    frame();
    EXPECT_EQ(recorder()->calls.size(), 2u);
}

TEST_F(Controls, ScriptedTapAndHoldPressTheElementsCentre) {
    engine->pressUiElement("Canvas/Pad", 10);
    for (int i = 0; i < 12; ++i)
        frame();
    ASSERT_EQ(pad.size(), 2u);
    EXPECT_EQ(pad[0].kind, K::Down);
    EXPECT_EQ(pad[0].at, (host::Vec2{250, 50}));
    EXPECT_EQ(pad[1].kind, K::Up);
    engine->pressUiElement("Canvas/Left", 0);
    frame();
    frame();
    EXPECT_EQ(recorder()->calls.size(), 2u);
    engine->pressUiElement("Canvas/Nowhere", 0);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Canvas/Nowhere"), std::string::npos);
}

TEST_F(Controls, TheAdvertCoversTheControlsAndATapClosesIt) {
    host::ads::showInterstitial();
    host::ads::showInterstitial(); // dropped while the first shows
    EXPECT_EQ(engine->log().texts(engine::LogLevel::Info).size(), 1u);
    mouseDown(30, 30);
    frame();
    mouseUp();
    frame();
    EXPECT_FALSE(ui->adverts().showing());
    EXPECT_TRUE(recorder()->calls.empty()); // the tap closed the advert and went no further
}

// Bindings that cannot be resolved are load errors naming the file, the line and the fix.
TEST_F(UiScene, ABrokenBindingIsALoadErrorWithItsLine) {
    const std::string scene = R"yaml(objects:
  - name: Rec
    components:
      - type: Recorder
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: Button
        components:
          - type: RectTransform
          - type: Button
            onClick:
              - "Rec:Recorder.clicked"
              - "Rec:Recorder.clickd"
              - "Nobody:Recorder.clicked"
              - "Rec:Recordr.clicked"
              - "Rec:Slider.setValue"
              - "Rec:Recorder.clicked(now)"
              - "Rec:Recorder.number(many)"
              - "just words"
)yaml";
    load("broken", scene);
    struct Case {
        int line;
        const char* says;
    };
    const std::vector<Case> cases = {
        {15, "no operation 'clickd' on Recorder; did you mean 'clicked'?"},
        {16, "no object 'Nobody': the scene has no root object 'Nobody'"},
        {17, "no component type 'Recordr'; did you mean 'Recorder'?"},
        {18, "the object 'Rec' has no Slider"},
        {19, "takes no argument"},
        {20, "takes a number, found (many)"},
        {21, "expected \"<object path>:<component>.<operation>\""},
    };
    std::vector<std::string> got = errors();
    ASSERT_EQ(got.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NE(got[i].find("assets/scenes/broken.yaml:" + std::to_string(cases[i].line) + ":"),
                  std::string::npos)
            << got[i];
        EXPECT_NE(got[i].find(cases[i].says), std::string::npos) << got[i];
        EXPECT_NE(got[i].find("Canvas/Button"), std::string::npos) << got[i];
    }
    // The good binding still works.
    engine->pressUiElement("Canvas/Button", 0);
    frame();
    frame();
    EXPECT_EQ(recorder()->calls, (std::vector<std::string>{"clicked"}));
}

TEST_F(UiScene, AMissingSpriteIsNamedAndShowsAMagentaSquare) {
    load("sprites", R"yaml(objects:
  - name: Canvas
    components:
      - type: Canvas
    children:
      - name: Picture
        components:
          - type: RectTransform
          - type: Image
            sprite: sprites/not-there.png
)yaml");
    std::vector<std::string> e = errors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_NE(e[0].find("sprites/not-there.png"), std::string::npos) << e[0];
    const engine::render::Image* img = ui->spriteImage(host::ui::imageOf(at("Canvas/Picture")).sprite());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->pixel(0, 0), 0xff00ffffu);
    frame(); // and the game goes on
}

} // namespace
