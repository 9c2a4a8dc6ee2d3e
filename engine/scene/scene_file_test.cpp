/*
 * Loads YAML texts as scene files and compares the world, the diagnostics and the log with what
 * each text should give. One large healthy scene covers values, references and the order of
 * onCreated; tables of malformed texts, most of them joined to the same healthy tail, pin the
 * exact wording and line of each error. The remaining tests take up single rules: accepted forms
 * of a value, reloading, YAML aliases and required references. The SceneTest fixture supplies the
 * world, the registry and load(), and component() fixes the line numbers that many rows expect.
 */
#include "engine/scene/scene_file.h"

#include <cmath>

#include "engine/scene/test_fixture.h"

namespace {

using namespace scenetest;

struct SceneFileTest : SceneTest {};

// Manager names Car and UI before either is built, and Car's Counter names Manager back. Many
// values differ from what construction leaves, such as count -42 against 3 and speed 2.25 against
// 1.5, so a field that the loader skipped would show. big does not fit in 32 bits.
const char* kGoodScene = R"(# every kind of field, and references that point forward to objects built later
objects:
  - name: Manager
    tag: Player
    layer: 5
    position: [1, 2, 3]
    rotation: [0, 90, 0]
    scale: [2, 2, 2]
    components:
      - type: Gauge
        on: true
        count: -42
        big: 9000000000
        speed: 2.25
        precise: 0.1
        label: "hello: world"
        v2: [1, 2]
        v3: [-1, 0.5, 3]
        turn: [0, 90, 0]
        tint: "#ff000080"
        mask: [0, 5]
        target: UI/Panel
        anchor: Car/Body
        lamp: Car/Body
        clip: sounds/horn.wav
        counter: Car
        levels: [UI/Panel, Car]
        lamps: [Car/Body, UI]
        triple: [1, 2, 3]
        reading: 9
  - name: Car
    components:
      - type: Counter
        start: 1
        watched: Manager
    children:
      - name: Body
        active: false
        components:
          - type: Lamp
            brightness: 0.5
  - name: UI
    components:
      - type: Lamp
        enabled: false
    children:
      - name: Panel
)";

TEST_F(SceneFileTest, AGoodSceneBuildsItsTreeValuesAndReferences) {
    // The clip field names this file; if it were not there, the load would report an error.
    assets.write("sounds/horn.wav", "RIFF");
    engine::LoadResult r = load(kGoodScene);
    ASSERT_EQ(texts(r.diagnostics), std::vector<std::string>{});
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);

    ASSERT_EQ(r.roots.size(), 3u);
    EXPECT_EQ(world.pathOf(r.roots[0]), "Manager");
    EXPECT_EQ(world.pathOf(r.roots[1]), "Car");
    EXPECT_EQ(world.pathOf(r.roots[2]), "UI");
    const engine::ObjectRecord* manager = world.record(at("Manager"));
    EXPECT_EQ(manager->tag, "Player");
    EXPECT_EQ(manager->layer, 5);
    EXPECT_EQ(manager->localPosition, host::Vec3(1, 2, 3));
    EXPECT_EQ(manager->localRotation, host::Quat::fromEuler({0, 90, 0}));
    EXPECT_EQ(manager->localScale, host::Vec3(2, 2, 2));
    EXPECT_EQ(world.record(at("UI"))->tag, "Untagged");
    EXPECT_FALSE(world.record(at("Car/Body"))->activeSelf);
    EXPECT_TRUE(world.record(at("Car"))->activeSelf);
    EXPECT_FALSE(get<Lamp>("UI")->enabled());

    const Gauge* g = get<Gauge>("Manager");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->on);
    EXPECT_EQ(g->count, -42);
    EXPECT_EQ(g->big, 9000000000);
    EXPECT_EQ(g->speed, 2.25f);
    EXPECT_EQ(g->precise, 0.1);
    EXPECT_EQ(g->label, "hello: world");
    EXPECT_EQ(g->v2, host::Vec2(1, 2));
    EXPECT_EQ(g->v3, host::Vec3(-1, 0.5f, 3));
    EXPECT_EQ(g->turn, host::Quat::fromEuler({0, 90, 0}));
    // Each pair of hex digits is one channel out of 255: ff is 255 and gives 1, and the last pair,
    // 80, is 128 and gives an alpha of about 0.502.
    EXPECT_EQ(g->tint, host::Rgba(1, 0, 0, 128 / 255.f));
    EXPECT_EQ(g->mask.bits, (1u << 0) | (1u << 5));
    EXPECT_EQ(g->target, host::Object(at("UI/Panel")));
    EXPECT_EQ(g->anchor, host::Transform(at("Car/Body")));
    // A handle holds the id of the Lamp component, not of the object in the path. Body is
    // inactive, and its Lamp is found all the same.
    EXPECT_EQ(g->lamp.id, get<Lamp>("Car/Body")->id());
    EXPECT_EQ(g->clip.id, (host::Id{1, 1}));
    // The loader ran once and was given the full path, though the scene writes it relative to the
    // assets folder.
    EXPECT_EQ(clipsLoaded, std::vector<std::filesystem::path>{assets.dir() / "sounds/horn.wav"});
    EXPECT_EQ(g->counter.id(), get<Counter>("Car")->id());
    EXPECT_EQ(g->levels, (std::vector<host::Object>{host::Object(at("UI/Panel")), host::Object(at("Car"))}));
    EXPECT_EQ(g->lamps, (std::vector<LampHandle>{{get<Lamp>("Car/Body")->id()}, {get<Lamp>("UI")->id()}}));
    EXPECT_EQ(g->triple, (std::array<int32_t, 3>{1, 2, 3}));
    // A read-out field takes a value from the file, while the hidden secret keeps the 11 it was
    // constructed with.
    EXPECT_EQ(g->reading, 9);
    EXPECT_EQ(g->secret, 11);
    EXPECT_EQ(get<Counter>("Car")->watched, host::Object(at("Manager")));
    EXPECT_EQ(get<Lamp>("Car/Body")->brightness, 0.5f);
}

