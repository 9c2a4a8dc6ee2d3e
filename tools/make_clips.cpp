// Writes the game's few sound clips, synthesised here so that no recording has to be fetched:
//   engine_loop.wav  a running engine, cut at a whole number of firing cycles so it loops cleanly
//   startup.wav      the starter turning the engine over until it catches
//   crash.wav        a crunch of metal over a low thump
//   engine_rev.wav   the engine under load, a layer over the idle that the throttle fades in
//   tyre_skid.wav    a tyre sliding: a squeal over rough noise (loops)
//   impact.wav       a short knock of a body hitting something
//   hydraulic.wav    the hydraulic pump's whine and the oil's hiss while an arm moves (loops)
//   crusher.wav      the crusher's rumble and its jaw biting twice a second (loops)
//   splash.wav       something going into water
//   tyre_roll.wav    tyres rolling on a road: a low road roar with the tread's beat (loops)
//   water.wav        water lapping at a bank (loops)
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

// A mono clip of `count` samples, the i-th `sample(t)` at its time t = i / kRate in seconds,
// each clipped to the sample range.
template <class Sample> engine::audio::ClipData synth(int count, Sample sample) {
    engine::audio::ClipData c{kRate, 1, {}};
    c.samples.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        c.samples.push_back(toSample(sample(double(i) / kRate)));
    return c;
}

// How many samples `seconds` of sound hold.
int samplesIn(double seconds) {
    return int(seconds * kRate);
}

// A noise filtered to roughly one band: two one-pole low-passes, one subtracted from the other.
struct Band {
    double lo = 0, hi = 0;
    double a, b;
    Band(double lowHz, double highHz)
        : a(1 - std::exp(-kTau * highHz / kRate)), b(1 - std::exp(-kTau * lowHz / kRate)) {}
    double next(double x) {
        lo += (x - lo) * a;
        hi += (x - hi) * b;
        return lo - hi;
    }
};

// Fades a loop's last few milliseconds into its first ones so it repeats without a click.
void crossfadeLoop(engine::audio::ClipData& c, int overlap) {
    std::vector<int16_t>& s = c.samples;
    const int n = int(s.size());
    for (int i = 0; i < overlap; ++i) {
        const double k = double(i) / overlap;
        const double head = s[size_t(i)], tail = s[size_t(n - overlap + i)];
        s[size_t(i)] = int16_t(std::lround(head * k + tail * (1 - k)));
    }
    s.resize(size_t(n - overlap));
}

engine::audio::ClipData engineLoop() {
    const double hz = 45.0; // idle firing rate
    const int cycles = 45;  // one second exactly: the loop point is seamless
    Noise n;
    return synth(int(std::lround(cycles / hz * kRate)), [&](double t) { return engineSample(t, hz, n); });
}

engine::audio::ClipData startup() {
    const double length = 1.6;
    Noise n;
    double phase = 0;
    return synth(samplesIn(length), [&](double t) {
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
        return v * fade;
    });
}

engine::audio::ClipData crash() {
    Noise n;
    double low = 0;
    return synth(samplesIn(1.2), [&](double t) {
        double noise = n.next();
        low += (noise - low) * 0.08; // a darker copy of the noise for the body of the crunch
        double crunch = (0.5 * noise + 0.9 * low) * std::exp(-t * 5.0);
        double rattle = 0.25 * n.next() * std::exp(-t * 2.5) * (0.5 + 0.5 * std::sin(kTau * 23.0 * t));
        double thump = 0.9 * std::sin(kTau * (70.0 - 30.0 * t) * t) * std::exp(-t * 9.0);
        double attack = std::fmin(1.0, t / 0.003);
        return (crunch + rattle + thump) * attack * 0.8;
    });
}

engine::audio::ClipData engineRev() {
    const double hz = 90.0; // the firing rate under load, twice the idle's
    const int cycles = 90;
    Noise n;
    Band rasp(900, 2600);
    return synth(int(std::lround(cycles / hz * kRate)), [&](double t) {
        const double phase = std::fmod(t * hz, 1.0);
        const double v = 0.8 * engineSample(t, hz, n) + 0.18 * std::sin(kTau * 4 * hz * t + 0.3) +
                         0.22 * rasp.next(n.next()) * std::exp(-phase * 5.0);
        return v * 0.8;
    });
}

