// The sound effects. Each one is a recipe of a few layers — tones with pitch
// glides, filtered noise, crackles, a small formant voice, bells — mixed in
// floating point, scaled to its peak level and stored as 8-bit samples. The
// noise comes from seeded generators, so every build gives the same bytes.
#include "content/sound/effects.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {

namespace {

// Times in the recipes are in milliseconds and pitches in Hz; this rate turns both into sample
// counts and phase steps, so one recipe keeps its length and pitch at another rate.
constexpr double rate = effectRate;
constexpr double pi = 3.14159265358979323846;
// A little under half the sample rate, the highest frequency samples can carry. The margin also
// keeps the tangent in Filter::Step finite.
constexpr double highestHz = 0.45 * rate;  // partials and filters stay below this

using Wave = std::vector<double>;

// Rounds to the nearest sample. Start and length of a layer are rounded separately.
int SampleAt(double ms) { return static_cast<int>(std::lround(ms * rate / 1000.0)); }

// xorshift32: white noise in [-1, 1) and uniform numbers in [0, 1).
class Noise {
public:
    // A state of 0 would stay 0 through every shift and xor, so seed 0 is replaced and gives the
    // same sequence as seed 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    double Unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Divides by 2 to the 32nd, so the result stays below 1.
        return state_ / 4294967296.0;
    }
    double White() { return 2.0 * Unit() - 1.0; }

private:
    uint32_t state_;
};

// Linear rise over the attack, then an exponential fall with time constant
// `decayMs` (0 keeps the level), and a linear fade over the last `releaseMs`.
struct Envelope {
    // These defaults also fill the fields a recipe leaves out: {.attackMs = 1, .decayMs = 90}
    // still ends with a 5 ms fade.
    double attackMs = 1;
    double decayMs = 0;
    double releaseMs = 5;

    // tMs counts from the start of the layer, not of the effect. The three stages multiply, so the
    // release fades whatever level the decay has left. With attack 1 and decay 90 the gain is 1 at
    // 1 ms and about 0.37 at 91 ms.
    double Gain(double tMs, double lengthMs) const {
        double g = attackMs > 0 && tMs < attackMs ? tMs / attackMs : 1.0;
        // The max holds the exponent at 0 during the attack; a negative time would lift the gain
        // above the ramp.
        if (decayMs > 0) g *= std::exp(-std::max(0.0, tMs - attackMs) / decayMs);
        if (releaseMs > 0 && tMs > lengthMs - releaseMs) {
            g *= std::max(0.0, (lengthMs - tMs) / releaseMs);
        }
        return g;
    }
};

// Exponential glide from `from` to `to` over the fraction 0..1.
double Glide(double from, double to, double fraction) {
    // Equal times cover equal musical intervals: from 100 to 400 Hz the halfway point is 200, not
    // 250. Both ends must be above zero, as the ratio and its power need it.
    return from * std::pow(to / from, fraction);
}

// State-variable filter (trapezoidal form: stable at any cut-off).
class Filter {
public:
    enum Kind { low, band, high };
    // k_ is the damping, so a higher q gives a narrower, more resonant filter; q must not be 0.
    Filter(Kind kind, double q) : kind_(kind), k_(1.0 / q) {}
    // Call once per sample and in order, because the two integrator states carry over to the next
    // call. The cut-off may differ on each call, which is how the glides work.
    double Step(double in, double hz) {
        // Capping hz keeps the angle at or below 0.45 pi, short of the tangent's pole at half pi.
        const double g = std::tan(pi * std::min(hz, highestHz) / rate);
        const double a1 = 1.0 / (1.0 + g * (g + k_));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - ic2_;
        // v1 is the band output and v2 the low one. Both are worked out from the old states, so
        // the states may be updated only after them.
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind_) {
            case low: return v2;
            case band: return k_ * v1;  // unity gain at the centre
            // What the band and low outputs leave of the input, so the three outputs add up to the
            // input again.
            case high: return in - k_ * v1 - v2;
        }
        return 0;
    }

