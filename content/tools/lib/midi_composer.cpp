/*
 * Turns a text description of pieces into standard MIDI files and joins them into the game's music
 * data. ParsePieces checks the text and fills one plan per piece, ComposePiece turns a plan into
 * tracks, and BuildMusicFile composes the plans in order, pads the results and reads them back.
 * Within a piece, the form is first laid out as a timeline of chord slots, which the lead,
 * harmony, bass and counter then consult. The random choices come from seeded generators, so the
 * same description gives the same notes, but changing the number or order of draws changes what
 * follows them.
 */
#include "content/tools/lib/midi_composer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "content/tools/lib/midi_reader.h"

namespace content::midi {

namespace {

// Times below are in ticks. Several pattern tables spell out ticks such as 96, 192 and 288, which
// fall on the beats only while a beat is 96 ticks, so they must change together with composerPpq.
constexpr int beat = composerPpq;
constexpr int eighth = beat / 2;
constexpr int sixteenth = beat / 4;

constexpr int leadChannel = 0, harmonyChannel = 1, bassChannel = 2, counterChannel = 3, drumChannel = 9;

// ---- description --------------------------------------------------------------

[[noreturn]] void Fail(int line, const std::string& what) {
    throw MidiError("line " + std::to_string(line) + ": " + what);
}

// Both limits are allowed values. The test of *end refuses trailing characters, as in "12x", and a
// number too large for long is held by strtol at the limit of its type, which the range test then
// refuses.
int ParseInt(int line, const std::string& word, int low, int high) {
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || value < low || value > high) {
        Fail(line, "\"" + word + "\" is not a number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return static_cast<int>(value);
}

int PitchClass(int line, const std::string& name) {
    // Names are matched exactly, including case. Two spellings of one key, such as D# and Eb, give
    // the same number, so the spelling is lost from here on.
    static const std::map<std::string, int> names = {
        {"C", 0}, {"C#", 1}, {"Db", 1}, {"D", 2}, {"D#", 3}, {"Eb", 3}, {"E", 4}, {"F", 5}, {"F#", 6},
        {"Gb", 6}, {"G", 7}, {"G#", 8}, {"Ab", 8}, {"A", 9}, {"A#", 10}, {"Bb", 10}, {"B", 11}};
    auto found = names.find(name);
    if (found == names.end()) Fail(line, "unknown key note \"" + name + "\"");
    return found->second;
}

// Semitones above the key note for each step of the scale. A mode added here also needs an entry
// in KeySignature, whose lookup throws for a name it does not hold.
const std::map<std::string, std::vector<int>>& Modes() {
    static const std::map<std::string, std::vector<int>> modes = {
        {"major", {0, 2, 4, 5, 7, 9, 11}},    {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},   {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"phrygian", {0, 1, 3, 5, 7, 8, 10}}, {"lydian", {0, 2, 4, 6, 7, 9, 11}},
        {"harmonic", {0, 2, 3, 5, 7, 8, 11}}};
    return modes;
}

void CheckStyle(int line, const std::string& style, std::initializer_list<const char*> known) {
    for (const char* name : known) {
        if (style == name) return;
    }
    Fail(line, "unknown style \"" + style + "\"");
}

// ParseChord gives each chord at least three intervals, and the bass and the bass patterns' third
// and fifth depend on that.
struct Chord {
    int root = 0;                 // pitch class
    std::vector<int> intervals;   // above the root, ascending
};

// Reads an optional accidental, a roman numeral and an ending. Numerals count from the major scale
// whatever the mode, so in C the symbol "bVII" is 11 - 1 = 10, a B flat chord. Capitals give a
// major third and small letters a minor one.
Chord ParseChord(int line, const std::string& symbol, int key) {
    size_t at = 0;
    int shift = 0;
    if (at < symbol.size() && (symbol[at] == 'b' || symbol[at] == '#')) shift = symbol[at++] == 'b' ? -1 : 1;
    // Longer numerals come before those they begin with: were "V" tried first, "VII" would be read
    // as "V" with the unknown ending "II".
    static const std::vector<std::pair<std::string, int>> numerals = {
        {"VII", 11}, {"III", 4}, {"II", 2}, {"IV", 5}, {"VI", 9}, {"V", 7}, {"I", 0}};
    bool major = false;
    int degree = -1;
    for (const auto& [numeral, offset] : numerals) {
        std::string upper = symbol.substr(at, numeral.size());
        std::string folded = upper;
        for (char& c : folded) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (folded == numeral) {
            major = std::isupper(static_cast<unsigned char>(upper[0])) != 0;
            degree = offset;
            at += numeral.size();
            break;
        }
    }
    if (degree < 0) Fail(line, "\"" + symbol + "\" is not a chord");
    Chord chord;
    // Adding 12 before the second remainder keeps the root in 0..11: "bI" in C gives -1, which
    // becomes 11.
    chord.root = ((key + degree + shift) % 12 + 12) % 12;
    chord.intervals = major ? std::vector<int>{0, 4, 7} : std::vector<int>{0, 3, 7};
    std::string suffix = symbol.substr(at);
    if (suffix == "7") {
        chord.intervals.push_back(10);
    } else if (suffix == "maj7") {
        chord.intervals.push_back(11);
    } else if (suffix == "o") {
        // This ending and "sus" replace the whole triad, so the case of the numeral makes no
        // difference to them, while the sevenths add a fourth note to it.
        chord.intervals = {0, 3, 6};
    } else if (suffix == "sus") {
        chord.intervals = {0, 5, 7};
    } else if (!suffix.empty()) {
        Fail(line, "\"" + symbol + "\" has an unknown ending");
    }
    return chord;
}

// ---- arrangement ------------------------------------------------------------

struct Random {
    uint32_t state;
    // The multiplication spreads neighbouring seeds apart. A state of 0 must be avoided, because
    // the shifts and exclusive ors in Next would then return 0 for ever.
    explicit Random(uint32_t seed) : state(seed * 2654435761u ^ 0x9E3779B9u) {
        if (state == 0) state = 1;
    }
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Gives 0..n-1; n must be above 0, since it is the divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }
};

// The stretch during which one chord sounds: a whole bar, or half a bar where the bar names two
// chords.
struct Slot {
    uint32_t start;
    uint32_t length;
    Chord chord;
};

struct SectionPlay {
    std::string name;
    bool melody = true;
    uint32_t start = 0;
    int bars = 0;
};

// The timeline shared by the parts. The slots follow one another without gaps in rising order of
// start, which At and After rely on, and there must be at least one, since both fall back to the
// first. The piece is only pointed to and must outlive the arrangement.
struct Arrangement {
    const PiecePlan* piece;
    uint32_t bar;
    std::vector<Slot> slots;          // the whole piece, in order
    std::vector<SectionPlay> plays;
    uint32_t total = 0;
    std::vector<int> scale;           // pitch classes of the key's scale

