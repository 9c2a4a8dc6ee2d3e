// The samples: the robot arm (a six-joint arm posed by inverse kinematics from six sliders) and
// the showcase scene's demo.
#pragma once

#include "host/registry.h"

void registerSamples(host::Registry& r);
