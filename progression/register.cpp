/*
 * Hands one registry to each part of the level flow in turn, so a single call makes their
 * component types available to scene files; the registry is passed on by reference and nothing is
 * kept here.
 */
#include "progression/register.h"

#include "progression/crash.h"
#include "progression/game_end.h"
#include "progression/lesson.h"
#include "progression/level_finish.h"
#include "progression/level_scripts.h"
#include "progression/level_select.h"
#include "progression/pause.h"
#include "progression/player_choices.h"
#include "progression/scene_link.h"
#include "progression/score.h"

void registerProgression(host::Registry& r) {
    progression::registerLevelSelect(r);
    progression::registerPause(r);
    progression::registerPlayerChoices(r);
    progression::registerSceneLink(r);
    progression::registerLevelFinish(r);
    progression::registerScore(r);
    progression::registerCrash(r);
    progression::registerLevelScripts(r);
    progression::registerLesson(r);
    progression::registerGameEnd(r);
}
