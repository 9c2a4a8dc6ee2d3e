// Template parameters: a template declares the outside objects it needs under `params:`, each
// copy names them under `with:`, and `$name` in the template's references and bindings stands
// for what the copy named, read as a path in the file that wrote the copy.
#include <gtest/gtest.h>

#include "engine/scene/test_fixture.h"

namespace {

using namespace scenetest;

// Loads scenes that copy small templates, then checks either which objects and components the
// `$name` references reached or the exact diagnostics produced. Switch adds a component with
// bindings to those the shared fixture supplies; ParamsTest registers it and writes three
// templates, one of which nests another, so a value can pass through two levels of copying. The
// first three tests load scenes and look components up by path. The later ones take other routes
// to the same templates: loading one directly, validating the asset folder without a world, and
// placing one at run time with no `with`. Where a test loads several scenes, it clears the world
// between them, because the scenes reuse object names.
struct Switch : host::Component {
    // A binding resolves to the id of a component, not of its object, and also keeps the call as
    // text with the parameter already replaced by the path it stands for.
    std::vector<host::OperationBinding> onFlip;
};

const char* kHud = R"yaml(params:
  vehicle: the car the buttons drive
  lamp: a lamp the panel dims
object:
  name: Hud
  components:
    - type: Switch
      onFlip: ["$vehicle:Gauge.setOn(true)", "$vehicle/Body:Counter.reset"]
    - type: Gauge
      target: $vehicle
      anchor: $vehicle/Body
      lamp: $lamp
      levels: [Hud, $vehicle/Body]
  children:
    - template: templates/panel.yaml
      name: Inner
      with:
        car: $vehicle
        body: $vehicle/Body
    - template: templates/panel.yaml
      name: Own
      with:
        car: Hud/Inner
        body: ~
)yaml";

const char* kPanel = R"(params:
  car: the car the panel shows
  body: the car's body
object:
  name: Panel
  components:
    - type: Gauge
      target: $car
      anchor: $body
      counter: $body
)";

// GoogleTest builds a new fixture object for every test, so the constructor runs before each one
// and a template written by one test's body has to be written again by any other that needs it.
// Switch must be registered before a load meets its type name in the hud.
struct ParamsTest : SceneTest {
    ParamsTest() {
        registry.component<Switch>("Switch").field("onFlip", &Switch::onFlip);
        assets.write("templates/hud.yaml", kHud);
        assets.write("templates/panel.yaml", kPanel);
        assets.write("templates/one.yaml", "params:\n  car: the car\nobject:\n  name: One\n  components:\n"
                                           "    - type: Gauge\n      target: $car\n");
    }
};

