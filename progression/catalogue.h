// Everything the level flow names by a fixed text — progress keys, scene names, object tags —
// and the reactions that the completions and the crash panel share. No component spells one of
// these texts itself, so a key read in the menu and the key written in a level cannot drift apart.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "host/host.h"

namespace progression {

// The levels run from 1 to 41; level 1 has no unlock key and is always open.
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 41;
// The content groups that a level may switch on by a flag key.
inline constexpr int kContentGroups = 13;

namespace keys {
// The delivery count that a delivery level compares with its target.
inline constexpr std::string_view kDeliveryCount = "toplammsayi";
// A stored amount shown on a label in the score levels.
inline constexpr std::string_view kStoredAmount = "benimparam";
// The running total that grows by 6 per trigger entry of a red counter.
inline constexpr std::string_view kRedCount = "red count whatever";
} // namespace keys

namespace scenes {
inline constexpr std::string_view kMenu = "menu";
inline constexpr std::string_view kFreeDrive = "freedrive";
} // namespace scenes

namespace tags {
// The zone a scoring object has to reach.
inline constexpr std::string_view kFinishZone = "finishlevel";
// A hazard: touching it ends the attempt.
inline constexpr std::string_view kHazard = "kaza";
// The rocks that a level counts.
inline constexpr std::string_view kRock = "kaya";
} // namespace tags

// Only this value under an unlock key opens a level; it is also the only value ever written.
inline constexpr int32_t kUnlocked = 1;
inline constexpr int32_t kContentOn = 1;

// The word level followed by n in decimal: the unlock key, the scene name and the finish tag of
// level n ("level1" … "level41").
std::string levelName(int n);
// The flag key of content group n: "level1on" … "level13on".
std::string contentFlagKey(int n);

// The level n in [1, last] whose name equals `text` exactly, or 0 when none does. The
// candidates are tried from 1 upwards; names are distinct, so at most one can match.
int matchLevel(std::string_view text, int last);

// Whether a stored unlock value opens its level: exactly 1, nothing else (0, 2, -1 stay locked).
bool isUnlocked(int32_t stored);

// Freezing a body: the simulation stops moving it, then it takes part in no further contact.
// Always these two steps in this order, so a frozen vehicle hangs where it stopped.
void freeze(host::Body body);

// The first part of a completion's finish panel: unlock the level after `finished`, hide the
// heads-up canvases in the given order, show the finish panel. The caller freezes its bodies next.
void showFinishPanel(int finished, std::initializer_list<host::Canvas> hud, host::Canvas finishPanel);
// The crash panel: the same without the unlock.
void showCrashPanel(std::initializer_list<host::Canvas> hud, host::Canvas crashPanel);

// A condition of the scene's values beyond its references (a list of the right length), for the
// check below.
struct Needed {
    std::string_view field;
    bool set;
};

// Checks, before a component touches any of them, the references its registration requires
// (every reference declared without .optional(), so the list is written once) and any further
// condition given. When one fails, logs one error naming the component, its object and the field
// (once per component instance, through `reported`, so a per-frame test does not flood the
// console) and answers false: the component then does nothing rather than half of its work.
bool referencesSet(const host::Component& c, bool& reported, std::initializer_list<Needed> more = {});

} // namespace progression