    const Slot& At(uint32_t tick) const {
        for (size_t i = slots.size(); i-- > 0;) {
            if (slots[i].start <= tick) return slots[i];
        }
        return slots.front();
    }
    // The chord after the one sounding at `tick`; after the last, the first (the piece loops).
    const Slot& After(uint32_t tick) const {
        for (const Slot& slot : slots) {
            if (slot.start > tick) return slot;
        }
        return slots.front();
    }
    uint32_t Swing(uint32_t tick) const {
        // Moves notes lying exactly halfway through a beat to two thirds of it, a triplet feel;
        // with 96 ticks a beat, 48 becomes 64. The other sixteenths stay put. The tick must be
        // counted from the start of a beat for the test to work.
        return piece->swing && tick % beat == eighth ? tick + sixteenth * 2 / 3 : tick;
    }
};

// ---- melody -------------------------------------------------------------------

struct Note {
    uint32_t tick;
    uint32_t length;
    int key;
    int velocity;
};

using Rhythm = std::vector<int>;   // eighths; a negative length is a rest

int NoteCount(const Rhythm& rhythm) {
    return static_cast<int>(std::count_if(rhythm.begin(), rhythm.end(), [](int v) { return v > 0; }));
}

// Sorts the pool from few notes to many and draws from a part of it. Of 12 rhythms, "calm" draws
// from the first 7 and "busy" from the last 7, so the two overlap in the middle. A pool needs at
// least two rhythms, or the start for "busy" would wrap below zero. The stable sort keeps the
// choice repeatable among rhythms with equally many notes.
Rhythm Pick(Random& random, std::vector<Rhythm> pool, const std::string& density) {
    std::stable_sort(pool.begin(), pool.end(), [](const Rhythm& a, const Rhythm& b) { return NoteCount(a) < NoteCount(b); });
    size_t from = 0, to = pool.size();
    if (density == "calm") to = pool.size() / 2 + 1;
    if (density == "busy") from = pool.size() / 2 - 1;
    return pool[from + static_cast<size_t>(random.Below(static_cast<int>(to - from)))];
}

// The lengths in each row, rests included, add up to a full bar: 6 eighths in three, 8 in four.
// Nothing checks this, and a longer row would run into the next bar. The phrase end and cadence
// tables below keep the same rule.
std::vector<Rhythm> BodyRhythms(int meter) {
    if (meter == 3) return {{2, 2, 2}, {3, 1, 2}, {4, 2}, {2, 1, 1, 2}, {1, 1, 2, 2}, {2, 4}, {1, 1, 1, 1, 2}};
    return {{2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 2, 2}, {1, 1, 2, 1, 1, 2}, {4, 2, 2}, {2, 2, 4},
            {3, 3, 2},    {1, 1, 1, 1, 2, 2}, {2, 4, 2}, {-2, 2, 2, 2}, {3, 1, 3, 1}, {-1, 1, 2, 1, 1, 2}};
}
// Each row closes with a quarter rest, which lets the melody breathe between phrases.
std::vector<Rhythm> PhraseEndRhythms(int meter) {
    if (meter == 3) return {{4, -2}, {2, 2, -2}, {3, 1, -2}};
    return {{2, 2, 2, -2}, {4, 2, -2}, {3, 1, 2, -2}, {6, -2}, {2, 1, 1, 2, -2}};
}
// No row here holds a rest, so a section's melody sounds up to its closing note, the one chosen by
// Final.
std::vector<Rhythm> CadenceRhythms(int meter) {
    if (meter == 3) return {{2, 4}, {6}, {3, 1, 2}};
    return {{2, 2, 4}, {3, 1, 4}, {2, 6}, {8}};
}

// Writes the melody of one section, note by note, with each pitch chosen in relation to the one
// before. The first bar's shape is remembered and reused in later bars with the same rhythm. Meant
// for a single call of Write, since the notes and the last pitch stay in the object; the
// arrangement, section and generator are held by reference.
class MelodyWriter {
public:
    MelodyWriter(const Arrangement& arrangement, const SectionPlay& play, Random& random)
        : a(arrangement), play(play), random(random) {
        const PartPlan& lead = a.piece->lead;
        // Octave 4 with root 0 gives key 60, and a melody range of 52..74.
        center = 12 * (lead.octave + 1) + a.piece->root;
        low = center - 8;
        high = center + 14;
        // The scale reaches an octave beyond the range on both sides, so Step can recognise a move
        // that leaves the range and turn it back.
        for (int key = low - 12; key <= high + 12; ++key) {
            if (std::find(a.scale.begin(), a.scale.end(), ((key - a.piece->root) % 12 + 12) % 12) != a.scale.end()) {
                scale.push_back(key);
            }
        }
        previous = center;
    }

