// The game in the player's language: the string table, the language the device names, the
// player's choice kept in the settings, labels that name a key, and the player's way of writing
// numbers, on a headless game over a scratch assets folder (the real assets, with a string
// table and scenes of the test's own where it needs them).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_test.h"
#include "app/platform.h"
#include "controls/ui_samples.h"
#include "engine/core/player_settings.h"
#include "host/host.h"
#include "host/terrain.h"
#include "host/text.h"

namespace {

using namespace app::testing;

// The real assets with string tables and scenes of the test's own, and a data folder.
GameOptions ownStrings() {
    GameOptions o;
    o.dataFolder = true;
    o.copied = {"strings", "scenes"};
    return o;
}

struct Language : GameTest {
    Language() : GameTest(ownStrings()) {}
    // Each test starts the game itself, on a device that speaks the language it names.
    void SetUp() override {}
    void TearDown() override {
        stop();
        host::text::setPlayerLocale(std::nullopt);
    }

    void strings(const std::string& language, const std::string& text) {
        assetText("strings/" + language + ".yaml", text);
    }
    void settings(const std::string& text) { std::ofstream(data() / "settings.yaml") << text; }
    std::string settingsText() const { return readText(data() / "settings.yaml"); }

    engine::Engine& startIn(const std::string& deviceLanguage) {
        options().deviceLanguage = deviceLanguage;
        return start();
    }
    std::string label(const std::string& path) const { return host::ui::labelOf(at(path)).text(); }
};

TEST_F(Language, TheDeviceChoosesTheLanguageUnlessThePlayerDid) {
    struct Case {
        const char* what;
        std::string device;
        std::string kept; // the settings file's language, "" for none
        std::string speaks;
    };
    const std::vector<Case> cases = {
        {"a Turkish desktop", "tr_TR.UTF-8", "", "tr"},
        {"a Turkish browser", "tr-TR", "", "tr"},
        {"an English desktop", "en_GB.UTF-8", "", "en"},
        {"a language the game does not speak", "de_DE.UTF-8", "", "en"},
        {"a device that names none", "", "", "en"},
        {"the classic locale", "C.UTF-8", "", "en"},
        {"the player chose Turkish on an English device", "en_US.UTF-8", "tr", "tr"},
        {"the player chose English on a Turkish device", "tr_TR.UTF-8", "en", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings(c.kept.empty() ? "quality: 2\n" : "quality: 2\nlanguage: " + c.kept + "\n");
        startIn(c.device);
        EXPECT_EQ(host::strings::language(), c.speaks);
        EXPECT_EQ(host::strings::text("menu.settings"), c.speaks == "tr" ? "Ayarlar" : "Settings");
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

TEST_F(Language, TheChoiceIsKeptWithTheOtherSettings) {
    settings("quality: 2\n");
    startIn("en_US.UTF-8");
    ASSERT_TRUE(host::strings::setLanguage("tr"));
    EXPECT_EQ(host::strings::text("panel.retry"), "Tekrar");
    host::quality::choose(4);
    EXPECT_NE(settingsText().find("language: tr"), std::string::npos) << settingsText();
    EXPECT_NE(settingsText().find("quality: 4"), std::string::npos) << settingsText();
    startIn("en_US.UTF-8");
    EXPECT_EQ(host::strings::language(), "tr") << "the next run speaks the player's choice";
    EXPECT_EQ(host::app::qualityLevel(), 4);

    EXPECT_FALSE(host::strings::setLanguage("xx"));
    EXPECT_EQ(host::strings::language(), "tr");
    EXPECT_EQ(e().log().texts(engine::LogLevel::Error),
              std::vector<std::string>{"the game does not speak 'xx'; the language stays 'tr'"});
}

TEST_F(Language, BadInputShowsSomethingSoundAndSaysSoOnce) {
    // A language file without an entry: English for it, and one warning.
    strings("en", "a.one: One\na.two: Two\na.three: Three\n");
    strings("tr", "a.one: Bir\n");
    startIn("tr_TR.UTF-8");
    EXPECT_EQ(host::strings::text("a.one"), "Bir");
    EXPECT_EQ(host::strings::text("a.two"), "Two");
    EXPECT_EQ(host::strings::text("a.three"), "Three");
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("tr.yaml lacks 2 texts ('a.three', 'a.two'); English shows in their place"),
              std::string::npos)
        << warnings()[0];

    // A key the table lacks altogether: the key itself shows.
    EXPECT_EQ(host::strings::text("a.four"), "a.four");
    EXPECT_EQ(host::strings::format("a.four", {"x"}), "a.four");

    // A language in the settings that the game does not speak: the device's, and one warning.
    settings("quality: 1\nlanguage: klingon\n");
    startIn("tr_TR.UTF-8");
    EXPECT_EQ(host::strings::language(), "tr");
    std::vector<std::string> w = warnings();
    std::erase_if(w, [](const std::string& s) { return s.find("lacks") != std::string::npos; });
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NE(w[0].find("settings.yaml:2: language 'klingon' is not one the game speaks (en, tr); using the "
                        "device's language"),
              std::string::npos)
        << w[0];
}

TEST_F(Language, FillingInKeepsTheTranslatorsOrder) {
    startIn("tr_TR.UTF-8");
    EXPECT_EQ(host::strings::format("menu.locked", {"3", "2"}), "2. bölüm kazanılınca 3. bölüm açılır");
    ASSERT_TRUE(host::strings::setLanguage("en"));
    EXPECT_EQ(host::strings::format("menu.locked", {"3", "2"}), "Level 3 opens when level 2 is won");
}

const char* kLabels = R"(objects:
  - name: Hud
    components:
      - type: Canvas
      - type: RectTransform
    children:
      - name: Start
        components:
          - type: RectTransform
          - type: Label
            key: hud.start
      - name: Speed
        components:
          - type: RectTransform
          - type: Label
            text: "42"
      - name: Broken
        components:
          - type: RectTransform
          - type: Label
            key: hud.no_such_text
)";

TEST_F(Language, ALabelShowsItsKeysTextAndFollowsAChangeOfLanguage) {
    sceneText("labels", kLabels);
    startIn("en_US.UTF-8");
    ASSERT_TRUE(e().loadSceneNow("labels"));
    e().frame(1.0f / 60);
    EXPECT_EQ(label("Hud/Start"), "Start");
    EXPECT_EQ(label("Hud/Speed"), "42");
    EXPECT_EQ(label("Hud/Broken"), "hud.no_such_text") << "a missing text shows its key";
    host::strings::setLanguage("tr");
    e().frame(1.0f / 60);
    EXPECT_EQ(label("Hud/Start"), "Çalıştır");
    EXPECT_EQ(label("Hud/Speed"), "42") << "a plain text is not translated";

    // The validator names the key the table lacks, with the scene and the object.
    std::vector<std::string> errors = e().validate();
    std::erase_if(errors, [](const std::string& e) { return e.find("labels.yaml") == std::string::npos; });
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("object 'Hud/Broken', component 'Label', field 'key': no text 'hud.no_such_text' in "
                             "the string table"),
              std::string::npos)
        << errors[0];
}

TEST_F(Language, ThePlayersNumbersFollowTheDeviceWhileFilesStillReadTheClassicWay) {
    // This machine may not have the Turkish locale installed; the player's numbers are then
    // written with the marks Turkish uses all the same.
    host::text::setPlayerLocale(app::playerLocale("tr_TR.UTF-8"));
    EXPECT_EQ(host::text::formatFloat(12.5f), "12,5");
    float v = 0;
    EXPECT_TRUE(host::text::parseFloat("1,5", v));
    EXPECT_FLOAT_EQ(v, 1.5f);

    startIn("tr_TR.UTF-8");
    ASSERT_TRUE(e().loadSceneNow("samples/ui_binding"));
    EXPECT_EQ(e().sceneErrors(), std::vector<std::string>{});
    e().frame(1.0f / 60);
    host::Object cube(e().world().findByPath("Cube"));
    EXPECT_FLOAT_EQ(cube.transform().position().y, 0.5f) << "the scene's decimals read with a point";
    auto* vm = at("VM").get<controls::ViewModel>();
    ASSERT_NE(vm, nullptr);
    vm->Text_Changed("2,5");
    EXPECT_FLOAT_EQ(cube.transform().localScale().x, 2.5f);
    host::Slider plain = host::ui::sliderOf(at("Canvas/Plain"));
    plain.setValue(0.25f);
    e().frame(1.0f / 60);
    EXPECT_EQ(label("Canvas/Plain/TextValue"), "0,25");

    // English devices write a point.
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(app::playerLocale("en_US.UTF-8")).decimal_point(), '.');
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(app::playerLocale("")).decimal_point(), '.');
}

