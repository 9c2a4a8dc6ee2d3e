/*
 * Exercises object templates by two routes: copies placed by entries in a scene, and copies made
 * at run time through the library. The tests build on one car template written into the fixture's
 * assets folder, then compare the resulting world, the shared log of onCreated calls and the exact
 * diagnostic texts. Expected messages carry line numbers, so moving a line inside an embedded YAML
 * text changes the expected results too.
 */
#include "engine/scene/templates.h"

#include "engine/scene/test_fixture.h"

namespace {

using namespace scenetest;

// References are spelled with the template's own root name, Car, although copies may be renamed.
const char* kCar = R"(object:
  name: Car
  tag: Vehicle
  position: [5, 5, 5]
  scale: [1, 2, 1]
  components:
    - type: Gauge
      count: 10
      target: Car/Body
      lamp: Car/Body
      levels: [Car, Car/Body]
  children:
    - name: Body
      components:
        - type: Lamp
        - type: Counter
          watched: Car
)";

struct TemplateTest : SceneTest {
    TemplateTest() { assets.write("templates/car.yaml", kCar); }
};

TEST_F(TemplateTest, SceneCopiesTakeOverridesAndTheirReferencesStayInsideEachCopy) {
    engine::LoadResult r = load(R"(objects:
  - name: Garage
    components:
      - type: Lamp
  - template: templates/car.yaml
    name: Red
    position: [0, 1, 0]
    set:
      Gauge.count: 80
      Gauge.levels: [Garage]
      Gauge.lamp: ~
      Body:Counter.start: 3
      Body:Counter.watched: Garage
  - template: templates/car.yaml
    name: Blue
    children:
      - name: Trailer
    set:
      Gauge.target: Blue/Trailer
)");
    ASSERT_EQ(texts(r.diagnostics), std::vector<std::string>{});
    ASSERT_EQ(r.roots.size(), 3u);

    const engine::ObjectRecord* red = world.record(at("Red"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->tag, "Vehicle");
    EXPECT_EQ(red->localPosition, host::Vec3(0, 1, 0));
    EXPECT_EQ(red->localScale, host::Vec3(1, 2, 1));
    const Gauge* rg = get<Gauge>("Red");
    EXPECT_EQ(rg->count, 80);
    // Written as Car/Body in the template: the path is resolved inside the copy, so the rename to
    // Red does not break it.
    EXPECT_EQ(rg->target, host::Object(at("Red/Body")));
    EXPECT_TRUE(rg->lamp.id.unset()); // the override's empty value wins over the template's path
    // A list override replaces the template's two entries instead of adding to them, and its path
    // is looked up in the scene, outside the copy.
    EXPECT_EQ(rg->levels, std::vector<host::Object>{host::Object(at("Garage"))});
    EXPECT_EQ(get<Counter>("Red/Body")->start, 3);
    EXPECT_EQ(get<Counter>("Red/Body")->watched, host::Object(at("Garage")));

    const Gauge* bg = get<Gauge>("Blue");
    EXPECT_EQ(world.record(at("Blue"))->localPosition, host::Vec3(5, 5, 5));
    EXPECT_EQ(bg->count, 10);
    EXPECT_EQ(bg->lamp.id, get<Lamp>("Blue/Body")->id());
    // Trailer is a child that this same entry adds, so the override's path must be resolved after
    // the entry's children exist.
    EXPECT_EQ(bg->target, host::Object(at("Blue/Trailer")));
    EXPECT_EQ(bg->levels,
              (std::vector<host::Object>{host::Object(at("Blue")), host::Object(at("Blue/Body"))}));
    EXPECT_EQ(get<Counter>("Blue/Body")->watched, host::Object(at("Blue")));

    std::vector<std::string> order;
    for (const auto& c : createdLog()) {
        order.push_back(c.object);
        EXPECT_TRUE(c.referenceResolved) << c.object;
    }
    // Garage and Trailer are missing because a Lamp does not write to the log and Trailer has no
    // components. Within a copy, the root's Gauge comes before the Counter on Body.
    EXPECT_EQ(order, (std::vector<std::string>{"Red", "Body", "Blue", "Body"}));
}

TEST_F(TemplateTest, RuntimeCopiesArePlacedAndCreatedAtOnce) {
    host::Quat turn = host::Quat::fromEuler({0, 45, 0});
    host::Id a = templates.instantiate(world, "templates/car.yaml", {10, 0, 0}, turn);
    host::Id b = templates.instantiate(world, "templates/car.yaml", {-10, 0, 0}, {});
    ASSERT_FALSE(a.unset());
    ASSERT_FALSE(b.unset());
    EXPECT_NE(a, b);
    EXPECT_EQ(world.record(a)->localPosition, host::Vec3(10, 0, 0));
    EXPECT_EQ(world.record(a)->localRotation, turn);
    EXPECT_EQ(world.record(a)->localScale, host::Vec3(1, 2, 1));
    for (host::Id root : {a, b}) {
        const Gauge* g = nullptr;
        for (host::Component* c : world.componentsOf(root))
            g = g ? g : dynamic_cast<Gauge*>(c);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->target, host::Object(world.findByPath("Body", root)));
    }
    // Two copies with one Gauge and one Counter give 2 x 2 = 4 calls, all made before instantiate
    // returned.
    EXPECT_EQ(createdLog().size(), 4u);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);

    std::string why;
    // Two spellings of one path must share a slot, or the same template would be held twice under
    // handles that do not compare equal.
    EXPECT_EQ(templates.load("templates/car.yaml", why), templates.load("templates/./car.yaml", why));
}

