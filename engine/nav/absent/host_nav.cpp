// host::NavAgent in a build without navigation meshes (the browser build while no WebAssembly
// Recast/Detour is at hand): no object can carry an agent, since the scene loader knows no
// NavAgent type there, so every handle is empty and behaves as host/handle.h says.
#include "host/component.h"
#include "host/nav.h"

namespace host {

namespace {
void report(const char* operation) {
    detail::reportEmptyHandle("navigation agent", operation);
}
} // namespace

bool NavAgent::empty() const { return true; }
Object NavAgent::object() const { return {}; }
bool NavAgent::setDestination(Vec3) const {
    report("set a destination");
    return false;
}
Vec3 NavAgent::destination() const {
    report("read the destination");
    return {};
}
bool NavAgent::hasDestination() const {
    report("ask for a destination");
    return false;
}
float NavAgent::remainingDistance() const {
    report("read the remaining distance");
    return 0;
}
float NavAgent::speed() const {
    report("read the speed");
    return 0;
}
void NavAgent::setSpeed(float) const { report("set the speed"); }
void NavAgent::stop() const { report("stop"); }

namespace nav {
NavAgent agentOf(Object) { return {}; }
} // namespace nav

} // namespace host
