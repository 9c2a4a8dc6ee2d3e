/*
 * Runs the on-screen interface: it places elements in screen pixels with y growing upward, turns
 * pointers into clicks, drags and value changes, and draws the result. Pointers go from the input
 * through route to the router, which asks hit what lies under a point and hands events back
 * through deliver. Placement ends up in each element's transform position and pixelSize, and hit
 * testing and drawing both rebuild the rectangle from those two through rectOf. They also walk the
 * same canvases in the same order, so what looks topmost is what takes a press. endFrame ties the
 * steps together: layout first, then input, then refreshed label texts, and drawing last.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/input/input.h"
#include "engine/render/install.h"
#include "engine/ui/install.h"
#include "engine/ui/paint.h"

namespace engine::ui {

// Packs generation into the high 32 bits and index into the low 32, so generation 2 and index 5
// give 0x0000000200000005. Because the generation is part of the key, a key kept for a destroyed
// object does not match a newer object in the same slot. objectOfKey must stay its exact inverse.
ElementKey keyOf(host::Id o) {
    return (uint64_t(o.generation) << 32) | o.index;
}
host::Id objectOfKey(ElementKey k) {
    return host::Id{uint32_t(k & 0xffffffffu), uint32_t(k >> 32)};
}

namespace {

glm::vec2 v2(host::Vec2 v) {
    return {v.x, v.y};
}
glm::vec4 rgba(host::Rgba c) {
    return {c.r, c.g, c.b, c.a};
}

// A soft white disc for slider handles; generated so that no picture file is needed.
render::Image discImage() {
    // The disc has a radius of 31 pixels inside a 64-pixel square, which leaves a clear margin of
    // one pixel at the sides.
    const int n = 64;
    render::Image img = render::solidImage(n, n, 0xffffff00u);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            // Alpha falls from 1 to 0 over one pixel: a pixel centre 30 from the middle gives 1,
            // 30.5 gives 0.5 (stored as 127), and 31 or more gives 0. The 0.5 offsets above
            // measure from pixel centres, which keeps the disc symmetrical.
            float a = std::clamp(n / 2.0f - 1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            img.rgba[(size_t(y) * n + size_t(x)) * 4 + 3] = uint8_t(a * 255);
        }
    return img;
}

// Any string other than "left" or "right", an empty one included, means centred. valignOf falls
// back to the middle in the same way.
render::TextAlign alignOf(const std::string& s) {
    return s == "left"    ? render::TextAlign::Left
           : s == "right" ? render::TextAlign::Right
                          : render::TextAlign::Centre;
}
render::TextVAlign valignOf(const std::string& s) {
    return s == "top"      ? render::TextVAlign::Top
           : s == "bottom" ? render::TextVAlign::Bottom
                           : render::TextVAlign::Middle;
}

// Returns the first component of the type in the object's list, or null. It does not look at the
// enabled flag, so callers that care must test it themselves.
template <class T> T* on(World& w, host::Id object) {
    for (host::Component* c : w.componentsOf(object))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

// Tells whether an object reacts to pointers at all. It asks for an enabled control but ignores
// the interactable flag, so a greyed-out button still takes the press and shields what lies below
// it; deliver then declines to act on it.
bool interactive(World& w, host::Id o) {
    for (host::Component* c : w.componentsOf(o))
        if (c->enabled() && (dynamic_cast<ButtonComponent*>(c) || dynamic_cast<SliderComponent*>(c) ||
                             dynamic_cast<ToggleComponent*>(c) || dynamic_cast<TextFieldComponent*>(c) ||
                             dynamic_cast<EventTriggerComponent*>(c)))
            return true;
    return false;
}

} // namespace

UiService::UiService(Engine& engine)
    : engine_(engine),
      router_([this](glm::vec2 p) { return hit(p); },
              [this](ElementKey t, PointerEventKind k, const PointerData& d) { deliver(t, k, d); }),
      adverts_([&engine](const std::string& s) { engine.log().info(s); }),
      web_([&engine](const std::string& s) { engine.log().warning(s); }) {
    // From here on the world knows this object as a system; the destructor has to undo this
    // registration.
    engine_.world().addSystem(this);
    // The disc must stay at index 0, because drawElement fetches the slider handle's texture by
    // that number. The null renderer marks it as not uploaded yet.
    sprites_.push_back({"(disc)", discImage(), 0, nullptr});
}

UiService::~UiService() {
    engine_.attachUserInterface(nullptr);
    engine_.world().removeSystem(this);
}

UiService* UiService::of(Engine* engine) {
    return engine ? engine->service<UiService>() : nullptr;
}

// Loads each path once and returns its index in sprites_ as an id, with the generation fixed at 1.
// A failed load is stored too, with the placeholder under the same path, so a second request finds
// that entry and neither reads the disk nor logs again.
host::Id UiService::loadSprite(const std::filesystem::path& file) {
    const std::string path = file.string();
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (sprites_[i].path == path) return host::Id{uint32_t(i), 1};
    Sprite s;
    s.path = path;
    std::string error;
    if (!render::loadImage(path, s.image, error)) {
        engine_.log().error(error + "; showing a placeholder");
        s.image = render::placeholderImage();
    }
    sprites_.push_back(std::move(s));
    return host::Id{uint32_t(sprites_.size() - 1), 1};
}

// Checks only that the id is set and its index is in range, and returns null otherwise. A sprite
// whose file failed to load still yields an image, the placeholder.
const render::Image* UiService::spriteImage(host::Sprite s) const {
    if (s.id.unset() || s.id.index >= sprites_.size()) return nullptr;
    return &sprites_[s.id.index].image;
}

const render::Font& UiService::font() {
    if (!fontTried_) {
        // Set before the attempt, so that a missing font is reported once and not searched for
        // again on each call. The returned font may therefore be unloaded, and drawing code has to
        // test loaded().
        fontTried_ = true;
        const std::filesystem::path shipped = engine_.assets() / "fonts" / "DejaVuSans.ttf";
        const std::filesystem::path system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string error;
        const std::filesystem::path& first = std::filesystem::exists(shipped) ? shipped : system;
        if (!font_.load(first.string(), 48, error))
            engine_.log().error(error + "; text shows as magenta boxes");
    }
    return font_;
}

// An override above zero wins, then the render service's screen, then the size the input reports,
// which also serves when there is no render service. Height follows the same order on its own.
int UiService::screenWidth() const {
    if (override_.width > 0) return override_.width;
    auto* r = render::RenderService::of(&engine_);
    return r ? r->screen().width : engine_.input().screenWidth();
}
int UiService::screenHeight() const {
    if (override_.height > 0) return override_.height;
    auto* r = render::RenderService::of(&engine_);
    return r ? r->screen().height : engine_.input().screenHeight();
}

// Climbs from the object itself towards the root and returns the nearest canvas, enabled or not.
// Null means that there is none on the way up.
CanvasComponent* UiService::canvasOf(host::Id object) const {
    World& w = engine_.world();
    for (host::Id o = object; !o.unset();) {
        if (auto* c = on<CanvasComponent>(w, o)) return c;
        const ObjectRecord* r = w.record(o);
        if (!r || r->parent == ObjectRecord::kNoParent) break;
        o = w.idOfSlot(r->parent);
    }
    return nullptr;
}

// Gives the rectangle before rotation and scale; callers apply those separately through a pose.
// The transform's position is the pivot, so position (480, 270), size 100 by 100 and pivot (0.5,
// 0.5) give a corner at (430, 220).
Rect UiService::rectOf(const RectTransformComponent* rt) const {
    host::Vec3 p = rt->transform().position();
    glm::vec2 pivot(p.x, p.y), size = rt->pixelSize, frac = v2(rt->pivot);
    return {pivot.x - size.x * frac.x, pivot.y - size.y * frac.y, size.x, size.y};
}

// Lays the element out at once, so its size is usable before the next layoutAll. The parent has to
// be placed already, since its rectangle is read here.
void UiService::add(RectTransformComponent* r) {
    rects_.add(r);
    layout(r);
}

// Only labels with a key are tracked; their text is replaced by the string table's entry. Labels
// with plain text are left alone and never touched by relabel.
void UiService::add(LabelComponent* l) {
    if (l->key.empty()) return;
    keyed_.add(l);
    l->text = engine_.strings().text(l->key);
}

// Keeps keyed_ in step with whether the label has a key. The new key is stored first because add
// reads it and ignores a label whose key is empty. Clearing the key stops the tracking but leaves
// the last text in place.
void UiService::rekey(LabelComponent* l, std::string_view key) {
    const bool keyed = !l->key.empty();
    l->key = std::string(key);
    if (l->key.empty()) {
        if (keyed) keyed_.remove(l);
    } else if (!keyed) {
        add(l);
    } else {
        l->text = engine_.strings().text(l->key);
    }
}

void UiService::relabel() {
    // Remembers which state of the strings the labels now show; endFrame compares this number to
    // decide whether to call relabel again.
    stringsGeneration_ = engine_.strings().generation();
    for (LabelComponent* l : keyed_)
        l->text = engine_.strings().text(l->key);
}

// Computes one element's pixel size and pivot position from its anchors, its parent's rectangle
// and the canvas scale. On a 1920 by 1080 screen with a scale of 2, an element of size 200 by 60
// at (20, 10) from the bottom-left corner becomes 400 by 120 at (40, 20). It does not descend to
// children, so a caller that moves a parent must lay those out afterwards.
void UiService::layout(RectTransformComponent* rt) {
    World& w = engine_.world();
    const host::Id self = rt->object().id();
    const Rect screen{0, 0, float(screenWidth()), float(screenHeight())};
    CanvasComponent* canvas = canvasOf(self);
    const float s = canvasScale(screenWidth(), screenHeight(), canvas ? canvas->referenceWidth : kReferenceWidth);
    Placement pl;
    if (on<CanvasComponent>(w, self)) {
        // A canvas covers the whole screen.
        pl.rect = screen;
        // The pivot point is placed so that rectOf, which subtracts size times pivot, gives back
        // exactly the screen rectangle.
        pl.pivot = screen.min() + glm::vec2(screen.width, screen.height) * v2(rt->pivot);
    } else {
        // The screen stands in for the parent when there is no parent or when the direct parent
        // has no RectTransform; ancestors further up are not consulted.
        Rect parent = screen;
        const ObjectRecord* rec = w.record(self);
        if (rec && rec->parent != ObjectRecord::kNoParent)
            if (auto* prt = on<RectTransformComponent>(w, w.idOfSlot(rec->parent))) parent = rectOf(prt);
        pl = place(rt->layout(), parent, s);
    }
    rt->pixelSize = {pl.rect.width, pl.rect.height};
    // Layout owns x and y only, so the z that was there is kept.
    host::Vec3 now = rt->transform().position();
    rt->transform().setPosition({pl.pivot.x, pl.pivot.y, now.z});
}

void UiService::layoutAll() {
    // endFrame compares the current size with these two values and calls layoutAll when either
    // differs.
    laidOutWidth_ = screenWidth();
    laidOutHeight_ = screenHeight();
    // Creation order puts parents before their children, so each finds its parent placed.
    for (RectTransformComponent* rt : rects_)
        layout(rt);
}

// Walks the tree with each parent before its children, so later entries lie on top. An inactive
// object or a disabled canvas removes its whole subtree, while a disabled RectTransform drops just
// that element and its children are still visited. drawElement applies the same tests; change both
// together, or invisible elements could take presses.
void UiService::collect(host::Id object, std::vector<Element>& out) {
    World& w = engine_.world();
    const ObjectRecord* rec = w.record(object);
    if (!rec || !rec->activeInHierarchy) return;
    if (auto* c = on<CanvasComponent>(w, object); c && !c->enabled()) return;
    if (auto* rt = on<RectTransformComponent>(w, object); rt && rt->enabled()) {
        // An element can stop pointers for two reasons: it has an enabled control, or its enabled
        // image or label is marked as a raycast target.
        bool raycast = interactive(w, object);
        if (auto* img = on<ImageComponent>(w, object); img && img->enabled() && img->raycastTarget)
            raycast = true;
        if (auto* lab = on<LabelComponent>(w, object); lab && lab->enabled() && lab->raycastTarget)
            raycast = true;
        out.push_back({object, rt, raycast});
    }
    for (uint32_t child : std::vector<uint32_t>(rec->children))
        collect(w.idOfSlot(child), out);
}

// Lists the active canvases that have no canvas above them, lowest sortOrder first. A nested
// canvas is left out because the walk from its outer canvas reaches it anyway, and listing it
// would draw it twice. The stable sort keeps equal sortOrder values in the order of canvases_.
std::vector<CanvasComponent*> UiService::rootCanvasesInOrder() const {
    std::vector<CanvasComponent*> order;
    for (CanvasComponent* c : canvases_) {
        if (!c->activeAndEnabled()) continue;
        const ObjectRecord* rec = engine_.world().record(c->object().id());
        if (rec && rec->parent != ObjectRecord::kNoParent && canvasOf(engine_.world().idOfSlot(rec->parent)))
            continue;
        order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    return order;
}

void UiService::collect(std::vector<Element>& out) {
    for (CanvasComponent* c : rootCanvasesInOrder())
        collect(c->object().id(), out);
}

// Finds the control under a point and returns its key, or 0 for none. For example, a press on a
// button's caption with raycastTarget set stops at the caption, which has no control of its own,
// and climbs to the parent that holds the button.
ElementKey UiService::hit(glm::vec2 p) {
    std::vector<Element> elements;
    collect(elements);
    World& w = engine_.world();
    // Backwards, because the last element collected is drawn on top.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->raycast) continue;
        host::Transform t = it->rect->transform();
        host::Vec3 sc = t.lossyScale();
        host::Vec3 pos = t.position();
        // Rotation and scale are taken about the pivot, as in drawing, so a turned or enlarged
        // element is hit where it is seen.
        if (!containsTransformed(rectOf(it->rect), {pos.x, pos.y}, t.eulerAngles().z, {sc.x, sc.y}, p))
            continue;
        // The topmost element under the pointer takes it; the control it belongs to is the
        // nearest object up the tree that reacts to pointers. Without one the press stops here.
        for (host::Id o = it->object; !o.unset();) {
            if (interactive(w, o)) return keyOf(o);
            // The climb does not go past a canvas; the canvas object itself has just been tested.
            if (on<CanvasComponent>(w, o)) break;
            const ObjectRecord* r = w.record(o);
            if (!r || r->parent == ObjectRecord::kNoParent) break;
            o = w.idOfSlot(r->parent);
        }
        // Returning here, rather than going on to the next element, is what lets a plain panel
        // block the controls behind it.
        return 0;
    }
    return 0;
}

void UiService::deliver(ElementKey target, PointerEventKind kind, const PointerData& d) {
    World& w = engine_.world();
    const host::Id object = objectOfKey(target);
    // The object may have been destroyed since the router stored its key.
    if (!w.alive(object)) return;
    host::PointerEvent e;
    e.position = {d.position.x, d.position.y};
    e.pressPosition = {d.pressPosition.x, d.pressPosition.y};
    e.delta = {d.delta.x, d.delta.y};
    e.pointerId = int(d.pointer);
    // Copy the list: a callback may add or remove components of this object.
    std::vector<host::Component*> comps(w.componentsOf(object).begin(), w.componentsOf(object).end());
    for (host::Component* c : comps) {
        if (!w.component(c->id()) || !c->activeAndEnabled()) continue;
        if (auto* t = dynamic_cast<EventTriggerComponent*>(c)) {
            switch (kind) {
            case PointerEventKind::Down:
                t->fire(host::PointerEventKind::Down, e);
                break;
            case PointerEventKind::Drag:
                t->fire(host::PointerEventKind::Drag, e);
                break;
            case PointerEventKind::Up:
                t->fire(host::PointerEventKind::Up, e);
                break;
            case PointerEventKind::EndDrag:
                t->fire(host::PointerEventKind::EndDrag, e);
                break;
            // The remaining kinds, Click among them, are not passed on to event triggers.
            default:
                break;
            }
        } else if (auto* b = dynamic_cast<ButtonComponent*>(c)) {
            // The held flag follows the pointer even on a button that is not interactable; only
            // the click itself depends on that flag.
            if (kind == PointerEventKind::Down) b->held = true;
            if (kind == PointerEventKind::Up) b->held = false;
            if (kind == PointerEventKind::Click && b->interactable) b->click();
        } else if (auto* s = dynamic_cast<SliderComponent*>(c)) {
            if ((kind == PointerEventKind::Down || kind == PointerEventKind::Drag) && s->interactable) {
                auto* rt = on<RectTransformComponent>(w, object);
                Rect r = rt ? rectOf(rt) : Rect{};
                // The handle travels between half a handle's width from either end.
                const float inset = std::min(r.height / 2, r.width / 2);
                const float span = r.width - 2 * inset;
                // For a slider 220 wide and 20 high at x 400, the inset is 10 and the span 200, so
                // a press at x 510 gives 0.5, and 50 on a range from 0 to 100. A slider no wider
                // than its handle has no span and yields 0 instead of dividing by zero.
                const float t01 =
                    span > 0 ? std::clamp((d.position.x - r.x - inset) / span, 0.0f, 1.0f) : 0.0f;
                s->setValue(s->minValue + t01 * (s->maxValue - s->minValue));
            }
        } else if (auto* g = dynamic_cast<ToggleComponent*>(c)) {
            if (kind == PointerEventKind::Click && g->interactable) g->setIsOn(!g->isOn);
        } else if (auto* f = dynamic_cast<TextFieldComponent*>(c)) {
            // The field takes the focus on the click, not on the press. For input pointers, route
            // has by then already ended the editing of any other field.
            if (kind == PointerEventKind::Click && f->interactable) {
                focused_ = f;
                f->focused = true;
            }
        }
    }
}

// Queues a press at the element's centre; endFrame carries it out. It works by position, so
// whatever lies on top at that point takes it. A path that finds nothing, or an object without a
// RectTransform, is logged and queues nothing.
void UiService::press(std::string_view path, int holdFrames) {
    World& w = engine_.world();
    host::Id o = w.findByPath(path);
    auto* rt = o.unset() ? nullptr : on<RectTransformComponent>(w, o);
    if (!rt) {
        engine_.log().error("cannot press '" + std::string(path) + "': " +
                            (o.unset() ? "no object at that path" : "the object is not a UI element"));
        return;
    }
    Rect r = rectOf(rt);
    host::Vec3 p = rt->transform().position();
    host::Vec3 sc = rt->transform().lossyScale();
    ElementPose pose{{p.x, p.y}, rt->transform().eulerAngles().z, {sc.x, sc.y}};
    // rectOf knows nothing of rotation or scale, so the centre has to go through the pose to land
    // where the element appears.
    glm::vec2 c = pose.apply(r.centre());
    // Scripted presses go straight to the router, not through the input, so that a recording
    // of the run holds the tap once (as the tap line) and replays the same frames.
    const int id = nextScriptedPointer_++;
    const int frame = engine_.input().nextFrame();
    // The release is at least one frame after the press, even for holdFrames 0. With a next frame
    // of 100 and holdFrames 10, the pointer goes down in frame 100 and up in frame 110.
    scripted_.push_back({id, {c.x, c.y}, frame, frame + std::max(1, holdFrames), false});
}

// A new message replaces the current one and restarts its time; an empty text takes the message
// away at once.
void UiService::showMessage(const std::string& text) {
    message_ = text;
    messageLeft_ = message_.empty() ? 0 : kMessageSeconds;
}

std::string UiService::portraitNotice() const {
    return engine_.strings().text("hud.turn_device");
}

// Appends at the end of the focused field's text, and does nothing when no field has the focus.
void UiService::typeText(std::string_view utf8) {
    if (focused_) focused_->setText(focused_->text + std::string(utf8));
}

// Feeds this frame's pointers to the router. Down is handled before up because one pointer can do
// both within a single frame. A pointer whose press was swallowed stays listed until its release,
// so the router never sees a move or an up without its down.
void UiService::route() {
    Input& in = engine_.input();
    for (const Pointer& p : in.pointers()) {
        const glm::vec2 pos(p.position.x, p.position.y);
        const bool swallowed = std::find(swallowed_.begin(), swallowed_.end(), p.id) != swallowed_.end();
        if (p.wentDown) {
            // The portrait notice and the advert cover everything; a press on the advert closes
            // it and goes no further.
            if (portrait() || adverts_.tap()) {
                // With the portrait notice showing, the advert's tap() is not even called, so such
                // a press leaves the advert open.
                swallowed_.push_back(p.id);
                // A tap that began and ended in this frame must be dropped here, since the
                // continue skips the release code below.
                if (p.wentUp) std::erase(swallowed_, p.id);
                continue;
            }
            // Must come before the focus check, which asks the router who now holds this pointer.
            router_.down(p.id, pos);
            // A press anywhere but on the field being edited ends its editing.
            if (focused_ && router_.holder(p.id) != keyOf(focused_->object().id())) {
                TextFieldComponent* f = focused_;
                // Cleared before endEdit, which runs the operations bound to the field, so that
                // these already find no field focused.
                focused_ = nullptr;
                f->endEdit();
            }
        } else if (p.pressed && !swallowed && (p.delta.x != 0 || p.delta.y != 0)) {
            router_.move(p.id, pos);
        }
        if (p.wentUp) {
            if (swallowed)
                std::erase(swallowed_, p.id);
            else
                router_.up(p.id, pos);
        }
    }
}

void UiService::endFrame(float dt) {
    Input& in = engine_.input();
    // Comes before route, so that presses are tested against the layout for the current screen
    // size.
    if (screenWidth() != laidOutWidth_ || screenHeight() != laidOutHeight_) layoutAll();
    adverts_.advance(dt);
    if (messageLeft_ > 0) messageLeft_ = std::max(0.0f, messageLeft_ - dt);
    web_.reap();
    route();
    if (focused_) {
        if (in.keyDown(host::Key::Backspace) && !focused_->text.empty()) {
            std::string t = focused_->text;
            // Drop the last letter, with all of its UTF-8 bytes.
            size_t n = t.size() - 1;
            // UTF-8 continuation bytes have the top bits 10. For a text ending in "ğ" (C4 9F), n
            // starts at 9F, steps back to C4, and the cut there removes both bytes.
            while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80)
                --n;
            focused_->setText(t.substr(0, n));
        }
        if (focused_ && in.keyDown(host::Key::Return)) {
            TextFieldComponent* f = focused_;
            focused_ = nullptr;
            f->endEdit();
        }
    }
    // Scripted presses go down in the frame they were asked for and let go once their frames
    // are over.
    for (ScriptedPress& p : scripted_)
        if (!p.down && in.frame() >= p.pressFrame) {
            p.down = true;
            router_.down(p.pointer, {p.at.x, p.at.y});
        }
    // Releases run in a separate pass after the presses, so a press always reaches the router
    // before its own release.
    std::erase_if(scripted_, [&](const ScriptedPress& p) {
        if (in.frame() < p.releaseFrame) return false;
        router_.up(p.pointer, {p.at.x, p.at.y});
        return true;
    });
    // After the presses: a tap that changed the language shows in this very frame.
    if (engine_.strings().generation() != stringsGeneration_) relabel();
    if (in.keyDown(host::Key::F3)) overlay_ = !overlay_;
    // A running average that gives the newest frame a tenth of the weight: at 60, a frame of 1/30
    // s gives 54 + 3 = 57. The first frame sets the value directly, and a dt of zero is skipped to
    // avoid dividing by it.
    if (dt > 0) fps_ = fps_ == 0 ? 1.0 / dt : fps_ * 0.9 + 0.1 / dt;
    draw();
}

// Drops the pointers this service holds to a component that is going away. A focused field loses
// the focus without endEdit, so its bound operations do not run.
void UiService::componentDestroyed(host::Component* c) {
    if (focused_ == c) focused_ = nullptr;
    // The second remove runs only if the first found nothing, as a component is either a canvas or
    // a rect. Labels are tracked separately in keyed_.
    canvases_.remove(c) || rects_.remove(c);
    keyed_.remove(c);
    // Only a held pointer can point at the element going.
    if (router_.anyDown() && (dynamic_cast<ButtonComponent*>(c) || dynamic_cast<SliderComponent*>(c) ||
                              dynamic_cast<ToggleComponent*>(c) || dynamic_cast<TextFieldComponent*>(c) ||
                              dynamic_cast<EventTriggerComponent*>(c)))
        router_.forget(keyOf(c->object().id()));
}

// Uploads a sprite on first use and again whenever a different renderer asks, since a texture id
// belongs to the renderer that made it.
render::TextureId UiService::texture(render::Renderer& r, size_t i) {
    Sprite& s = sprites_[i];
    if (s.uploadedTo != &r) {
        s.texture = r.createTexture(s.image, true);
        s.uploadedTo = &r;
    }
    return s.texture;
}

render::TextureId UiService::fontTexture(render::Renderer& r) {
    const render::Font& f = font();
    // Returns 0 when there is no font; solid still draws with that, and drawText puts a magenta
    // box in place of the text.
    if (!f.loaded()) return 0;
    if (fontUploadedTo_ != &r) {
        fontTexture_ = r.createTexture(f.atlas(), true);
        fontUploadedTo_ = &r;
    }
    return fontTexture_;
}

// Plain rectangles use the font atlas's solid texel, so that they and the text around them share
// one texture and one draw call.
void UiService::solid(render::Renderer& r, Patch p, glm::vec4 colour, const ElementPose& pose) {
    render::TextureId atlas = fontTexture(r);
    // Both corners point at the same texel, so the whole patch samples one spot and its colour
    // comes from the colour argument alone.
    if (atlas) p.uvMin = p.uvMax = font().whiteUv();
    drawPatch(r, atlas, p, colour, pose);
}

void UiService::drawText(render::Renderer& r, std::string_view text, float px, const Rect& rect,
                         render::TextAlign a, render::TextVAlign v, glm::vec4 colour, float degrees,
                         glm::vec2 pivot) {
    if (text.empty()) return;
    const render::Font& f = font();
    // Text turns with its element but has a scale of 1 here; its size comes from px.
    ElementPose pose{pivot, degrees, {1, 1}};
    if (!f.loaded()) {
        solid(r, {rect.min(), rect.max(), {0, 0}, {1, 1}}, {1, 0, 1, 1}, pose);
        return;
    }
    ui::drawText(r, fontTexture(r), f, text, px, rect, a, v, colour, pose);
}

// Draws one object and then its children, so children lie on top of their parent. Within an object
// the order is image, slider, toggle box, text field and label, each over the one before.
void UiService::drawElement(render::Renderer& r, host::Id object) {
    World& w = engine_.world();
    const ObjectRecord* rec = w.record(object);
    if (!rec || !rec->activeInHierarchy) return;
    if (auto* c = on<CanvasComponent>(w, object); c && !c->enabled()) return;
    auto* rt = on<RectTransformComponent>(w, object);
    if (rt && rt->enabled()) {
        const Rect rect = rectOf(rt);
        host::Transform t = rt->transform();
        host::Vec3 p = t.position(), sc = t.lossyScale();
        const float deg = t.eulerAngles().z;
        const ElementPose pose{{p.x, p.y}, deg, {sc.x, sc.y}};
        CanvasComponent* canvas = canvasOf(object);
        // Turns design units such as font sizes, borders and padding into pixels. The rectangle is
        // in pixels already and must not be multiplied by it.
        const float s = canvasScale(screenWidth(), screenHeight(), canvas ? canvas->referenceWidth : kReferenceWidth);
        auto* button = on<ButtonComponent>(w, object);
        // A control held by a pointer (a button, a pedal, a joint's press-and-hold button)
        // shows it: its picture darkens by the button's pressed tint and shrinks a little.
        const bool held = router_.held(keyOf(object)) && (!button || button->interactable);
        if (auto* img = on<ImageComponent>(w, object); img && img->enabled()) {
            glm::vec4 col = rgba(img->color);
            // A separate copy, so that only the picture shrinks while held; the slider, box and
            // text parts keep the original pose.
            ElementPose imagePose = pose;
            if (held) {
                col *= button ? rgba(button->pressedTint) : glm::vec4(kPressedTint, kPressedTint, kPressedTint, 1);
                imagePose.scale *= kPressedScale;
            }
            if (button && !button->interactable) col.a *= 0.5f;
            // A toggle drawn by its own image shows "off" as the image dimmed.
            if (auto* tg = on<ToggleComponent>(w, object); tg && tg->enabled()) {
                if (!tg->isOn) col *= glm::vec4(0.55f, 0.55f, 0.55f, 1);
                if (!tg->interactable) col.a *= 0.5f;
            }
            // Texture 0 stands for an image without a usable sprite. It is drawn as a plain
            // coloured rectangle, with the borders set to zero.
            render::TextureId tex = 0;
            glm::vec2 size(0);
            if (!img->sprite.id.unset() && img->sprite.id.index < sprites_.size()) {
                tex = texture(r, img->sprite.id.index);
                const render::Image& im = sprites_[img->sprite.id.index].image;
                size = {float(im.width), float(im.height)};
            }
            const glm::vec4 border(img->borderX.x, img->borderY.x, img->borderX.y, img->borderY.y);
            for (const Patch& patch : nineSlice(rect, size, tex ? border : glm::vec4(0), s)) {
                if (tex)
                    drawPatch(r, tex, patch, col, imagePose);
                else
                    solid(r, patch, col, imagePose);
            }
        }
        if (auto* sl = on<SliderComponent>(w, object); sl && sl->enabled()) {
            const float fade = sl->interactable ? 1.0f : 0.45f;
            // The same inset as in deliver, and the two must agree or the handle will not sit
            // under the pointer. For a slider 220 by 20, hh is 10, the centre runs from 10 to 210,
            // and a normalised value of 0.25 puts it at 60.
            const float hh = std::min(rect.height, rect.width) / 2, cy = rect.y + rect.height / 2;
            const float th = std::max(2.0f, rect.height * 0.3f);
            const float x0 = rect.x + hh, x1 = rect.x + rect.width - hh;
            const float hx = x0 + (x1 - x0) * sl->normalised();
            auto faded = [&](host::Rgba c) { return glm::vec4(c.r, c.g, c.b, c.a * fade); };
            // Drawn from back to front: the full track, the fill up to the handle's centre, then
            // the handle over the end of the fill.
            solid(r, {{x0, cy - th / 2}, {x1, cy + th / 2}, {0, 0}, {1, 1}}, faded(sl->trackColor), pose);
            solid(r, {{x0, cy - th / 2}, {hx, cy + th / 2}, {0, 0}, {1, 1}}, faded(sl->fillColor), pose);
            drawPatch(r, texture(r, 0), {{hx - hh, cy - hh}, {hx + hh, cy + hh}, {0, 0}, {1, 1}},
                      faded(sl->handleColor), pose);
        }
        // A toggle with an enabled image has already shown its state by dimming above, so the box
        // and mark are drawn only without one.
        auto* ownImage = on<ImageComponent>(w, object);
        if (auto* tg = on<ToggleComponent>(w, object);
            tg && tg->enabled() && !(ownImage && ownImage->enabled())) {
            const float side = std::min(rect.height, rect.width);
            // A square at the left edge, centred vertically: in a rectangle of 200 by 40 it is 40
            // by 40.
            const Rect box{rect.x, rect.y + (rect.height - side) / 2, side, side};
            const float fade = tg->interactable ? 1.0f : 0.45f;
            solid(r, {box.min(), box.max(), {0, 0}, {1, 1}}, rgba(tg->boxColor) * glm::vec4(1, 1, 1, fade),
                  pose);
            if (tg->isOn) {
                // The mark is a smaller square inset by a fifth on each side, so a box of 40 holds
                // a mark of 24.
                const float m = side * 0.2f;
                solid(r, {box.min() + m, box.max() - m, {0, 0}, {1, 1}},
                      rgba(tg->checkColor) * glm::vec4(1, 1, 1, fade), pose);
            }
        }
        if (auto* tf = on<TextFieldComponent>(w, object); tf && tf->enabled()) {
            solid(r, {rect.min(), rect.max(), {0, 0}, {1, 1}}, rgba(tf->boxColor), pose);
            const float pad = 8 * s;
            const Rect inner{rect.x + pad, rect.y, std::max(0.0f, rect.width - 2 * pad), rect.height};
            const bool empty = tf->text.empty();
            glm::vec4 col = rgba(tf->textColor);
            if (empty) col.a *= 0.45f;
            drawText(r, empty ? tf->placeholder : tf->text, tf->fontSize * s, inner, render::TextAlign::Left,
                     render::TextVAlign::Middle, col, deg, {p.x, p.y});
            // The caret blinks: it is visible for the first 0.6 of each whole unit of engine time.
            if (tf->focused && std::fmod(engine_.time(), 1.0) < 0.6) {
                // Placed after the measured text. In an empty field it stands at the start, not
                // after the placeholder.
                const float x = inner.x + (empty ? 0 : font().width(tf->text, tf->fontSize * s)) + 1;
                const float h = tf->fontSize * s;
                solid(r,
                      {{x, rect.y + rect.height / 2 - h / 2},
                       {x + std::max(1.0f, s * 1.5f), rect.y + rect.height / 2 + h / 2},
                       {0, 0},
                       {1, 1}},
                      rgba(tf->textColor), pose);
            }
        }
        if (auto* lab = on<LabelComponent>(w, object); lab && lab->enabled())
            drawText(r, lab->text, lab->fontSize * s, rect, alignOf(lab->align), valignOf(lab->verticalAlign),
                     rgba(lab->color), deg, {p.x, p.y});
    }
    for (uint32_t child : std::vector<uint32_t>(rec->children))
        drawElement(r, w.idOfSlot(child));
}

void UiService::draw() {
    auto* rs = render::RenderService::of(&engine_);
    render::Renderer* r = rs ? rs->renderer() : nullptr;
    // Without a renderer, as in a headless run, nothing is drawn, while the layout and input parts
    // of endFrame have still done their work.
    if (!r) return;
    for (CanvasComponent* c : rootCanvasesInOrder())
        drawElement(*r, c->object().id());
    const float W = float(r->width()), H = float(r->height());
    const float s = canvasScale(r->width(), r->height());
    if (messageLeft_ > 0) {
        // A dark strip across the lower middle of the screen, wide enough for the text.
        const float px = 24 * s;
        // The text plus a margin of 24 scaled units on each side, but at most nine tenths of the
        // screen.
        const float tw = std::min(W * 0.9f, font().width(message_, px) + 48 * s);
        const float th = font().lineHeight(px) + 24 * s;
        const Rect box{(W - tw) / 2, H * 0.22f, tw, th};
        // Fully opaque until the last 0.3 s, then fading evenly: with 0.15 s left, both strip and
        // text are at half strength.
        const float fade = std::min(1.0f, messageLeft_ / 0.3f);
        solid(*r, {box.min(), box.max(), {0, 0}, {1, 1}}, {0.05f, 0.06f, 0.08f, 0.85f * fade}, {});
        drawText(*r, message_, px, box, render::TextAlign::Centre, render::TextVAlign::Middle,
                 {1, 1, 1, fade}, 0, {0, 0});
    }
    if (portrait()) {
        // As large as a landscape screen's notice would be, and no wider than the screen.
        const std::string notice = portraitNotice();
        // Text width grows in proportion to its size, so one measurement at 40 is enough to work
        // out the size that fits. The lower bound of 1 avoids dividing by zero for an empty
        // notice.
        const float widthAt40 = std::max(1.0f, font().width(notice, 40));
        // Width and height are swapped to get the scale the turned screen would have. If the
        // notice measures 600 at size 40 and W is 540, the second term gives 32.4, which makes the
        // text 486 wide, nine tenths of W.
        const float px = std::min(40 * canvasScale(r->height(), r->width()), 40 * W * 0.9f / widthAt40);
        solid(*r, {{0, 0}, {W, H}, {0, 0}, {1, 1}}, {0.07f, 0.09f, 0.13f, 1}, {});
        drawText(*r, notice, px, {0, H * 0.35f, W, H * 0.3f}, render::TextAlign::Centre, render::TextVAlign::Middle,
                 {0.95f, 0.95f, 0.95f, 1}, 0, {0, 0});
    }
    if (adverts_.showing()) {
        ElementPose none{};
        solid(*r, {{0, 0}, {W, H}, {0, 0}, {1, 1}}, {0.07f, 0.09f, 0.13f, 0.97f}, none);
        solid(*r, {{W * 0.2f, H * 0.3f}, {W * 0.8f, H * 0.72f}, {0, 0}, {1, 1}}, {0.95f, 0.62f, 0.1f, 1},
              none);
        drawText(*r, "Groundwork", 64 * s, {W * 0.2f, H * 0.5f, W * 0.6f, H * 0.2f},
                 render::TextAlign::Centre, render::TextVAlign::Middle, {0.1f, 0.08f, 0.05f, 1}, 0, {0, 0});
        drawText(*r, "Kazı, sür, inşa et!  Dig, drive, build!", 26 * s,
                 {W * 0.2f, H * 0.36f, W * 0.6f, H * 0.12f}, render::TextAlign::Centre,
                 render::TextVAlign::Middle, {0.1f, 0.08f, 0.05f, 1}, 0, {0, 0});
        char line[64];
        // Rounded up, so 2.3 shows as 3 and the count does not reach 0 while time remains.
        std::snprintf(line, sizeof line, "tap to close  (%d)", int(std::ceil(adverts_.remaining())));
        drawText(*r, line, 20 * s, {0, H * 0.18f, W, H * 0.08f}, render::TextAlign::Centre,
                 render::TextVAlign::Middle, {0.85f, 0.87f, 0.9f, 1}, 0, {0, 0});
    }
    if (overlay_) {
        const render::FrameStats& st = r->stats();
        char text[160];
        std::snprintf(text, sizeof text,
                      "draw calls %d   triangles %d\nshadow draw calls %d   casters %d   %.0f fps",
                      st.drawCalls, st.triangles, st.shadowDrawCalls, st.shadowInstances, fps_);
        const float lh = font().lineHeight(18 * s);
        // The strip hangs from the top edge, as y grows upward, and is two text lines high to
        // match the single line break in the format string.
        solid(*r, {{0, H - 2 * lh - 12 * s}, {420 * s, H}, {0, 0}, {1, 1}}, {0, 0, 0, 0.6f}, {});
        drawText(*r, text, 18 * s, {8 * s, 0, 420 * s, H - 6 * s}, render::TextAlign::Left,
                 render::TextVAlign::Top, {0.9f, 1, 0.6f, 1}, 0, {0, 0});
    }
}

} // namespace engine::ui
