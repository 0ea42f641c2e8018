// Music: a track copied out of "Music.bin" into "temp.mid" and handed to
// the sequencer under the alias MUSIC. The game never looks inside the MIDI
// data; the sequencer's answers are only ever "worked" or "did not".

#include "presentation/music.h"

#include <cstring>
#include <fstream>

#include "platform/music.h"
#include "shell/fatal_error.h"
#include "shell/main_flow.h"

int musicState = 0;

namespace {

constexpr MusicSlot kSlots[17] = {
    {0, 16546},      {16546, 16034},  {32580, 25980},  {58560, 16401},  {74961, 9237},
    {84198, 38191},  {122389, 15559}, {137948, 16923}, {154871, 34797}, {189668, 32239},
    {221907, 38106}, {260013, 18807}, {278820, 21310}, {300130, 54914}, {355044, 42310},
    {397354, 15750}, {413104, 2654},
};

uint32_t Send(const char* command, char* reply = nullptr, int size = 0) {
    return plat::MusicCommand(command, reply, size);
}

}  // namespace

MusicSlot MusicTrackSlot(int track) {
    if (track < 1 || track > 17) {
        return {9999999, 0};
    }
    return kSlots[track - 1];
}

int LoadMusicTrack(int track) {
    musicState = 0;
    if (!musicEnabled) {
        return 1;
    }
    std::ifstream in;
    in.open("Music.bin", std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        FatalError("Unable to Load Background Music");
    }
    std::ofstream out("temp.mid", std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open()) {
        in.close();
        FatalError("Unable to Save Background Music");
    }
    const MusicSlot slot = MusicTrackSlot(track);
    in.seekg(slot.offset, std::ios::beg);
    if (!in) {
        in.close();
        out.close();
        FatalError("Bad Music File!");
    }
    // A copy that runs past the end of the file goes unnoticed: the
    // sequencer's open decides about what was written.
    char block[100] = {};
    for (long b = 0; b < slot.length / 100; ++b) {
        in.read(block, sizeof block);
        out.write(block, sizeof block);
    }
    for (long i = 0; i < slot.length % 100; ++i) {
        char byte = 0;
        in.read(&byte, 1);
        out.write(&byte, 1);
    }
    in.close();
    out.close();

    if (Send("open temp.mid type sequencer alias MUSIC") != 0) {
        return 0;
    }
    musicState = 1;
    return 1;
}

int PlayMusic() {
    if (musicState == 0) {
        return 0;
    }
    if (Send("play MUSIC from 0") != 0) {
        return 0;
    }
    musicState = 2;
    return 1;
}

void StopMusic() {
    if (musicState == 0) {
        return;
    }
    Send("stop MUSIC wait");
    Send("close MUSIC wait");
    musicState = 0;
}

int MusicKeepAlive() {
    if (musicState == 0) {
        return 0;
    }
    char reply[25] = {};
    std::strcpy(reply, "nothing");
    Send("status MUSIC mode", reply, sizeof reply);
    if (reply[0] == 'p' && reply[1] == 'l') {
        return 0;
    }
    PlayMusic();
    return 1;
}

void ResetMusicState() { musicState = 0; }