// The scene lists both copies ahead of Garage and Van, so the paths given under `with:` have to
// resolve to objects that come later in the file. Two copies of one template with different
// vehicles also show that parameter values belong to a copy and not to the template.
TEST_F(ParamsTest, ReferencesAndBindingsInACopyReachWhatTheCopyNamed) {
    engine::LoadResult r = load(R"(objects:
  - template: templates/hud.yaml
    with:
      vehicle: Garage/Car
      lamp: Garage/Car/Body
  - template: templates/hud.yaml
    name: Second
    with:
      vehicle: Van
      lamp: ~
  - name: Garage
    children:
      - name: Car
        components:
          - type: Gauge
            target: Garage
        children:
          - name: Body
            components:
              - type: Counter
              - type: Lamp
  - name: Van
    components:
      - type: Gauge
        target: Van
    children:
      - name: Body
        components:
          - type: Counter
)");
    ASSERT_EQ(texts(r.diagnostics), std::vector<std::string>{});

    const host::Id car = at("Garage/Car"), body = at("Garage/Car/Body");
    const Gauge* hud = get<Gauge>("Hud");
    EXPECT_EQ(hud->target, host::Object(car));
    EXPECT_EQ(hud->anchor, host::Transform(body));
    EXPECT_EQ(hud->lamp.id, get<Lamp>("Garage/Car/Body")->id());
    // `Hud` in the template is a path to the copy's own root, while `$vehicle/Body` is read from
    // the scene: the parameter becomes Garage/Car and the rest is appended, giving
    // Garage/Car/Body. One list may mix the two.
    EXPECT_EQ(hud->levels, (std::vector<host::Object>{host::Object(at("Hud")), host::Object(body)}));
    const Switch* sw = get<Switch>("Hud");
    ASSERT_EQ(sw->onFlip.size(), 2u);
    EXPECT_EQ(sw->onFlip[0].target, get<Gauge>("Garage/Car")->id());
    // The text shows the substitution too: `$vehicle:Gauge.setOn(true)` becomes the path the scene
    // wrote, followed by the unchanged component and call.
    EXPECT_EQ(sw->onFlip[0].text, "Garage/Car:Gauge.setOn(true)");
    EXPECT_EQ(sw->onFlip[1].target, get<Counter>("Garage/Car/Body")->id());

    // A nested copy forwards the outer one's parameters, and may name objects of the outer copy.
    const Gauge* inner = get<Gauge>("Hud/Inner");
    // Two substitutions lead here. The panel's `$car` was given as `$vehicle` by the hud, and the
    // hud's `$vehicle` as Garage/Car by the scene.
    EXPECT_EQ(inner->target, host::Object(car));
    EXPECT_EQ(inner->anchor, host::Transform(body));
    EXPECT_EQ(inner->counter.id(), get<Counter>("Garage/Car/Body")->id());
    const Gauge* own = get<Gauge>("Hud/Own");
    // The hud wrote `car: Hud/Inner`, so the path is read in the hud's copy and not from the
    // scene's root. In the copy renamed Second the same text must lead to Second/Inner, which is
    // checked further down.
    EXPECT_EQ(own->target, host::Object(at("Hud/Inner")));
    EXPECT_TRUE(own->anchor.id().unset()); // `~` leaves what goes through it empty
    EXPECT_TRUE(own->counter.id().unset());

    // Each copy reaches its own objects.
    EXPECT_EQ(get<Gauge>("Second")->target, host::Object(at("Van")));
    EXPECT_TRUE(get<Gauge>("Second")->lamp.id.unset());
    EXPECT_EQ(get<Switch>("Second")->onFlip[1].target, get<Counter>("Van/Body")->id());
    EXPECT_EQ(get<Gauge>("Second/Inner")->target, host::Object(at("Van")));
    EXPECT_EQ(get<Gauge>("Second/Own")->target, host::Object(at("Second/Inner")));

    // Overrides of a copy inside a template may go through the template's parameters too.
    assets.write("templates/kit.yaml", R"(params:
  car: the car
object:
  name: Kit
  children:
    - template: templates/one.yaml
      with:
        car: Kit
      set:
        Gauge.levels: [$car, Kit/One]
)");
    // Van appears in both scenes, so the first world is emptied before the second load. The
    // component pointers taken above belong to that first world and must not be used past this
    // point.
    world.clear();
    r = load("objects:\n  - template: templates/kit.yaml\n    with:\n      car: Van\n"
             "  - name: Van\n");
    ASSERT_EQ(texts(r.diagnostics), std::vector<std::string>{});
    // Two parameters called `car` are in play. The inner template's `car` was given as Kit, so its
    // target is the Kit root, whereas `$car` in the `set:` is written in kit.yaml and means Kit's
    // own parameter, here Van.
    EXPECT_EQ(get<Gauge>("Kit/One")->target, host::Object(at("Kit")));
    EXPECT_EQ(get<Gauge>("Kit/One")->levels,
              (std::vector<host::Object>{host::Object(at("Van")), host::Object(at("Kit/One"))}));
}

