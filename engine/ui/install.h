// The UI service: canvases, their layout, pointer routing from the input's pointers (mouse and
// fingers alike), drawing through the render service's renderer, sprites and the font, the
// house advert and the web-address opener, and the F3 debug overlay.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/adverts.h"
#include "engine/ads/web.h"
#include "engine/core/engine.h"
#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/ui/components.h"
#include "engine/ui/paint.h"
#include "engine/ui/pointer.h"
#include "engine/world/component_list.h"
#include "engine/world/world.h"

namespace engine {

void installUi(Engine& engine);

namespace ui {

class UiService : public Service, public System, public UserInterface {
  public:
    explicit UiService(Engine& engine);
    ~UiService() override;
    static UiService* of(Engine* engine);

    Engine& engine() { return engine_; }

    // --- sprites and text ------------------------------------------------------------------
    // A sprite for a PNG file; a file that cannot be read is named in one error line and shows
    // as a magenta square.
    host::Id loadSprite(const std::filesystem::path& file);
    const render::Image* spriteImage(host::Sprite s) const;
    const render::Font& font();

    // --- layout and events -----------------------------------------------------------------
    int screenWidth() const;
    int screenHeight() const;
    // Lays out for a screen of this size instead of the real one (the layout check).
    void setScreenOverride(int width, int height) { override_ = {width, height}; }
    void clearScreenOverride() { override_ = {0, 0}; }
    // The layout check's findings (see layout_check.h): for the top-level canvases up now, seen
    // together, or for `only` on its own.
    std::vector<std::string> layoutProblems(const std::string& where, const CanvasComponent* only = nullptr);
    // Every label that names a key shows the text of the language spoken now.
    void relabel();
    // Places the element (and, on a new screen size, every element) from its rect transform.
    void layout(RectTransformComponent* rt);
    void layoutAll();
    // The element's rectangle on screen before its turn and scale, and its pose.
    Rect rectOf(const RectTransformComponent* rt) const;
    // The element that takes a pointer at a screen point (0 when none).
    ElementKey hit(glm::vec2 p);
    PointerRouter& router() { return router_; }
    // Presses the element at `path` at its centre; releases it after `holdFrames` frames (a
    // tap when 0).
    void press(std::string_view path, int holdFrames) override;
    // Typed text for the focused text field (the window loop forwards it).
    void typeText(std::string_view utf8);

    // The on-screen message (host::app::showMessage): shown for kMessageSeconds over every
    // canvas, a new one replacing the old.
    static constexpr float kMessageSeconds = 3.0f;
    // The pressed look of a held control without a button's own tint, and how far it shrinks.
    static constexpr float kPressedTint = 0.68f;
    static constexpr float kPressedScale = 0.93f;
    void showMessage(const std::string& text) override;
    // The engine's adverts and addresses go to the advert service and the web opener.
    void showAdvert() override { adverts_.request(); }
    bool openAddress(const std::string& address) override { return web_.open(address); }
    const std::string& message() const { return message_; }
    bool messageShowing() const { return messageLeft_ > 0; }
    // Phones play landscape: on a screen taller than wide a notice covers everything and takes
    // every press.
    bool portrait() const { return screenHeight() > screenWidth(); }
    std::string portraitNotice() const;

    ads::AdvertService& adverts() { return adverts_; }
    ads::WebOpener& web() { return web_; }
    bool overlay() const { return overlay_; }

    void add(CanvasComponent* c) { canvases_.add(c); }
    const ComponentList<CanvasComponent>& canvases() const { return canvases_; }
    // The nearest canvas at or above the object, or nullptr.
    CanvasComponent* canvasOf(host::Id object) const;
    // A label that names a key shows its text now and after every change of language.
    void add(LabelComponent* l);
    // The label shows the text under a new key (none: it keeps the text it shows).
    void rekey(LabelComponent* l, std::string_view key);
    void add(RectTransformComponent* r);

    // System
    void endFrame(float dt) override;
    void componentDestroyed(host::Component* c) override;

    // Draws the canvases, the advert and the overlay into the render service's renderer.
    void draw();

  private:
    struct Sprite {
        std::string path;
        render::Image image;
        render::TextureId texture = 0;
        render::Renderer* uploadedTo = nullptr;
    };
    struct ScriptedPress {
        int pointer;
        host::Vec2 at;
        int pressFrame, releaseFrame;
        bool down;
    };
    struct Element {
        host::Id object;
        RectTransformComponent* rect;
        bool raycast;
    };
    void route();
    void deliver(ElementKey target, PointerEventKind kind, const PointerData& d);
    void collect(std::vector<Element>& out);
    // The active canvases that are not inside another canvas, in drawing order (a canvas inside
    // another is drawn by its own entry, not twice).
    std::vector<CanvasComponent*> rootCanvasesInOrder() const;
    void collect(host::Id object, std::vector<Element>& out);
    void drawElement(render::Renderer& r, host::Id object);
    render::TextureId texture(render::Renderer& r, size_t spriteIndex);
    render::TextureId fontTexture(render::Renderer& r);
    void solid(render::Renderer& r, Patch p, glm::vec4 colour, const ElementPose& pose);
    void drawText(render::Renderer& r, std::string_view text, float px, const Rect& rect, render::TextAlign a,
                  render::TextVAlign v, glm::vec4 colour, float degrees, glm::vec2 pivot);

    Engine& engine_;
    ComponentList<CanvasComponent> canvases_;
    ComponentList<RectTransformComponent> rects_;
    ComponentList<LabelComponent> keyed_;
    int stringsGeneration_ = 0;
    std::vector<Sprite> sprites_;
    render::Font font_;
    bool fontTried_ = false;
    render::TextureId fontTexture_ = 0;
    render::Renderer* fontUploadedTo_ = nullptr;
    PointerRouter router_;
    std::vector<ScriptedPress> scripted_;
    int nextScriptedPointer_ = 100;
    std::vector<int> swallowed_; // pointers whose press closed the advert
    int laidOutWidth_ = 0, laidOutHeight_ = 0;
    struct {
        int width, height;
    } override_{0, 0};
    ads::AdvertService adverts_;
    ads::WebOpener web_;
    bool overlay_ = false;
    std::string message_;
    float messageLeft_ = 0;
    TextFieldComponent* focused_ = nullptr;
    double fps_ = 0;
};

ElementKey keyOf(host::Id object);
host::Id objectOfKey(ElementKey key);

} // namespace ui
} // namespace engine
