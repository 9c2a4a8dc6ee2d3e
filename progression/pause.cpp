/*
 * Switches a level between play and pause, and gives other scenes a way back on Escape. Both
 * components poll the key in onFrame and hand over to the same methods that scene files can call
 * as operations. pause() notes which heads-up canvases were on before hiding them, and resume()
 * relies on that note, so the two work as a pair around paused_.
 */
#include "progression/pause.h"

#include "progression/catalogue.h"

namespace progression {

void PausePanel::onCreated() {
    if (panel) panel.setEnabled(false);
}

void PausePanel::onFrame() {
    // Turning escapeKey off silences only the key; pause() still works when called as an
    // operation.
    if (!escapeKey || !host::input::keyDown(host::Key::Escape)) return;
    if (paused_)
        resume();
    else
        pause();
}

void PausePanel::pause() {
    if (paused_) return;
    if (!panel) {
        host::log::error("PausePanel on '" + object().name() + "' has no panel to show", object());
        return;
    }
    // An empty hud list gives no sign that the game is over, so pausing is then allowed.
    bool playing = hud.empty();
    for (const host::Canvas& c : hud)
        if (c && c.shown()) playing = true;
    if (!playing) return;
    // With hud [CarHud, TruckHud] and only the car's enabled, this becomes {true, false}, so
    // resume() brings back CarHud alone.
    wasShown_.assign(hud.size(), false);
    for (size_t i = 0; i < hud.size(); ++i)
        if (hud[i] && hud[i].enabled()) {
            wasShown_[i] = true;
            hud[i].setEnabled(false);
        }
    panel.setEnabled(true);
    host::time::setPaused(true);
    paused_ = true;
}

void PausePanel::resume() {
    // Without this, a stale wasShown_ could bring back canvases hidden since the last pause.
    if (!paused_) return;
    paused_ = false;
    host::time::setPaused(false);
    if (panel) panel.setEnabled(false);
    for (size_t i = 0; i < hud.size() && i < wasShown_.size(); ++i)
        if (wasShown_[i] && hud[i]) hud[i].setEnabled(true);
}

void PausePanel::retry() {
    // The load ends the pause; until it lands the panel stays as it is.
    host::scene::load(host::scene::currentName());
}

void PausePanel::menu() {
    host::scene::load(scenes::kMenu);
}

void BackKey::onCreated() {
    if (ask) ask.setEnabled(false);
}

void BackKey::onFrame() {
    if (host::input::keyDown(host::Key::Escape)) back();
}

void BackKey::back() {
    // A set ask panel wins over scene, which is then not loaded.
    if (ask) {
        ask.setEnabled(!ask.enabled());
        return;
    }
    if (scene.empty()) {
        host::log::error("BackKey on '" + object().name() + "' has neither a scene nor a panel", object());
        return;
    }
    host::scene::load(scene);
}

void BackKey::close() {
    if (ask) ask.setEnabled(false);
}

// Describes the pause panel and the Back key for scene files.
void registerPause(host::Registry& r) {
    r.component<PausePanel>("PausePanel")
        .field("panel", &PausePanel::panel)
        .field("hud", &PausePanel::hud)
        .field("escapeKey", &PausePanel::escapeKey)
        .operation("pause", &PausePanel::pause)
        .operation("resume", &PausePanel::resume)
        .operation("retry", &PausePanel::retry)
        .operation("menu", &PausePanel::menu);
    r.component<BackKey>("BackKey")
        .field("scene", &BackKey::scene)
        .optional()
        .field("ask", &BackKey::ask)
        .optional()
        .operation("back", &BackKey::back)
        .operation("close", &BackKey::close);
}

} // namespace progression
