// Music state of the sequencer. Until the sequencer and "Music.bin" are in
// the program nothing sounds: these keep the state as the sequencer would
// (opened, playing, closed) and a playing track never ends.

#include "presentation/music.h"

#include "shell/main_flow.h"

int musicState = 0;

int LoadMusicTrack(int track) {
    musicState = 0;
    if (!musicEnabled) {
        return 1;
    }
    // Extracting the track to "temp.mid" and opening it join here.
    musicState = 1;
    return 1;
}

void PlayMusic() {
    if (musicState == 0) {
        return;
    }
    musicState = 2;
}

void StopMusic() {
    if (musicState == 0) {
        return;
    }
    musicState = 0;
}

int MusicKeepAlive() {
    if (musicState == 0) {
        return 0;
    }
    // The status query joins here; a track that has ended is restarted and
    // the answer is 1.
    return 0;
}

void ResetMusicState() { musicState = 0; }