TEST_F(TemplateTest, ATemplateFieldHoldsTheLibrarysIdAndCanBeCopiedFrom) {
    engine::LoadResult r = load("objects:\n  - name: Spawner\n    components:\n      - type: Gauge\n"
                                "        spawn: templates/car.yaml\n");
    ASSERT_TRUE(r.ok());
    std::string why;
    host::Template spawn = get<Gauge>("Spawner")->spawn;
    EXPECT_EQ(spawn, templates.load("templates/car.yaml", why));
    host::Id copy = templates.instantiate(world, spawn, {}, {});
    EXPECT_EQ(world.record(copy)->name, "Car");
    // An empty handle gives an empty id and one logged error; comparing the whole list shows that
    // the earlier steps logged none.
    EXPECT_TRUE(templates.instantiate(world, host::Template{}, {}, {}).unset());
    EXPECT_EQ(log.texts(engine::LogLevel::Error),
              std::vector<std::string>{"instantiate: the template handle is empty"});
}

TEST_F(TemplateTest, TemplateMistakesNameTheTemplateFileAndTheCopysPath) {
    assets.write("templates/bad.yaml",
                 "object:\n  name: Crate\n  components:\n    - type: Counter\n      strat: 1\n");
    assets.write(
        "templates/loop.yaml",
        "object:\n  name: Loop\n  children:\n    - template: templates/loop.yaml\n      name: Again\n");
    assets.write("templates/broken.yaml", "object:\n  name: [\n");
    engine::LoadResult r = load(R"(objects:
  - template: templates/bad.yaml
    name: Box
  - template: templates/loop.yaml
  - template: templates/broken.yaml
    name: Broken
)");
    EXPECT_EQ(texts(r.diagnostics), (std::vector<std::string>{
                                        "assets/templates/bad.yaml:5: object 'Box', component 'Counter', "
                                        "field 'strat': no such field; did you "
                                        "mean 'start'?",
                                        "assets/templates/loop.yaml:4: object 'Loop/Again': template "
                                        "'assets/templates/loop.yaml' contains a "
                                        "copy of itself; the copy is left out",
                                        "assets/scenes/test.yaml:5: object 'Broken': "
                                        "assets/templates/broken.yaml:3: not valid YAML: end of "
                                        "sequence flow not found",
                                    }));
    // An unknown field does not stop Box from being built, and the loop costs just the inner copy.
    EXPECT_FALSE(at("Box").unset());
    EXPECT_FALSE(at("Loop").unset());
    EXPECT_TRUE(at("Loop/Again").unset());
    EXPECT_TRUE(at("Broken").unset());

    // At run time a faulty template tells its mistakes once, not at every copy.
    log.clear();
    std::vector<engine::Diagnostic> found;
    templates.instantiate(world, "templates/bad.yaml", {}, {}, &found);
    templates.instantiate(world, "templates/bad.yaml", {}, {}, &found);
    // Both calls append to the same vector, 1 + 1 = 2, while the log gets one line. The scene load
    // above already used bad.yaml, yet the first run-time copy is still expected to log.
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
}

TEST_F(TemplateTest, OverrideKeysSayWhatIsWrong) {
    engine::LoadResult r = load(R"(objects:
  - template: templates/car.yaml
    set:
      Gauge: 1
      Bdy:Counter.start: 1
      Body:Gauge.count: 1
      Gauge.cuont: 1
      Gauge.secret: 1
)");
    // Body has a Lamp and a Counter but no Gauge, so its key fails on the component. The field
    // secret does exist, so it gets the hidden-field message instead of a spelling hint.
    EXPECT_EQ(texts(r.diagnostics),
              (std::vector<std::string>{
                  "assets/scenes/test.yaml:4: object 'Car': override 'Gauge': expected 'Component.field' or "
                  "'child/path:Component.field'",
                  "assets/scenes/test.yaml:5: object 'Car': override 'Bdy:Counter.start': no child 'Bdy'; "
                  "did you mean "
                  "'Body'?",
                  "assets/scenes/test.yaml:6: object 'Car/Body', component 'Gauge': the object has no such "
                  "component to "
                  "override",
                  "assets/scenes/test.yaml:7: object 'Car', component 'Gauge', field 'cuont': no such field; "
                  "did you "
                  "mean 'count'?",
                  "assets/scenes/test.yaml:8: object 'Car', component 'Gauge', field 'secret': the field is "
                  "hidden from "
                  "scenes: it keeps its construction value unless code writes it",
              }));
    // Rejected keys must change nothing: Body:Gauge.count: 1 in particular must not land on the
    // root's gauge, which keeps the template's 10.
    EXPECT_EQ(get<Gauge>("Car")->count, 10);
}

} // namespace
