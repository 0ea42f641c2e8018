/*
 * Collects timed events in a Track and turns tracks into the bytes of a MIDI file. The Add
 * functions may be called in any time order, since each event keeps its tick, a rank and a serial
 * number, and EncodeTrack sorts by these before writing deltas and running status. WriteSmf puts
 * the header in front of the encoded chunks. PadSmf then works on those finished bytes,
 * lengthening the last chunk with text events until the file has an exact size.
 */
#include "content/tools/lib/midi_writer.h"

#include <algorithm>

namespace content::midi {

namespace {

// Rank orders events on the same tick: 0 meta, 1 note end, 2 program and control, 3 note start. A
// key struck again just as it ends is thus released first, and a program change takes effect
// before the notes it is meant for. The bytes must begin with a full status byte, which
// EncodeTrack inspects and may drop.
void Add(Track& track, uint32_t tick, int rank, Bytes bytes) {
    TimedEvent event;
    event.tick = tick;
    event.rank = rank;
    event.serial = static_cast<uint32_t>(track.events.size());
    event.bytes = std::move(bytes);
    track.events.push_back(std::move(event));
}

uint8_t Data(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 127)); }

uint8_t Status(int kind, int channel) { return static_cast<uint8_t>(kind | (channel & 15)); }

// Writes the lowest size bytes of value, high byte first; anything above them is dropped. With
// size 3, 500000 becomes 07 A1 20.
void PutBigEndian(Bytes& out, uint32_t value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

Bytes MetaBytes(int type, const Bytes& data) {
    Bytes bytes{0xFF, static_cast<uint8_t>(type)};
    Bytes length = EncodeVlq(static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), length.begin(), length.end());
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Size of a delta-0 text meta event carrying n bytes.
size_t PadEventSize(size_t n) { return 1 + 2 + EncodeVlq(static_cast<uint32_t>(n)).size() + n; }

// The text length whose delta-0 meta event is exactly `size` bytes, or -1.
long PadTextFor(size_t size) {
    for (size_t vlq = 1; vlq <= 4; ++vlq) {
        if (size < 3 + vlq) break;
        size_t n = size - 3 - vlq;
        if (PadEventSize(n) == size) return static_cast<long>(n);
    }
    return -1;
}

}  // namespace

void AddNote(Track& track, uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    if (length == 0) return;
    // Velocity is held to at least 1 because a note-on with 0 would count as a release.
    Add(track, tick, 3, {Status(0x90, channel), Data(key), static_cast<uint8_t>(std::clamp(velocity, 1, 127))});
    // A note-on of velocity 0 ends the note, so running status carries on.
    Add(track, tick + length, 1, {Status(0x90, channel), Data(key), 0});
}

void AddProgram(Track& track, uint32_t tick, int channel, int program) {
    Add(track, tick, 2, {Status(0xC0, channel), Data(program)});
}

void AddControl(Track& track, uint32_t tick, int channel, int control, int value) {
    Add(track, tick, 2, {Status(0xB0, channel), Data(control), Data(value)});
}

void AddMeta(Track& track, uint32_t tick, int type, const Bytes& data) {
    Add(track, tick, 0, MetaBytes(type, data));
}

void AddText(Track& track, uint32_t tick, int type, const std::string& text) {
    AddMeta(track, tick, type, Bytes(text.begin(), text.end()));
}

void AddTempo(Track& track, uint32_t tick, uint32_t microsPerQuarter) {
    Bytes data;
    PutBigEndian(data, microsPerQuarter, 3);
    AddMeta(track, tick, 0x51, data);
}

// Cuts the value into groups of seven bits, lowest first, then reverses them. The group made first
// ends up last and is the one without the continuation bit: 200 gives 48, then 81, written as 81
// 48. Zero still yields one byte.
Bytes EncodeVlq(uint32_t value) {
    Bytes groups{static_cast<uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) groups.push_back(static_cast<uint8_t>(0x80 | (value & 0x7F)));
    std::reverse(groups.begin(), groups.end());
    return groups;
}