    std::vector<Note> Write() {
        int meter = a.piece->meter;
        const std::string& density = a.piece->lead.density;
        Rhythm motifA = Pick(random, BodyRhythms(meter), density);
        Rhythm motifB = Pick(random, BodyRhythms(meter), density);
        Rhythm motifD = Pick(random, BodyRhythms(meter), density);
        Rhythm end = Pick(random, PhraseEndRhythms(meter), density);
        Rhythm cadence = Pick(random, CadenceRhythms(meter), density);
        // Sections whose length divides by four have phrases of four bars, others of two. Eight
        // bars run A, B, A, end, A, D, A, cadence; in phrases of two, B and D are never reached.
        int phrase = play.bars % 4 == 0 ? 4 : 2;
        std::vector<int> motifSteps;
        bool haveMotif = false;

        for (int i = 0; i < play.bars; ++i) {
            uint32_t barStart = play.start + static_cast<uint32_t>(i) * a.bar;
            int p = i % phrase;
            bool last = i == play.bars - 1;
            const Rhythm* rhythm;
            if (last) rhythm = &cadence;
            else if (p == phrase - 1) rhythm = &end;
            else if (p % 2 == 0) rhythm = &motifA;
            else rhythm = (i / phrase) % 2 == 0 ? &motifB : &motifD;

            // A motif heard again keeps its shape in scale steps from a new chord tone.
            bool repeat = rhythm == &motifA && haveMotif;
            std::vector<int> steps;
            uint32_t at = barStart;
            int notesInBar = 0;
            int notesTotal = NoteCount(*rhythm);
            for (int length : *rhythm) {
                uint32_t ticks = static_cast<uint32_t>(std::abs(length)) * eighth;
                // A rest moves time on but not the note count, so motif steps are matched by
                // sounding notes.
                if (length < 0) {
                    at += ticks;
                    continue;
                }
                // The target follows an arch over the phrase: it starts at center - 4, peaks
                // halfway and returns. Phrases alternate between a peak of center + 4 and one of
                // center + 7, so with center 60 the peaks are 64 and 67.
                double position = double(at - play.start) / (phrase * a.bar);
                position -= std::floor(position);
                int phraseIndex = static_cast<int>((at - play.start) / (phrase * a.bar));
                double lift = phraseIndex % 2 == 0 ? 8.0 : 11.0;
                double target = center - 4 + lift * std::sin(3.14159265 * position);
                const Chord& chord = a.At(at).chord;
                int key;
                // Strong beats are the first in three, and the first and third in four. Notes on
                // them are drawn to chord tones, while the others may pass between.
                bool strong = at % beat == 0 && ((at - barStart) / beat) % (meter == 3 ? 3 : 2) == 0;
                if (last && notesInBar == notesTotal - 1) {
                    key = Final(chord);
                } else if (repeat && notesInBar > 0 && notesInBar - 1 < static_cast<int>(motifSteps.size())) {
                    // The motif holds the steps between notes, so its first entry leads to the
                    // second note. The bar's opening note is chosen afresh below, which is what
                    // lets the shape start elsewhere.
                    key = Step(previous, motifSteps[static_cast<size_t>(notesInBar - 1)]);
                    if (strong) key = ChordTone(chord, key, 0);
                } else if (strong || notesInBar == 0) {
                    // Leans about two thirds towards the arch and one third towards the last note:
                    // from 60 with a target of 64 the goal is 62.6.
                    key = ChordTone(chord, 0.35 * previous + 0.65 * target, 3);
                } else {
                    int direction = target > previous ? 1 : -1;
                    // The line usually heads for the target but turns away a quarter of the time,
                    // or half of the time when it is within two semitones, so it doesn't climb and
                    // fall mechanically.
                    if (std::abs(target - previous) < 2 ? random.Chance(50) : random.Chance(25)) direction = -direction;
                    int roll = random.Below(100);
                    // Out of 100 rolls, 12 leap to a chord tone near four semitones away, 58 move
                    // one scale step and 30 move two.
                    key = roll < 12 ? ChordTone(chord, previous + 4 * direction, 1)
                                    : Step(previous, direction * (roll < 70 ? 1 : 2));
                }
                key = std::clamp(key, low, high);
                // Recorded after the clamp and before previous is updated, so the motif keeps the
                // moves that are really played.
                if (notesInBar > 0 && rhythm == &motifA && !haveMotif) steps.push_back(Index(key) - Index(previous));

                int velocity = 84 + (strong ? 10 : 0) + random.Below(9) - 4;
                uint32_t start = a.Swing(at);
                // Notes sound for nine tenths of their length, leaving a small gap. A swung note
                // gives up its delay from that, but at most half: with 96 ticks a beat an eighth
                // sounds 43 ticks, and 27 after a delay of 16, ending at 91 within its beat.
                uint32_t sounding = std::max<uint32_t>(ticks * 9 / 10, 20);
                if (start > at) sounding -= std::min<uint32_t>(start - at, sounding / 2);
                notes.push_back({start, sounding, key, velocity});
                previous = key;
                at += ticks;
                ++notesInBar;
            }
            if (rhythm == &motifA && !haveMotif) {
                motifSteps = steps;
                haveMotif = true;
            }
        }
        return notes;
    }

private:
    int Index(int key) const {
        // A key outside the scale, such as a borrowed chord's third, counts as the next scale note
        // above it.
        auto found = std::lower_bound(scale.begin(), scale.end(), key);
        if (found == scale.end()) return static_cast<int>(scale.size()) - 1;
        return static_cast<int>(found - scale.begin());
    }
    int Step(int from, int steps) const {
        int index = Index(from) + steps;
        index = std::clamp(index, 0, static_cast<int>(scale.size()) - 1);
        int key = scale[static_cast<size_t>(index)];
        // A move that would leave the range is made the other way instead. In C major with high at
        // 74, two steps up from 72 would reach 76, so the result is two steps down, 69.
        if (key > high || key < low) key = scale[static_cast<size_t>(std::clamp(Index(from) - steps, 0, static_cast<int>(scale.size()) - 1))];
        return key;
    }
    // The range spans more than an octave, so each chord note occurs in it at least once and the
    // list isn't empty. The remainder test also holds for negative differences.
    std::vector<int> Tones(const Chord& chord) const {
        std::vector<int> tones;
        for (int key = low; key <= high; ++key) {
            for (int interval : chord.intervals) {
                if ((key - chord.root - interval) % 12 == 0) tones.push_back(key);
            }
        }
        return tones;
    }
    int ChordTone(const Chord& chord, double goal, int jitter) {
        int best = static_cast<int>(goal);
        double bestCost = 1e9;
        for (int tone : Tones(chord)) {
            // The cost is the distance from the goal, plus 1.5 for repeating the last note, plus a
            // random part of 0 to 2.9 for a jitter of 3. Jitter 0 draws nothing; otherwise one
            // number is drawn per tone, which affects the later draws too.
            double cost = std::abs(tone - goal) + (tone == previous ? 1.5 : 0) + (jitter ? random.Below(jitter * 10) / 10.0 : 0);
            if (cost < bestCost) {
                bestCost = cost;
                best = tone;
            }
        }
        return best;
    }
    int Final(const Chord& chord) {
        int best = previous;
        double bestCost = 1e9;
        for (int tone : Tones(chord)) {
            // A root is favoured by three semitones, so the section tends to close at rest. From
            // 62 over C major, 60 costs 2 - 3 = -1 and beats 64, which costs 2.
            double cost = std::abs(tone - previous) - ((tone - chord.root) % 12 == 0 ? 3 : 0);
            if (cost < bestCost) {
                bestCost = cost;
                best = tone;
            }
        }
        return best;
    }

