/*
 * Checks the validation pass over a whole assets folder, which takes the folder and a component
 * registry, not a world, and returns its findings as diagnostics. The first test plants several
 * kinds of mistake and compares the exact list, order included; the second expects nothing from
 * correct assets.
 */
#include "engine/scene/scene_file.h"

#include "engine/scene/test_fixture.h"

namespace {

using namespace scenetest;

struct ValidateTest : SceneTest {};

// A scene of one object whose gauge aims at `target` (line 5), and a copy of the crate template.
std::string gaugeAndCrate(const std::string& name, const std::string& target) {
    return "objects:\n  - name: " + name +
           "\n    components:\n      - type: Gauge\n        target: " + target +
           "\n  - template: templates/crate.yaml\n";
}

TEST_F(ValidateTest, EveryAuthoringErrorOfTheAssetsIsCollectedOnceAndNoGameCodeRuns) {
    assets.write("config/scenes.yaml", "scenes: [menu, level1, level2, level3]\n");
    assets.write("scenes/menu.yaml", gaugeAndCrate("Menu", "Menu"));
    assets.write("scenes/level1.yaml", gaugeAndCrate("Level", "Nowhere"));
    assets.write("scenes/samples/empty.yaml", "objects: []\n");
    assets.write("templates/crate.yaml", R"(object:
  name: Crate
  components:
    - type: Counter
      strat: 1
    - type: Gauge
)");
    assets.write("templates/broken.yaml", "object: [\n");

    std::vector<std::string> lines;
    std::vector<bool> notes;
    for (const auto& d : engine::validateAll(assets.dir(), registry)) {
        lines.push_back(d.text());
        notes.push_back(d.note);
    }
    // Scenes still to be made are a remark, not an authoring error.
    EXPECT_EQ(notes, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "assets/config/scenes.yaml: 2 scenes are in the list but have no file under assets/scenes yet: "
            "level2, level3",
            "assets/templates/crate.yaml:5: object 'Crate', component 'Counter', field 'strat': no such "
            "field; "
            "did you mean 'start'?",
            "assets/scenes/level1.yaml:5: object 'Level', component 'Gauge', field 'target': no object "
            "'Nowhere': "
            "the scene has no root object 'Nowhere'",
            "assets/templates/crate.yaml:6: object 'Crate', component 'Gauge', field 'target': the field is "
            "not "
            "set, and the component needs it",
            "assets/templates/broken.yaml:2: not valid YAML: end of sequence flow not found",
        }));
    EXPECT_TRUE(createdLog().empty());
}

TEST_F(ValidateTest, SoundAssetsValidateClean) {
    assets.write("config/scenes.yaml", "scenes: [menu]\n");
    assets.write("scenes/menu.yaml",
                 "objects:\n  - name: Menu\n    components:\n      - type: Gauge\n        target: Menu\n");
    // An empty result rules out notes as well as errors: the one listed scene has its file.
    EXPECT_TRUE(engine::validateAll(assets.dir(), registry).empty());
}

} // namespace