// The scene holds four components, but the two Lamps leave no entry in createdLog(), so two are
// expected: Gauge on Manager first, then Counter on Car.
TEST_F(SceneFileTest, OnCreatedRunsInFileOrderOnlyOnceEveryReferenceIsResolved) {
    // Gauge's target and Counter's watched both point forward; each onCreated sees them set.
    assets.write("sounds/horn.wav", "RIFF");
    load(kGoodScene);
    ASSERT_EQ(createdLog().size(), 2u);
    EXPECT_EQ(createdLog()[0].object, "Manager");
    EXPECT_TRUE(createdLog()[0].referenceResolved);
    EXPECT_EQ(createdLog()[1].object, "Car");
    EXPECT_TRUE(createdLog()[1].referenceResolved);
}

TEST_F(SceneFileTest, TheValidatorsBuildRunsNoComponentCode) {
    assets.write("sounds/horn.wav", "RIFF");
    engine::LoadOptions build;
    build.runCreated = false;
    engine::LoadResult r = load(kGoodScene, build);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(createdLog().empty());
    // Turning off runCreated leaves references alone: they are resolved as in a play load.
    EXPECT_EQ(get<Gauge>("Manager")->target, host::Object(at("UI/Panel")));
}

// Each malformed file is followed by the same healthy tail, which must still load.
const char* kTail = R"(
  - name: Rest
    components:
      - type: Counter
        start: 2
    children:
      - name: Panel
)";

// One row of the tables below: a label for failure output, the text, and the complete list of
// errors in order. An extra message fails the case just as a missing one does.
struct Malformed {
    const char* what;
    std::string yaml;
    std::vector<std::string> errors;
    // False where the tail could not load either: the text does not parse, or its list hangs under
    // a key that is skipped.
    bool restLoads = true;
};

std::string component(const std::string& fields) {
    return "objects:\n  - name: A\n    components:\n      - type: Gauge\n" + fields;
}

// Files whose shape is wrong, from the YAML up to a component's entry.
std::vector<Malformed> malformedFiles(const std::string& f, const std::string&) {
    return {
        {"a file that does not parse",
         "objects:\n  - name: A\n    tag: [1, 2\n",
         {f + "4: not valid YAML: end of sequence flow not found"},
         false},
        {"a misspelt top-level key",
         "object:\n  - name: A\n",
         {f + "1: 'object' is not expected here; a scene file holds 'objects:'; did you mean 'objects'?"},
         false},
        {"an unknown component type",
         "objects:\n  - name: A\n    components:\n      - type: Guage\n",
         {f + "4: object 'A', component 'Guage': no such component type; did you mean 'Gauge'?"}},
        {"a component without a type",
         "objects:\n  - name: A\n    components:\n      - count: 3\n",
         {f + "4: object 'A': component has no 'type'; it is left out"}},
    };
}