    const Arrangement& a;
    const SectionPlay& play;
    Random& random;
    int center, low, high, previous;
    std::vector<int> scale;
    std::vector<Note> notes;
};

// ---- accompaniment ------------------------------------------------------------

// The chord laid out close above `floor`, rotated so it starts on voice `inversion`.
std::vector<int> Voicing(const Chord& chord, int floor, size_t inversion) {
    // Stacks the chord's notes upwards, each at the first matching key above the last. For C major
    // with floor 52 and inversion 1 the order is E, G, C, which gives 52, 55, 60.
    std::vector<int> voices;
    int key = floor;
    for (size_t i = 0; i < chord.intervals.size(); ++i) {
        int pc = (chord.root + chord.intervals[(i + inversion) % chord.intervals.size()]) % 12;
        while (((key % 12) + 12) % 12 != pc) ++key;
        voices.push_back(key);
        ++key;
    }
    return voices;
}

// The voicing nearest the previous one, so the accompaniment moves smoothly.
std::vector<int> Lead(const Chord& chord, const std::vector<int>& before, int low) {
    // Tries each floor within an octave from `low` with each inversion and keeps the one whose
    // voices move least in total; the first found wins a tie. From 55, 60, 64 a C major chord
    // stays where it is, at cost 0.
    std::vector<int> best;
    int bestCost = 1 << 30;
    for (int floor = low; floor < low + 12; ++floor) {
        for (size_t inversion = 0; inversion < chord.intervals.size(); ++inversion) {
            std::vector<int> voices = Voicing(chord, floor, inversion);
            // A voicing that starts above its floor turns up again when the floor reaches its
            // lowest note, so it is passed over here.
            if (voices.front() != floor) continue;
            int cost = 0;
            // When the chord before had fewer voices, its top voice stands in for the missing
            // ones. `before` must not be empty.
            for (size_t i = 0; i < voices.size(); ++i) cost += std::abs(voices[i] - before[std::min(i, before.size() - 1)]);
            if (cost < bestCost) {
                bestCost = cost;
                best = voices;
            }
        }
    }
    return best;
}

struct Hit {
    int tick;
    int length;
    int what;   // harmony: -1 the whole chord, k voice k (past the top: an octave up); bass: a degree letter
};

// Gives the hits of one bar. "pad" gets an empty list, because ComposePiece holds its chords
// without using a pattern.
std::vector<Hit> HarmonyPattern(const std::string& style, int meter) {
    int bar = meter * beat;
    std::vector<Hit> hits;
    if (style == "stabs") return meter == 3 ? std::vector<Hit>{{96, 40, -1}, {192, 40, -1}} : std::vector<Hit>{{96, 44, -1}, {288, 44, -1}};
    if (style == "waltz") return {{96, 60, -1}, {192, 60, -1}};
    if (style == "offbeat") {
        for (int t = eighth; t < bar; t += beat) hits.push_back({t, 30, -1});
    } else if (style == "pulse") {
        for (int t = 0; t < bar; t += eighth) hits.push_back({t, 38, -1});
    } else if (style == "arp") {
        // Rises and falls through four places. On a triad, place 3 is the lowest voice an octave
        // up; on a seventh chord it is the fourth voice. A bar of three uses just the first six
        // places.
        static const int order[] = {0, 1, 2, 3, 2, 1, 0, 1};
        for (int t = 0, i = 0; t < bar; t += eighth, ++i) hits.push_back({t, 44, order[i % 8]});
    } else if (style == "strum") {
        hits = {{0, 180, -1}, {192, 90, -1}};
        if (meter == 4) hits.push_back({288, 90, -1});
    }
    return hits;
}

// The letters are resolved against the chords later, in ComposePiece: R is the root, 3 and 5 are
// chord notes, 8 is the octave, A leads into the next chord, N takes its root early and W
// alternates from bar to bar.
std::vector<Hit> BassPattern(const std::string& style, int meter) {
    if (meter == 3) {
        if (style == "walk") return {{0, 90, 'R'}, {96, 90, '5'}, {192, 90, 'A'}};
        if (style == "waltz") return {{0, 90, 'W'}};
        if (style == "root5") return {{0, 180, 'R'}, {192, 90, '5'}};
        if (style == "octave" || style == "pump") return {{0, 40, 'R'}, {48, 40, '8'}, {96, 40, 'R'}, {144, 40, '8'}, {192, 40, 'R'}, {240, 40, '8'}};
        // Styles without a pattern of their own in three, "root" among them, hold the root through
        // the bar.
        return {{0, 280, 'R'}};
    }
    if (style == "root") return {{0, 180, 'R'}, {192, 180, '5'}};
    if (style == "root5") return {{0, 140, 'R'}, {144, 40, 'R'}, {192, 90, '5'}, {288, 90, '8'}};
    if (style == "walk") return {{0, 90, 'R'}, {96, 90, '3'}, {192, 90, '5'}, {288, 90, 'A'}};
    if (style == "tumbao") return {{0, 90, 'R'}, {144, 130, '5'}, {288, 90, 'N'}};
    if (style == "drone") return {{0, 376, 'R'}};
    std::vector<Hit> hits;
    for (int t = 0, i = 0; t < 4 * beat; t += eighth, ++i) hits.push_back({t, 40, style == "octave" && i % 2 ? '8' : 'R'});
    return hits;   // pump and octave
}

int BassKey(int pc) {
    // Folds the bass into keys 32..43: pitch class 7 stays at 43, while 8 drops from 44 to 32.
    int key = 36 + pc;
    return key > 43 ? key - 12 : key;
}

// A pattern has 16 characters for a bar of four beats and 12 for three.
struct DrumLine {
    int key;
    const char* pattern;   // one character per sixteenth: x accent, o normal, g ghost, . rest
};

struct DrumStyle {
    std::vector<DrumLine> groove;
    bool fills = true;
    bool crash = true;
};

// The two flags after a groove switch its fills and its crashes, in that order; both are on unless
// given. A style without a groove here, "none" included, comes back empty, and ComposePiece then
// leaves out the drum track.
DrumStyle Drums(const std::string& style) {
    if (style == "rock") return {{{36, "x.......x.x....."}, {38, "....x.......x..."}, {42, "o.o.o.o.o.o.o.o."}}};
    if (style == "pop") return {{{36, "x......ox......."}, {38, "....x.......x..."}, {42, "gogogogogogogogo"}}};
    if (style == "march") return {{{36, "x.......o......."}, {38, "x..go.g.x..googo"}}};
    if (style == "swing") return {{{51, "o...x.o.o...x.o."}, {44, "....o.......o..."}, {36, "g...g...g...g..."}, {38, "..........g....."}}, false, false};
    if (style == "halftime") return {{{36, "x.........x....."}, {38, "........x......."}, {42, "o.o.o.o.o.o.o.o."}}};
    if (style == "latin") return {{{36, "x..o....x..o...."}, {75, "x..x...x..x.x..."}, {63, "....o.o.....o.o."}, {70, "gogogogogogogogo"}}};
    if (style == "four") return {{{36, "x...x...x...x..."}, {39, "....x.......x..."}, {46, "..o...o...o...o."}, {42, "g.g.g.g.g.g.g.g."}}};
    if (style == "spooky") return {{{35, "o.........o....."}, {41, "........g......."}, {42, "..g...g...g...g."}}, false, false};
    if (style == "brush") return {{{37, "....o.......o..."}, {42, "g.g.g.g.g.g.g.g."}, {35, "o.......o......."}}, false, true};
    if (style == "waltz") return {{{36, "x..........."}, {38, "....o...o..."}, {42, "o.g.o.g.o.g."}}};
    return {};
}

// A fill replaces the whole bar's groove rather than playing on top of it.
DrumStyle Fill(int meter) {
    if (meter == 3) return {{{36, "x..........."}, {38, "....xoxo...."}, {47, "........xo.."}, {43, "..........xx"}}};
    return {{{36, "x.......x......."}, {38, "........xoxo...."}, {48, "............xo.."}, {45, "..............xx"}}};
}

void PlayDrums(Track& track, const Arrangement& a, const DrumStyle& style, uint32_t barStart, int meter, Random& random) {
    for (const DrumLine& line : style.groove) {
        // Stops at the end of the pattern or of the bar, whichever comes first, so a 16 character
        // groove loses its last beat in three, and a 12 character one is silent on the fourth beat
        // in four.
        for (int i = 0; line.pattern[i] != '\0' && i < meter * 4; ++i) {
            char c = line.pattern[i];
            if (c == '.') continue;
            // The draw in AddNote below varies these by up to 3 either way, so the three levels
            // stay apart: 101..107, 77..83 and 45..51.
            int velocity = c == 'x' ? 104 : c == 'o' ? 80 : 48;
            uint32_t tick = a.Swing(barStart + static_cast<uint32_t>(i * sixteenth));
            AddNote(track, tick, 20, drumChannel, line.key, velocity + random.Below(7) - 3);
        }
    }
}

void SetUp(Track& track, int channel, int program, int volume, int pan) {
    // In MIDI, controllers 7, 10 and 91 are channel volume, pan (64 is the centre) and reverb
    // depth. A negative program sends no program change, which the drum track uses.
    AddControl(track, 0, channel, 7, volume);
    AddControl(track, 0, channel, 10, pan);
    AddControl(track, 0, channel, 91, 40);
    if (program >= 0) AddProgram(track, 0, channel, program);
}

// A hash spelled out here gives the same value everywhere. It feeds the melody seeds, so another
// hash, or std::hash with its library-dependent results, would change the tunes.
uint32_t NameHash(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

// Shifts the root to the major key with the same signature and looks up its sharps or flats. A
// minor is 9 + 3 = 12, which wraps to 0, no accidentals; C minor is 3, giving -3, three flats. The
// raised seventh of "harmonic" isn't part of the signature.
int KeySignature(int root, const std::string& mode) {
    // The major key that shares the notes; then sharps (+) or flats (-).
    static const std::map<std::string, int> toMajor = {{"major", 0}, {"lydian", 7},   {"mixolydian", 5},
                                                        {"dorian", 10}, {"minor", 3}, {"harmonic", 3}, {"phrygian", 8}};
    static const int fifths[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
    return fifths[(root + toMajor.at(mode)) % 12];
}

}  // namespace

std::vector<PiecePlan> ParsePieces(const std::string& text) {
    std::vector<PiecePlan> pieces;
    std::istringstream lines(text);
    std::string raw;
    int line = 0;
    while (std::getline(lines, raw)) {
        ++line;
        raw = raw.substr(0, raw.find('#'));
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) {
            // Bar strokes are only for the eye and are dropped before words are counted.
            if (word != "|") w.push_back(word);
        }
        if (w.empty()) continue;
        const std::string& what = w[0];
        if (what == "piece") {
            if (w.size() < 3) Fail(line, "a piece needs a number and a name");
            PiecePlan piece;
            piece.line = line;
            piece.number = ParseInt(line, w[1], 1, musicTrackCount);
            for (size_t i = 2; i < w.size(); ++i) piece.name += (i > 2 ? " " : "") + w[i];
            pieces.push_back(piece);
            continue;
        }
        if (pieces.empty()) Fail(line, "\"" + what + "\" before the first piece");
        // Taken anew for each line, since adding a piece may move the vector's contents. The two
        // helpers below work on this reference.
        PiecePlan& piece = pieces.back();
        // The limits count the keyword itself, so need(2, 2) asks for one value.
        auto need = [&](size_t low, size_t high) {
            if (w.size() < low || w.size() > high) Fail(line, "wrong number of words for \"" + what + "\"");
        };
        auto part = [&](PartPlan& plan, std::initializer_list<const char*> styles) {
            need(3, 4);
            // Programs are written 1..128 but kept as 0..127; a negative program marks a part that
            // was not given.
            plan.program = ParseInt(line, w[1], 1, 128) - 1;
            // The lead is recognised by its address. It takes an octave and an optional density
            // where the other parts take a style.
            if (&plan == &piece.lead) {
                plan.octave = ParseInt(line, w[2], 3, 6);
                if (w.size() == 4) plan.density = w[3];
                CheckStyle(line, plan.density, {"calm", "normal", "busy"});
            } else {
                need(3, 3);
                plan.style = w[2];
                CheckStyle(line, plan.style, styles);
            }
        };
        if (what == "tempo") {
            need(2, 2);
            piece.tempo = ParseInt(line, w[1], 40, 240);
        } else if (what == "key") {
            need(3, 3);
            piece.root = PitchClass(line, w[1]);
            if (Modes().count(w[2]) == 0) Fail(line, "unknown mode \"" + w[2] + "\"");
            piece.mode = w[2];
        } else if (what == "meter") {
            need(2, 2);
            piece.meter = ParseInt(line, w[1], 3, 4);
        } else if (what == "seed") {
            need(2, 2);
            piece.seed = static_cast<uint32_t>(ParseInt(line, w[1], 0, 1 << 30));
        } else if (what == "swing") {
            need(1, 1);
            piece.swing = true;
        } else if (what == "ending") {
            need(1, 1);
            piece.ending = true;
        } else if (what == "lead") {
            part(piece.lead, {});
        } else if (what == "harmony") {
            part(piece.harmony, {"pad", "stabs", "offbeat", "pulse", "arp", "strum", "waltz"});
        } else if (what == "bass") {
            part(piece.bass, {"root", "root5", "walk", "octave", "pump", "tumbao", "drone", "waltz"});
        } else if (what == "counter") {
            part(piece.counter, {"echo", "arp", "bells", "hold"});
        } else if (what == "drums") {
            need(2, 2);
            CheckStyle(line, w[1], {"rock", "pop", "march", "swing", "halftime", "latin", "four", "spooky", "brush", "waltz", "none"});
            piece.drums = w[1];
        } else if (what == "section") {
            if (w.size() < 3) Fail(line, "a section needs a name and at least one bar");
            std::vector<std::string> bars(w.begin() + 2, w.end());
            for (const std::string& bar : bars) {
                std::istringstream halves(bar);
                int count = 0;
                for (std::string symbol; std::getline(halves, symbol, ',');) {
                    // The chord is parsed here just to report errors with the right line number,
                    // and the result is dropped. The text is kept and parsed again when composing,
                    // so the key may also be set after the sections.
                    ParseChord(line, symbol, piece.root);
                    ++count;
                }
                if (count < 1 || count > 2) Fail(line, "\"" + bar + "\" holds one or two chords");
            }
            // Naming a section again replaces its bars.
            piece.sections[w[1]] = bars;
        } else if (what == "form") {
            if (w.size() < 2) Fail(line, "an empty form");
            piece.form.assign(w.begin() + 1, w.end());
            for (const std::string& name : piece.form) {
                // A leading '-' marks a section to be played without its melody. Sections must
                // stand above the form that uses them.
                std::string section = name[0] == '-' ? name.substr(1) : name;
                if (piece.sections.count(section) == 0) Fail(line, "no section \"" + section + "\" yet");
            }
        } else {
            Fail(line, "unknown word \"" + what + "\"");
        }
    }
    // Checked after the whole text is read, so the parts may come in any order. The counter and
    // drums are optional and not asked for.
    for (const PiecePlan& piece : pieces) {
        if (piece.form.empty()) Fail(piece.line, "piece " + std::to_string(piece.number) + " has no form");
        if (piece.lead.program < 0 || piece.harmony.program < 0 || piece.bass.program < 0) {
            Fail(piece.line, "piece " + std::to_string(piece.number) + " needs a lead, a harmony and a bass");
        }
    }
    return pieces;
}

// Lays out the chords first, since the other steps read them, then writes the tracks. Harmony,
// bass and drums draw in that order from one generator, so an extra draw in the harmony changes
// the velocities of the two after it. The plan must have passed ParsePieces, because modes and
// sections are looked up without a fallback.
Bytes ComposePiece(const PiecePlan& piece) {
    Arrangement a;
    a.piece = &piece;
    a.bar = static_cast<uint32_t>(piece.meter * beat);
    // Kept as semitones above the root; MelodyWriter subtracts the root from a key before looking
    // here.
    for (int pc : Modes().at(piece.mode)) a.scale.push_back(pc);

    uint32_t tick = 0;
    for (const std::string& entry : piece.form) {
        SectionPlay play;
        play.melody = entry[0] != '-';
        play.name = play.melody ? entry : entry.substr(1);
        play.start = tick;
        const std::vector<std::string>& bars = piece.sections.at(play.name);
        play.bars = static_cast<int>(bars.size());
        for (const std::string& bar : bars) {
            std::vector<Chord> chords;
            std::istringstream halves(bar);
            for (std::string symbol; std::getline(halves, symbol, ',');) chords.push_back(ParseChord(piece.line, symbol, piece.root));
            // Two chords share a bar evenly, in three as well, where the second enters halfway
            // through the middle beat.
            uint32_t part = a.bar / static_cast<uint32_t>(chords.size());
            for (size_t i = 0; i < chords.size(); ++i) a.slots.push_back({tick + static_cast<uint32_t>(i) * part, part, chords[i]});
            tick += a.bar;
        }
        a.plays.push_back(play);
    }
    // Splits the piece for the parts below: slots from here on belong to the added closing bar,
    // and without an ending there are none.
    uint32_t formEnd = tick;
    if (piece.ending) {
        Chord tonic{piece.root, {0, 4, 7}};
        if (piece.mode == "minor" || piece.mode == "harmonic" || piece.mode == "dorian" || piece.mode == "phrygian") tonic.intervals = {0, 3, 7};
        a.slots.push_back({tick, a.bar, tonic});
        tick += a.bar;
    }
    a.total = tick;

    Random random(piece.seed);

    Track conductor;
    AddText(conductor, 0, 0x03, piece.name);
    // The file format stores the lower number of the time signature as a power of two, so 2 means
    // quarters. Then come 24 MIDI clocks per click and 8 thirty-seconds to a quarter.
    AddMeta(conductor, 0, 0x58, {static_cast<uint8_t>(piece.meter), 2, 24, 8});
    AddMeta(conductor, 0, 0x59, {static_cast<uint8_t>(static_cast<int8_t>(KeySignature(piece.root, piece.mode))),
                                 static_cast<uint8_t>(piece.mode == "major" || piece.mode == "lydian" || piece.mode == "mixolydian" ? 0 : 1)});
    // Tempo is stored as microseconds per quarter: 120 beats a minute become 500000.
    AddTempo(conductor, 0, static_cast<uint32_t>(60000000 / piece.tempo));

    // Lead: each section's melody is written once and played again on repeats.
    Track lead;
    SetUp(lead, leadChannel, piece.lead.program, 100, 64);
    std::map<std::string, std::vector<Note>> melodies;
    std::vector<Note> allLead;
    for (const SectionPlay& play : a.plays) {
        if (!play.melody) continue;
        auto found = melodies.find(play.name);
        if (found == melodies.end()) {
            // Seeded from the piece and the section's name, so draws made by other sections or
            // parts leave this generator's sequence alone.
            Random own(piece.seed * 31u + NameHash(play.name));
            SectionPlay first = play;
            first.start = 0;
            found = melodies.emplace(play.name, MelodyWriter(a, first, own).Write()).first;
        }
        // Copies each note, so the stored melody stays counted from 0 and can be moved again for
        // the next repeat.
        for (Note note : found->second) {
            note.tick += play.start;
            allLead.push_back(note);
        }
    }
    if (piece.ending) {
        int key = 12 * (piece.lead.octave + 1) + piece.root;
        allLead.push_back({formEnd, a.bar - eighth, key, 96});
    }
    for (const Note& note : allLead) AddNote(lead, note.tick, note.length, leadChannel, note.key, note.velocity);

    // Harmony: smooth voicings, played in the style's pattern.
    Track harmony;
    SetUp(harmony, harmonyChannel, piece.harmony.program, 72, 40);
    std::vector<Hit> pattern = HarmonyPattern(piece.harmony.style, piece.meter);
    // Only a starting point, so the first chord settles near these keys.
    std::vector<int> voices{55, 60, 64};
    std::vector<std::vector<int>> slotVoices;
    for (const Slot& slot : a.slots) {
        voices = Lead(slot.chord, voices, 52);
        // One entry per slot, in the same order; the counter part finds its voices by slot number.
        slotVoices.push_back(voices);
        bool held = piece.harmony.style == "pad" || slot.start >= formEnd;
        if (held) {
            // Ending 4 ticks early releases a key before the next chord may strike it again.
            for (int key : voices) AddNote(harmony, slot.start, slot.length - 4, harmonyChannel, key, 60);
            continue;
        }
        // Pattern ticks count from the bar, not the slot, so a chord entering at half bar takes
        // just the hits in its own half, and the test below drops the rest.
        uint32_t barStart = slot.start - slot.start % a.bar;
        for (const Hit& hit : pattern) {
            uint32_t at = barStart + static_cast<uint32_t>(hit.tick);
            if (at < slot.start || at >= slot.start + slot.length) continue;
            // Cut at the end of the slot so a chord doesn't sound into the next: a strum of 180
            // ticks becomes 144 in half a bar of three at 96 ticks a beat.
            uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(hit.length), slot.start + slot.length - at);
            int velocity = (at % beat == 0 ? 70 : 62) + random.Below(5);
            if (hit.what < 0) {
                for (int key : voices) AddNote(harmony, a.Swing(at), length, harmonyChannel, key, velocity);
            } else {
                size_t n = voices.size();
                // Place 3 on a triad is 3 % 3 = voice 0, raised by 3 / 3 = 1 octave.
                int key = voices[static_cast<size_t>(hit.what) % n] + 12 * (static_cast<int>(static_cast<size_t>(hit.what) / n));
                AddNote(harmony, a.Swing(at), length, harmonyChannel, key, velocity);
            }
        }
    }