// The extending template and the one it copies refer to each other's objects: `lamp` is given as
// Hitch, a child added here, and Hitch anchors to Inner, a child brought in by the hud. Both kinds
// of path start with the extending template's name, TruckHud, and must follow the copy when the
// scene renames it to Hud.
TEST_F(ParamsTest, ATemplateWhoseRootCopiesAnotherExtendsIt) {
    assets.write("templates/truck_hud.yaml", R"(params:
  truck: the truck
  trailer: the trailer it tows
object:
  template: templates/hud.yaml
  name: TruckHud
  with:
    vehicle: $truck
    lamp: TruckHud/Hitch
  children:
    - name: Hitch
      components:
        - type: Lamp
        - type: Gauge
          target: $trailer
          anchor: TruckHud/Inner
  set:
    Gauge.count: 5
)");
    assets.write("templates/loop_a.yaml", "object:\n  template: templates/loop_b.yaml\n  name: A\n");
    assets.write("templates/loop_b.yaml", "object:\n  template: templates/loop_a.yaml\n  name: B\n");
    engine::LoadResult r = load(R"(objects:
  - template: templates/truck_hud.yaml
    name: Hud
    with:
      truck: Truck
      trailer: Trailer
    set:
      Hitch:Gauge.count: 9
  - template: templates/truck_hud.yaml
    with:
      truck: Trailer
      trailer: Truck
  - name: Truck
    components:
      - type: Gauge
        target: Truck
    children:
      - name: Body
        components:
          - type: Counter
  - name: Trailer
    children:
      - name: Body
  - template: templates/loop_a.yaml
)");
    // The second copy names a truck without the parts the buttons call: told where it was named.
    EXPECT_EQ(
        texts(r.diagnostics),
        (std::vector<std::string>{
            "assets/templates/loop_b.yaml:2: object 'A': template 'assets/templates/loop_a.yaml' contains "
            "a copy of itself; the copy is left out",
            "assets/templates/hud.yaml:8: object 'TruckHud', component 'Switch', field 'onFlip[0]': the "
            "object 'Trailer' has no Gauge (through '$vehicle', given as 'Trailer' at "
            "assets/scenes/test.yaml:11)",
            "assets/templates/hud.yaml:8: object 'TruckHud', component 'Switch', field 'onFlip[1]': the "
            "object 'Trailer/Body' has no Counter (through '$vehicle', given as 'Trailer' at "
            "assets/scenes/test.yaml:11)",
            "assets/templates/panel.yaml:10: object 'TruckHud/Inner', component 'Gauge', field 'counter': "
            "object 'Trailer/Body' has no 'Counter' component (through '$body', given as 'Trailer/Body' at "
            "assets/scenes/test.yaml:11)"}));
    const Gauge* hud = get<Gauge>("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->target, host::Object(at("Truck")));
    EXPECT_EQ(hud->lamp.id, get<Lamp>("Hud/Hitch")->id());
    // Overrides apply at two levels. The extending template sets the count of the root's Gauge to
    // 5, and the scene's `Hitch:Gauge.count: 9` reaches the child's Gauge without touching the
    // root's.
    EXPECT_EQ(hud->count, 5);
    EXPECT_EQ(get<Gauge>("Hud/Inner")->target, host::Object(at("Truck")));
    const Gauge* hitch = get<Gauge>("Hud/Hitch");
    EXPECT_EQ(hitch->target, host::Object(at("Trailer")));
    EXPECT_EQ(hitch->anchor, host::Transform(at("Hud/Inner")));
    EXPECT_EQ(hitch->count, 9);
    // Unrenamed, the copy takes the extending template's name, and its paths its own objects.
    EXPECT_EQ(get<Gauge>("TruckHud")->target, host::Object(at("Trailer")));
    EXPECT_EQ(get<Gauge>("TruckHud/Hitch")->anchor, host::Transform(at("TruckHud/Inner")));
}

TEST_F(ParamsTest, EveryMistakeIsLocatedInTheSceneAndTheTemplate) {
    assets.write("templates/typo.yaml", "params:\n  car: the car\nobject:\n  name: Typo\n  components:\n"
                                        "    - type: Gauge\n      target: $cra\n      anchor: $car/Body\n");
    assets.write("templates/rootwith.yaml", "object:\n  name: Root\n  with:\n    car: Root\n");
    assets.write("templates/rootmissing.yaml", "object:\n  template: templates/nowhere.yaml\n  name: Gone\n");
    struct Case {
        const char* name;
        std::string scene;
        // A list, because one scene can give several diagnostics: `with: [Car]` is reported as not
        // being a map, and then `car` as not named, since nothing could be read from it. Order
        // counts in the comparison.
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"a parameter not given",
         "objects:\n  - template: templates/one.yaml\n    name: A\n",
         {"assets/scenes/test.yaml:2: object 'A': 'with': the copy does not name parameter 'car' of "
          "assets/templates/one.yaml:2 (the car); write 'car: <object path>', or 'car: ~' to leave it "
          "empty"}},
        {"a parameter the template does not declare",
         "objects:\n  - name: Car\n  - template: templates/one.yaml\n    with:\n      car: Car\n      cart: "
         "Car\n",
         {"assets/scenes/test.yaml:6: object 'One': 'with': assets/templates/one.yaml has no parameter "
          "'cart'; "
          "did you mean 'car'?; it declares car"}},
        {"a parameter named twice",
         "objects:\n  - name: Car\n  - template: templates/one.yaml\n    with:\n      car: Car\n      car: "
         "One\n",
         {"assets/scenes/test.yaml:6: object 'One': 'with': parameter 'car' is named twice (first on line "
          "5)"}},
        {"a parameter the template uses and does not declare",
         "objects:\n  - name: Car\n    children:\n      - name: Body\n  - template: templates/typo.yaml\n"
         "    with:\n      car: Car\n",
         {"assets/templates/typo.yaml:7: object 'Typo', component 'Gauge', field 'target': '$cra': "
          "assets/templates/typo.yaml declares no parameter 'cra' under 'params:'; did you mean 'car'? "
          "(copied at assets/scenes/test.yaml:5)"}},
        {"'with' on a plain object",
         "objects:\n  - name: Car\n    with:\n      car: Car\n",
         {"assets/scenes/test.yaml:3: object 'Car': 'with' names the parameters of a template copy, and this "
          "object has no 'template'"}},
        {"a parameter in a scene",
         "objects:\n  - name: Car\n    components:\n      - type: Gauge\n        target: $car\n",
         {"assets/scenes/test.yaml:5: object 'Car', component 'Gauge', field 'target': '$car': '$car' names "
          "a "
          "template parameter, and a scene has none"}},
        {"a path that leads nowhere is told once, where the copy names it",
         "objects:\n  - name: Car\n  - template: templates/typo.yaml\n    with:\n      car: Cra\n",
         {"assets/templates/typo.yaml:7: object 'Typo', component 'Gauge', field 'target': '$cra': "
          "assets/templates/typo.yaml declares no parameter 'cra' under 'params:'; did you mean 'car'? "
          "(copied at assets/scenes/test.yaml:3)",
          "assets/scenes/test.yaml:5: object 'Typo': 'with': no object 'Cra': the scene has no root object "
          "'Cra'; did you mean 'Car'?"}},
        {"a path below a parameter that leads nowhere names the parameter",
         "objects:\n  - name: Car\n  - template: templates/typo.yaml\n    with:\n      car: Car\n",
         {"assets/templates/typo.yaml:7: object 'Typo', component 'Gauge', field 'target': '$cra': "
          "assets/templates/typo.yaml declares no parameter 'cra' under 'params:'; did you mean 'car'? "
          "(copied at assets/scenes/test.yaml:3)",
          "assets/templates/typo.yaml:8: object 'Typo', component 'Gauge', field 'anchor': no object "
          "'Car/Body': "
          "'Car' has no child 'Body' (through '$car', given as 'Car' at assets/scenes/test.yaml:5)"}},
        {"'with' on a template's root that copies nothing",
         "objects:\n  - template: templates/rootwith.yaml\n",
         {"assets/templates/rootwith.yaml:3: object 'Root': 'with' belongs to a template copy, and this "
          "template's root has no 'template'"}},
        {"a template's root that copies a missing template",
         "objects:\n  - template: templates/rootmissing.yaml\n",
         {"assets/templates/rootmissing.yaml:2: object 'Gone': no template file "
          "assets/templates/nowhere.yaml"}},
        {"a 'with' that is not a map",
         "objects:\n  - template: templates/one.yaml\n    with: [Car]\n",
         {"assets/scenes/test.yaml:3: object 'One': 'with': expected a map of 'parameter: object path', "
          "found "
          "a list of 1 item",
          "assets/scenes/test.yaml:2: object 'One': 'with': the copy does not name parameter 'car' of "
          "assets/templates/one.yaml:2 (the car); write 'car: <object path>', or 'car: ~' to leave it "
          "empty"}},
    };
    for (const Case& c : cases) {
        world.clear();
        engine::LoadResult r = load(c.scene);
        EXPECT_EQ(texts(r.diagnostics), c.expected) << c.name;
    }
}