// Field values that do not fit their field.
std::vector<Malformed> malformedValues(const std::string& f, const std::string& at) {
    // Some rows probe a range: 3000000000 is above the int limit of 2147483647, and 1e39 fits a
    // double but is above the float limit of about 3.4e38. For a field set twice, the error stands
    // on the second line, 6, and names the first.
    return {
        {"an unknown field",
         component("        cont: 3\n"),
         {f + "5" + at + "'cont': no such field; did you mean 'count'?"}},
        {"a field set twice",
         component("        count: 3\n        count: 4\n"),
         {f + "6" + at + "'count': the field is set twice (first on line 5)"}},
        {"a word for an int",
         component("        count: many\n"),
         {f + "5" + at + "'count': expected an integer, found 'many'"}},
        {"an int overflow",
         component("        count: 3000000000\n"),
         {f + "5" + at +
          "'count': out of range: an int holds -2147483648 to 2147483647, found '3000000000'"}},
        {"a fraction for an int",
         component("        count: 2.5\n"),
         {f + "5" + at + "'count': expected an integer, found '2.5'"}},
        {"not a number",
         component("        speed: fast\n"),
         {f + "5" + at + "'speed': expected a number, found 'fast'"}},
        {"nan",
         component("        speed: nan\n"),
         {f + "5" + at + "'speed': expected a finite number, found 'nan'"}},
        {"YAML's infinity",
         component("        precise: -.inf\n"),
         {f + "5" + at + "'precise': expected a finite number, found '-.inf'"}},
        {"a float beyond its range",
         component("        speed: 1e39\n"),
         {f + "5" + at + "'speed': out of range for a float, found '1e39'"}},
        {"yes for a bool",
         component("        on: yes\n"),
         {f + "5" + at + "'on': expected true or false, found 'yes'"}},
        {"a short vector",
         component("        v3: [1, 2]\n"),
         {f + "5" + at + "'v3': expected [x, y, z], found a list of 2 items"}},
        {"a word inside a vector",
         component("        v2: [1, x]\n"),
         {f + "5" + at + "'v2': expected a number, found 'x' in [x, y]"}},
        {"an array of the wrong size",
         component("        triple: [1, 2]\n"),
         {f + "5" + at + "'triple': expected a list of exactly 3 items, found a list of 2 items"}},
        {"a colour channel above 1",
         component("        tint: [2, 0, 0, 1]\n"),
         {f + "5" + at + "'tint': out of range: a colour channel lies in 0..1, found '2'"}},
        {"a bad colour code",
         component("        tint: \"#ff00\"\n"),
         {f + "5" + at + "'tint': expected a colour \"#rrggbb\" or \"#rrggbbaa\", found '#ff00'"}},
        {"layer 33 in a mask",
         component("        mask: [3, 33]\n"),
         {f + "5" + at + "'mask': expected a layer from 0 to 31, found '33'"}},
        {"a hidden field",
         component("        secret: 1\n"),
         {f + "5" + at +
          "'secret': the field is hidden from scenes: it keeps its construction value unless code writes "
          "it"}},
        {"a private field",
         component("        internal: 1\n"),
         {f + "5" + at + "'internal': the field is private: only the component's own code sets it"}},
    };
}

// Fields naming objects, components or files that are not there or not allowed.
std::vector<Malformed> malformedReferences(const std::string& f, const std::string& at) {
    // Rest and Rest/Panel come from kTail, so the rows that name them need the tail. A path error
    // names the step that fails: in Rest/Panl, Rest is found and Panl is not. A near name is
    // suggested if there is one; Nowhere has none. List positions count from 0, so levels[1] is
    // the second item.
    return {
        {"a path to a missing child",
         component("        target: Rest/Panl\n"),
         {f + "5" + at +
          "'target': no object 'Rest/Panl': 'Rest' has no child 'Panl'; did you mean 'Panel'?"}},
        {"a path to a missing root",
         component("        target: Rset\n"),
         {f + "5" + at +
          "'target': no object 'Rset': the scene has no root object 'Rset'; did you mean 'Rest'?"}},
        {"a list element naming nothing",
         component("        levels: [Rest, Nowhere]\n"),
         {f + "5" + at + "'levels[1]': no object 'Nowhere': the scene has no root object 'Nowhere'"}},
        {"a handle to an object without that component",
         component("        lamp: Rest\n"),
         {f + "5" + at + "'lamp': object 'Rest' has no Lamp component"}},
        {"a reference to an object without that component",
         component("        counter: Rest/Panel\n"),
         {f + "5" + at + "'counter': object 'Rest/Panel' has no 'Counter' component"}},
        {"a resource outside the assets folder",
         component("        clip: ../../etc/passwd\n"),
         {f + "5" + at +
          "'clip': '../../etc/passwd' climbs out with '..'; paths stay inside the assets folder"}},
        {"an absolute resource path",
         component("        clip: /etc/passwd\n"),
         {f + "5" + at +
          "'clip': '/etc/passwd' is an absolute path; paths are relative to the assets folder"}},
        {"a missing resource file",
         component("        clip: sounds/none.wav\n"),
         {f + "5" + at + "'clip': no clip file none.wav"}},
    };
}