private:
    Kind kind_;
    double k_;
    double ic1_ = 0, ic2_ = 0;
};

// Adds `render(tMs, fraction)` for the samples of [startMs, startMs + lengthMs).
template <typename Render>
void Layer(Wave& w, double startMs, double lengthMs, Render render) {
    // Calls render once per sample in rising order. The callers rely on this, since their lambdas
    // advance a phase, a filter or a noise generator on each call. startMs must not be negative,
    // as only the end of the wave is checked.
    const int first = SampleAt(startMs);
    const int count = SampleAt(lengthMs);
    // A layer that runs past the end of the effect is cut there without notice. The fraction still
    // refers to the full length, so a cut glide stops short of its target pitch.
    for (int i = 0; i < count && first + i < static_cast<int>(w.size()); ++i) {
        const double tMs = i * 1000.0 / rate;
        // Dividing by count - 1 makes the last sample land exactly on fraction 1; a layer of a
        // single sample takes 0 instead of dividing by zero.
        w[first + i] += render(tMs, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0);
    }
}

enum class Shape { sine, triangle, square, saw };

// A pitched tone, built from the harmonics of its shape that lie below
// `highestHz`, so glides do not alias.
struct Tone {
    // The recipes fill these fields by position, so a new field belongs at the end and the order
    // must stay.
    double startMs, lengthMs;
    double fromHz, toHz;
    double level;
    Shape shape = Shape::sine;
    Envelope env = {};
    // A vibratoHz of 0 switches the vibrato off.
    double vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the pitch
};

// Adds sine harmonics up to the limit. The sums are not normalised, so the shapes differ in
// loudness at equal level. hz must be above zero or the loop would not end; at or above highestHz
// the harmonic shapes give silence, while the plain sine has no such check.
double ShapeAt(Shape shape, double phase, double hz) {
    if (shape == Shape::sine) return std::sin(phase);
    double sum = 0;
    for (int k = 1; k * hz < highestHz; ++k) {
        switch (shape) {
            case Shape::triangle:
                // Odd harmonics only, with alternating signs: k = 1 is added, 3 subtracted, 5
                // added, each divided by k squared.
                if (k % 2) sum += ((k / 2) % 2 ? -1.0 : 1.0) * std::sin(k * phase) / (k * k);
                break;
            case Shape::square:
                if (k % 2) sum += std::sin(k * phase) / k;
                break;
            // Reached by the saw, since the sine has already returned.
            default:
                sum += std::sin(k * phase) / k;
                break;
        }
    }
    return sum;
}

// The phase is accumulated step by step rather than computed as time times frequency, because with
// a gliding pitch that product would jump ahead of the true phase.
void Add(Wave& w, const Tone& t) {
    double phase = 0;
    Layer(w, t.startMs, t.lengthMs, [&](double tMs, double f) {
        double hz = Glide(t.fromHz, t.toHz, f);
        // The depth scales the pitch: 100 Hz with depth 0.04 swings between 96 and 104 Hz.
        if (t.vibratoHz > 0) hz *= 1 + t.vibratoDepth * std::sin(2 * pi * t.vibratoHz * tMs / 1000);
        const double v = ShapeAt(t.shape, phase, hz);
        // Wrapping at a full turn is inaudible, because each harmonic is a whole multiple of the
        // phase, and it keeps the number small and precise.
        phase = std::fmod(phase + 2 * pi * hz / rate, 2 * pi);
        return t.level * t.env.Gain(tMs, t.lengthMs) * v;
    });
}

// Noise through a filter whose frequency glides.
struct Hiss {
    double startMs, lengthMs;
    double level;
    Filter::Kind filter;
    double fromHz, toHz;
    // Close to 0.707, where the low and high filters have no resonant peak.
    double q = 0.7;
    Envelope env = {};
    // Layers that share a seed get identical noise, so those mixed in one effect should have
    // different seeds.
    uint32_t seed = 1;
};

