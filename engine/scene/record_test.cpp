// Records: a list of small maps with named fields, each element one entry (a stop of a route, a
// vehicle of a camera). Their values, references and unset optionals as both readers see them,
// their located errors, and the validator's check of their required references.
#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/test_fixture.h"

namespace {

using namespace scenetest;

// Checks how a list of maps in a scene becomes a vector of structs inside a component. Stop
// describes its own fields to the builder, and Route holds the list, so registering Route is
// enough for the tests to load, validate and print stops. The loading tests compare built values
// and exact diagnostics, first for correct entries in two notations and then for one mistake at a
// time. The last two work from the registry without loading a scene: one validates asset files,
// the other reads the registry's description.
struct Stop {
    // The word used for an entry in messages and descriptions, as in "a stop has no such field"
    // and "list of stop".
    static constexpr const char* kRecord = "stop";
    host::Object at;
    LampHandle lamp;
    std::optional<float> wait;
    // An entry that does not name `laps` keeps this 1, as the second stop of the test scenes does.
    int32_t laps = 1;
    // The order of the calls is visible outside: the unknown-field message and the inspector both
    // list at, lamp, wait, laps.
    static void describe(host::RecordBuilder<Stop>& r) {
        // `optional()` applies to the field named just before it, here `lamp`. `at` has no such
        // mark, so the validator demands it. `wait` needs none because its type is already a
        // std::optional.
        r.field("at", &Stop::at).field("lamp", &Stop::lamp).optional().field("wait", &Stop::wait).field("laps", &Stop::laps);
    }
};

struct Route : host::Component {
    std::vector<Stop> stops;
    // It starts with a value so that `limit: ~` has something to clear; with an empty default the
    // test could not tell clearing from ignoring.
    std::optional<int32_t> limit = 4;
};

struct RecordTest : SceneTest {
    RecordTest() {
        registry.component<Route>("Route").field("stops", &Route::stops).field("limit", &Route::limit);
    }
};

// The objects the stops below name.
const std::string kDepot = R"(  - name: Depot
    components:
      - type: Lamp
    children:
      - name: Gate
)";

// Two stops, the first with every field and the second with none but its place, then the
// objects they name.
const std::string kBlock = R"(objects:
  - name: Bus
    components:
      - type: Route
        stops:
          - at: Depot/Gate
            lamp: Depot
            wait: 2.5
            laps: 3
          - at: Depot
        limit: ~
)" + kDepot;

// The same in flow maps, which the scene reader hands to yaml-cpp.
const std::string kFlow = R"(objects:
  - name: Bus
    components:
      - type: Route
        stops: [{at: Depot/Gate, lamp: Depot, wait: 2.5, laps: 3}, {at: Depot}]
        limit: ~
)" + kDepot;

// Both texts must give identical results, so one set of checks runs over the two. The second stop
// names just its place, which shows that unnamed fields keep their constructed values: no lamp, no
// wait and 1 lap.
TEST_F(RecordTest, EntriesBuildTheirValuesAndReferencesAndLeaveWhatTheyDoNotNameAsConstructed) {
    for (const std::string& text : {kBlock, kFlow}) {
        SCOPED_TRACE(text == kBlock ? "block maps" : "flow maps");
        world.clear();
        ASSERT_TRUE(load(text).ok());
        const Route* r = get<Route>("Bus");
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->stops.size(), 2u);
        EXPECT_EQ(r->stops[0].at.id(), at("Depot/Gate"));
        EXPECT_EQ(r->stops[0].lamp.id, get<Lamp>("Depot")->id());
        EXPECT_EQ(r->stops[0].wait, 2.5f);
        EXPECT_EQ(r->stops[0].laps, 3);
        EXPECT_EQ(r->stops[1].at.id(), at("Depot"));
        EXPECT_TRUE(r->stops[1].lamp.id.unset());
        EXPECT_FALSE(r->stops[1].wait.has_value());
        EXPECT_EQ(r->stops[1].laps, 1);
        EXPECT_FALSE(r->limit.has_value()) << "'~' unsets an optional";
    }
}