// Faults in an object's own keys and its template.
std::vector<Malformed> malformedObjects(const std::string& f, const std::string&) {
    // These messages name the object but no component or field; the one for an object without a
    // name gives only its line.
    return {
        {"layer 33",
         "objects:\n  - name: A\n    layer: 33\n",
         {f + "3: object 'A': 'layer': out of range: expected a layer from 0 to 31, found '33'"}},
        {"a misspelt object key",
         "objects:\n  - name: A\n    postion: [0, 0, 0]\n",
         {f + "3: object 'A': 'postion' is not an object property; did you mean 'position'?"}},
        {"an object without a name",
         "objects:\n  - tag: Player\n",
         {f + "2: object has no 'name'; it is left out"}},
        {"a missing template file",
         "objects:\n  - name: Car\n    template: templates/none.yaml\n",
         {f + "3: object 'Car': no template file assets/templates/none.yaml"}},
        {"a template path climbing out",
         "objects:\n  - name: Car\n    template: ../car.yaml\n",
         {f + "3: object 'Car': '../car.yaml' climbs out with '..'; paths stay inside the assets folder"}},
        {"overrides on a plain object",
         "objects:\n  - name: A\n    set:\n      Gauge.count: 1\n",
         {f + "3: object 'A': 'set' overrides fields of a template copy, and this object has no 'template'"}},
    };
}

// Each table's errors begin with the file and line (`f`), and a field's with its object and
// component (`at`).
std::vector<Malformed> malformedCases() {
    // The two pieces meet around a line number: f, then 5, then at gives
    // "assets/scenes/test.yaml:5: object 'A', component 'Gauge', field ", after which the row adds
    // the quoted field name and the message.
    const std::string f = "assets/scenes/test.yaml:";
    const std::string at = ": object 'A', component 'Gauge', field ";
    std::vector<Malformed> all;
    for (auto part : {malformedFiles, malformedValues, malformedReferences, malformedObjects})
        for (Malformed& m : part(f, at))
            all.push_back(std::move(m));
    return all;
}

TEST_F(SceneFileTest, EachMalformedFileGivesItsExactErrorAndTheRestStillLoads) {
    for (const Malformed& m : malformedCases()) {
        SCOPED_TRACE(m.what);
        // The rows share one test and so one world and one log. Without the clearing, objects and
        // errors of earlier rows would be counted again.
        world.clear();
        log.clear();
        // The tail continues the row's own 'objects' list, its entries being indented the same
        // way, so Rest becomes one more root of the same file.
        engine::LoadResult r = load(m.yaml + (m.restLoads ? kTail : ""));
        EXPECT_EQ(texts(r.diagnostics), m.errors);
        EXPECT_EQ(log.texts(engine::LogLevel::Error), m.errors);
        if (m.restLoads) {
            const Counter* rest = get<Counter>("Rest");
            // An assert leaves the whole test, so when Rest is missing the rows after this one are
            // not run.
            ASSERT_NE(rest, nullptr);
            EXPECT_EQ(rest->start, 2);
            EXPECT_FALSE(at("Rest/Panel").unset());
        }
    }
}

// count keeps 3, its construction value, when 'many' is refused. The two fields after it show that
// reading goes on past the mistake.
TEST_F(SceneFileTest, ABadFieldLeavesItsConstructionValueAndTheComponentsOtherFieldsLoad) {
    engine::LoadResult r = load(component("        count: many\n        speed: 4\n        label: kept\n"));
    EXPECT_EQ(r.diagnostics.size(), 1u);
    const Gauge* g = get<Gauge>("A");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count, 3);
    EXPECT_EQ(g->speed, 4.f);
    EXPECT_EQ(g->label, "kept");
}

