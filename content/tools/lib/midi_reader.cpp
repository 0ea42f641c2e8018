/*
 * Walks the file's bytes once with a bounds-checked Cursor and gathers figures about it into an
 * SmfSummary. ReadSmf checks the 14-byte header, then gives each track chunk its own Cursor whose
 * end is narrowed to that chunk, so an event cannot read into the next one. Ticks, running status
 * and sounding notes start afresh per track, while tempo changes from all tracks are pooled.
 * Seconds are worked out last, because that needs the pooled tempos and the final lastTick. The
 * first broken rule throws a MidiError and no summary is returned.
 */
#include "content/tools/lib/midi_reader.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace content::midi {

namespace {

// A read position in a borrowed file, which must outlive the cursor. Reads go through Byte, which
// refuses to pass end; code that moves at directly must check the distance itself. Fail reports
// the current at, so callers step back one byte first when the byte just read is the culprit.
struct Cursor {
    const Bytes& file;
    size_t at;
    size_t end;

    [[noreturn]] void Fail(const std::string& what) const {
        throw MidiError(what + " at byte " + std::to_string(at));
    }
    uint8_t Byte() {
        if (at >= end) Fail("unexpected end of chunk");
        return file[at++];
    }
    uint32_t BigEndian(int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i) value = (value << 8) | Byte();
        return value;
    }
    // Seven bits per byte, high group first, with the top bit meaning that more follows: 81 48
    // gives (1 << 7) | 72 = 200. Four bytes hold at most 28 bits, so value cannot overflow.
    uint32_t Vlq() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b = Byte();
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return value;
        }
        Fail("variable-length number longer than 4 bytes");
    }
    uint8_t DataByte() {
        uint8_t b = Byte();
        if (b & 0x80) {
            --at;
            Fail("status byte where a data byte belongs");
        }
        return b;
    }
};

}  // namespace

