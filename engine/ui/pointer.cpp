/*
 * Routes pointer events by keeping one Press per pointer that is down. The hit test at the press
 * fixes the target; later hit tests only fill in `over` and decide whether a release clicks. A
 * press on nothing is kept too, with target 0, and sends no events.
 */
#include "engine/ui/pointer.h"

#include <vector>

namespace engine::ui {

void PointerRouter::down(int64_t pointer, glm::vec2 position, uint64_t camera) {
    if (pressed_.count(pointer)) up(pointer, position);
    const ElementKey target = hit_(position);
    Press p{target, position, position, camera, false};
    pressed_[pointer] = p;
    if (target) {
        PointerData d{pointer, position, position, {0, 0}, camera, target, target};
        sink_(target, PointerEventKind::Down, d);
    }
}

void PointerRouter::move(int64_t pointer, glm::vec2 position) {
    auto it = pressed_.find(pointer);
    if (it == pressed_.end()) return;
    Press& p = it->second;
    // Any change of position starts a drag, with no threshold; an unchanged one sends nothing.
    if (position == p.last) return;
    const glm::vec2 delta = position - p.last;
    p.last = position;
    if (!p.target) return;
    // Copied so that BeginDrag and Drag go to the same key even if the first handler alters or
    // erases the entry.
    const ElementKey target = p.target;
    PointerData d{pointer, position, p.pressPosition, delta, p.camera, target, hit_(position)};
    if (!p.dragging) {
        p.dragging = true;
        sink_(target, PointerEventKind::BeginDrag, d);
    }
    sink_(target, PointerEventKind::Drag, d);
}

void PointerRouter::up(int64_t pointer, glm::vec2 position) {
    release(pointer, position, true);
}

void PointerRouter::release(int64_t pointer, glm::vec2 position, bool allowClick) {
    auto it = pressed_.find(pointer);
    if (it == pressed_.end()) return;
    // Copied and erased before any event goes out, so handlers already find this pointer up and
    // may press it again.
    const Press p = it->second;
    pressed_.erase(it);
    if (!p.target) return;
    const ElementKey over = hit_(position);
    PointerData d{pointer, position, p.pressPosition, position - p.last, p.camera, p.target, over};
    sink_(p.target, PointerEventKind::Up, d);
    // A click needs the release over the element that was pressed.
    if (allowClick && over == p.target) sink_(p.target, PointerEventKind::Click, d);
    if (p.dragging) sink_(p.target, PointerEventKind::EndDrag, d);
}

void PointerRouter::cancelAll() {
    // Collected first because release erases from pressed_, which would invalidate the iterator of
    // a loop over it.
    std::vector<std::pair<int64_t, glm::vec2>> down;
    for (auto& [id, p] : pressed_)
        down.emplace_back(id, p.last);
    for (auto& [id, pos] : down)
        release(id, pos, false);
}

ElementKey PointerRouter::holder(int64_t pointer) const {
    auto it = pressed_.find(pointer);
    return it == pressed_.end() ? 0 : it->second.target;
}

bool PointerRouter::held(ElementKey element) const {
    for (auto& [id, p] : pressed_)
        if (p.target == element) return true;
    return false;
}

void PointerRouter::forget(ElementKey element) {
    // The entry stays, so isDown holds until the release, but target 0 makes move and release
    // return early.
    for (auto& [id, p] : pressed_)
        if (p.target == element) p.target = 0;
}

} // namespace engine::ui