    // Bass: the chord's root and its neighbours in the style's pattern.
    Track bass;
    SetUp(bass, bassChannel, piece.bass.program, 100, 64);
    std::vector<Hit> bassPattern = BassPattern(piece.bass.style, piece.meter);
    for (uint32_t barStart = 0; barStart < a.total; barStart += a.bar) {
        bool ending = barStart >= formEnd;
        // The closing bar replaces the pattern with one long root.
        std::vector<Hit> hits = ending ? std::vector<Hit>{{0, static_cast<int>(a.bar) - 8, 'R'}} : bassPattern;
        for (const Hit& hit : hits) {
            uint32_t at = barStart + static_cast<uint32_t>(hit.tick);
            const Slot& slot = a.At(at);
            int root = BassKey(slot.chord.root);
            int key = root;
            switch (hit.what) {
                case '5': key = root + slot.chord.intervals[2 % slot.chord.intervals.size()]; break;
                case '3': key = root + slot.chord.intervals[1]; break;
                case '8': key = root + 12; break;
                // Bars are counted from the start of the piece, not of the section: even bars take
                // the root, odd ones the fifth.
                case 'W': key = (barStart / a.bar) % 2 ? root + slot.chord.intervals[2] : root; break;
                case 'N': key = BassKey(a.After(at).chord.root); break;
                case 'A': {
                    int next = BassKey(a.After(at).chord.root);
                    // Approaches the next root from a semitone away on the near side: from 36 to
                    // 43 it plays 42. If the root stays the same it plays the fifth. After the
                    // last chord the next is the first, which leads back into the loop.
                    key = next == root ? root + 7 : next > root ? next - 1 : next + 1;
                    break;
                }
                default: break;
            }
            uint32_t length = std::min<uint32_t>(static_cast<uint32_t>(hit.length), a.total - at);
            AddNote(bass, a.Swing(at), length, bassChannel, key, (hit.tick == 0 ? 96 : 86) + random.Below(5));
        }
    }