// A fault in the declarations rejects the template as a whole, so these cases load it directly,
// without a scene around it. The caller gets an unset id and one diagnostic, which is why a case
// holds a single expected string.
TEST_F(ParamsTest, BadDeclarationsMakeTheTemplateUnusable) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"not a map", "params: [car]\nobject:\n  name: X\n",
         "assets/templates/bad.yaml:1: 'params': expected a map of 'name: what the copy names with it'"},
        {"not a word", "params:\n  my car: the car\nobject:\n  name: X\n",
         "assets/templates/bad.yaml:2: 'params': 'my car' is not a parameter name (letters, digits and '_', "
         "not "
         "starting with a digit)"},
        {"declared twice", "params:\n  car: the car\n  car: again\nobject:\n  name: X\n",
         "assets/templates/bad.yaml:3: 'params': parameter 'car' is declared twice (first on line 2)"},
        {"not said what it is for", "params:\n  car:\nobject:\n  name: X\n",
         "assets/templates/bad.yaml:2: 'params': parameter 'car': say in a few words what the copy names "
         "with "
         "it"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // A fresh file name each time: the library keeps what it has parsed.
        std::string file = "templates/bad" + std::to_string(i) + ".yaml";
        assets.write(file, cases[i].text);
        engine::Diagnostic problem;
        EXPECT_TRUE(templates.load(file, problem).id.unset()) << cases[i].name;
        std::string expected = cases[i].expected;
        // The expected texts say `bad.yaml`, which is 8 characters, and the number of the case is
        // put in to match the file just written: for the third case `bad.yaml:3` becomes
        // `bad2.yaml:3`. An expected text without that name would make `replace` throw.
        expected.replace(expected.find("bad.yaml"), 8, "bad" + std::to_string(i) + ".yaml");
        EXPECT_EQ(problem.text(), expected) << cases[i].name;
    }
}

