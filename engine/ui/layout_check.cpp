#include "engine/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/engine.h"
#include "engine/ui/components.h"
#include "engine/ui/install.h"

namespace engine::ui {

namespace {

std::vector<std::string> shippedScenes(const std::filesystem::path& assets) {
    std::vector<std::string> out;
    const std::filesystem::path root = assets / "scenes";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_directory() && it->path().filename() == "tests") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->path().extension() == ".yaml") out.push_back(it->path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string shown(const std::string& text) {
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// An element on the canvases checked together (see layoutProblems).
struct Item {
    host::Id object;
    Rect rect;
    std::string path;
    int order = 0;        // drawing order: later is on top
    bool control = false; // takes presses (a button, slider, toggle, field or trigger)
    bool catches = false; // not a control, but a picture that takes pointer events
};

// Two controls that overlap, and a picture or text drawn over a control.
void reportOverlaps(const World& w, const std::vector<Item>& items, const std::vector<Item>& covers,
                    const std::string& where, std::vector<std::string>& out) {
    char line[512];
    const float tolerance = 1.0f;
    auto ancestor = [&](host::Id a, host::Id b) {
        for (host::Id o = b; !o.unset();) {
            const ObjectRecord* r = w.record(o);
            if (!r || r->parent == ObjectRecord::kNoParent) return false;
            o = w.idOfSlot(r->parent);
            if (o == a) return true;
        }
        return false;
    };
    // How far two items overlap, or false when they do not (or one holds the other).
    auto overlap = [&](const Item& p, const Item& q, float& ox, float& oy) {
        const Rect& a = p.rect;
        const Rect& b = q.rect;
        ox = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        oy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        if (ox <= tolerance || oy <= tolerance) return false;
        return !ancestor(p.object, q.object) && !ancestor(q.object, p.object);
    };
    float ox, oy;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (!overlap(items[i], items[j], ox, oy)) continue;
            std::snprintf(line, sizeof line,
                          "%s: the controls '%s' and '%s' overlap (by %.0f x %.0f pixels)", where.c_str(),
                          items[i].path.c_str(), items[j].path.c_str(), ox, oy);
            out.push_back(line);
        }
    // A picture or text drawn after a control and over it hides part of it; one that takes
    // pointer events also takes the presses meant for it.
    for (const Item& cover : covers)
        for (const Item& c : items) {
            if (cover.order < c.order || !overlap(cover, c, ox, oy)) continue;
            std::snprintf(line, sizeof line,
                          "%s: '%s' is drawn over the control '%s'%s (by %.0f x %.0f pixels)",
                          where.c_str(), cover.path.c_str(), c.path.c_str(),
                          cover.catches ? " and takes its presses" : "", ox, oy);
            out.push_back(line);
        }
}

} // namespace

std::vector<std::string> UiService::layoutProblems(const std::string& where, const CanvasComponent* only) {
    World& w = engine_.world();
    std::vector<std::string> out;
    // Controls, and the pictures and texts that could be drawn over one.
    std::vector<Item> controls, covers;
    // Canvases draw in rising sort order, each depth first in scene order.
    std::vector<CanvasComponent*> drawn(canvases_.begin(), canvases_.end());
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const CanvasComponent* a, const CanvasComponent* b) { return a->sortOrder < b->sortOrder; });
    int order = 0;
    char line[512];
    const float tolerance = 1.0f;
    for (CanvasComponent* c : drawn) {
        const host::Id root = c->object().id();
        const ObjectRecord* rec = w.record(root);
        if (!rec) continue;
        if (rec->parent != ObjectRecord::kNoParent && canvasOf(w.idOfSlot(rec->parent))) continue;
        const bool up = c->enabled() && rec->activeInHierarchy;
        if (only ? c != only : !up) continue;
        // Depth first from the canvas, following only children that are active themselves.
        std::vector<host::Id> stack{root};
        while (!stack.empty()) {
            const host::Id o = stack.back();
            stack.pop_back();
            const ObjectRecord* r = w.record(o);
            if (!r) continue;
            // Children pushed last first, so they come off in the order the scene writes them.
            for (auto it = r->children.rbegin(); it != r->children.rend(); ++it) {
                const host::Id k = w.idOfSlot(*it);
                const ObjectRecord* kr = w.record(k);
                if (kr && kr->activeSelf) stack.push_back(k);
            }
            auto* rt = [&]() -> RectTransformComponent* {
                for (host::Component* comp : w.componentsOf(o))
                    if (auto* t = dynamic_cast<RectTransformComponent*>(comp); t && t->enabled()) return t;
                return nullptr;
            }();
            if (!rt || o == root) continue;
            const Rect rect = rectOf(rt);
            const std::string path = w.pathOf(o);
            bool control = false, visible = false, catches = false;
            // What a text-only element covers is its ink, not its whole box (a title across the
            // top of a screen does not hide a button in its corner).
            bool picture = false;
            Rect ink{};
            for (host::Component* comp : w.componentsOf(o)) {
                if (!comp->enabled()) continue;
                if (dynamic_cast<ButtonComponent*>(comp) || dynamic_cast<SliderComponent*>(comp) ||
                    dynamic_cast<ToggleComponent*>(comp) || dynamic_cast<TextFieldComponent*>(comp) ||
                    dynamic_cast<EventTriggerComponent*>(comp))
                    control = true;
                if (auto* image = dynamic_cast<ImageComponent*>(comp)) {
                    picture = picture || image->color.a > 0.02f || image->raycastTarget;
                    catches = catches || image->raycastTarget;
                }
                auto* label = dynamic_cast<LabelComponent*>(comp);
                if (label && !label->text.empty()) {
                    visible = true;
                    catches = catches || label->raycastTarget;
                }
                if (!label || label->text.empty() || !font().loaded()) continue;
                const CanvasComponent* canvas = canvasOf(o);
                const float s = canvasScale(screenWidth(), screenHeight(),
                                            canvas ? canvas->referenceWidth : kReferenceWidth);
                const float px = label->fontSize * s;
                const float needW = font().width(label->text, px);
                const int lines = 1 + int(std::count(label->text.begin(), label->text.end(), '\n'));
                const float needH = font().lineHeight(px) * float(lines) * 0.8f;
                const float w = std::min(needW, rect.width), h = std::min(needH, rect.height);
                ink = {label->align == "left"    ? rect.x
                       : label->align == "right" ? rect.x + rect.width - w
                                                 : rect.x + (rect.width - w) * 0.5f,
                       label->verticalAlign == "bottom" ? rect.y
                       : label->verticalAlign == "top"  ? rect.y + rect.height - h
                                                          : rect.y + (rect.height - h) * 0.5f,
                       w, h};
                if (needW > rect.width + tolerance || needH > rect.height + tolerance) {
                    std::snprintf(line, sizeof line,
                                  "%s: the text of '%s' (\"%s\") does not fit its box: it needs %.0f x %.0f "
                                  "pixels, the box is %.0f x %.0f",
                                  where.c_str(), path.c_str(), shown(label->text).c_str(), needW, needH, rect.width,
                                  rect.height);
                    out.push_back(line);
                }
            }
            ++order;
            if (control) controls.push_back({o, rect, path, order, true, false});
            else if (picture) covers.push_back({o, rect, path, order, false, catches});
            else if (visible && ink.width > 0) covers.push_back({o, ink, path, order, false, catches});
        }
    }
    reportOverlaps(w, controls, covers, where, out);
    return out;
}

