// Writes Standard MIDI Files: tracks of timed events, encoded with running
// status, and a padding meta event that brings a file to an exact length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace content::midi {

using Bytes = std::vector<uint8_t>;

struct MidiError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One event at an absolute tick. At the same tick, events sort by rank
// (meta 0, note-off 1, controls and programs 2, note-on 3) and then by the
// order they were added.
struct TimedEvent {
    uint32_t tick = 0;
    int rank = 0;
    uint32_t serial = 0;
    Bytes bytes;   // status byte and data, or FF type length data for a meta event
};

struct Track {
    std::vector<TimedEvent> events;
    uint32_t endTick = 0;   // end-of-track is placed here or after the last event
};

void AddNote(Track& track, uint32_t tick, uint32_t length, int channel, int key, int velocity);
void AddProgram(Track& track, uint32_t tick, int channel, int program);
void AddControl(Track& track, uint32_t tick, int channel, int control, int value);
void AddMeta(Track& track, uint32_t tick, int type, const Bytes& data);
void AddText(Track& track, uint32_t tick, int type, const std::string& text);
void AddTempo(Track& track, uint32_t tick, uint32_t microsPerQuarter);

Bytes EncodeVlq(uint32_t value);
// The MTrk chunk: events in order, running status between channel events
// (a meta event breaks it), end-of-track last.
Bytes EncodeTrack(const Track& track);
// Format 0 for one track, format 1 otherwise.
Bytes WriteSmf(const std::vector<Track>& tracks, int ppq);

// Grows a file written by WriteSmf to exactly `length` bytes with text meta
// events (FF 01) just before the last track's end-of-track, fixing that
// chunk's length. Throws MidiError when the file is longer than `length` or
// the gap is too small for a meta event (under 4 bytes).
void PadSmf(Bytes& file, size_t length);

}  // namespace content::midi