// Generator and filter are created afresh for each layer, so a layer does not depend on what was
// added before it.
void Add(Wave& w, const Hiss& h) {
    Noise noise(h.seed);
    Filter filter(h.filter, h.q);
    Layer(w, h.startMs, h.lengthMs, [&](double tMs, double f) {
        const double v = filter.Step(noise.White(), Glide(h.fromHz, h.toHz, f));
        return h.level * h.env.Gain(tMs, h.lengthMs) * v;
    });
}

// Random pops: short bursts of noise of random strength, high-passed so they
// snap.
struct Crackle {
    double startMs, lengthMs;
    double level;
    // Divided by the rate, this is the chance of a pop at each sample: 90 per second over 770 ms
    // gives about 69 pops.
    double perSecond;  // mean number of pops
    // A time constant: after this many milliseconds a pop is down to about 0.37 of its strength.
    double popMs;      // how fast a pop dies away
    double aboveHz;
    Envelope env = {};
    uint32_t seed = 1;
};

// A pop is only a level that multiplies the noise and shrinks by a fixed factor per sample. Test,
// strength and noise draw from one generator, so an extra draw or another order changes the rest
// of the crackle.
void Add(Wave& w, const Crackle& c) {
    Noise noise(c.seed);
    Filter filter(Filter::high, 0.7);
    double pop = 0;
    const double fall = std::exp(-1000.0 / (c.popMs * rate));
    Layer(w, c.startMs, c.lengthMs, [&](double tMs, double) {
        // A new pop replaces the level of the one still fading instead of adding to it, so the
        // level stays between 0.3 and 1 at its start.
        if (noise.Unit() < c.perSecond / rate) pop = 0.3 + 0.7 * noise.Unit();
        const double v = filter.Step(pop * noise.White(), c.aboveHz);
        pop *= fall;
        return c.level * c.env.Gain(tMs, c.lengthMs) * v;
    });
}

// Three formants of a vowel. The creatures are small, so their formants sit
// a little above an adult's.
struct Vowel {
    // Centre frequencies in Hz for the three band filters of a voice.
    double f1, f2, f3;
};
constexpr Vowel vowelO = {560, 1000, 2900};
constexpr Vowel vowelN = {330, 1600, 2700};  // nasal onset
constexpr Vowel vowelI = {360, 2700, 3500};
constexpr Vowel vowelA = {900, 1500, 3000};

// A voiced syllable: a buzz at the glottal pitch with a little vibrato and
// breath, shaped by three formant filters that glide from one vowel to the
// other over `glideMs` (0: over the whole syllable).
struct Voice {
    double startMs, lengthMs;
    double level;
    double fromHz, toHz;
    Vowel from, to;
    Envelope env = {};
    double glideMs = 0;
    uint32_t seed = 1;
};

// The three filters work side by side on the same source, and their outputs are added with falling
// weights. Each keeps its own state, so one filter cannot serve two formants.
void Add(Wave& w, const Voice& v) {
    Noise breath(v.seed);
    // Width is centre divided by q: for vowelO about 93, 83 and 181 Hz.
    Filter f1(Filter::band, 6), f2(Filter::band, 12), f3(Filter::band, 16);
    double phase = 0;
    Layer(w, v.startMs, v.lengthMs, [&](double tMs, double f) {
        // The vibrato is 2.5 percent at 5.5 swings a second, so 400 Hz moves between 390 and 410.
        const double hz = Glide(v.fromHz, v.toHz, f) * (1 + 0.025 * std::sin(2 * pi * 5.5 * tMs / 1000));
        const double source = ShapeAt(Shape::saw, phase, hz) + 0.08 * breath.White();
        phase = std::fmod(phase + 2 * pi * hz / rate, 2 * pi);
        // The cap holds the second vowel once it is reached. With glideMs 50, going from vowelN to
        // vowelO, the first formant is 445 Hz at 25 ms and stays at 560 from 50 ms on.
        const double g = v.glideMs > 0 ? std::min(1.0, tMs / v.glideMs) : f;
        auto mix = [g](double a, double b) { return a + (b - a) * g; };
        const double out = f1.Step(source, mix(v.from.f1, v.to.f1)) +
                           0.6 * f2.Step(source, mix(v.from.f2, v.to.f2)) +
                           0.3 * f3.Step(source, mix(v.from.f3, v.to.f3));
        return v.level * v.env.Gain(tMs, v.lengthMs) * out;
    });
}

