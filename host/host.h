// Everything a game component may include.
#pragma once

#include "host/component.h"
#include "host/audio.h"
#include "host/input.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/object.h"
#include "host/registry.h"
#include "host/sequence.h"
#include "host/services.h"
#include "host/types.h"
#include "host/ui.h"
