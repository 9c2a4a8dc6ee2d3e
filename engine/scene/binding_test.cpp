// Controls' bindings to operations are checked when the scene is built, so a misspelt operation
// is a located load error for play and for --validate alike.
#include <gtest/gtest.h>

#include "engine/scene/test_fixture.h"

namespace {

using namespace scenetest;

// A list of bindings rather than a single one, so that messages have to name the element, as in
// "onFlip[1]".
struct Switch : host::Component {
    std::vector<host::OperationBinding> onFlip;
};

// The type is registered before any test body runs; without it "Switch" would itself be an unknown
// component type in each scene here.
struct BindingTest : SceneTest {
    BindingTest() { registry.component<Switch>("Switch").field("onFlip", &Switch::onFlip); }
};

// Panel comes before Dial in the file, so its bindings are read while the object they name does
// not exist yet. The test holds only if targets are looked up after the whole scene is built.
TEST_F(BindingTest, AGoodBindingNamesTheComponentItCalls) {
    auto r = load(R"yaml(objects:
  - name: Panel
    components:
      - type: Switch
        onFlip: ["Dial:Gauge.setOn(true)", "Dial:Counter.reset"]
  - name: Dial
    components:
      - type: Counter
      - type: Gauge
        target: Dial
)yaml");
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(texts(r.diagnostics));
    auto* s = get<Switch>("Panel");
    ASSERT_EQ(s->onFlip.size(), 2u);
    // The target is the id of the component that has the operation, not the id of the object
    // carrying it.
    EXPECT_EQ(s->onFlip[0].target, get<Gauge>("Dial")->id());
    EXPECT_EQ(s->onFlip[1].target, get<Counter>("Dial")->id());
    EXPECT_EQ(s->onFlip[0].text, "Dial:Gauge.setOn(true)");
}

// A dial with a counter and a panel whose switch's onFlip is `bindings` (what follows "onFlip:"
// on line 8).
std::string dialAndPanel(const std::string& bindings) {
    return R"yaml(objects:
  - name: Dial
    components:
      - type: Counter
  - name: Panel
    components:
      - type: Switch
        onFlip:)yaml" +
           bindings;
}

TEST_F(BindingTest, EveryBrokenBindingIsALocatedErrorAndIsLeftEmpty) {
    auto r = load(dialAndPanel(R"yaml(
          - "Dial:Counter.reset"
          - "Dial:Counter.rest"
          - "Nobody:Counter.reset"
          - "Dial:Countr.reset"
          - "Dial:Gauge.setOn"
          - "Dial:Counter.reset(now)"
          - "just words"
)yaml"));
    const std::vector<std::string> expected = {
        "assets/scenes/test.yaml:10: object 'Panel', component 'Switch', field 'onFlip[1]': no operation 'rest' "
        "on Counter; did you mean 'reset'?",
        "assets/scenes/test.yaml:11: object 'Panel', component 'Switch', field 'onFlip[2]': no object 'Nobody': "
        "the scene has no root object 'Nobody'",
        "assets/scenes/test.yaml:12: object 'Panel', component 'Switch', field 'onFlip[3]': no component type "
        "'Countr'; did you mean 'Counter'?",
        "assets/scenes/test.yaml:13: object 'Panel', component 'Switch', field 'onFlip[4]': the object 'Dial' has "
        "no Gauge",
        "assets/scenes/test.yaml:14: object 'Panel', component 'Switch', field 'onFlip[5]': Counter.reset takes "
        "no argument, found (now)",
        "assets/scenes/test.yaml:15: object 'Panel', component 'Switch', field 'onFlip[6]': expected \"<object "
        "path>:<component>.<operation>\", found \"just words\"",
    };
    EXPECT_EQ(texts(r.diagnostics), expected);
    auto* s = get<Switch>("Panel");
    ASSERT_EQ(s->onFlip.size(), 7u);
    // The good binding keeps its target although its neighbours fail; the others lose their text.
    EXPECT_FALSE(s->onFlip[0].target.unset());
    for (size_t i = 1; i < s->onFlip.size(); ++i) EXPECT_TRUE(s->onFlip[i].text.empty()) << i;
}

TEST_F(BindingTest, TheValidatorSeesBrokenBindingsWithoutRunningAnyComponent) {
    assets.write("config/scenes.yaml", "scenes: [menu]\n");
    assets.write("scenes/menu.yaml", dialAndPanel(R"yaml( ["Dial:Counter.rest"]
)yaml"));
    auto found = engine::validateAll(assets.dir(), registry);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 8);
    EXPECT_EQ(found[0].field, "onFlip[0]");
    // An empty log is the evidence that validation built the scene without running its components.
    EXPECT_TRUE(createdLog().empty());
}

} // namespace