// A struck bell: a few partials above the note, the higher ones dying sooner.
void Bell(Wave& w, double startMs, double lengthMs, double hz, double level, double decayMs) {
    constexpr double ratios[] = {1.0, 2.0, 3.0, 4.2};
    constexpr double levels[] = {1.0, 0.35, 0.18, 0.1};
    for (int i = 0; i < 4; ++i) {
        // The ratios rise, so once one partial is too high the later ones are too, and the loop
        // can stop.
        if (hz * ratios[i] >= highestHz) break;
        // The decay is divided by the partial's place: 220 ms becomes 220, 110, 73 and 55.
        Add(w, Tone{startMs, lengthMs, hz * ratios[i], hz * ratios[i], level * levels[i],
                    Shape::sine, {.attackMs = 0.5, .decayMs = decayMs / (1 + i), .releaseMs = 20}});
    }
}

// A clanging piece of metal: inharmonic partials with their own decays.
void Metal(Wave& w, double startMs, double lengthMs, double hz, double level) {
    constexpr double ratios[] = {1.0, 2.37, 3.59, 4.86, 6.27};
    constexpr double levels[] = {1.0, 0.7, 0.5, 0.35, 0.2};
    // In milliseconds and independent of lengthMs, so a longer clang does not ring longer.
    constexpr double decays[] = {60, 45, 35, 25, 18};
    for (int i = 0; i < 5; ++i) {
        if (hz * ratios[i] >= highestHz) break;
        Add(w, Tone{startMs, lengthMs, hz * ratios[i], hz * ratios[i], level * levels[i],
                    Shape::sine, {.attackMs = 0.3, .decayMs = decays[i], .releaseMs = 10}});
    }
}

struct Recipe {
    const char* description;
    // Fixes the size of the wave before any layer is added.
    double lengthMs;
    // The finished mix is scaled to this, so the levels inside a recipe matter only relative to
    // each other.
    double peak;  // loudest sample, as a fraction of full scale
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*build)(Wave&);
};

using F = Filter;