std::vector<std::string> checkLayouts(Engine& engine, std::vector<std::string> scenes,
                                      const std::vector<SettingChoice>& choices) {
    UiService* ui = UiService::of(&engine);
    if (!ui) return {};
    if (scenes.empty()) scenes = shippedScenes(engine.assets());
    std::vector<std::string> out;
    const bool echo = engine.log().echo();
    engine.log().setEcho(false);
    const std::string spoken = engine.strings().language();
    std::vector<std::string> languages = engine.strings().languages();
    std::set<std::string> found;                     // what the kept choices showed, per scene
    std::map<std::string, std::string> kept;          // the settings a choice changed, to put back
    if (languages.empty()) languages.push_back(spoken);
    for (const std::string& scene : scenes) {
        std::filesystem::path file(scene);
        std::string where = scene;
        if (file.extension() == ".yaml") {
            std::error_code ec;
            const auto rel = std::filesystem::relative(file, engine.assets().parent_path(), ec);
            if (!ec && !rel.empty() && rel.native()[0] != '.') where = rel.string();
        }
        for (size_t k = 0; k <= choices.size(); ++k) {
            // The scene as the player's kept choices leave it, then as each other choice would.
            std::string with;
            if (k == 0)
                for (const auto& [name, value] : kept)
                    engine.keepSetting(name, value);
            if (k > 0) {
                for (const auto& [name, value] : choices[k - 1]) {
                    if (!kept.count(name)) kept[name] = engine.setting(name);
                    engine.keepSetting(name, value);
                    with += (with.empty() ? " with " : ", ") + name + " " + value;
                }
            }
            if (!engine.loadSceneNow(scene)) break;
            engine.frame(1.0f / 60);
            // Each check, for every language (a translation may be longer than the English its
            // box was made for) and every screen.
            auto check = [&](const CanvasComponent* only) {
                for (const std::string& language : languages) {
                    if (language != engine.strings().language()) engine.useLanguage(language);
                    ui->relabel();
                    for (const ScreenSize2& size : layoutScreens()) {
                        ui->setScreenOverride(size.width, size.height);
                        ui->layoutAll();
                        char at[96];
                        std::snprintf(at, sizeof at, ": at %dx%d%s%s", size.width, size.height,
                                      languages.size() > 1 ? " in " : "",
                                      languages.size() > 1 ? language.c_str() : "");
                        for (std::string& p : ui->layoutProblems(where + at + with, only)) {
                            // What the kept choices already showed is not said again.
                            std::string plain = p;
                            if (!with.empty()) plain.erase(plain.find(with), with.size());
                            if (k == 0) found.insert(plain);
                            else if (found.count(plain)) continue;
                            out.push_back(std::move(p));
                        }
                    }
                }
                ui->clearScreenOverride();
                if (engine.strings().language() != spoken) engine.useLanguage(spoken);
            };
            check(nullptr);
            // A canvas hidden at the start (a panel, the HUD of a machine not yet driven) is shown
            // for a frame on its own, so that what it hides or shows of itself when it comes up
            // (the wheel or the steering buttons, say) is what is checked; then hidden again.
            std::vector<host::Id> hidden;
            for (CanvasComponent* c : ui->canvases()) {
                const ObjectRecord* rec = engine.world().record(c->object().id());
                if (!rec || (rec->parent != ObjectRecord::kNoParent &&
                             ui->canvasOf(engine.world().idOfSlot(rec->parent))))
                    continue;
                if (!c->enabled() || !rec->activeInHierarchy) hidden.push_back(c->object().id());
            }
            for (host::Id o : hidden) {
                auto canvasOn = [&]() -> CanvasComponent* {
                    for (host::Component* comp : engine.world().componentsOf(o))
                        if (auto* c = dynamic_cast<CanvasComponent*>(comp)) return c;
                    return nullptr;
                };
                const ObjectRecord* rec = engine.world().record(o);
                CanvasComponent* c = rec ? canvasOn() : nullptr;
                if (!c) continue;
                // The canvas and every object above it that is switched off (a camera rig of
                // a machine not yet driven) are switched on, and back off afterwards.
                std::vector<host::Id> off;
                for (host::Id a = o; !a.unset();) {
                    const ObjectRecord* r = engine.world().record(a);
                    if (!r) break;
                    if (!r->activeSelf) off.push_back(a);
                    a = r->parent == ObjectRecord::kNoParent ? host::Id{} : engine.world().idOfSlot(r->parent);
                }
                const bool wasEnabled = c->enabled();
                for (auto it = off.rbegin(); it != off.rend(); ++it)
                    engine.world().setActive(*it, true);
                engine.world().setEnabled(c, true);
                engine.frame(1.0f / 60);
                if (!engine.world().record(o) || !(c = canvasOn())) continue;
                check(c);
                engine.world().setEnabled(c, wasEnabled);
                for (host::Id a : off)
                    if (engine.world().record(a)) engine.world().setActive(a, false);
            }
        }
    }
    for (const auto& [name, value] : kept)
        engine.keepSetting(name, value);
    engine.world().clear();
    engine.log().setEcho(echo);
    return out;
}

} // namespace engine::ui