TEST_F(RecordTest, EachMistakeInAnEntryIsLocatedAndLeavesTheRestOfTheEntry) {
    // A string here, hiding the lookup function of the same name that the test above calls.
    const std::string at = "assets/scenes/test.yaml:";
    const struct {
        const char* what;
        const char* stops;
        std::string error;
    } cases[] = {
        {"an unknown field", "          - at: Depot\n            wiat: 2\n",
         at + "7: object 'Bus', component 'Route', field 'stops[0].wiat': a stop has no such field; did you "
              "mean 'wait'?; it has at, lamp, wait, laps"},
        {"a word for a number", "          - at: Depot\n            wait: long\n",
         at + "7: object 'Bus', component 'Route', field 'stops[0].wait': expected a number, found 'long'"},
        {"an entry that is not a map", "          - at: Depot\n          - Depot\n",
         at + "7: object 'Bus', component 'Route', field 'stops[1]': expected a stop (a map of its fields), "
              "found 'Depot'"},
        {"a field twice", "          - at: Depot\n            at: Depot\n",
         at + "7: object 'Bus', component 'Route', field 'stops[0].at': the field is set twice (first on line 6)"},
        {"a path to nothing", "          - at: Depto\n",
         at + "6: object 'Bus', component 'Route', field 'stops[0].at': no object 'Depto': the scene has no "
              "root object 'Depto'; did you mean 'Depot'?"},
        {"a handle to an object without one", "          - at: Depot\n            lamp: Bus\n",
         at + "7: object 'Bus', component 'Route', field 'stops[0].lamp': object 'Bus' has no Lamp component"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world.clear();
        engine::LoadResult r = load(std::string("objects:\n  - name: Bus\n    components:\n      - type: Route\n"
                                                "        stops:\n") +
                                    c.stops + "  - name: Depot\n    components:\n      - type: Lamp\n");
        EXPECT_EQ(texts(r.diagnostics), std::vector<std::string>{c.error});
        const Route* route = get<Route>("Bus");
        ASSERT_NE(route, nullptr);
        ASSERT_FALSE(route->stops.empty());
        EXPECT_FALSE(route->stops[0].wait.has_value()) << "a bad value sets nothing";
        // The place survives every mistake except the one in the place itself, so the two sides
        // agree in all cases. Wrapping `what` in a std::string compares the characters instead of
        // the pointers.
        EXPECT_EQ(route->stops[0].at.id().unset(), std::string(c.what) == "a path to nothing");
    }
}

// The template's second stop gives `lamp: ~` and a valid place, and draws no error because `lamp`
// is optional. Its first stop is the one that changes: open while the template stands alone, empty
// once a copy passes `~`.
TEST_F(RecordTest, TheValidatorAsksForAnEntrysRequiredReferencesButNotThroughAnOpenParameter) {
    // A template on its own leaves `$where` open: not an unset field. A copy that names `~` for
    // it leaves the stop without its place, which is.
    assets.write("templates/bus.yaml", "params:\n  where: the first stop\nobject:\n  name: Bus\n  components:\n"
                                       "    - type: Route\n      stops:\n        - at: $where\n        - lamp: ~\n"
                                       "          at: Bus\n");
    assets.write("config/scenes.yaml", "scenes: [line]\n");
    const std::string bare = "  - name: Bare\n    components:\n      - type: Route\n        stops:\n"
                             "          - wait: 1\n";
    // Runs the whole validation again on each call, so the second call sees the scene file as
    // rewritten below.
    auto errors = [&] {
        std::vector<std::string> out;
        for (const engine::Diagnostic& d : engine::validateAll(assets.dir(), registry))
            out.push_back(d.text());
        return out;
    };
    const std::string unset = "field 'stops[0].at': the field is not set, and the component needs it";
    assets.write("scenes/line.yaml", "objects:\n" + bare);
    EXPECT_EQ(errors(), std::vector<std::string>{"assets/scenes/line.yaml:4: object 'Bare', component 'Route', " +
                                                 unset});
    assets.write("scenes/line.yaml", "objects:\n" + bare + "  - template: templates/bus.yaml\n    with:\n"
                                                            "      where: ~\n");
    // Both errors carry the line of the component entry, 4 in the scene and 6 in the template,
    // while the field path `stops[0].at` tells which stop is meant.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "assets/scenes/line.yaml:4: object 'Bare', component 'Route', " + unset,
                            "assets/templates/bus.yaml:6: object 'Bus', component 'Route', " + unset}));
}

// The values after `scene =` are those of a Route as constructed: an empty list, and 4 from the
// initializer of `limit`. Changing either default changes this text.
TEST_F(RecordTest, TheInspectorShowsAnEntrysFieldsAndValues) {
    std::string text = registry.describe();
    EXPECT_NE(text.find("  stops: list of stop {at: object, lamp: Handle<Lamp> (optional), wait: optional float, "
                        "laps: int}, scene = []\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  limit: optional int, scene = 4\n"), std::string::npos) << text;
}

} // namespace
