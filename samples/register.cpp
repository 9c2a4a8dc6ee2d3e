/*
 * Passes one registry to each sample in turn, so that scene files can name their components.
 */
#include "samples/register.h"

#include "samples/calc_ik.h"
#include "samples/showcase_demo.h"
#include "samples/target_marker.h"

void registerSamples(host::Registry& r) {
    samples::registerCalcIk(r);
    samples::registerTargetMarker(r);
    samples::registerShowcaseDemo(r);
}