engine::audio::ClipData tyreSkid() {
    Noise n;
    Band hiss(600, 3000);
    engine::audio::ClipData c = synth(kRate + 400, [&](double t) {
        // The squeal wanders a little in pitch, as the tyre grabs and lets go.
        const double f = 1150 + 60 * std::sin(kTau * 3 * t) + 25 * std::sin(kTau * 7.3 * t);
        const double squeal = 0.35 * std::sin(kTau * f * t) + 0.12 * std::sin(kTau * 2 * f * t);
        return (squeal * (0.7 + 0.3 * std::sin(kTau * 11 * t)) + 0.45 * hiss.next(n.next())) * 0.7;
    });
    crossfadeLoop(c, 400);
    return c;
}

engine::audio::ClipData impact() {
    Noise n;
    Band body(80, 700);
    return synth(samplesIn(0.45), [&](double t) {
        const double knock = 0.9 * std::sin(kTau * (95 - 40 * t) * t) * std::exp(-t * 14);
        const double clatter = 0.6 * body.next(n.next()) * std::exp(-t * 10);
        return (knock + clatter) * std::fmin(1.0, t / 0.002);
    });
}

engine::audio::ClipData hydraulic() {
    Noise n;
    Band hiss(1500, 5000);
    engine::audio::ClipData c = synth(kRate + 400, [&](double t) {
        // The pump's whine with its piston ripple, and oil hissing through the valves.
        const double ripple = 0.75 + 0.25 * std::sin(kTau * 36 * t);
        const double whine = 0.3 * std::sin(kTau * 310 * t) + 0.15 * std::sin(kTau * 620 * t + 0.4) +
                             0.07 * std::sin(kTau * 930 * t);
        return (whine * ripple + 0.25 * hiss.next(n.next())) * 0.8;
    });
    crossfadeLoop(c, 400);
    return c;
}

engine::audio::ClipData crusher() {
    const double length = 2.0; // four bites
    Noise n;
    Band grind(150, 1200);
    double low = 0;
    engine::audio::ClipData c = synth(samplesIn(length) + 600, [&](double t) {
        low += (n.next() - low) * 0.02;
        const double bite = std::fmod(t, 0.5);
        const double rumble = 0.5 * std::sin(kTau * 42 * t) + 0.8 * low;
        const double crunch = 0.7 * grind.next(n.next()) * std::exp(-bite * 9);
        const double thud = 0.6 * std::sin(kTau * 60 * bite) * std::exp(-bite * 20);
        return (rumble * 0.5 + crunch + thud) * 0.7;
    });
    crossfadeLoop(c, 600);
    return c;
}

engine::audio::ClipData splash() {
    Noise n;
    Band spray(400, 4000), body(60, 500);
    return synth(samplesIn(1.0), [&](double t) {
        const double plunge = 0.9 * body.next(n.next()) * std::exp(-t * 7);
        const double fall = 0.5 * spray.next(n.next()) * std::exp(-t * 3.5) * (0.6 + 0.4 * std::sin(kTau * 9 * t));
        const double bloop = 0.35 * std::sin(kTau * (180 + 300 * t) * t) * std::exp(-t * 12);
        return (plunge + fall + bloop) * std::fmin(1.0, t / 0.004);
    });
}

engine::audio::ClipData tyreRoll() {
    Noise n;
    Band roar(70, 450), grit(800, 2400);
    engine::audio::ClipData c = synth(kRate + 600, [&](double t) {
        // The tread's blocks meet the road some 40 times a second at the clip's own pitch.
        const double beat = 0.8 + 0.2 * std::sin(kTau * 40 * t);
        return (0.9 * roar.next(n.next()) * beat + 0.15 * grit.next(n.next())) * 0.9;
    });
    crossfadeLoop(c, 600);
    return c;
}

engine::audio::ClipData water() {
    const double length = 3.0; // two slow swells and their small waves
    Noise n;
    Band wash(250, 1600), low(40, 200);
    engine::audio::ClipData c = synth(samplesIn(length) + 2000, [&](double t) {
        const double swell = 0.55 + 0.45 * std::sin(kTau * t / 1.5);
        const double lap = 0.5 + 0.5 * std::sin(kTau * 2.3 * t + 1.1 * std::sin(kTau * 0.7 * t));
        return (0.5 * wash.next(n.next()) * swell * lap + 0.35 * low.next(n.next())) * 0.8;
    });
    crossfadeLoop(c, 2000);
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
        {"engine_loop.wav", engineLoop()}, {"startup.wav", startup()}, {"crash.wav", crash()},
        {"engine_rev.wav", engineRev()},   {"tyre_skid.wav", tyreSkid()}, {"impact.wav", impact()},
        {"hydraulic.wav", hydraulic()},    {"crusher.wav", crusher()},    {"splash.wav", splash()},
        {"tyre_roll.wav", tyreRoll()},     {"water.wav", water()}};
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