TEST_F(Language, ASwitchInTheSettingsChangesTheMenuAndTheHeadsUpDisplay) {
    startIn("en_US.UTF-8");
    ASSERT_TRUE(e().loadSceneNow("menu"));
    e().frame(1.0f / 60);
    EXPECT_EQ(label("MenuCanvas/Settings/Text"), "Settings");
    EXPECT_EQ(label("MenuCanvas/Subtitle"), "Choose a level");
    ASSERT_TRUE(e().loadSceneNow("settings"));
    e().frame(1.0f / 60);
    EXPECT_EQ(label("SettingsCanvas/Language/Change/Name"), "English");
    tap("SettingsCanvas/Language/Change");
    e().frame(1.0f / 60); // the quality panel writes its label in its next frame
    EXPECT_EQ(host::strings::language(), "tr");
    EXPECT_EQ(label("SettingsCanvas/Language/Change/Name"), "Türkçe");
    EXPECT_EQ(label("SettingsCanvas/Title"), "AYARLAR") << "the screen itself turns at once";
    const int q = host::app::qualityLevel();
    EXPECT_EQ(label("SettingsCanvas/Quality/Level"),
              host::strings::text("quality." + std::to_string(q)) + " (" + std::to_string(q) + ")");
    EXPECT_NE(host::strings::text("quality." + std::to_string(q)), host::quality::name(q)) << "in Turkish";
    ASSERT_TRUE(e().loadSceneNow("menu"));
    e().frame(1.0f / 60);
    EXPECT_EQ(label("MenuCanvas/Settings/Text"), "Ayarlar");
    EXPECT_EQ(label("MenuCanvas/Subtitle"), "Bir bölüm seç");
    ASSERT_TRUE(e().loadSceneNow("level1"));
    e().frame(1.0f / 60);
    EXPECT_EQ(label("Hud/Start/Text"), "Çalıştır");
    EXPECT_EQ(label("Hud/Pause/Text"), "Duraklat");
    EXPECT_EQ(label("Hud/Hint"), "1. bölüm: römorku set yolundan götür. Bataklığa dikkat!");
    EXPECT_EQ(label("CrashPanel/Panel/Title"), "Bataklığa düştün");
}

} // namespace