    std::vector<Track> tracks{conductor, lead, harmony, bass};

    // Counter: a second voice over the others.
    if (piece.counter.program >= 0) {
        Track counter;
        SetUp(counter, counterChannel, piece.counter.program, 70, 88);
        const std::string& style = piece.counter.style;
        if (style == "echo") {
            for (const Note& note : allLead) {
                // The echo comes a beat later, an octave lower and 24 softer. Echoes that would
                // start at or after the end of the form are left out, which keeps the closing bar
                // clear.
                if (note.tick + beat < formEnd) AddNote(counter, note.tick + beat, note.length, counterChannel, note.key - 12, note.velocity - 24);
            }
        } else {
            for (size_t i = 0; i < a.slots.size(); ++i) {
                const Slot& slot = a.slots[i];
                const std::vector<int>& v = slotVoices[i];
                if (style == "bells") {
                    AddNote(counter, slot.start, std::min<uint32_t>(slot.length, beat * 2), counterChannel, v.back() + 12, 64);
                } else if (style == "hold") {
                    AddNote(counter, slot.start, slot.length - 4, counterChannel, v.front() + 12, 52);
                    AddNote(counter, slot.start, slot.length - 4, counterChannel, v.back() + 12, 52);
                } else {   // arp: sixteenths up through the chord, an octave above
                    for (uint32_t t = 0, k = 0; t < slot.length; t += sixteenth, ++k) {
                        // Runs through the voices one octave up, then again two octaves up, and
                        // repeats; on a triad, k = 0..2 is the lower run and 3..5 the upper.
                        int key = v[k % v.size()] + 12 + 12 * static_cast<int>((k / v.size()) % 2);
                        AddNote(counter, slot.start + t, sixteenth - 4, counterChannel, key, (t % beat == 0 ? 62 : 50));
                    }
                }
            }
        }
        tracks.push_back(counter);
    }

