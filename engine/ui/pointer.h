// The pointer model shared by the mouse and by touch: each pointer (the mouse, or one finger)
// that goes down on an element belongs to that element until it goes up. Only the element
// pressed receives that pointer's drags, its release and its end of drag, wherever the pointer
// wanders meanwhile; several fingers are routed independently, so one can hold a pedal while
// another turns the wheel.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include <glm/vec2.hpp>

namespace engine::ui {

// An element as the router knows it; 0 is none. The UI system maps these to its objects.
using ElementKey = uint64_t;

enum class PointerEventKind { Down, BeginDrag, Drag, Up, EndDrag, Click };

// The mouse is pointer -1; fingers carry their touch ids (0 and up).
inline constexpr int64_t kMousePointer = -1;

struct PointerData {
    int64_t pointer = kMousePointer;
    glm::vec2 position{0};      // now, screen pixels, bottom-left origin
    glm::vec2 pressPosition{0}; // where this pointer went down
    glm::vec2 delta{0};         // movement since the previous event of this pointer
    uint64_t pressCamera = 0;   // the camera that registered the press (0 for a screen-space canvas)
    ElementKey pressed = 0;     // the element the pointer went down on
    ElementKey over = 0;        // the element under the pointer now
};

class PointerRouter {
  public:
    // The element that receives events at a screen point, or 0.
    using HitTest = std::function<ElementKey(glm::vec2)>;
    using Sink = std::function<void(ElementKey target, PointerEventKind kind, const PointerData& data)>;

    PointerRouter(HitTest hit, Sink sink) : hit_(std::move(hit)), sink_(std::move(sink)) {}

    // A pointer went down. A second press of a pointer already down releases it first.
    void down(int64_t pointer, glm::vec2 position, uint64_t camera = 0);
    // A pointer moved; a pointer that is not down only updates what lies under it.
    void move(int64_t pointer, glm::vec2 position);
    void up(int64_t pointer, glm::vec2 position);
    // Every pointer lets go where it is, without clicks (the window lost focus, the scene changed).
    void cancelAll();

    bool isDown(int64_t pointer) const { return pressed_.count(pointer) != 0; }
    bool anyDown() const { return !pressed_.empty(); }
    // The element a pointer holds, or 0.
    ElementKey holder(int64_t pointer) const;
    // Whether some pointer holds the element.
    bool held(ElementKey element) const;
    // Forgets an element that no longer exists; its pointers stay down but address nothing.
    void forget(ElementKey element);

  private:
    struct Press {
        ElementKey target = 0;
        glm::vec2 pressPosition{0}, last{0};
        uint64_t camera = 0;
        bool dragging = false;
    };
    void release(int64_t pointer, glm::vec2 position, bool allowClick);
    HitTest hit_;
    Sink sink_;
    std::unordered_map<int64_t, Press> pressed_;
};

} // namespace engine::ui