SmfSummary ReadSmf(const Bytes& file) {
    SmfSummary summary;
    Cursor header{file, 0, file.size()};
    // The size test comes first because building the four-character string would otherwise read
    // past a short file.
    if (file.size() < 14 || std::string(file.begin(), file.begin() + 4) != "MThd") header.Fail("no MThd header");
    header.at = 4;
    if (header.BigEndian(4) != 6) header.Fail("header length is not 6");
    summary.format = static_cast<int>(header.BigEndian(2));
    summary.trackCount = static_cast<int>(header.BigEndian(2));
    summary.ppq = static_cast<int>(header.BigEndian(2));
    if (summary.format > 1) header.Fail("format is not 0 or 1");
    if (summary.trackCount == 0 || (summary.format == 0 && summary.trackCount != 1)) header.Fail("wrong track count");
    // A set top bit marks a division in time-code frames, for which the seconds formula below
    // would be wrong; zero would make it divide by zero.
    if (summary.ppq == 0 || (summary.ppq & 0x8000)) header.Fail("division is not ticks per quarter note");

    std::vector<std::pair<uint32_t, uint32_t>> tempos;   // tick, microseconds per quarter
    size_t at = 14;
    for (int t = 0; t < summary.trackCount; ++t) {
        Cursor chunk{file, at, file.size()};
        if (at + 8 > file.size() || std::string(file.begin() + at, file.begin() + at + 4) != "MTrk") {
            chunk.Fail("no MTrk chunk for track " + std::to_string(t + 1));
        }
        chunk.at += 4;
        uint32_t length = chunk.BigEndian(4);
        // Compared by subtraction so a huge length cannot wrap a sum. The check above guarantees
        // eight bytes here, so chunk.at is at most the file size.
        if (length > file.size() - chunk.at) chunk.Fail("track chunk runs past the end of the file");
        chunk.end = chunk.at + length;

        uint32_t tick = 0;
        // The last channel status, or -1 when none is in force. Meta and system exclusive events
        // reset it, so the channel event after them must carry its own status byte.
        int running = -1;
        bool ended = false;
        // Counts note-ons per channel and key, since the same key may be struck again before it is
        // released.
        std::map<std::pair<int, int>, int> sounding;
        while (chunk.at < chunk.end) {
            // End-of-track sets the flag, and a further pass means bytes remain in the chunk, so
            // the event has to be the chunk's last.
            if (ended) chunk.Fail("events after end-of-track");
            tick += chunk.Vlq();
            uint8_t status = chunk.Byte();
            if (status == 0xFF) {
                running = -1;
                uint8_t type = chunk.DataByte();
                uint32_t size = chunk.Vlq();
                if (size > chunk.end - chunk.at) chunk.Fail("meta event runs past its chunk");
                size_t data = chunk.at;
                chunk.at += size;
                if (type == 0x2F) {
                    if (size != 0) chunk.Fail("end-of-track with data");
                    ended = true;
                } else if (type == 0x51) {
                    if (size != 3) chunk.Fail("tempo event is not 3 bytes");
                    // Three bytes, high first: 07 A1 20 is 458752 + 41216 + 32 = 500000
                    // microseconds, or 120 quarter notes per minute.
                    tempos.push_back({tick, (uint32_t(file[data]) << 16) | (uint32_t(file[data + 1]) << 8) | file[data + 2]});
                }
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                running = -1;
                uint32_t size = chunk.Vlq();
                if (size > chunk.end - chunk.at) chunk.Fail("system exclusive event runs past its chunk");
                chunk.at += size;
                continue;
            }
            uint8_t first;
            if (status & 0x80) {
                if (status >= 0xF0) {
                    --chunk.at;
                    chunk.Fail("system message in a file");
                }
                running = status;
                first = chunk.DataByte();
            } else {
                if (running < 0) {
                    --chunk.at;
                    chunk.Fail("data byte without a running status");
                }
                // Under running status the byte just read is already the first data byte, so it
                // moves to first and the stored status takes its place.
                first = status;
                status = static_cast<uint8_t>(running);
            }
            int kind = status & 0xF0;
            int channel = status & 0x0F;
            // Program change and channel pressure carry one data byte, the other channel messages
            // two. Reading the wrong number would put every later event out of step.
            uint8_t second = (kind == 0xC0 || kind == 0xD0) ? 0 : chunk.DataByte();
            if (kind == 0x90 && second > 0) {
                ++summary.noteCount;
                ++sounding[{channel, first}];
                // The first note of a channel seeds both bounds; otherwise the initial 0 would
                // stay the lowest. This must run before the mask bit is set.
                if (!(summary.channelMask & (1u << channel))) {
                    summary.lowestNote[channel] = summary.highestNote[channel] = first;
                }
                summary.channelMask = static_cast<uint16_t>(summary.channelMask | (1u << channel));
                summary.lowestNote[channel] = std::min<int>(summary.lowestNote[channel], first);
                summary.highestNote[channel] = std::max<int>(summary.highestNote[channel], first);
            } else if (kind == 0x80 || kind == 0x90) {
                // A release takes one from the count, so two strikes and one release leave one
                // open note. A release with nothing sounding is ignored.
                auto found = sounding.find({channel, first});
                if (found != sounding.end() && --found->second == 0) sounding.erase(found);
            } else if (kind == 0xC0 && summary.programs[channel] < 0) {
                summary.programs[channel] = first;
            }
        }
        if (!ended) chunk.Fail("track " + std::to_string(t + 1) + " has no end-of-track");
        for (const auto& [note, count] : sounding) summary.openNotes += count;
        summary.lastTick = std::max(summary.lastTick, tick);
        at = chunk.end;
    }
    if (at != file.size()) {
        Cursor{file, at, file.size()}.Fail(std::to_string(file.size() - at) + " bytes after the last track");
    }

    // Tracks were read one after another, so their tempos need merging by tick. A stable sort
    // keeps file order at equal ticks, where the later entry wins because the earlier one spans
    // zero ticks.
    std::stable_sort(tempos.begin(), tempos.end(), [](auto a, auto b) { return a.first < b.first; });
    uint32_t tempo = 500000, from = 0;
    for (auto [tick, micros] : tempos) {
        if (tick > summary.lastTick) break;
        // Adds the stretch before this change at the tempo in force until then, starting from the
        // default 500000. With ppq 96, lastTick 192 and a change to 250000 at tick 96, this adds
        // 0.5 s and the line after the loop 0.25 s.
        summary.seconds += double(tick - from) * tempo / 1e6 / summary.ppq;
        from = tick;
        tempo = micros;
    }
    summary.seconds += double(summary.lastTick - from) * tempo / 1e6 / summary.ppq;
    return summary;
}

}  // namespace content::midi