    // Drums on channel 10: the groove, a fill closing each section, a crash opening it.
    DrumStyle style = Drums(piece.drums);
    if (!style.groove.empty()) {
        Track drums;
        SetUp(drums, drumChannel, -1, 100, 64);
        DrumStyle fill = Fill(piece.meter);
        for (const SectionPlay& play : a.plays) {
            for (int i = 0; i < play.bars; ++i) {
                uint32_t barStart = play.start + static_cast<uint32_t>(i) * a.bar;
                // Sections shorter than four bars keep the groove to their end.
                bool last = i == play.bars - 1 && play.bars >= 4;
                PlayDrums(drums, a, last && style.fills ? fill : style, barStart, piece.meter, random);
                // No crash at tick 0, so the piece opens, and loops back, without one.
                if (i == 0 && style.crash && play.start > 0) AddNote(drums, barStart, 20, drumChannel, 49, 100);
            }
        }
        // The closing bar isn't among the plays, so it gets no groove, just these two hits on its
        // first beat.
        if (piece.ending) {
            AddNote(drums, formEnd, 20, drumChannel, 49, 110);
            AddNote(drums, formEnd, 20, drumChannel, 36, 110);
        }
        tracks.push_back(drums);
    }

    // Gives the tracks one common end, however early their last notes stop.
    for (Track& track : tracks) track.endTick = a.total;
    return WriteSmf(tracks, composerPpq);
}

Bytes BuildMusicFile(const std::vector<PiecePlan>& pieces) {
    if (pieces.size() != musicTrackCount) {
        throw MidiError("there are " + std::to_string(pieces.size()) + " pieces, the game plays " + std::to_string(musicTrackCount));
    }
    Bytes all;
    // Pieces must stand in the text in number order from 1, because the list index is used for
    // both the piece and its length.
    for (int n = 1; n <= musicTrackCount; ++n) {
        const PiecePlan& piece = pieces[static_cast<size_t>(n - 1)];
        std::string which = "piece " + std::to_string(n);
        if (piece.number != n) throw MidiError("line " + std::to_string(piece.line) + ": " + which + " expected here");
        Bytes file = ComposePiece(piece);
        try {
            PadSmf(file, musicTrackLengths[n - 1]);
            // The result is dropped: reading the padded file back serves to catch one the reader
            // refuses. Errors from padding or reading gain the piece's name below.
            ReadSmf(file);
        } catch (const MidiError& e) {
            throw MidiError(which + " (" + piece.name + "): " + e.what());
        }
        // The files are joined without separators or a table, so finding a piece depends on
        // knowing the lengths before it.
        all.insert(all.end(), file.begin(), file.end());
    }
    return all;
}

}  // namespace content::midi
