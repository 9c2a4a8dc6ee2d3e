#include "engine/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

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

} // namespace

std::vector<std::string> UiService::layoutProblems(const std::string& where) {
    World& w = engine_.world();
    std::vector<std::string> out;
    // Which top-level canvases are up together: those enabled and active now form one group;
    // each other one is a group of its own.
    struct Item {
        host::Id object;
        Rect rect;
        std::string path;
    };
    std::map<const void*, std::vector<Item>> controls;
    char line[512];
    const float tolerance = 1.0f;
    for (CanvasComponent* c : canvases_) {
        const host::Id root = c->object().id();
        const ObjectRecord* rec = w.record(root);
        if (!rec) continue;
        if (rec->parent != ObjectRecord::kNoParent && canvasOf(w.idOfSlot(rec->parent))) continue;
        const bool up = c->enabled() && rec->activeInHierarchy;
        const void* group = up ? nullptr : static_cast<const void*>(c);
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
            bool control = false;
            for (host::Component* comp : w.componentsOf(o)) {
                if (!comp->enabled()) continue;
                if (dynamic_cast<ButtonComponent*>(comp) || dynamic_cast<SliderComponent*>(comp) ||
                    dynamic_cast<ToggleComponent*>(comp) || dynamic_cast<TextFieldComponent*>(comp) ||
                    dynamic_cast<EventTriggerComponent*>(comp))
                    control = true;
                auto* label = dynamic_cast<LabelComponent*>(comp);
                if (!label || label->text.empty() || !font().loaded()) continue;
                const CanvasComponent* canvas = canvasOf(o);
                const float s = canvasScale(screenWidth(), screenHeight(),
                                            canvas ? canvas->referenceWidth : kReferenceWidth);
                const float px = label->fontSize * s;
                const float needW = font().width(label->text, px);
                const int lines = 1 + int(std::count(label->text.begin(), label->text.end(), '\n'));
                const float needH = font().lineHeight(px) * float(lines) * 0.8f;
                if (needW > rect.width + tolerance || needH > rect.height + tolerance) {
                    std::snprintf(line, sizeof line,
                                  "%s: the text of '%s' (\"%s\") does not fit its box: it needs %.0f x %.0f "
                                  "pixels, the box is %.0f x %.0f",
                                  where.c_str(), path.c_str(), shown(label->text).c_str(), needW, needH, rect.width,
                                  rect.height);
                    out.push_back(line);
                }
            }
            if (control) controls[group].push_back({o, rect, path});
        }
    }
    auto ancestor = [&](host::Id a, host::Id b) {
        for (host::Id o = b; !o.unset();) {
            const ObjectRecord* r = w.record(o);
            if (!r || r->parent == ObjectRecord::kNoParent) return false;
            o = w.idOfSlot(r->parent);
            if (o == a) return true;
        }
        return false;
    };
    for (auto& [group, items] : controls)
        for (size_t i = 0; i < items.size(); ++i)
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Rect& a = items[i].rect;
                const Rect& b = items[j].rect;
                const float ox = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
                const float oy = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
                if (ox <= tolerance || oy <= tolerance) continue;
                if (ancestor(items[i].object, items[j].object) || ancestor(items[j].object, items[i].object))
                    continue;
                std::snprintf(line, sizeof line, "%s: the controls '%s' and '%s' overlap (by %.0f x %.0f pixels)",
                              where.c_str(), items[i].path.c_str(), items[j].path.c_str(), ox, oy);
                out.push_back(line);
            }
    return out;
}

std::vector<std::string> checkLayouts(Engine& engine, std::vector<std::string> scenes) {
    UiService* ui = UiService::of(&engine);
    if (!ui) return {};
    if (scenes.empty()) scenes = shippedScenes(engine.assets());
    std::vector<std::string> out;
    const bool echo = engine.log().echo();
    engine.log().setEcho(false);
    const std::string spoken = engine.strings().language();
    std::vector<std::string> languages = engine.strings().languages();
    if (languages.empty()) languages.push_back(spoken);
    for (const std::string& scene : scenes) {
        std::filesystem::path file(scene);
        std::string where = scene;
        if (file.extension() == ".yaml") {
            std::error_code ec;
            const auto rel = std::filesystem::relative(file, engine.assets().parent_path(), ec);
            if (!ec && !rel.empty() && rel.native()[0] != '.') where = rel.string();
        }
        if (!engine.loadSceneNow(scene)) continue;
        engine.frame(1.0f / 60);
        // Every language: a translation may be longer than the English its box was made for.
        for (const std::string& language : languages) {
            if (language != engine.strings().language()) engine.useLanguage(language);
            ui->relabel();
            for (const ScreenSize2& size : layoutScreens()) {
                ui->setScreenOverride(size.width, size.height);
                ui->layoutAll();
                char at[96];
                std::snprintf(at, sizeof at, ": at %dx%d%s%s", size.width, size.height,
                              languages.size() > 1 ? " in " : "", languages.size() > 1 ? language.c_str() : "");
                for (std::string& p : ui->layoutProblems(where + at))
                    out.push_back(std::move(p));
            }
        }
        ui->clearScreenOverride();
        if (engine.strings().language() != spoken) engine.useLanguage(spoken);
    }
    engine.world().clear();
    engine.log().setEcho(echo);
    return out;
}

} // namespace engine::ui
