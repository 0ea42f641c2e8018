// Music tracks 1..17 of "Music.bin", played one at a time through the
// sequencer from the temporary file "temp.mid".
#pragma once

extern int musicState;   // 0 closed, 1 opened, 2 playing

// Where track n (1..17) lies in "Music.bin"; any other number lies at
// 9999999, beyond the file.
struct MusicSlot {
    long offset;
    long length;
};
MusicSlot MusicTrackSlot(int track);

// Copies the track to "temp.mid" and opens it: 1 when opened (state 1), or
// at once while music is switched off (nothing opened, state 0); 0 when the
// sequencer refuses it. A missing "Music.bin", an uncreatable "temp.mid" or
// a failed seek are fatal.
int LoadMusicTrack(int track);
// Starts the open track from its beginning (state 2): 1, or 0 when nothing
// is open or the sequencer refuses.
int PlayMusic();
// Stops and closes the open track (state 0).
void StopMusic();
// Restarts a track that has ended: 1 when it had to, 0 while it plays.
int MusicKeepAlive();

void ResetMusicState();
