// The engine's side door into host::Component: binding a component to its slot and object.
#pragma once

#include "host/component.h"

namespace host {
struct ComponentAccess {
    static void bind(Component& c, Id self, Id owner) {
        c.self_ = self;
        c.owner_ = owner;
    }
    static void setEnabledFlag(Component& c, bool enabled) { c.enabled_ = enabled; }
    static void markFirstFrameDone(Component& c) { c.firstFrameDone_ = true; }
    static bool firstFrameDone(const Component& c) { return c.firstFrameDone_; }
    // Ready for the frame's hooks: enabled, and past its first frame.
    static bool ready(const Component& c) { return c.enabled_ && c.firstFrameDone_; }
};
} // namespace host
