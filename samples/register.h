// The robot arm sample: a six-joint arm posed by inverse kinematics from six sliders.
#pragma once

#include "host/registry.h"

void registerSamples(host::Registry& r);
