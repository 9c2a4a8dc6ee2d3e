// Writes the game's few sound clips, synthesised here so that no recording has to be fetched:
//   engine_loop.wav  a running engine, cut at a whole number of firing cycles so it loops cleanly
//   startup.wav      the starter turning the engine over until it catches
//   crash.wav        a crunch of metal over a low thump
// Usage: gw_make_clips [output folder]   (default: assets/sounds)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A small, fixed noise source: the clips come out byte for byte the same on every run.
struct Noise {
    uint32_t state = 0x2545F491u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state) / 2147483648.0 - 1.0;
    }
};

int16_t toSample(double v) {
    return int16_t(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000.0));
}

// One firing cycle of a four-stroke engine at `hz` cycles a second: a few harmonics of the
// firing rate with a sharp pulse at each firing, and a little combustion noise.
double engineSample(double t, double hz, Noise& n) {
    double phase = std::fmod(t * hz, 1.0);
    double pulse = std::exp(-phase * 9.0);
    double tone = 0.45 * std::sin(kTau * hz * t) + 0.25 * std::sin(kTau * 2 * hz * t + 0.6) +
                  0.12 * std::sin(kTau * 3 * hz * t + 1.3) + 0.06 * std::sin(kTau * 5 * hz * t);
    return 0.6 * tone * (0.55 + 0.45 * pulse) + 0.08 * n.next() * pulse;
}

engine::audio::ClipData engineLoop() {
    const double hz = 45.0; // idle firing rate
    const int cycles = 45;  // one second exactly: the loop point is seamless
    const int count = int(std::lround(cycles / hz * kRate));
    engine::audio::ClipData c{kRate, 1, {}};
    Noise n;
    for (int i = 0; i < count; ++i)
        c.samples.push_back(toSample(engineSample(double(i) / kRate, hz, n)));
    return c;
}

engine::audio::ClipData startup() {
    const double length = 1.6;
    engine::audio::ClipData c{kRate, 1, {}};
    Noise n;
    double phase = 0;
    for (int i = 0; i < int(length * kRate); ++i) {
        double t = double(i) / kRate;
        double v;
        if (t < 0.8) {
            // The starter: a whine with the engine's compression strokes chugging under it.
            double chug = 0.5 + 0.5 * std::sin(kTau * 6.0 * t);
            v = 0.25 * std::sin(kTau * 380.0 * t) * (0.6 + 0.4 * chug) +
                0.3 * chug * std::sin(kTau * 60.0 * t);
        } else {
            // It catches: the firing rate swings up and settles to idle.
            double u = t - 0.8;
            double hz = 45.0 + 40.0 * std::exp(-u * 4.0) * std::sin(std::fmin(u * 8.0, 3.14159));
            phase += hz / kRate;
            double p = std::fmod(phase, 1.0);
            v = 0.7 * (0.45 * std::sin(kTau * phase) + 0.25 * std::sin(2 * kTau * phase)) *
                    (0.6 + 0.4 * std::exp(-p * 9)) +
                0.05 * n.next();
        }
        double fade = std::fmin(1.0, t / 0.02) * std::fmin(1.0, (length - t) / 0.1);
        c.samples.push_back(toSample(v * fade));
    }
    return c;
}

engine::audio::ClipData crash() {
    const double length = 1.2;
    engine::audio::ClipData c{kRate, 1, {}};
    Noise n;
    double low = 0;
    for (int i = 0; i < int(length * kRate); ++i) {
        double t = double(i) / kRate;
        double noise = n.next();
        low += (noise - low) * 0.08; // a darker copy of the noise for the body of the crunch
        double crunch = (0.5 * noise + 0.9 * low) * std::exp(-t * 5.0);
        double rattle = 0.25 * n.next() * std::exp(-t * 2.5) * (0.5 + 0.5 * std::sin(kTau * 23.0 * t));
        double thump = 0.9 * std::sin(kTau * (70.0 - 30.0 * t) * t) * std::exp(-t * 9.0);
        double attack = std::fmin(1.0, t / 0.003);
        c.samples.push_back(toSample((crunch + rattle + thump) * attack * 0.8));
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : "assets/sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct Out {
        const char* name;
        engine::audio::ClipData clip;
    };
    const Out outs[] = {
        {"engine_loop.wav", engineLoop()}, {"startup.wav", startup()}, {"crash.wav", crash()}};
    for (const Out& o : outs) {
        std::string error;
        const std::string path = (dir / o.name).string();
        if (!engine::audio::writeWav(path, o.clip, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", path.c_str(), o.clip.seconds());
    }
    return 0;
}
