// The backhoe's arm worked through its heads-up buttons, as the players of the loading levels
// work it: from any pose to a ready one, a scoop behind the heap pulled in and curled, a dump
// swung over the target and tipped. The machine levels' routes share these sequences; each
// press goes through the heads-up buttons alone, so they work in any level with the kit's HUD.
#pragma once

#include <string>

#include "progression/pilot.h"

namespace progression::testing {

class BackhoeHands {
  public:
    explicit BackhoeHands(Game& g) : g_(g) {}

    // Holds Hud/<button> the way a finger does for `n` frames, then lets go.
    void hold(const std::string& button, int n) {
        g_.e().pressUiElement("Hud/" + button, n);
        play(n + 2);
    }
    void play(int n) {
        g_.frames(n);
        frames_ += n;
    }
    // The frames played through these hands so far.
    int frames() const { return frames_; }
    // Counts `n` frames that went by otherwise (the engine's start, a drive) with these hands'.
    void played(int n) { frames_ += n; }
    bool won() const { return g_.canvasOn("FinishPanel"); }
    // The rocks the level's delivery zone has counted.
    int delivered() const { return g_.stored("toplammsayi"); }

    // From any pose: boom up, stick out (then `stickBack` frames back in, to reach a little
    // nearer the machine), the bucket curled in and then opened to face the machine.
    void ready(int stickBack = 0) {
        hold("BoomSag", 300);
        hold("StickSag", 300);
        if (stickBack) hold("StickSol", stickBack);
        hold("BucketSol", 400);
        hold("BucketSag", 175);
    }
    // Down behind the heap for `boomDown` frames, pulled in through it, curled, and lifted for
    // `lift` frames: what lay in front of the bucket is in it now.
    void scoop(int boomDown, int lift) {
        hold("BoomSol", boomDown);
        hold("StickSol", 120);
        hold("BucketSol", 160);
        hold("BoomSag", lift);
    }
    // Swung out with `out` for `swing` frames, tipped, a moment for the load to fall, and swung
    // back with `back`.
    void dump(const std::string& out, const std::string& back, int swing) {
        hold(out, swing);
        hold("BucketSag", 200);
        play(50);
        hold(back, swing);
    }

    // Boom right up, stick right out, the boom lowered for `lower` frames (the bucket at a ball's
    // height on its post), swung out with `out` through the ball and back with `back`.
    void sweep(int lower, const std::string& out, const std::string& back) {
        hold("BoomSag", 300);
        hold("StickSag", 300);
        hold("BoomSol", lower);
        hold(out, 300);
        hold(back, 290);
    }

  private:
    Game& g_;
    int frames_ = 0;
};

} // namespace progression::testing