TEST_F(ParamsTest, TheValidatorAsksForWhatACopyLeftEmptyAndNotForATemplatesOpenParameters) {
    assets.write("config/scenes.yaml", "scenes: [menu]\n");
    assets.write("scenes/menu.yaml", "objects:\n  - template: templates/one.yaml\n    with:\n      car: ~\n"
                                     "  - template: templates/hud.yaml\n    with:\n      vehicle: Car\n"
                                     "      lamp: ~\n  - name: Car\n    components:\n      - type: Gauge\n"
                                     "        target: Car\n    children:\n      - name: Body\n"
                                     "        components:\n          - type: Counter\n");
    std::vector<std::string> lines;
    for (const auto& d : engine::validateAll(assets.dir(), registry))
        lines.push_back(d.text());
    // Checked on its own, a template's parameters stand for nothing yet, and that is no fault;
    // a copy's `~` is a choice the validator holds the component to.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"assets/templates/one.yaml:6: object 'One', component 'Gauge', "
                                        "field 'target': the field is not set, and the component needs it"}));
    EXPECT_TRUE(createdLog().empty());
}

// In a scene, leaving out a declared parameter is an error. Here no values are given and none is
// reported: fields that go through a parameter stay unset.
TEST_F(ParamsTest, ACopyPlacedAtRunTimeLeavesItsParametersEmpty) {
    std::vector<engine::Diagnostic> found;
    host::Id hud = templates.instantiate(world, "templates/hud.yaml", {}, {}, &found);
    ASSERT_FALSE(hud.unset());
    EXPECT_EQ(texts(found), std::vector<std::string>{});
    EXPECT_TRUE(get<Gauge>("Hud")->target.id().unset());
    EXPECT_TRUE(get<Switch>("Hud")->onFlip[0].target.unset());
    // Own's `car` was given as a path inside the hud and not through a parameter, so it still
    // resolves when the outer parameters are empty.
    EXPECT_EQ(get<Gauge>("Hud/Own")->target, host::Object(at("Hud/Inner")));
}

} // namespace