// Effect n is the row at index n - 1. The rows carry no number of their own, so inserting or
// moving one renumbers the effects and shifts them against effectOffsets.
const Recipe recipes[effectCount] = {
    {"crusher or jaws trap: a hiss, a heavy slam, the ratchet lifting it again", 650, 0.9,
     [](Wave& w) {
         Add(w, Hiss{0, 190, 0.25, F::band, 3200, 1400, 1.5, {.attackMs = 30, .releaseMs = 40}, 11});
         // Thump, low noise and clang all start at 180 ms to sound as one blow; the hiss overlaps
         // them by 10 ms.
         Add(w, Tone{180, 420, 120, 42, 1.0, Shape::sine, {.attackMs = 1, .decayMs = 90}});
         Add(w, Hiss{180, 160, 0.9, F::low, 900, 300, 0.7, {.attackMs = 0.5, .decayMs = 30}, 12});
         Metal(w, 180, 300, 380, 0.25);
         // Six ticks from 430 to 610 ms, 36 ms apart. The unsigned 20u keeps the seed unsigned,
         // since a signed value would be a narrowing conversion inside the braces.
         for (int i = 0; i < 6; ++i) {
             Add(w, Hiss{430.0 + 36 * i, 12, 0.22, F::band, 2400, 2400, 3,
                         {.attackMs = 0.2, .decayMs = 3}, 20u + i});
         }
     }},
    {"zapper trap: a falling zap, an electric buzz and sparks", 780, 0.85,
     [](Wave& w) {
         Add(w, Tone{0, 160, 3200, 250, 0.5, Shape::sine, {.attackMs = 1, .decayMs = 80}});
         Add(w, Tone{10, 760, 100, 94, 0.35, Shape::saw,
                     {.attackMs = 8, .decayMs = 400, .releaseMs = 80}, 13, 0.04});
         Add(w, Crackle{0, 770, 0.8, 90, 2.5, 1800, {.attackMs = 2, .decayMs = 350, .releaseMs = 40}, 21});
     }},
    {"skill selected: a short bright click", 45, 0.65,
     [](Wave& w) {
         Add(w, Hiss{0, 8, 1.0, F::band, 3800, 3800, 2.0,
                     {.attackMs = 0.1, .decayMs = 1.2, .releaseMs = 1}, 31});
         Add(w, Tone{0, 40, 1900, 1700, 0.35, Shape::sine, {.attackMs = 0.2, .decayMs = 5}});
     }},
    {"steel: a short metallic clang", 130, 0.85,
     [](Wave& w) {
         Metal(w, 0, 130, 640, 1.0);
         Add(w, Hiss{0, 20, 0.5, F::band, 2600, 2600, 1.0, {.attackMs = 0.1, .decayMs = 2.5}, 41});
     }},
    {"leaving the field: a quick falling whistle", 170, 0.6,
     [](Wave& w) {
         Add(w, Tone{0, 170, 1500, 380, 0.8, Shape::sine, {.attackMs = 5, .releaseMs = 50}});
         // Half the frequency at both ends, so this layer stays an octave below the first all
         // through the glide.
         Add(w, Tone{0, 170, 750, 190, 0.25, Shape::triangle, {.attackMs = 5, .releaseMs = 50}});
     }},
    {"hatch open: a two-note chime, low then high", 520, 0.8,
     [](Wave& w) {
         Bell(w, 0, 520, 784, 0.8, 220);
         // Starts at 150 ms and lasts 370, ending together with the first bell at 520.
         Bell(w, 150, 370, 1047, 1.0, 220);
     }},
    {"a soft rising three-note arpeggio", 420, 0.6,
     [](Wave& w) {
         constexpr double notes[] = {523, 659, 784};
         for (int i = 0; i < 3; ++i) {
             // Each note lasts 180 ms but the next starts after 120, so neighbours overlap; the
             // last ends at 420.
             Add(w, Tone{120.0 * i, 180, notes[i], notes[i], 1.0, Shape::triangle,
                         {.attackMs = 4, .decayMs = 110, .releaseMs = 30}});
         }
     }},
    {"explosion: a bang of low noise over a dropping thump", 100, 0.95,
     [](Wave& w) {
         Add(w, Hiss{0, 100, 1.0, F::low, 1500, 400, 0.7, {.attackMs = 0.3, .decayMs = 28}, 81});
         Add(w, Tone{0, 100, 95, 38, 0.9, Shape::sine, {.attackMs = 0.5, .decayMs = 40}});
     }},
    {"burning: crackles and pops over a low roar", 850, 0.85,
     [](Wave& w) {
         Add(w, Crackle{0, 850, 1.0, 45, 1.8, 1500, {.attackMs = 20, .releaseMs = 200}, 91});
         // Sparser, longer and deeper pops than the layer above: about 10 in the whole effect
         // against 38.
         Add(w, Crackle{0, 850, 1.0, 12, 4.0, 600, {.attackMs = 20, .releaseMs = 250}, 92});
         Add(w, Hiss{0, 850, 0.22, F::low, 350, 350, 0.7, {.attackMs = 80, .releaseMs = 250}, 93});
     }},
    {"drowning: a splash falling in pitch, then bubbles", 420, 0.85,
     [](Wave& w) {
         Add(w, Hiss{0, 300, 1.0, F::band, 2600, 500, 1.2, {.attackMs = 4, .decayMs = 110}, 101});
         Add(w, Hiss{0, 60, 0.6, F::high, 2000, 2000, 0.7, {.attackMs = 0.5, .decayMs = 15}, 102});
         // Start in ms and pitch in Hz. Each bubble rises by a factor of 2.2 in 35 ms, the first
         // from 450 to 990 Hz.
         constexpr double bubbles[][2] = {{150, 450}, {230, 520}, {300, 600}};
         for (const auto& b : bubbles) {
             Add(w, Tone{b[0], 35, b[1], b[1] * 2.2, 0.3, Shape::sine, {.attackMs = 2, .decayMs = 12}});
         }
     }},
    {"a two-note blip", 260, 0.6,
     [](Wave& w) {
         Add(w, Tone{0, 110, 880, 880, 0.8, Shape::sine, {.attackMs = 2, .decayMs = 60, .releaseMs = 20}});
         Add(w, Tone{100, 160, 1175, 1175, 0.9, Shape::sine, {.attackMs = 2, .decayMs = 80, .releaseMs = 30}});
     }},
    {"start of play: a bright four-note call, the last note held", 820, 0.8,
     [](Wave& w) {
         constexpr double notes[] = {523, 659, 784};
         for (int i = 0; i < 3; ++i) {
             Add(w, Tone{90.0 * i, 110, notes[i], notes[i], 0.5, Shape::square,
                         {.attackMs = 3, .decayMs = 80, .releaseMs = 15}});
             // An octave below the square wave, to give the thin tone some body.
             Add(w, Tone{90.0 * i, 110, notes[i] / 2, notes[i] / 2, 0.3, Shape::triangle,
                         {.attackMs = 3, .decayMs = 80, .releaseMs = 15}});
         }
         // 270 ms is where a fourth step of 90 would fall, so the held note keeps the beat. It
         // ends at 820, the full length.
         Add(w, Tone{270, 550, 1047, 1047, 0.5, Shape::square,
                     {.attackMs = 4, .decayMs = 500, .releaseMs = 250}, 5.5, 0.01});
         Add(w, Tone{270, 550, 523, 523, 0.3, Shape::triangle,
                     {.attackMs = 4, .decayMs = 500, .releaseMs = 250}});
     }},
    {"a tiny tick", 60, 0.6,
     [](Wave& w) {
         Add(w, Tone{0, 60, 2300, 2300, 0.7, Shape::sine, {.attackMs = 0.2, .decayMs = 7}});
         Add(w, Hiss{0, 10, 0.5, F::band, 3000, 3000, 1.5, {.attackMs = 0.1, .decayMs = 1}, 131});
     }},
    {"skill given: an upward pop with a glint", 190, 0.8,
     [](Wave& w) {
         Add(w, Tone{0, 150, 320, 1250, 1.0, Shape::sine, {.attackMs = 2, .decayMs = 70, .releaseMs = 20}});
         Add(w, Tone{0, 150, 640, 2500, 0.25, Shape::sine, {.attackMs = 2, .decayMs = 50, .releaseMs = 20}});
         Add(w, Tone{110, 80, 2637, 2637, 0.25, Shape::sine, {.attackMs = 1, .decayMs = 25}});
     }},
    {"fuse out: a short shout, \"oh-no!\"", 480, 0.85,
     [](Wave& w) {
         Add(w, Voice{0, 200, 1.0, 400, 440, vowelO, vowelO, {.attackMs = 15, .releaseMs = 30}, 0, 151});
         // Starts 20 ms after the first syllable ends, which separates the two words.
         Add(w, Voice{220, 260, 1.0, 470, 300, vowelN, vowelO, {.attackMs = 10, .releaseMs = 80}, 50, 152});
     }},
    {"a gentle bell", 360, 0.6, [](Wave& w) { Bell(w, 0, 360, 1319, 1.0, 150); }},
    {"one-way refusal: a low double buzz", 360, 0.6,
     [](Wave& w) {
         Add(w, Tone{0, 140, 196, 190, 0.6, Shape::square, {.attackMs = 3, .decayMs = 150, .releaseMs = 20}});
         // The first buzz ends at 140 ms, so 50 ms of silence keep the two apart.
         Add(w, Tone{190, 160, 165, 160, 0.6, Shape::square, {.attackMs = 3, .decayMs = 150, .releaseMs = 40}});
     }},
    {"saw trap: a spinning blade, a rising whine over grinding", 330, 0.85,
     [](Wave& w) {
         // One envelope for all four layers, so whine and grinding rise and fade together.
         const Envelope env = {.attackMs = 10, .releaseMs = 60};
         Add(w, Tone{0, 330, 220, 560, 0.45, Shape::saw, env});
         Add(w, Tone{0, 330, 1900, 2700, 0.2, Shape::sine, env, 40, 0.02});
         Add(w, Hiss{0, 330, 0.5, F::band, 3200, 3600, 1.5, env, 181});
         Add(w, Crackle{0, 330, 0.4, 150, 1.0, 2500, env, 182});
     }},
    {"a soft falling four-note arpeggio", 640, 0.6,
     [](Wave& w) {
         constexpr double notes[] = {784, 659, 523, 392};
         // The notes start at 0, 140, 280 and 420 ms; the last, 220 ms long, ends exactly at 640.
         for (int i = 0; i < 4; ++i) {
             Add(w, Tone{140.0 * i, 220, notes[i], notes[i], 1.0, Shape::triangle,
                         {.attackMs = 4, .decayMs = 120, .releaseMs = 40}});
         }
     }},
    {"splat: a wet thud", 360, 0.95,
     [](Wave& w) {
         Add(w, Tone{0, 360, 170, 45, 1.0, Shape::sine, {.attackMs = 1, .decayMs = 70}});
         Add(w, Hiss{0, 120, 0.7, F::low, 1000, 300, 0.7, {.attackMs = 0.5, .decayMs = 35}, 201});
         Add(w, Hiss{8, 200, 0.4, F::band, 1400, 300, 2, {.attackMs = 3, .decayMs = 55}, 202});
     }},
    {"weight trap: a whistle as the weight falls, then a heavy thud", 420, 0.9,
     [](Wave& w) {
         Add(w, Tone{0, 160, 1700, 650, 0.35, Shape::sine, {.attackMs = 10, .releaseMs = 10}});
         // Begins at 160 ms, just as the whistle ends.
         Add(w, Tone{160, 260, 125, 40, 1.0, Shape::sine, {.attackMs = 1, .decayMs = 75}});
         Add(w, Hiss{160, 140, 0.8, F::low, 800, 250, 0.7, {.attackMs = 0.5, .decayMs = 35}, 211});
         Add(w, Tone{160, 150, 1180, 1180, 0.15, Shape::sine, {.attackMs = 0.5, .decayMs = 40}});
     }},
    {"two quick rising notes", 210, 0.6,
     [](Wave& w) {
         Add(w, Tone{0, 100, 1047, 1047, 0.9, Shape::triangle, {.attackMs = 2, .decayMs = 60, .releaseMs = 15}});
         Add(w, Tone{90, 120, 1568, 1568, 1.0, Shape::triangle, {.attackMs = 2, .decayMs = 70, .releaseMs = 30}});
     }},
    {"brick laid: a short wooden knock", 70, 0.75,
     [](Wave& w) {
         Add(w, Tone{0, 70, 720, 600, 0.8, Shape::sine, {.attackMs = 0.3, .decayMs = 14}});
         Add(w, Tone{0, 70, 1760, 1700, 0.3, Shape::sine, {.attackMs = 0.3, .decayMs = 7}});
         Add(w, Hiss{0, 20, 0.5, F::band, 1500, 1500, 1.5, {.attackMs = 0.1, .decayMs = 3}, 231});
     }},
    {"exit: a cheer, \"yip-pee!\" rising, with a sparkle", 720, 0.85,
     [](Wave& w) {
         Add(w, Voice{0, 170, 1.0, 520, 600, vowelI, vowelA, {.attackMs = 10, .releaseMs = 30}, 0, 241});
         // A short burst in the gap between the syllables, from 205 to 217 ms, for the consonant;
         // the second voice starts at 215, just under its end.
         Add(w, Hiss{205, 12, 0.4, F::band, 1200, 1200, 1.0, {.attackMs = 0.3, .decayMs = 3}, 242});
         Add(w, Voice{215, 440, 1.0, 640, 920, vowelI, vowelI, {.attackMs = 12, .releaseMs = 150}, 0, 243});
         constexpr double sparkles[][2] = {{300, 2093}, {400, 2637}, {500, 3136}};
         for (const auto& s : sparkles) {
             // The length is what remains of the effect, so every sparkle may ring to the end: the
             // one at 300 ms gets 420.
             Add(w, Tone{s[0], 720 - s[0], s[1], s[1], 0.2, Shape::sine, {.attackMs = 0.5, .decayMs = 60}});
         }
     }},
};

