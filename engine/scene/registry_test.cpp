/*
 * Checks registration and lookup, duplicate names, and the text of describe(), against the
 * registry that the SceneTest fixture fills with Counter, Gauge and Lamp. The construction values
 * quoted below, such as 7 for Counter's start, come from those fixture classes, so changing one
 * there changes the text expected here.
 */
#include "engine/scene/registry.h"

#include "engine/scene/test_fixture.h"

namespace {

using namespace scenetest;

// Left out of the fixture's registrations, so it can serve as the class that is not found and as
// the one that tries to take Counter's name.
struct Other : host::Component {
    int32_t x = 0;
};

struct RegistryTest : SceneTest {};

TEST_F(RegistryTest, TypesAreFoundByNameAndByClassInRegistrationOrder) {
    std::vector<std::string> names;
    for (const auto* t : registry.types())
        names.push_back(t->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Counter", "Gauge", "Lamp"}));
    EXPECT_EQ(registry.find(typeid(Gauge)), registry.find("Gauge"));
    EXPECT_EQ(registry.find("Gauge")->type, &typeid(Gauge));
    EXPECT_EQ(registry.find("gauge"), nullptr);
    EXPECT_EQ(registry.find(typeid(Other)), nullptr);
    EXPECT_EQ(registry.find("Counter")->hooks, host::kHookCreated);
    EXPECT_NE(registry.handlePredicate("Lamp"), nullptr);
    EXPECT_EQ(registry.handlePredicate("Body"), nullptr);
    EXPECT_NE(registry.resourceLoader("Clip"), nullptr);
}

TEST_F(RegistryTest, ASecondRegistrationOfANameIsAnErrorAndTheFirstStays) {
    registry.component<Other>("Counter").field("x", &Other::x);
    registry.handleKind("Lamp", [](const host::Component*) { return false; });
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              (std::vector<std::string>{
                  "component type 'Counter' is registered twice; the first registration stays",
                  "handle kind 'Lamp' is registered twice; the first registration stays"}));
    const host::TypeInfo* counter = registry.find("Counter");
    EXPECT_EQ(counter->type, &typeid(Counter));
    EXPECT_EQ(counter->field("x"), nullptr);
    // The rejected entry was never put in the lookup by class, so Other stays unknown.
    EXPECT_EQ(registry.find(typeid(Other)), nullptr);
    EXPECT_EQ(registry.types().size(), 3u);
    Lamp lamp;
    // The second predicate answers false for everything, so true here can only come from the
    // first.
    EXPECT_TRUE(registry.handlePredicate("Lamp")(&lamp));
}

TEST_F(RegistryTest, DescribeShowsEachFieldsKindAccessAndConstructionValue) {
    std::string text = registry.describe();
    // Cuts the text at Gauge's heading and compares Counter's block whole, which also pins its
    // line order. The lines in the loop below are looked up one at a time, wherever they stand.
    EXPECT_EQ(text.substr(0, text.find("Gauge\n")), "Counter\n"
                                                    "  start: int, scene = 7\n"
                                                    "  watched: object, scene, optional = empty\n"
                                                    "  reset()\n");
    for (const char* line :
         {"  speed: float, scene = 1.5\n", "  label: string, scene = \"gauge\"\n",
          "  turn: rotation, scene = [0, 0, 0]\n", "  tint: colour, scene = [1, 1, 1, 1]\n",
          "  lamp: Handle<Lamp>, scene, optional = empty\n",
          "  clip: Resource<Clip>, scene, optional = empty\n",
          "  counter: Ref<Counter>, scene, optional = empty\n", "  lamps: list of Handle<Lamp>, scene = []\n",
          "  triple: array of 3 int, scene = [0, 0, 0]\n", "  secret: int, hidden = 11\n",
          "  reading: int, read-out = 0\n", "  internal: int, private = 5\n", "  setOn(flag)\n",
          "Lamp\n  brightness: float, scene = 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

} // namespace
