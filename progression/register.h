// The level flow's component types, for scene files: the level select menu, the three ways a
// level is completed, the score, the crash panel and the small level scripts. Each file
// describes its own components (registerScore in score.cpp, …); this calls them all.
#pragma once

#include "host/registry.h"

void registerProgression(host::Registry& r);
