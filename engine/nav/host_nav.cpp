// host::NavAgent and host::nav served by the current engine's navigation service.
#include "engine/nav/install.h"
#include "engine/world/handle_access.h"
#include "host/nav.h"

namespace {

using engine::nav::NavAgentComponent;
using engine::nav::NavService;

// Looks the agent up anew on every call, so a handle holds only an id and no pointer that could
// dangle. The result is null without a current world, without a navigation service, or when the id
// is not a NavAgentComponent; a null `operation` keeps that silent.
NavAgentComponent* resolve(host::Id id, const char* operation) {
    engine::World* w = engine::currentWorld();
    // Because the service is checked here, callers with a non-null component can use
    // currentService<NavService>() without testing it again.
    auto* c = w && engine::currentService<NavService>() ? dynamic_cast<NavAgentComponent*>(w->component(id)) : nullptr;
    if (!c && operation) host::detail::reportEmptyHandle("navigation agent", operation);
    return c;
}

} // namespace

namespace engine::nav {
// Only game code calls the handles below; installNav calls this so that a static link always
// takes this file along.
void linkHostHandles() {}
} // namespace engine::nav

namespace host {

// Asking whether a handle is empty is a legitimate question, so nothing is reported.
bool NavAgent::empty() const { return !resolve(id, nullptr); }
Object NavAgent::object() const { return engine::objectOf(resolve(id, nullptr)); }

bool NavAgent::setDestination(Vec3 target) const {
    NavAgentComponent* c = resolve(id, "set a destination");
    return c && engine::currentService<NavService>()->setDestination(*c, target);
}

Vec3 NavAgent::destination() const {
    NavAgentComponent* c = resolve(id, "read the destination");
    if (!c) return {};
    // Without a destination the agent's own position is returned, not the last target.
    return c->hasDestination ? c->destination
                             : engine::currentWorld()->worldPosition(engine::currentWorld()->ownerOf(c));
}

bool NavAgent::hasDestination() const {
    NavAgentComponent* c = resolve(id, "ask for a destination");
    return c && c->hasDestination;
}

float NavAgent::remainingDistance() const {
    NavAgentComponent* c = resolve(id, "read the remaining distance");
    return c ? engine::currentService<NavService>()->remainingDistance(*c) : 0;
}

float NavAgent::speed() const {
    NavAgentComponent* c = resolve(id, "read the speed");
    return c ? c->speed : 0;
}

void NavAgent::setSpeed(float metresPerSecond) const {
    if (NavAgentComponent* c = resolve(id, "set the speed")) c->speed = metresPerSecond;
}

void NavAgent::stop() const {
    if (NavAgentComponent* c = resolve(id, "stop")) {
        // Flag and path are cleared together, so no corners of the abandoned path remain.
        c->hasDestination = false;
        c->corners.clear();
    }
}

namespace nav {
NavAgent agentOf(Object o) { return engine::handleOn<NavAgent, NavAgentComponent>(o); }
} // namespace nav

} // namespace host
