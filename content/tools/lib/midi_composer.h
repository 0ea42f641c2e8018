// The composer: turns a piece description (tempo, key, chord progression per
// section, a form, and an instrument and playing style for each part) into a
// Standard MIDI File. The melody is written by rule from the chords with a
// seeded generator: chord tones on the strong beats, steps between them, a
// rising and falling line in every phrase, motifs that come back, and a
// cadence at each section's end. Bass, accompaniment and drums follow the
// chords and the bar in fixed patterns.
//
// The description format (one piece per block, '#' starts a comment):
//
//   piece 2 Green Hills          number and name
//   tempo 126                    quarter notes per minute
//   key G major                  major minor dorian mixolydian phrygian lydian harmonic
//   meter 4                      beats of a quarter note per bar, 3 or 4
//   seed 202                     the melody's random choices
//   swing                        off-beat eighths are played late (optional)
//   lead 74 5 busy               GM program 1..128, octave, calm|normal|busy
//   harmony 49 pad               program, pad|stabs|offbeat|pulse|arp|strum|waltz
//   bass 34 root5                program, root|root5|walk|octave|pump|tumbao|drone|waltz
//   counter 12 echo              optional: program, echo|arp|bells|hold
//   drums rock                   rock|pop|march|swing|halftime|latin|four|spooky|brush|waltz|none
//   section A | I vi | IV V |    one bar per chord; "I,V" splits a bar
//   form -A A B A                sections in order; "-A" plays A without the melody
//   ending                       a held tonic bar after the form (optional)
//
// Chords are Roman numerals on the major scale of the key; capitals are major,
// small letters minor; a leading "b" or "#" moves the root a semitone, and the
// endings 7, maj7, o (diminished) and sus change the chord.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/tools/lib/midi_writer.h"

namespace content::midi {

constexpr int musicTrackCount = 17;
constexpr int composerPpq = 96;
// Where each track lives in Music.bin: the game's offset table, as lengths.
constexpr size_t musicTrackLengths[musicTrackCount] = {
    16546, 16034, 25980, 16401, 9237, 38191, 15559, 16923, 34797,
    32239, 38106, 18807, 21310, 54914, 42310, 15750, 2654};

struct PartPlan {
    int program = -1;          // 0-based General MIDI program; -1: the part is silent
    std::string style;
    int octave = 5;
    std::string density = "normal";
};

struct PiecePlan {
    int number = 0;
    int line = 0;              // where the block starts, for messages
    std::string name;
    int tempo = 120;
    int root = 0;              // pitch class of the key note
    std::string mode = "major";
    int meter = 4;
    uint32_t seed = 1;
    bool swing = false;
    bool ending = false;
    PartPlan lead, harmony, bass, counter;
    std::string drums = "none";
    std::map<std::string, std::vector<std::string>> sections;   // bars of chord symbols
    std::vector<std::string> form;
};

// Throws MidiError "line N: ..." on anything it does not understand.
std::vector<PiecePlan> ParsePieces(const std::string& text);

// The piece as a format 1 file: a tempo track, then lead, harmony, bass,
// counter (when there is one) and drums (channel 10), without padding.
Bytes ComposePiece(const PiecePlan& piece);

// All 17 pieces, each padded to its slot and read back, back to back.
// Throws MidiError naming the piece when one is missing or does not fit.
Bytes BuildMusicFile(const std::vector<PiecePlan>& pieces);

}  // namespace content::midi