// Numbers outside 1..effectCount are pulled to the nearest end, so 0 gives the first effect and a
// number too high the last.
const Recipe& RecipeOf(int n) { return recipes[std::clamp(n, 1, effectCount) - 1]; }

// Scales to the peak, fades the first and last milliseconds so the effect
// starts and ends on silence, and stores unsigned 8-bit samples.
std::vector<uint8_t> Store(Wave w, double peak) {
    // The peak is measured before the fades, so an effect whose loudest sample lies within them
    // ends up below its peak level.
    double loudest = 0;
    for (double v : w) loudest = std::max(loudest, std::abs(v));
    // A silent wave has nothing to scale; 0 avoids the division, and every sample becomes 128.
    const double scale = loudest > 0 ? peak / loudest : 0;
    // Limited to the size of the wave, so a very short effect fades over what it has; the two
    // fades may then overlap.
    const int fadeIn = std::min<int>(SampleAt(1), static_cast<int>(w.size()));
    const int fadeOut = std::min<int>(SampleAt(4), static_cast<int>(w.size()));
    std::vector<uint8_t> out(w.size());
    for (size_t i = 0; i < w.size(); ++i) {
        double v = w[i] * scale;
        if (static_cast<int>(i) < fadeIn) v *= static_cast<double>(i) / fadeIn;
        // Counts down to 0 at the last sample, which therefore lands on silence just as the first
        // does.
        const size_t left = w.size() - 1 - i;
        if (static_cast<int>(left) < fadeOut) v *= static_cast<double>(left) / fadeOut;
        // 128 is silence. A peak of 0.9 reaches 242 above or 14 below it; the clamp keeps the
        // samples within 1..255.
        out[i] = static_cast<uint8_t>(std::clamp<long>(std::lround(128 + 127 * v), 1, 255));
    }
    return out;
}

}  // namespace

