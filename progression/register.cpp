#include "progression/register.h"

#include <string>

#include "progression/crash.h"
#include "progression/game_end.h"
#include "progression/level_finish.h"
#include "progression/level_scripts.h"
#include "progression/level_select.h"
#include "progression/lesson.h"
#include "progression/pause.h"
#include "progression/player_choices.h"
#include "progression/scene_link.h"
#include "progression/score.h"

using namespace progression;
using host::Access;

void registerProgression(host::Registry& r) {
    r.component<LevelKilitSistemi>("LevelKilitSistemi")
        .field("kilittexture", &LevelKilitSistemi::kilittexture)
        .field("Leveller", &LevelKilitSistemi::Leveller)
        .field("loadcanvas", &LevelKilitSistemi::loadcanvas)
        .operation("LevelAc", &LevelKilitSistemi::LevelAc)
        .operation("freedriv", &LevelKilitSistemi::freedriv)
        .operation("exitt", &LevelKilitSistemi::exitt)
        .operation("tavrok", &LevelKilitSistemi::tavrok)
        .operation("mizelan", &LevelKilitSistemi::mizelan)
        .operation("quentil", &LevelKilitSistemi::quentil)
        .operation("pelsino", &LevelKilitSistemi::pelsino)
        .operation("vodrane", &LevelKilitSistemi::vodrane);

    r.component<PausePanel>("PausePanel")
        .field("panel", &PausePanel::panel)
        .field("hud", &PausePanel::hud)
        .field("escapeKey", &PausePanel::escapeKey)
        .operation("pause", &PausePanel::pause)
        .operation("resume", &PausePanel::resume)
        .operation("retry", &PausePanel::retry)
        .operation("menu", &PausePanel::menu);

    r.component<PlayerChoices>("PlayerChoices")
        .field("languageLabel", &PlayerChoices::languageLabel)
        .field("steeringLabel", &PlayerChoices::steeringLabel)
        .optional()
        .field("sensitivity", &PlayerChoices::sensitivity)
        .optional()
        .field("excavatorLabel", &PlayerChoices::excavatorLabel)
        .optional()
        .operation("nextLanguage", &PlayerChoices::nextLanguage)
        .operation("nextSteering", &PlayerChoices::nextSteering)
        .operation("setSensitivity", &PlayerChoices::setSensitivity)
        .operation("nextExcavatorControls", &PlayerChoices::nextExcavatorControls);

    r.component<BackKey>("BackKey")
        .field("scene", &BackKey::scene)
        .optional()
        .field("ask", &BackKey::ask)
        .optional()
        .operation("back", &BackKey::back)
        .operation("close", &BackKey::close);

    r.component<SceneLink>("SceneLink").field("scene", &SceneLink::scene).operation("open", &SceneLink::open);

    r.component<LevelFinish>("LevelFinish")
        .field("rcccanvas", &LevelFinish::rcccanvas)
        .field("finishcanvas", &LevelFinish::finishcanvas)
        .field("minimap", &LevelFinish::minimap)
        .optional()
        .field("rb", &LevelFinish::rb)
        .field("rbtrailer", &LevelFinish::rbtrailer)
        .optional()
        .operation("okey", &LevelFinish::okey);

    r.component<LevelFinishden>("LevelFinishden")
        .field("rcccanvas", &LevelFinishden::rcccanvas)
        .field("finishcanvas", &LevelFinishden::finishcanvas)
        .field("rb", &LevelFinishden::rb)
        .field("levelsayisi", &LevelFinishden::levelsayisi)
        .field("toplamsayilar", &LevelFinishden::toplamsayilar)
        .operation("okey", &LevelFinishden::okey)
        .operation("delete", &LevelFinishden::deleteAll);

    r.component<SumScore>("SumScore")
        .field("rcccanvas", &SumScore::rcccanvas)
        .field("finishcanvas", &SumScore::finishcanvas)
        .field("ondecanvas", &SumScore::ondecanvas)
        .field("arkadacanvas", &SumScore::arkadacanvas)
        .field("dualcanvas", &SumScore::dualcanvas)
        .field("reklamgosterildi", &SumScore::reklamgosterildi, Access::Private)
        .field("rb", &SumScore::rb)
        .field("levelsayisi", &SumScore::levelsayisi)
        .operation("no", &SumScore::no)
        .operation("yes", &SumScore::yes)
        .operation("okey", &SumScore::okey)
        .operation("savemoney", &SumScore::savemoney)
        .operation("delete", &SumScore::deleteAll);

    r.component<SumScoreManager>("SumScoreManager").field("field", &SumScoreManager::field);

    r.component<score>("score").field("points", &score::points);

    r.component<totalscore>("totalscore")
        .field("field", &totalscore::field)
        .field("param", &totalscore::param);

    r.component<kaza>("kaza")
        .field("rcccanvas", &kaza::rcccanvas)
        .field("adamcanvas", &kaza::adamcanvas)
        .field("ondecanvas", &kaza::ondecanvas)
        .field("arkadacanvas", &kaza::arkadacanvas)
        .field("kazacanvas", &kaza::kazacanvas)
        .field("rb", &kaza::rb)
        .operation("no", &kaza::no)
        .operation("yes", &kaza::yes);
    r.component<reklamkaza>("reklamkaza");
    r.component<reklamgofin>("reklamgofin");

    r.component<counter>("counter")
        .field("getin", &counter::getin)
        .field("countText", &counter::countText)
        .field("winText", &counter::winText)
        .field("getthese", &counter::getthese)
        .field("inhere", &counter::inhere)
        .field("oklar", &counter::oklar)
        .field("sayi", &counter::sayi)
        .field("count", &counter::count, Access::Private)
        .field("kamyonustu", &counter::kamyonustu)
        .field("kamyonustucanvas", &counter::kamyonustucanvas)
        .field("aktiflestirilen", &counter::aktiflestirilen)
        .operation("okeykamyonustu", &counter::okeykamyonustu);

    r.component<aktiflestirecek>("aktiflestirecek")
        .field("aktiflestirilen", &aktiflestirecek::aktiflestirilen);

    r.component<RedCounter>("RedCounter")
        .field("counter", &RedCounter::counter, Access::Private)
        .field("key", &RedCounter::key, Access::Private)
        .field("countLabel", &RedCounter::countLabel)
        .optional(); // a level without a read-out of its total

    auto change = r.component<levelchange>("levelchange");
    for (int n = 1; n <= kContentGroups; ++n)
        change.field("level" + std::to_string(n) + "objects",
                     levelchange::groups()[static_cast<size_t>(n - 1)]);

    r.component<ControlLesson>("ControlLesson")
        .check(checkLesson)
        .field("prompts", &ControlLesson::prompts)
        .field("parts", &ControlLesson::parts)
        .field("degrees", &ControlLesson::degrees)
        .field("metres", &ControlLesson::metres)
        .field("done", &ControlLesson::done)
        .optional(); // a lesson whose last prompt simply goes

    r.component<GameEnd>("GameEnd")
        .field("endcanvas", &GameEnd::endcanvas)
        .field("hud", &GameEnd::hud)
        .field("summary", &GameEnd::summary)
        .field("rb", &GameEnd::rb)
        .optional(); // a last level that leaves its vehicle free behind the panel

    r.component<RockDelivery>("RockDelivery")
        .field("countLabel", &RockDelivery::countLabel)
        .optional() // a level without a read-out of its count
        .operation("retry", &RockDelivery::retry);
}