// Besides the finished text, a diagnostic keeps the file, line and names in separate members. Its
// object id is that of the A that was built, and the log line points at the same object.
TEST_F(SceneFileTest, DiagnosticsCarryTheirPartsApart) {
    engine::LoadResult r = load(component("        cont: 3\n"));
    ASSERT_EQ(r.diagnostics.size(), 1u);
    const engine::Diagnostic& d = r.diagnostics[0];
    EXPECT_EQ(d.file, "assets/scenes/test.yaml");
    EXPECT_EQ(d.line, 5);
    EXPECT_EQ(d.objectPath, "A");
    EXPECT_EQ(d.component, "Gauge");
    EXPECT_EQ(d.field, "cont");
    EXPECT_EQ(d.object, at("A"));
    EXPECT_EQ(log.lines().back().about, at("A"));
}

TEST_F(SceneFileTest, LayerMasksAndColoursTakeEveryWrittenForm) {
    // A list holds layer numbers, while a bare number is the mask itself: [31] sets bit 31, but 6
    // is binary 110 and means layers 1 and 2. Both -1 and 4294967295 give all 32 bits.
    struct Case {
        std::string value;
        uint32_t bits;
    } masks[] = {{"[]", 0}, {"[31]", 1u << 31}, {"-1", 0xffffffffu}, {"4294967295", 0xffffffffu}, {"6", 6}};
    for (const auto& c : masks) {
        SCOPED_TRACE(c.value);
        world.clear();
        EXPECT_TRUE(load(component("        mask: " + c.value + "\n")).ok());
        EXPECT_EQ(get<Gauge>("A")->mask.bits, c.bits);
    }
    // Alpha becomes 1 when the value leaves it out, in a code of six digits as in a list of three
    // numbers. The last row shows that a written 0 is kept.
    struct Colour {
        std::string value;
        host::Rgba rgba;
    } colours[] = {{"\"#00ff00\"", {0, 1, 0, 1}},
                   {"[0.5, 0.25, 0]", {0.5f, 0.25f, 0, 1}},
                   {"[0, 0, 0, 0]", {0, 0, 0, 0}}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.value);
        world.clear();
        EXPECT_TRUE(load(component("        tint: " + c.value + "\n")).ok());
        EXPECT_EQ(get<Gauge>("A")->tint, c.rgba);
    }
}

TEST_F(SceneFileTest, AReloadReadsTheFileAsItIsNow) {
    // The parse of an unchanged file is kept between loads; an edit of the same length must not
    // be mistaken for the old text.
    load(component("        count: 5\n"));
    world.clear();
    EXPECT_TRUE(load(component("        count: 6\n")).ok());
    EXPECT_EQ(get<Gauge>("A")->count, 6);
    world.clear();
    std::filesystem::remove(assets.dir() / "scenes/test.yaml");
    // Calls loadScene() directly, because load() takes a text to load and here the file has to
    // stay missing.
    engine::LoadResult gone = engine::loadScene(world, templates, assets.dir() / "scenes/test.yaml");
    EXPECT_EQ(texts(gone.diagnostics),
              std::vector<std::string>{"assets/scenes/test.yaml: cannot open the file"});
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(SceneFileTest, AnAliasRepeatsItsAnchoredValue) {
    // An alias stands for the whole anchored node: *gauge repeats the component map with its type
    // and v3, and *up hands the list written for v3 to position.
    engine::LoadResult r = load(R"(objects:
  - name: A
    components:
      - &gauge
        type: Gauge
        v3: &up [0, 1, 0]
  - name: B
    position: *up
    components:
      - *gauge
)");
    // front() is reached only if the assertion fails, when the list holds at least one text;
    // googletest does not evaluate the message otherwise.
    ASSERT_TRUE(r.ok()) << texts(r.diagnostics).front();
    EXPECT_EQ(get<Gauge>("B")->v3, host::Vec3(0, 1, 0));
    EXPECT_EQ(world.record(at("B"))->localPosition, host::Vec3(0, 1, 0));
}

TEST_F(SceneFileTest, ValidationAsksForEveryRequiredReference) {
    engine::LoadOptions validate;
    validate.runCreated = false;
    validate.requireReferences = true;
    // target is required; anchor, lamp, clip, spawn and counter are registered optional; a
    // list may be empty.
    engine::LoadResult r =
        load("objects:\n  - name: A\n    components:\n      - type: Gauge\n        target: ~\n", validate);
    EXPECT_EQ(
        texts(r.diagnostics),
        std::vector<std::string>{
            "assets/scenes/test.yaml:4: object 'A', component 'Gauge', field 'target': the field is not set, "
            "and the component needs it"});
    // A play load lets the component meet the empty reference itself.
    world.clear();
    // Here target is left out altogether, and that is no error, since requireReferences is off by
    // default.
    EXPECT_TRUE(load("objects:\n  - name: A\n    components:\n      - type: Gauge\n").ok());
}

} // namespace