// The room for effect n is the distance to the start of the next one. The last effect has no next
// start to measure against, so it returns 0, as do numbers out of range.
uint32_t EffectBudget(int n) {
    if (n < 1 || n >= effectCount) return 0;
    return effectOffsets[n + 1] - effectOffsets[n];
}

const char* EffectDescription(int n) { return RecipeOf(n).description; }

// The layers add into a silent buffer of the recipe's length. Store comes last, because the scale
// depends on the loudest sample of the whole mix.
std::vector<uint8_t> EffectSamples(int n) {
    const Recipe& r = RecipeOf(n);
    Wave w(SampleAt(r.lengthMs), 0.0);
    r.build(w);
    return Store(std::move(w), r.peak);
}

// The rate passed here must be the one the samples were rendered at, or pitch and length would
// change on playback.
Bytes EffectWave(int n) { return WaveFile(EffectSamples(n), effectRate); }

// files and offsets run in parallel: index n - 1 of both belongs to effect n. Problems are
// reported through the string, and the result of the packing is returned in either case.
Bytes BuildEffectFile(std::string& problem) {
    std::vector<Bytes> files;
    std::vector<uint32_t> offsets;
    for (int n = 1; n <= effectCount; ++n) {
        files.push_back(EffectWave(n));
        offsets.push_back(effectOffsets[n]);
    }
    Bytes out = PackAtOffsets(files, offsets, problem);
    // Only a non-empty text gets the file name in front, so an empty string still means that
    // nothing was reported.
    if (!problem.empty()) problem = "effect.bin: " + problem;
    return out;
}

}  // namespace content
