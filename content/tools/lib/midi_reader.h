// Reads a Standard MIDI File back strictly: header, every track chunk and
// every event with running status, the end-of-track exactly at each chunk's
// end and nothing after the last chunk. Used to check the files we write.
#pragma once

#include <cstdint>
#include <vector>

#include "content/tools/lib/midi_writer.h"

namespace content::midi {

struct SmfSummary {
    int format = 0;
    int trackCount = 0;
    int ppq = 0;
    uint32_t lastTick = 0;        // the latest end-of-track over all tracks
    double seconds = 0;           // playing time up to lastTick, with the tempo changes
    int noteCount = 0;            // note-ons with a velocity above 0
    int openNotes = 0;            // notes still sounding at the end of their track
    uint16_t channelMask = 0;     // bit c: channel c (0-based) has notes
    int programs[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // first program per channel
    int lowestNote[16] = {};      // per channel, valid where channelMask has the bit
    int highestNote[16] = {};
};

// Throws MidiError naming the first fault and its byte offset.
SmfSummary ReadSmf(const Bytes& file);

}  // namespace content::midi