Bytes EncodeTrack(const Track& track) {
    // Sorts pointers, so the caller's track stays as it was and can be encoded again. The order
    // also keeps event->tick - now from wrapping below zero.
    std::vector<const TimedEvent*> order;
    for (const TimedEvent& event : track.events) order.push_back(&event);
    std::stable_sort(order.begin(), order.end(), [](const TimedEvent* a, const TimedEvent* b) {
        if (a->tick != b->tick) return a->tick < b->tick;
        if (a->rank != b->rank) return a->rank < b->rank;
        return a->serial < b->serial;
    });

    Bytes body;
    uint32_t now = 0;
    int running = -1;
    for (const TimedEvent* event : order) {
        Bytes delta = EncodeVlq(event->tick - now);
        body.insert(body.end(), delta.begin(), delta.end());
        now = event->tick;
        uint8_t status = event->bytes.front();
        // Meta events cancel running status, so the next channel event writes its status in full,
        // as ReadSmf expects.
        if (status >= 0xF0) {
            running = -1;
            body.insert(body.end(), event->bytes.begin(), event->bytes.end());
        } else if (status == running) {
            // Same status as the event before, so its byte is left out: after 90 3C 64, the
            // release is just its delta and 3C 00.
            body.insert(body.end(), event->bytes.begin() + 1, event->bytes.end());
        } else {
            running = status;
            body.insert(body.end(), event->bytes.begin(), event->bytes.end());
        }
    }
    // A track can last beyond its final event through endTick. If endTick is earlier than that
    // event, the delta is 0 and the track ends with the event.
    Bytes delta = EncodeVlq(track.endTick > now ? track.endTick - now : 0);
    body.insert(body.end(), delta.begin(), delta.end());
    body.insert(body.end(), {0xFF, 0x2F, 0x00});

    Bytes chunk{'M', 'T', 'r', 'k'};
    PutBigEndian(chunk, static_cast<uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

Bytes WriteSmf(const std::vector<Track>& tracks, int ppq) {
    if (tracks.empty()) throw MidiError("a MIDI file needs at least one track");
    // The field has 16 bits, and a set top bit would mean time-code frames instead of ticks per
    // quarter note.
    if (ppq <= 0 || ppq > 0x7FFF) throw MidiError("ticks per quarter note out of range");
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    // A single track is written as format 0, several as format 1, which matches the track count
    // check in ReadSmf.
    PutBigEndian(file, tracks.size() == 1 ? 0 : 1, 2);
    PutBigEndian(file, static_cast<uint32_t>(tracks.size()), 2);
    PutBigEndian(file, static_cast<uint32_t>(ppq), 2);
    for (const Track& track : tracks) {
        Bytes chunk = EncodeTrack(track);
        file.insert(file.end(), chunk.begin(), chunk.end());
    }
    return file;
}

void PadSmf(Bytes& file, size_t length) {
    if (file.size() > length) {
        throw MidiError("the piece is " + std::to_string(file.size()) + " bytes, its slot holds " +
                        std::to_string(length));
    }
    size_t gap = length - file.size();
    if (gap == 0) return;
    // The smallest padding event is a delta, FF, the type and a zero length, four bytes in all.
    if (gap < 4) throw MidiError("a gap of " + std::to_string(gap) + " bytes cannot hold a padding event");

    // The last chunk starts after the header and the earlier chunks.
    size_t last = 14;
    // Hops from chunk to chunk by their stored lengths until one ends exactly at the end of the
    // file. Its start is kept because the length field there must be rewritten.
    for (;;) {
        if (last + 8 > file.size()) throw MidiError("not a file written by WriteSmf");
        size_t size = (size_t(file[last + 4]) << 24) | (size_t(file[last + 5]) << 16) |
                      (size_t(file[last + 6]) << 8) | size_t(file[last + 7]);
        if (last + 8 + size == file.size()) break;
        last += 8 + size;
    }
    // The end-of-track event is a delta and FF 2F 00. The padding goes
    // between the two: the first padding event takes over that delta and
    // end-of-track follows at delta 0, so the track keeps its length in time.
    std::vector<size_t> sizes;
    if (PadTextFor(gap) >= 0) {
        sizes.push_back(gap);
    } else if (PadTextFor(gap - 4) >= 0) {
        // Some gaps cannot be filled by one event. For 132, an empty event of 4 bytes is followed
        // by one of 128, which holds 124 characters.
        sizes = {4, gap - 4};
    } else {
        throw MidiError("cannot pad " + std::to_string(gap) + " bytes");
    }
    Bytes padding;
    for (size_t size : sizes) {
        // MetaBytes leaves out the delta that PadTextFor counted. The zero pushed after each event
        // makes up for it, so every entry adds exactly its size.
        Bytes meta = MetaBytes(0x01, Bytes(static_cast<size_t>(PadTextFor(size)), ' '));
        padding.insert(padding.end(), meta.begin(), meta.end());
        padding.push_back(0);   // the delta of what follows
    }
    file.insert(file.end() - 3, padding.begin(), padding.end());
    // Taken after the insertion, so the length covers the padding; without this update, readers
    // would look for the chunk's end too early.
    uint32_t size = static_cast<uint32_t>(file.size() - last - 8);
    for (int i = 0; i < 4; ++i) file[last + 4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
}

}  // namespace content::midi
